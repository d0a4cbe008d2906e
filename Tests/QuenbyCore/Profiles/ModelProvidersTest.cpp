/*
 * Checks how a list of model providers is read, ordered and searched, and how provider and model
 * values become words for display. A list comes either from a JSON answer or straight from
 * provider values, and both ways must put supported providers first while keeping the given order
 * within each half. The remaining helpers are static and work on one provider, model or number at
 * a time, so their tests need no list. Key options and key sentences both depend on the provider's
 * support flag and on its key names.
 */
#include "Profiles/ModelProviders.h"

#include "Profiles/RuntimeModel.h"
#include "Support/JSONValue.h"

#include "Support/JsonText.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Only the id and name are given in braces, so fields such as the key names, the link and the key
// flag keep their defaults until a test sets them.
ModelProvider providerNamed(const QString &id, const QString &name, bool supported = true)
{
    ModelProvider provider { id, name };
    provider.supported = supported;
    return provider;
}

// Comparing ids alone still checks order and duplicates, because nothing is sorted or merged here.
QStringList idsOf(const QList<ModelProvider> &providers)
{
    QStringList ids;
    for (const ModelProvider &provider : providers)
        ids.append(provider.id);
    return ids;
}

TEST(ModelProvidersTest, ReadsAnAnswerWithSupportedProvidersFirst)
{
    // The number 7 and the entry with an empty id are dropped without spoiling the rest. "b" has
    // no support flag and counts as supported, so b and d move ahead of a and c, each pair in its
    // original order.
    const std::optional<ModelProviders> list = ModelProviders::fromJSON(json(R"({"providers":[
        {"id":"a","supported":false}, {"id":"b"}, 7, {"id":""}, {"id":"c","supported":false},
        {"id":"d","supported":true}], "at":"2026-03-04T05:06:07.5+01:00"})"));
    ASSERT_TRUE(list);
    EXPECT_EQ(idsOf(list->providers()), (QStringList { u"b"_s, u"d"_s, u"a"_s, u"c"_s }));
    // 05:06:07.5 at one hour ahead of UTC is 04:06:07.500 UTC, so both the offset and the half
    // second must survive reading.
    EXPECT_EQ(list->at(), QDateTime(QDate(2026, 3, 4), QTime(4, 6, 7, 500), Qt::UTC));
    EXPECT_TRUE(list->usable());
}

TEST(ModelProvidersTest, AnswersWithoutAProvidersArrayGiveNoList)
{
    // A missing array, an object in its place, a bare array and a bare number all give no list at
    // all, which callers can tell apart from a list with nothing in it.
    for (const QByteArray answer : { R"({"at":"2026-03-04T05:06:07Z"})", R"({"providers":{}})", R"([])", "3" }) {
        SCOPED_TRACE(answer.toStdString());
        EXPECT_EQ(ModelProviders::fromJSON(json(answer)), std::nullopt);
    }
    // An empty array is still an answer, so the list exists but is not usable. A time that can't
    // be read leaves only the time unset and does not reject the list.
    const std::optional<ModelProviders> empty = ModelProviders::fromJSON(json(R"({"providers":[],"at":"yesterday"})"));
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->usable());
    EXPECT_EQ(empty->at(), std::nullopt);
}

TEST(ModelProvidersTest, BuiltListsAreOrderedToo)
{
    // The constructor orders as well, and it does not sort by name: y stays ahead of w because it
    // was given first.
    const ModelProviders list({ providerNamed(u"x"_s, u"X"_s, false), providerNamed(u"y"_s, u"Y"_s),
        providerNamed(u"z"_s, u"Z"_s, false), providerNamed(u"w"_s, u"W"_s) });
    EXPECT_EQ(idsOf(list.providers()), (QStringList { u"y"_s, u"w"_s, u"x"_s, u"z"_s }));
    EXPECT_FALSE(ModelProviders().usable());
}

TEST(ModelProvidersTest, FindsAndFiltersProviders)
{
    // Two entries share the id "openai" on purpose. Lookup by id has to settle on the first, while
    // filtering keeps both.
    const ModelProviders list({ providerNamed(u"openai"_s, u"OpenAI"_s), providerNamed(u"openrouter"_s, u"OpenRouter"_s),
        providerNamed(u"anthropic"_s, u"Anthropic"_s), providerNamed(u"zen"_s, u"OpenCode Zen"_s),
        providerNamed(u"openai"_s, u"Second"_s) });

    EXPECT_EQ(list.provider(u"openai"_s)->name, u"OpenAI"_s);
    // Lookup compares ids exactly, case included, unlike the filter below.
    EXPECT_EQ(list.provider(u"OpenAI"_s), std::nullopt);

    // The filter trims the text, ignores case and looks for it inside the id or the name. "
    // Open\t" reaches "zen" only through the name "OpenCode Zen", and "SECOND" finds just the
    // later "openai" entry. Blank text filters nothing and keeps the list's order.
    const QList<std::pair<QString, QStringList>> cases {
        { u" Open\t"_s, { u"openai"_s, u"openrouter"_s, u"zen"_s, u"openai"_s } },
        { QString(), { u"openai"_s, u"openrouter"_s, u"anthropic"_s, u"zen"_s, u"openai"_s } },
        { u"  "_s, { u"openai"_s, u"openrouter"_s, u"anthropic"_s, u"zen"_s, u"openai"_s } },
        { u"SECOND"_s, { u"openai"_s } },
        // No splitting at "/" and no exact-match rule.
        { u"openai/gpt"_s, {} },
        { u"anthropic"_s, { u"anthropic"_s } },
    };
    for (const auto &[text, ids] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(idsOf(list.matching(text)), ids);
    }
}

