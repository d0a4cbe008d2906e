#include "Credentials/CredentialForm.h"

#include "Credentials/CloudKey.h"

#include <QDebug>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

using Kind = PlatformCredential::Kind;

CredentialForm formOf(Kind kind, QString provider, QString key = QString(), QSet<QString> existing = {})
{
    CredentialForm form;
    form.kind = kind;
    form.provider = std::move(provider);
    form.key = std::move(key);
    form.existingKeys = std::move(existing);
    return form;
}

TEST(CredentialFormTest, SuggestedKeysForKnownPairsAndProviders)
{
    struct SuggestedCase
    {
        Kind kind;
        QString provider;
        QString key;
    };
    const SuggestedCase cases[] = {
        { Kind::apiKey, u"anthropic"_s, u"ANTHROPIC_API_KEY"_s },
        { Kind::apiKey, u"openai"_s, u"OPENAI_API_KEY"_s },
        { Kind::subscriptionToken, u"anthropic"_s, u"CLAUDE_CODE_OAUTH_TOKEN"_s },
        { Kind::loginFile, u"openai"_s, u"CODEX_AUTH"_s },
        { Kind::apiKey, u"OpenAI"_s, u"OPENAI_TOKEN"_s },
        { Kind::token, u"my-llm.v2"_s, u"MY_LLM_V2_TOKEN"_s },
        { Kind::apiKey, u"42labs"_s, u"KEY_TOKEN"_s },
        { Kind::loginFile, u"anthropic"_s, u"ANTHROPIC_FILE"_s },
        { Kind::token, QString(), u"KEY_TOKEN"_s },
        { Kind::fromRaw(u"login-file"_s), u"x"_s, u"X_FILE"_s },
        { Kind::oauth, u"github"_s, u"GITHUB_TOKEN"_s },
    };
    for (const SuggestedCase &c : cases) {
        SCOPED_TRACE(c.provider.toStdString());
        EXPECT_EQ(PlatformCredential::suggestedKey(c.kind, c.provider), c.key);
    }
}

TEST(CredentialFormTest, EffectiveKeyNumbersTheSuggestionPastExistingKeysButNotATypedKey)
{
    const CredentialForm fresh;
    EXPECT_EQ(fresh.kind, Kind::token);
    EXPECT_EQ(fresh.provider, u"other"_s);
    EXPECT_EQ(fresh.effectiveKey(), u"OTHER_TOKEN"_s);

    const CredentialForm numbered = formOf(
        Kind::apiKey, u"anthropic"_s, QString(), { u"ANTHROPIC_API_KEY"_s, u"ANTHROPIC_API_KEY_2"_s });
    EXPECT_EQ(numbered.effectiveKey(), u"ANTHROPIC_API_KEY_3"_s);
    EXPECT_FALSE(numbered.replacesSavedValue());

    // Numbers always go on the base: a gap is used.
    const CredentialForm gap = formOf(Kind::apiKey, u"anthropic"_s, QString(),
        { u"ANTHROPIC_API_KEY"_s, u"ANTHROPIC_API_KEY_3"_s, u"ANTHROPIC_API_KEY_2_2"_s });
    EXPECT_EQ(gap.effectiveKey(), u"ANTHROPIC_API_KEY_2"_s);

    const CredentialForm typed = formOf(Kind::token, u"github"_s, u"GH_TOKEN"_s, { u"GH_TOKEN"_s });
    EXPECT_EQ(typed.effectiveKey(), u"GH_TOKEN"_s);
    EXPECT_TRUE(typed.replacesSavedValue());
}

TEST(CredentialFormTest, AVaultValueNoCredentialNamesCountsAsSaved)
{
    CloudKey orphan;
    orphan.name = u"GH_TOKEN"_s;
    PlatformCredential named(u"work"_s, std::nullopt, std::nullopt, Kind::apiKey, u"openai"_s, u"OPENAI_API_KEY"_s);
    const PlatformCredential local(u"mine"_s, std::nullopt, std::nullopt, Kind::token, u"x"_s);
    const QSet<QString> saved = CredentialForm::savedKeys({ named, local }, { orphan });
    EXPECT_EQ(saved, (QSet<QString> { u"GH_TOKEN"_s, u"OPENAI_API_KEY"_s }));

    EXPECT_TRUE(formOf(Kind::token, u"github"_s, u"GH_TOKEN"_s, saved).replacesSavedValue());
    // The suggestion steps past the vault's own names too.
    EXPECT_EQ(formOf(Kind::apiKey, u"openai"_s, QString(), saved).effectiveKey(), u"OPENAI_API_KEY_2"_s);
    EXPECT_EQ(formOf(Kind::apiKey, u"github"_s, QString(), { u"GITHUB_TOKEN"_s }).effectiveKey(), u"GITHUB_TOKEN_2"_s);
}

