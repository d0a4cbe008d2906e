/*
 * Pins the rules behind the GitHub access picker: which names are reserved, which credentials
 * count as GitHub tokens, which entries are offered and which sentence explains the current
 * choice. The functions under test work from plain arguments, so there is no fixture and no state
 * shared between the tests. Texts the user reads are compared word for word, so rewording one
 * means changing it here too.
 */
#include "Credentials/GitHubAccess.h"

#include "Platform/PlatformCredential.h"
#include "Platform/PlatformCredentialKind.h"

#include <gtest/gtest.h>

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

using GitHubAccess::Option;

PlatformCredential accessCredential(
    const QString &id, PlatformCredentialKind kind, const QString &provider, std::optional<QString> name = std::nullopt)
{
    return PlatformCredential(id, std::move(name), std::nullopt, kind, provider);
}

// The whole string must match, letter case included. A leading dash, a trailing space or the bare
// prefix "github" makes an ordinary name.
TEST(GitHubAccessTest, OnlyTheTwoGitHubNamesAreReserved)
{
    const QList<std::pair<QString, bool>> cases {
        { u"github.off"_s, true },
        { u"github.connection"_s, true },
        { u"-github.off"_s, false },
        { u"GitHub.off"_s, false },
        { u"github.off "_s, false },
        { u"github"_s, false },
        { u"gh-token"_s, false },
        { QString(), false },
    };
    for (const auto &[name, reserved] : cases)
        EXPECT_EQ(GitHubAccess::reserved(name), reserved) << name.toStdString();
}

// Both conditions must hold at once: an API key of github fails on the kind, and a gitlab token
// fails on the provider.
TEST(GitHubAccessTest, ATokenIsProviderGitHubExactlyAndKindToken)
{
    struct Case
    {
        const char *name;
        PlatformCredential credential;
        bool token;
    };
    // Kinds read from raw text are matched exactly as well: "token" becomes the known kind, while
    // "Token" stays unknown and is turned down even with the right provider.
    const QList<Case> cases {
        { "github token", accessCredential(u"gh"_s, PlatformCredentialKind::token, u"github"_s), true },
        { "read from raw text", accessCredential(u"gh"_s, PlatformCredentialKind::fromRaw(u"token"_s), u"github"_s),
            true },
        { "provider in other letter case", accessCredential(u"gh"_s, PlatformCredentialKind::token, u"GitHub"_s),
            false },
        { "provider with a space", accessCredential(u"gh"_s, PlatformCredentialKind::token, u"github "_s), false },
        { "api key of github", accessCredential(u"gh"_s, PlatformCredentialKind::apiKey, u"github"_s), false },
        { "unknown kind", accessCredential(u"gh"_s, PlatformCredentialKind::fromRaw(u"Token"_s), u"github"_s), false },
        { "token of another provider", accessCredential(u"gl"_s, PlatformCredentialKind::token, u"gitlab"_s), false },
    };
    for (const Case &c : cases)
        EXPECT_EQ(GitHubAccess::isToken(c.credential), c.token) << c.name;
}

// The expected ids put z-gh before a-gh, so a sorted result would fail. Both API keys drop out,
// the github one included.
TEST(GitHubAccessTest, TokensKeepTheListOrder)
{
    const QList<PlatformCredential> credentials {
        accessCredential(u"z-gh"_s, PlatformCredentialKind::token, u"github"_s),
        accessCredential(u"anthropic"_s, PlatformCredentialKind::apiKey, u"anthropic"_s),
        accessCredential(u"a-gh"_s, PlatformCredentialKind::token, u"github"_s),
        accessCredential(u"gh-key"_s, PlatformCredentialKind::apiKey, u"github"_s),
    };
    QStringList ids;
    for (const PlatformCredential &token : GitHubAccess::tokens(credentials))
        ids.append(token.id);
    EXPECT_EQ(ids, (QStringList { u"z-gh"_s, u"a-gh"_s }));
}