TEST(ModelProvidersTest, SplitsAndComposesModelValues)
{
    // The provider is whatever stands before the first slash, so further slashes belong to the
    // model. Without a slash, or with nothing before it, there is no provider; an empty model
    // after the slash doesn't matter.
    const QList<std::pair<QString, std::optional<QString>>> providers {
        { u"openai/x"_s, u"openai"_s },
        { u"openrouter/vendor/model"_s, u"openrouter"_s },
        { u"gpt"_s, std::nullopt },
        { u"/gpt"_s, std::nullopt },
        { u"openai/"_s, u"openai"_s },
        { QString(), std::nullopt },
    };
    for (const auto &[model, provider] : providers) {
        SCOPED_TRACE(model.toStdString());
        EXPECT_EQ(ModelProviders::providerOf(model), provider);
    }

    EXPECT_EQ(ModelProviders::compose(u"openai"_s, u"gpt"_s), u"openai/gpt"_s);
    // A model that already starts with the provider and a slash is not prefixed a second time.
    EXPECT_EQ(ModelProviders::compose(u"openai"_s, u"openai/gpt"_s), u"openai/gpt"_s);
    EXPECT_EQ(ModelProviders::compose(u"openrouter"_s, u"vendor/model"_s), u"openrouter/vendor/model"_s);
    // "openai/gpt" starts with the letters "open" but not with "open/", so the prefix is still
    // added.
    EXPECT_EQ(ModelProviders::compose(u"open"_s, u"openai/gpt"_s), u"open/openai/gpt"_s);
}

TEST(ModelProvidersTest, CountAndContextWords)
{
    EXPECT_EQ(ModelProviders::countWords(0), u"0 models"_s);
    EXPECT_EQ(ModelProviders::countWords(1), u"1 model"_s);
    EXPECT_EQ(ModelProviders::countWords(12), u"12 models"_s);

    // The unit is chosen before rounding, which is why 999500 reads 1000K and not 1M. Thousands
    // round half up to whole numbers; millions keep one decimal unless it is zero, so 1950000
    // becomes 2M. Multiples of 1048576 count as whole millions: 2097152 is 2M, where dividing by
    // 1000000 would give 2.1M.
    const QList<std::pair<qint64, QString>> cases {
        { 0, u"0"_s },
        { 999, u"999"_s },
        { 1000, u"1K"_s },
        { 1499, u"1K"_s },
        { 1500, u"2K"_s },
        { 200000, u"200K"_s },
        { 999499, u"999K"_s },
        { 999500, u"1000K"_s },
        { 1000000, u"1M"_s },
        { 1048576, u"1M"_s },
        { 2097152, u"2M"_s },
        { 1500000, u"1.5M"_s },
        { 1234567, u"1.2M"_s },
        { 1250000, u"1.3M"_s },
        { 1950000, u"2M"_s },
        { 10485760, u"10M"_s },
        { 12000000, u"12M"_s },
    };
    for (const auto &[tokens, words] : cases) {
        SCOPED_TRACE(tokens);
        EXPECT_EQ(ModelProviders::contextWords(tokens), words);
    }
}

TEST(ModelProvidersTest, CostWordsAndRowFacts)
{
    // "Free" needs both prices to be zero; a single zero is written as $0. Zeros at the end of the
    // decimals are dropped, but those of 10 and 100 stay. 1.005 is stored slightly below its
    // written value, so it rounds down to $1.
    const QList<std::pair<ModelCost, QString>> costs {
        { { 0, 0 }, u"Free"_s },
        { { 3, 15 }, u"$3 / $15 per M"_s },
        { { 0, 2 }, u"$0 / $2 per M"_s },
        { { 0.5, 15.25 }, u"$0.5 / $15.25 per M"_s },
        { { 10, 100 }, u"$10 / $100 per M"_s },
        // Two decimals as C prints them: an exact half rounds to even, a near half by its value.
        { { 0.125, 0.375 }, u"$0.12 / $0.38 per M"_s },
        { { 1.005, 0.001 }, u"$1 / $0 per M"_s },
    };
    for (const auto &[cost, words] : costs) {
        SCOPED_TRACE(words.toStdString());
        EXPECT_EQ(ModelProviders::costWords(cost), words);
    }

    // With neither a context window nor a cost there are no facts, not an empty text. A cost of
    // zero is a known cost and does show.
    RuntimeModel model { u"m"_s, u"m"_s };
    EXPECT_EQ(ModelProviders::facts(model), std::nullopt);
    model.cost = ModelCost { 0, 0 };
    EXPECT_EQ(ModelProviders::facts(model), u"Free"_s);
    model.contextWindow = 200000;
    model.cost = ModelCost { 3, 15 };
    EXPECT_EQ(ModelProviders::facts(model), u"200K · $3 / $15 per M"_s);
    // Taking the cost away must also take away the separator, leaving the window alone.
    model.cost.reset();
    EXPECT_EQ(ModelProviders::facts(model), u"200K"_s);
}

