/*
 * Checks a whole catalogue of models: reading it from a runtime's answer, narrowing it by typed
 * text, capping the visible rows and describing where it came from. Parsing fails only without a
 * models array; broken elements and optional members are passed over singly. The later tests build
 * catalogues directly from ids and set the other members by hand. Ages are worked out against a
 * time the test passes in, so the results do not depend on the clock.
 */
#include "Profiles/RuntimeModels.h"

#include "Support/JSONValue.h"

#include "Support/JsonText.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// An empty name takes the id, as parsing does for an element without a name, so these models
// compare equal to parsed ones.
RuntimeModel namedModel(const QString &id, const QString &name = {})
{
    return RuntimeModel { id, name.isEmpty() ? id : name };
}

// Fills only the models; current, source, version and the times keep their defaults until a test
// sets them.
RuntimeModels catalogueOf(const QStringList &ids)
{
    RuntimeModels catalogue;
    for (const QString &id : ids)
        catalogue.models.append(namedModel(id));
    return catalogue;
}

// Keeps order and duplicates, so comparing the result also checks the sequence of the models.
QStringList idsOf(const QList<RuntimeModel> &models)
{
    QStringList ids;
    for (const RuntimeModel &model : models)
        ids.append(model.id);
    return ids;
}

// Fixed to UTC so that the expected times do not shift with the time zone of the machine.
QDateTime utc(int year, int month, int day, int hour, int minute, int second, int ms = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms), Qt::UTC);
}

TEST(RuntimeModelsTest, ReadsAnAnswerKeepingTheModelsInOrderAndSkippingBrokenOnes)
{
    // The text, the element with an empty id and the null are skipped without losing their
    // neighbours. Both elements with the id b stay, so the list is not freed of duplicates.
    const std::optional<RuntimeModels> catalogue = RuntimeModels::fromJSON(json(R"({
        "models": [{"id":"b"}, "c", {"id":""}, {"id":"a","name":"Alpha"}, null, {"id":"b"}],
        "current": "a", "at": "2026-01-01T10:00:00.250Z", "source": "reported", "version": "0.46.0",
        "catalogueAt": "2026-01-01T09:00:00+02:00", "other": true})"));

    ASSERT_TRUE(catalogue);
    EXPECT_EQ(catalogue->models, (QList<RuntimeModel> { namedModel(u"b"_s), namedModel(u"a"_s, u"Alpha"_s), namedModel(u"b"_s) }));
    EXPECT_EQ(catalogue->current, u"a"_s);
    EXPECT_EQ(catalogue->at, utc(2026, 1, 1, 10, 0, 0, 250));
    EXPECT_EQ(catalogue->source, RuntimeModels::Source::reported);
    EXPECT_EQ(catalogue->version, u"0.46.0"_s);
    // The offset is applied: 09:00 at +02:00 is 07:00 UTC. The time above also keeps its 250
    // milliseconds.
    EXPECT_EQ(catalogue->catalogueAt, utc(2026, 1, 1, 7, 0, 0));
}

TEST(RuntimeModelsTest, AnswersWithoutAModelsArrayGiveNoCatalogue)
{
    // An object or null in place of the array counts as no catalogue. An empty array is different:
    // it gives a catalogue without models, as the first case of the next test shows.
    for (const QByteArray answer : { R"({"current":"x"})", R"({"models":{}})", R"({"models":null})", R"([])",
             R"("models")", "{}" }) {
        SCOPED_TRACE(answer.toStdString());
        EXPECT_EQ(RuntimeModels::fromJSON(json(answer)), std::nullopt);
    }
}