TEST(CredentialFormTest, ASaveToTheVaultIsBlockedWhileTheKeyNameHasAProblem)
{
    const QString rule = u"A name starts with a capital letter and uses only capital letters, digits and underscores, like GH_TOKEN."_s;
    struct KeyCase
    {
        QString typed;
        QString provider;
        std::optional<QString> problem;
    };
    const KeyCase cases[] = {
        { u"GH_TOKEN"_s, u"github"_s, std::nullopt },
        { u"GH_TOKEN "_s, u"github"_s, rule },
        { u" GH_TOKEN"_s, u"github"_s, rule },
        { u"gh_token"_s, u"github"_s, rule },
        { QString(65, u'K'), u"github"_s, u"A name is at most 64 characters."_s },
        // The suggestion from a provider written in other letters is no vault name either.
        { QString(), u"münchen"_s, rule },
        { QString(), u"anthropic"_s, std::nullopt },
    };
    for (const KeyCase &c : cases) {
        SCOPED_TRACE(c.typed.toStdString() + " / " + c.provider.toStdString());
        const CredentialForm form = formOf(Kind::token, c.provider, c.typed);
        EXPECT_EQ(form.keyProblem(), c.problem);
        EXPECT_EQ(form.canSave(false), !c.problem);
        EXPECT_TRUE(form.canSave(true));
    }
}

TEST(CredentialFormTest, KindsFollowTheProvider)
{
    EXPECT_EQ(CredentialForm::kinds(u"anthropic"_s),
        (QList<Kind> { Kind::subscriptionToken, Kind::apiKey, Kind::loginFile }));
    EXPECT_EQ(CredentialForm::kinds(u"openai"_s), (QList<Kind> { Kind::apiKey, Kind::loginFile }));
    EXPECT_EQ(CredentialForm::kinds(u"github"_s), (QList<Kind> { Kind::token }));
    EXPECT_EQ(CredentialForm::kinds(u"Anthropic"_s),
        (QList<Kind> { Kind::apiKey, Kind::subscriptionToken, Kind::loginFile, Kind::token }));

    CredentialForm form;
    form.choose(u"github"_s);
    EXPECT_EQ(form.kind, Kind::token);
    EXPECT_TRUE(form.kindFixed());
    form.choose(u"openai"_s);
    EXPECT_EQ(form.kind, Kind::apiKey);
    EXPECT_FALSE(form.kindFixed());
    form.kind = Kind::loginFile;
    form.choose(u"anthropic"_s);
    EXPECT_EQ(form.kind, Kind::loginFile);
}

TEST(CredentialFormTest, TakeBuildsTheEntryAndClearsTheValue)
{
    CredentialForm form = formOf(Kind::apiKey, u"anthropic"_s, QString(), { u"ANTHROPIC_API_KEY"_s });
    form.value = u"sk-ant-secret"_s;
    const CredentialForm::Taken unnamed = form.take({ u"anthropic-api-key-2"_s });
    EXPECT_EQ(unnamed.value, u"sk-ant-secret"_s);
    EXPECT_EQ(form.value, QString());
    EXPECT_EQ(unnamed.entry,
        PlatformCredential(u"anthropic-api-key-2-2"_s, std::nullopt, std::nullopt, Kind::apiKey, u"anthropic"_s,
            u"ANTHROPIC_API_KEY_2"_s));
    EXPECT_FALSE(unnamed.entry.json().object()->contains(u"name"_s));

    form.name = u"Work key"_s;
    form.value = u"v"_s;
    const CredentialForm::Taken named = form.take({});
    EXPECT_EQ(named.entry.id, u"work-key"_s);
    EXPECT_EQ(named.entry.name, u"Work key"_s);
    EXPECT_EQ(named.entry.isDefault, std::nullopt);
    EXPECT_EQ(named.entry.keychainItem, std::nullopt);

    CredentialForm digits;
    digits.name = u"42"_s;
    EXPECT_EQ(digits.take({}).entry.id, u"profile-42"_s);
}

TEST(CredentialFormTest, TextFormShowsWhetherAValueIsSetNeverTheValue)
{
    CredentialForm form = formOf(Kind::apiKey, u"openai"_s);
    form.name = u"Work"_s;
    form.value = u"sk-planted-secret"_s;
    QString printed;
    QDebug(&printed) << form;
    printed = printed.trimmed();
    EXPECT_EQ(printed, u"CredentialForm(name: Work, kind: api-key, provider: openai, key: OPENAI_API_KEY, value: set)"_s);
    EXPECT_EQ(form.description(), printed);
    form.value.clear();
    EXPECT_TRUE(form.description().endsWith(u"value: none)"_s));
}

} // namespace