TEST(ModelProvidersTest, KeyChoiceNeedsASupportedProviderWithAPlainFirstKeyName)
{
    // An empty key means that no option may be offered for the case.
    struct Case
    {
        const char *name;
        QStringList keyEnv;
        bool supported;
        std::optional<QString> key;
    };
    // Only the first key name is judged: a bad one is not skipped in favour of a good second one.
    // Lengths 3 and 64 pass while 2 and 65 fail, and the line feed case makes sure the whole text
    // is checked to its very end.
    const QList<Case> cases {
        { "plain name", { u"OPENAI_API_KEY"_s }, true, u"OPENAI_API_KEY"_s },
        { "first of two", { u"GROQ_KEY"_s, u"OTHER_KEY"_s }, true, u"GROQ_KEY"_s },
        { "three characters", { u"ABC"_s }, true, u"ABC"_s },
        { "64 characters", { u"A"_s + QString(63, u'B') }, true, u"A"_s + QString(63, u'B') },
        { "lower case", { u"openai_api_key"_s, u"OPENAI_API_KEY"_s }, true, std::nullopt },
        { "too short", { u"AB"_s, u"OPENAI_API_KEY"_s }, true, std::nullopt },
        { "65 characters", { u"A"_s + QString(64, u'B'), u"OPENAI_API_KEY"_s }, true, std::nullopt },
        { "leading digit", { u"1_KEY"_s }, true, std::nullopt },
        { "final line feed", { u"OPENAI_API_KEY\n"_s }, true, std::nullopt },
        { "shell text", { u"KEY;rm -rf"_s }, true, std::nullopt },
        { "no names", {}, true, std::nullopt },
        { "unsupported", { u"OPENAI_API_KEY"_s }, false, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ModelProvider provider = providerNamed(u"groq"_s, u"Groq"_s, c.supported);
        provider.keyEnv = c.keyEnv;
        const std::optional<ConnectKeyOption> option = ModelProviders::keyOption(provider);
        // This has to stop the test on a mismatch, because the expected key is dereferenced below
        // whenever an option exists.
        ASSERT_EQ(option.has_value(), c.key.has_value());
        if (option) {
            EXPECT_EQ(option->keyName(), *c.key);
            EXPECT_EQ(option->provider(), u"groq"_s);
            EXPECT_EQ(option->title(), u"Groq"_s);
            EXPECT_EQ(option->credentialName(), u"Groq API key"_s);
            // No documentation link was set on this provider, so the option falls back to the
            // catalogue's home.
            EXPECT_EQ(option->link(), ConnectKeyOption::catalogueHome());
        }
    }

    // With a documentation link set, the option carries that link in place of the fallback. The
    // whole option is compared, so every part that takes part in its equality must agree.
    ModelProvider documented = providerNamed(u"openai"_s, u"OpenAI"_s);
    documented.keyEnv = QStringList { u"OPENAI_API_KEY"_s };
    documented.doc = QUrl(u"https://platform.example.com/api-keys"_s);
    EXPECT_EQ(ModelProviders::keyOption(documented),
        ConnectKeyOption(u"openai"_s, u"OpenAI"_s, QUrl(u"https://platform.example.com/api-keys"_s),
            u"OpenAI API key"_s, u"OPENAI_API_KEY"_s));
}

TEST(ModelProvidersTest, KeyRequestSentence)
{
    ModelProvider provider = providerNamed(u"openai"_s, u"OpenAI"_s);
    provider.keyEnv = QStringList { u"OPENAI_API_KEY"_s };
    EXPECT_EQ(ModelProviders::keyAsk(provider), u"Add your OpenAI key"_s);

    // Each copy differs from the accepted provider in one respect, so each refusal has a single
    // cause: a key is already there, the provider is unsupported, or the key name is in lower
    // case.
    ModelProvider keyed = provider;
    keyed.hasKey = true;
    ModelProvider unsupported = provider;
    unsupported.supported = false;
    ModelProvider noChoice = provider;
    noChoice.keyEnv = QStringList { u"key"_s };
    for (const ModelProvider &other : { keyed, unsupported, noChoice })
        EXPECT_EQ(ModelProviders::keyAsk(other), std::nullopt);
}

} // namespace