// The first entry has an empty id and only its title varies: the account when a login is known,
// None otherwise. Tokens follow in list order, and the entry that turns access off comes last when
// it is offered.
TEST(GitHubAccessTest, PickerEntries)
{
    const QList<PlatformCredential> twoTokens {
        accessCredential(u"work-gh"_s, PlatformCredentialKind::token, u"github"_s, u"Work"_s),
        accessCredential(u"openai"_s, PlatformCredentialKind::apiKey, u"openai"_s, u"OpenAI"_s),
        accessCredential(u"bot-gh"_s, PlatformCredentialKind::token, u"github"_s),
    };
    const Option account { QString(), u"Your GitHub account (octo)"_s };
    const Option none { QString(), u"None"_s };
    const Option off { u"github.off"_s, u"No GitHub access"_s };
    const Option work { u"work-gh"_s, u"Work"_s };
    const Option bot { u"bot-gh"_s, u"bot-gh"_s };

    struct Case
    {
        const char *name;
        QList<PlatformCredential> credentials;
        std::optional<QString> login;
        // The option id in effect. It affects the list because github.off has to be offered while
        // it is in effect, even without an account; otherwise the picker would have no entry for
        // the current value.
        std::optional<QString> shown;
        QList<Option> options;
    };
    const QList<Case> cases {
        { "nothing connected, no token", {}, std::nullopt, std::nullopt, { none } },
        { "account and two tokens, the unnamed one under its id", twoTokens, u"octo"_s, std::nullopt,
            { account, work, bot, off } },
        { "no account: off only while in effect", twoTokens, std::nullopt, u"github.off"_s, { none, work, bot, off } },
        { "no account, a token in effect", twoTokens, std::nullopt, u"work-gh"_s, { none, work, bot } },
        { "account, off in effect, off listed once", {}, u"octo"_s, u"github.off"_s, { account, off } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(GitHubAccess::options(c.credentials, c.login, c.shown), c.options) << c.name;
}

// The choice in effect decides first: off and a token id each have their own sentence, with or
// without a login. With no choice the login matters, and without a login hasTokens decides whether
// choosing a token is suggested as well.
TEST(GitHubAccessTest, HelpSentence)
{
    struct Case
    {
        std::optional<QString> shown;
        std::optional<QString> login;
        bool hasTokens;
        QString help;
    };
    // Shared because help for a chosen token and fieldHelp, which takes no arguments, must give
    // the same sentence.
    const QString tokenHelp
        = u"A GitHub token its members use with gh and git, for the repositories and permissions you chose on GitHub."_s;
    const QList<Case> cases {
        { u"github.off"_s, u"octo"_s, true, u"Its members have no GitHub access: gh and git aren\u2019t signed in."_s },
        { u"github.off"_s, std::nullopt, false,
            u"Its members have no GitHub access: gh and git aren\u2019t signed in."_s },
        { u"work-gh"_s, u"octo"_s, true, tokenHelp },
        { u"work-gh"_s, std::nullopt, false, tokenHelp },
        { std::nullopt, u"octo"_s, true,
            u"Uses your connected GitHub account, octo: its members use gh and git as you, private repositories "
            u"included, and commit with your GitHub name. Choose a token to limit them, or No GitHub access."_s },
        { std::nullopt, std::nullopt, true,
            u"Connect GitHub in Credentials and its members use gh and git as you, or choose a GitHub token."_s },
        { std::nullopt, std::nullopt, false,
            u"Connect GitHub in Credentials and its members use gh and git as you."_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.help.toStdString());
        EXPECT_EQ(GitHubAccess::help(c.shown, c.login, c.hasTokens), c.help);
    }
    EXPECT_EQ(GitHubAccess::fieldHelp(), tokenHelp);
}

TEST(GitHubAccessTest, TokenPageAndPlaceholder)
{
    const QUrl page = GitHubAccess::tokenPage();
    EXPECT_EQ(page.scheme(), u"https"_s);
    EXPECT_EQ(page.host(), u"github.com"_s);
    EXPECT_EQ(page.path(), u"/settings/personal-access-tokens/new"_s);
    EXPECT_FALSE(page.hasQuery());

    const QString placeholder = GitHubAccess::tokenPlaceholder();
    // Eleven characters of prefix plus one for the ellipsis, which is a single UTF-16 unit; three
    // full stops in its place would make 14.
    EXPECT_EQ(placeholder.size(), 12);
    EXPECT_TRUE(placeholder.startsWith(u"github_pat_"_s));
    EXPECT_TRUE(placeholder.endsWith(u'\u2026'));
}

} // namespace
} // namespace quenby