TEST(RuntimeModelsTest, OptionalMembersFallBackOneByOne)
{
    struct Case
    {
        const char *answer;
        RuntimeModels expected;
    };
    // Starts from a default catalogue, so each case names only the member that should differ.
    auto with = [](auto change) {
        RuntimeModels catalogue;
        change(catalogue);
        return catalogue;
    };
    // Source words are matched with their letter case, so Reported leaves the default, as does the
    // unknown word agents. A time needs the T between date and time and a zone at the end; lacking
    // either, or given as a number, it counts as missing and the rest of the answer is still read.
    const QList<Case> cases {
        { R"({"models":[]})", RuntimeModels {} },
        { R"({"models":[],"current":""})", with([](RuntimeModels &c) { c.current = QString(); }) },
        { R"({"models":[],"current":3,"version":"","source":"Reported"})", RuntimeModels {} },
        { R"({"models":[],"source":"release"})", with([](RuntimeModels &c) { c.source = RuntimeModels::Source::release; }) },
        { R"({"models":[],"source":"provider"})", with([](RuntimeModels &c) { c.source = RuntimeModels::Source::provider; }) },
        { R"({"models":[],"source":"suggested"})", RuntimeModels {} },
        { R"({"models":[],"source":"agents"})", RuntimeModels {} },
        { R"({"models":[],"source":1})", RuntimeModels {} },
        { R"({"models":[],"at":"2026-01-01T10:00:00Z"})", with([](RuntimeModels &c) { c.at = utc(2026, 1, 1, 10, 0, 0); }) },
        { R"({"models":[],"at":"2026-01-01 10:00:00Z","catalogueAt":"2026-01-01T10:00:00"})", RuntimeModels {} },
        { R"({"models":[],"at":1767261600})", RuntimeModels {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        EXPECT_EQ(RuntimeModels::fromJSON(json(c.answer)), c.expected);
    }
}

TEST(RuntimeModelsTest, TypedTextNarrowsTheList)
{
    RuntimeModels catalogue = catalogueOf({ u"gpt-5"_s, u"gpt-5-mini"_s, u"o3"_s, u"claude-sonnet"_s });
    // The id o3 does not contain openai, so finding it by that word shows that names are searched
    // as well as ids.
    catalogue.models[2].name = u"OpenAI o3"_s;
    struct Case
    {
        QString text;
        QStringList ids;
    };
    // The text is trimmed, compared without regard to case and looked for anywhere in the id or
    // name. If it has a slash, only what follows the first one is searched, so openai/gpt looks
    // for gpt; with nothing after the slash, the word before it is used and openai/ finds OpenAI
    // o3.
    const QList<Case> cases {
        { QString(), { u"gpt-5"_s, u"gpt-5-mini"_s, u"o3"_s, u"claude-sonnet"_s } },
        { u" \t "_s, { u"gpt-5"_s, u"gpt-5-mini"_s, u"o3"_s, u"claude-sonnet"_s } },
        { u"  GPT "_s, { u"gpt-5"_s, u"gpt-5-mini"_s } },
        { u"openai"_s, { u"o3"_s } },
        { u"openai/gpt"_s, { u"gpt-5"_s, u"gpt-5-mini"_s } },
        { u"openai/"_s, { u"o3"_s } },
        { u"mini"_s, { u"gpt-5-mini"_s } },
        // The text already names a model, in any letter case or with a provider before it.
        { u"GPT-5"_s, {} },
        { u"openai/gpt-5"_s, {} },
        { u"claude-sonnet"_s, {} },
        { u"xyz"_s, {} },
        // Only spaces and tabs are trimmed.
        { u"\ngpt"_s, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(idsOf(catalogue.matching(c.text)), c.ids);
    }
}

TEST(RuntimeModelsTest, ProviderPathsNarrowByWhatFollowsTheFirstSlash)
{
    const RuntimeModels catalogue = catalogueOf(
        { u"openrouter/anthropic/claude-4"_s, u"openrouter/anthropic/claude-3"_s, u"openrouter/openai/gpt"_s });
    // Dropping openrouter/ leaves anthropic/claude, which both Anthropic ids contain. Cutting at
    // the last slash instead would search for claude alone.
    EXPECT_EQ(idsOf(catalogue.matching(u"openrouter/anthropic/claude"_s)),
        (QStringList { u"openrouter/anthropic/claude-4"_s, u"openrouter/anthropic/claude-3"_s }));
    // The piece before the slash is empty, so gpt is searched.
    EXPECT_EQ(idsOf(catalogue.matching(u"/gpt"_s)), QStringList { u"openrouter/openai/gpt"_s });
    // The whole text equals an id apart from letter case, so a model is already named and nothing
    // is left to suggest.
    EXPECT_TRUE(catalogue.matching(u"OpenRouter/OpenAI/GPT"_s).isEmpty());
    // Only a whole id counts as named; a piece of one still narrows.
    EXPECT_EQ(idsOf(catalogue.matching(u"x/openai/gpt"_s)), QStringList { u"openrouter/openai/gpt"_s });
}

TEST(RuntimeModelsTest, VisibleRowsStopAtTheCap)
{
    // Gives model-0 to model-119. Numbering without leading zeros makes short numbers the
    // beginning of longer ones, which the searches below rely on.
    QStringList ids;
    for (int i = 0; i < 120; ++i)
        ids.append(u"model-"_s + QString::number(i));
    const RuntimeModels catalogue = catalogueOf(ids);

    // Empty text matches all 120 models; 50 are shown, and the count of the rest is 120 - 50 = 70.
    const RuntimeModels::Visible many = catalogue.visible(QString(), 50);
    EXPECT_EQ(idsOf(many.rows), ids.first(50));
    EXPECT_EQ(many.more, 70);
    EXPECT_EQ(RuntimeModels::narrowWords(many.more), u"Type to narrow (70 more)"_s);

    // "model-1" matches itself and model-10..19 and 100..119: 31 models, but it also names one.
    const RuntimeModels::Visible named = catalogue.visible(u"model-1"_s, 50);
    EXPECT_TRUE(named.rows.isEmpty());
    EXPECT_EQ(named.more, 0);

    // The text sits in the middle of the ids and names none of them, so the matches are listed:
    // model-11 and model-110 to model-119, eleven rows, which is under the cap.
    const RuntimeModels::Visible few = catalogue.visible(u"el-11"_s, 50);
    EXPECT_EQ(idsOf(few.rows), (QStringList { u"model-11"_s, u"model-110"_s, u"model-111"_s, u"model-112"_s,
        u"model-113"_s, u"model-114"_s, u"model-115"_s, u"model-116"_s, u"model-117"_s, u"model-118"_s, u"model-119"_s }));
    EXPECT_EQ(few.more, 0);

    // A cap below zero shows nothing rather than failing.
    for (const qsizetype cap : { qsizetype(0), qsizetype(-1) }) {
        // Both caps give no rows, and all 120 matches are counted as more, so a negative cap does
        // not push the count to 121.
        const RuntimeModels::Visible none = catalogue.visible(QString(), cap);
        EXPECT_TRUE(none.rows.isEmpty());
        EXPECT_EQ(none.more, 120);
    }
}

TEST(RuntimeModelsTest, DefaultAndShownIdentifiers)
{
    RuntimeModels catalogue = catalogueOf({ u"a"_s, u"b"_s });
    catalogue.models[1].name = u"B"_s;
    // With no current model set, no model is the default.
    EXPECT_FALSE(catalogue.isDefault(catalogue.models[0]));
    catalogue.current = u"a"_s;
    EXPECT_TRUE(catalogue.isDefault(catalogue.models[0]));
    EXPECT_FALSE(catalogue.isDefault(catalogue.models[1]));
    // Unlike the search for typed text, this comparison respects letter case: A is not a.
    catalogue.current = u"A"_s;
    EXPECT_FALSE(catalogue.isDefault(catalogue.models[0]));

    // The id is shown next to the name only when the two differ, as with b and B; otherwise it
    // would repeat the name.
    EXPECT_FALSE(RuntimeModels::showsID(catalogue.models[0]));
    EXPECT_TRUE(RuntimeModels::showsID(catalogue.models[1]));
}

TEST(RuntimeModelsTest, ProviderNameNeedsOneWellKnownPrefix)
{
    // The provider is the part before the first slash, compared without regard to case. Ids
    // without a slash do not count against it, so gpt-plain leaves OpenAI standing. Two different
    // prefixes, an empty one as in /gpt, or one outside the known names such as xai give no
    // provider.
    const QList<std::pair<QStringList, std::optional<QString>>> cases {
        { { u"openai/gpt-x"_s, u"openai/o5"_s, u"gpt-plain"_s }, u"OpenAI"_s },
        { { u"OpenRouter/a/b"_s, u"openrouter/c"_s }, u"OpenRouter"_s },
        { { u"opencode/x"_s }, u"OpenCode"_s },
        { { u"anthropic/x"_s }, u"Anthropic"_s },
        { { u"google/gemini"_s }, u"Google"_s },
        { { u"openai/x"_s, u"anthropic/y"_s }, std::nullopt },
        { { u"xai/grok"_s }, std::nullopt },
        { { u"/gpt"_s }, std::nullopt },
        { { u"gpt"_s }, std::nullopt },
        { {}, std::nullopt },
    };
    for (const auto &[ids, name] : cases) {
        SCOPED_TRACE(ids.join(u',').toStdString());
        EXPECT_EQ(catalogueOf(ids).providerName(), name);
    }
}

TEST(RuntimeModelsTest, SourceSentence)
{
    // The reference time for the ages in the cases, also handed to sourceWords, so that 59 and 60
    // seconds stay exactly on either side of the limit.
    const QDateTime now = utc(2026, 1, 2, 12, 0, 0);
    using Source = RuntimeModels::Source;
    struct Case
    {
        const char *name;
        Source source;
        std::optional<QDateTime> at;
        std::optional<QString> version;
        QStringList ids;
        std::optional<QString> runtimeName;
        QString words;
    };
    // Ages are rounded down to the largest whole unit: 3599 seconds are 59m, 86399.5 seconds are
    // still 23h, and a time in the future reads as just now. A release is named only when both the
    // runtime name and the version are present; with one missing, the general wording is used. The
    // suggested case fills in time, version, ids and name to show that none of them changes its
    // word.
    const QList<Case> cases {
        { "reported, no time", Source::reported, std::nullopt, std::nullopt, {}, u"Codex"_s, u"From your agents"_s },
        { "reported 59 s ago", Source::reported, now.addSecs(-59), std::nullopt, {}, std::nullopt,
            u"From your agents · just now"_s },
        { "reported in the future", Source::reported, now.addSecs(3600), std::nullopt, {}, std::nullopt,
            u"From your agents · just now"_s },
        { "reported 60 s ago", Source::reported, now.addSecs(-60), std::nullopt, {}, std::nullopt,
            u"From your agents · 1m ago"_s },
        { "reported 3599 s ago", Source::reported, now.addSecs(-3599), std::nullopt, {}, std::nullopt,
            u"From your agents · 59m ago"_s },
        { "reported 3600 s ago", Source::reported, now.addSecs(-3600), std::nullopt, {}, std::nullopt,
            u"From your agents · 1h ago"_s },
        { "reported 86399.5 s ago", Source::reported, now.addMSecs(-86'399'500), std::nullopt, {}, std::nullopt,
            u"From your agents · 23h ago"_s },
        { "reported 86400 s ago", Source::reported, now.addSecs(-86400), std::nullopt, {}, std::nullopt,
            u"From your agents · 1d ago"_s },
        { "reported 9 days ago", Source::reported, now.addDays(-9).addSecs(-7), std::nullopt, {}, std::nullopt,
            u"From your agents · 9d ago"_s },
        { "release with both", Source::release, std::nullopt, u"0.46.0"_s, {}, u"Codex"_s, u"From Codex 0.46.0"_s },
        { "release without name", Source::release, std::nullopt, u"0.46.0"_s, {}, std::nullopt,
            u"From the latest release"_s },
        { "release without version", Source::release, std::nullopt, std::nullopt, {}, u"Codex"_s,
            u"From the latest release"_s },
        { "provider named", Source::provider, std::nullopt, std::nullopt, { u"openai/gpt"_s }, std::nullopt,
            u"From OpenAI"_s },
        { "provider unknown", Source::provider, std::nullopt, std::nullopt, { u"xai/grok"_s }, std::nullopt,
            u"From its provider"_s },
        { "suggested", Source::suggested, now, u"1"_s, { u"openai/gpt"_s }, u"Codex"_s, u"Suggested"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The ids matter only for the provider source, whose name is derived from their prefixes;
        // most cases leave them empty.
        RuntimeModels catalogue = catalogueOf(c.ids);
        catalogue.source = c.source;
        catalogue.at = c.at;
        catalogue.version = c.version;
        EXPECT_EQ(catalogue.sourceWords(c.runtimeName, now), c.words);
    }
}

} // namespace
