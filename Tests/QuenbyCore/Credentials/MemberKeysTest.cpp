/*
 * Checks how a credential becomes a variable for a profile's members, and when it must not. Two
 * questions are tested apart: what the variable is called, from the credential's key or else its
 * id, and which provider the runtime signs in with, since an API key of that provider gets no
 * variable. The last test joins both through a ProfileDraft, whose settings may also come from
 * parent profiles.
 */
#include "Credentials/MemberKeys.h"

#include "Platform/PlatformCredential.h"
#include "Platform/PlatformCredentialKind.h"
#include "Platform/PlatformDocument.h"
#include "Profiles/ProfileDraft.h"
#include "Support/JsonText.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

PlatformCredential memberKeyCredential(
    const QString &id, PlatformCredentialKind kind, const QString &provider, std::optional<QString> key = std::nullopt)
{
    return PlatformCredential(id, std::nullopt, std::nullopt, kind, provider, std::move(key));
}

TEST(MemberKeysTest, VariableNameOfACredential)
{
    struct Case
    {
        QString id;
        std::optional<QString> key;
        QString variable;
    };
    // A key is used as it stands if it starts with A to Z or an underscore and goes on with those
    // or digits. Otherwise the id is upper-cased, each run of other characters becomes one
    // underscore, and LARKWELL_ goes in front: "my key (2)" gives MY_KEY_2_, and "--a--b" gives
    // _A_B, hence the double underscore.
    const QList<Case> cases {
        { u"anthropic"_s, u"ANTHROPIC_API_KEY"_s, u"ANTHROPIC_API_KEY"_s },
        { u"x"_s, u"_PRIVATE_2"_s, u"_PRIVATE_2"_s },
        { u"x"_s, u"_"_s, u"_"_s },
        { u"openai-key"_s, std::nullopt, u"LARKWELL_OPENAI_KEY"_s },
        { u"my key (2)"_s, std::nullopt, u"LARKWELL_MY_KEY_2_"_s },
        { QString(), std::nullopt, u"LARKWELL_"_s },
        { u"--a--b"_s, std::nullopt, u"LARKWELL__A_B"_s },
        // A key that is no variable name falls back to the id.
        { u"openai"_s, u"openai_key"_s, u"LARKWELL_OPENAI"_s },
        { u"one-pass"_s, u"1PASSWORD"_s, u"LARKWELL_ONE_PASS"_s },
        { u"k"_s, QString(), u"LARKWELL_K"_s },
        { u"k"_s, u"API-KEY"_s, u"LARKWELL_K"_s },
        { u"k"_s, u"\u00c4PI_KEY"_s, u"LARKWELL_K"_s },
        { u"k"_s, u"API_KEY\n"_s, u"LARKWELL_K"_s },
        // Letters beyond ASCII are no name characters, even upper-cased; a character outside
        // the basic plane is one run, not two.
        { u"caf\u00e9-key"_s, std::nullopt, u"LARKWELL_CAF_KEY"_s },
        { u"a\U0001F600b"_s, std::nullopt, u"LARKWELL_A_B"_s },
        { u"\u0431\u0435\u0442\u0430"_s, std::nullopt, u"LARKWELL__"_s },
    };
    // The key with a final line break guards the end of the match: in a regular expression a plain
    // $ also matches just before a last line break, which would let it pass.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        EXPECT_EQ(
            MemberKeys::variable(memberKeyCredential(c.id, PlatformCredentialKind::apiKey, u"p"_s, c.key)), c.variable);
    }
}

// Of the kinds tried, only apiKey and token become variables, with two exclusions: the key of the
// provider the runtime signs in with, and a token of provider github. A github API key still
// becomes one, as does a token whose provider is spelled GitHub.
TEST(MemberKeysTest, WhichCredentialsBecomeVariables)
{
    const std::optional<QString> none;
    struct Case
    {
        const char *name;
        PlatformCredential credential;
        std::optional<QString> signInProvider;
        std::optional<QString> variable;
    };
    // "api-key" is the raw name of a known kind, while "API-KEY" stays unknown and gives no
    // variable.
    const QList<Case> cases {
        { "api key", memberKeyCredential(u"oa"_s, PlatformCredentialKind::apiKey, u"openai"_s, u"OPENAI_API_KEY"_s),
            u"anthropic"_s, u"OPENAI_API_KEY"_s },
        { "plain token", memberKeyCredential(u"linear"_s, PlatformCredentialKind::token, u"linear"_s), none,
            u"LARKWELL_LINEAR"_s },
        { "api key read from raw text",
            memberKeyCredential(u"oa"_s, PlatformCredentialKind::fromRaw(u"api-key"_s), u"openai"_s), none,
            u"LARKWELL_OA"_s },
        { "the sign-in provider's key",
            memberKeyCredential(u"an"_s, PlatformCredentialKind::apiKey, u"anthropic"_s, u"ANTHROPIC_API_KEY"_s),
            u"anthropic"_s, none },
        { "provider compared exactly",
            memberKeyCredential(u"an"_s, PlatformCredentialKind::apiKey, u"Anthropic"_s, u"ANTHROPIC_API_KEY"_s),
            u"anthropic"_s, u"ANTHROPIC_API_KEY"_s },
        { "subscription token", memberKeyCredential(u"s"_s, PlatformCredentialKind::subscriptionToken, u"x"_s), none,
            none },
        { "login file", memberKeyCredential(u"f"_s, PlatformCredentialKind::loginFile, u"x"_s), none, none },
        { "oauth", memberKeyCredential(u"o"_s, PlatformCredentialKind::oauth, u"x"_s), none, none },
        { "unknown kind", memberKeyCredential(u"u"_s, PlatformCredentialKind::fromRaw(u"API-KEY"_s), u"x"_s), none,
            none },
        { "github token", memberKeyCredential(u"gh"_s, PlatformCredentialKind::token, u"github"_s, u"GH_TOKEN"_s), none,
            none },
        { "github api key", memberKeyCredential(u"gh"_s, PlatformCredentialKind::apiKey, u"github"_s, u"GH_KEY"_s),
            none, u"GH_KEY"_s },
        { "token of provider GitHub in other case",
            memberKeyCredential(u"gh"_s, PlatformCredentialKind::token, u"GitHub"_s, u"GH_TOKEN"_s), none,
            u"GH_TOKEN"_s },
    };
    for (const Case &c : cases)
        EXPECT_EQ(MemberKeys::variable(c.credential, c.signInProvider), c.variable) << c.name;
}

// claude-code and codex each imply a provider, and for claude-code it wins over the model's
// openai. Other runtimes, the misspelt Codex included, and a missing runtime fall back to the
// model's provider, which may be missing too.
TEST(MemberKeysTest, SignInProviderOfARuntime)
{
    const std::optional<QString> none;
    struct Case
    {
        std::optional<QString> runtime;
        std::optional<QString> modelProvider;
        std::optional<QString> provider;
    };
    const QList<Case> cases {
        { u"claude-code"_s, u"openai"_s, u"anthropic"_s },
        { u"codex"_s, none, u"openai"_s },
        { u"opencode"_s, u"groq"_s, u"groq"_s },
        { u"opencode"_s, none, none },
        { u"Codex"_s, u"groq"_s, u"groq"_s },
        { none, u"openai"_s, u"openai"_s },
        { none, none, none },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.runtime.value_or(u"(none)"_s).toStdString());
        EXPECT_EQ(MemberKeys::signInProvider(c.runtime, c.modelProvider), c.provider);
    }
}

// Runtime and model provider are looked up separately from the child upward, so a child that sets
// only its runtime can still take the provider from a parent.
TEST(MemberKeysTest, SignInProviderOfAProfileAlongItsParents)
{
    const std::optional<QString> none;
    struct Case
    {
        const char *name;
        QByteArray own;
        QByteArray parent;
        QByteArray grandparent;
        std::optional<QString> provider;
    };
    // A value of the wrong type does not end the search: the child's provider is the number 7 and
    // the parent's model is plain text, so the grandparent's mistral is used.
    const QList<Case> cases {
        { "own runtime decides", R"({"runtime":{"type":"claude-code"},"model":{"provider":"openai"}})", "{}", "{}",
            u"anthropic"_s },
        { "inherited runtime decides", "{}", R"({"runtime":{"type":"codex"}})", "{}", u"openai"_s },
        { "opencode takes a parent's model provider", R"({"runtime":{"type":"opencode"}})",
            R"({"model":{"provider":"openai"}})", "{}", u"openai"_s },
        { "the own model provider comes first", R"({"runtime":{"type":"opencode"},"model":{"provider":"groq"}})",
            R"({"model":{"provider":"openai"}})", "{}", u"groq"_s },
        { "a provider that is no text is passed over", R"({"runtime":{"type":"opencode"},"model":{"provider":7}})",
            R"({"model":"openai/gpt"})", R"({"model":{"provider":"mistral"}})", u"mistral"_s },
        { "no runtime, no provider", R"({"model":{"id":"m"}})", "{}", "{}", none },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PlatformDocument grandparent = test::platformDocument(c.grandparent);
        grandparent.set({ u"id"_s }, JSONValue(u"gp"_s));
        PlatformDocument parent = test::platformDocument(c.parent);
        parent.set({ u"id"_s }, JSONValue(u"p"_s));
        parent.set({ u"extends"_s }, JSONValue(u"gp"_s));
        PlatformDocument own = test::platformDocument(c.own);
        own.set({ u"id"_s }, JSONValue(u"child"_s));
        own.set({ u"extends"_s }, JSONValue(u"p"_s));
        const ProfileDraft draft = ProfileDraft::editing(own, { grandparent, parent });
        // Stops the case if the extends links did not resolve to both parents. Where the
        // grandparent is empty, a shorter chain could still give the expected provider and hide
        // that.
        ASSERT_EQ(draft.ancestors().size(), 2);
        EXPECT_EQ(MemberKeys::signInProvider(draft), c.provider);
    }
}

// claude-code signs in with anthropic, so that provider's key yields no variable although it names
// one. The openai credential names none and gets its variable from the id openai-key.
TEST(MemberKeysTest, KeyVariableOfAClaudeCodeProfile)
{
    const ProfileDraft draft(test::platformDocument(R"({"id":"p","runtime":{"type":"claude-code"}})"));
    const PlatformCredential anthropic
        = memberKeyCredential(u"an"_s, PlatformCredentialKind::apiKey, u"anthropic"_s, u"ANTHROPIC_API_KEY"_s);
    const PlatformCredential openai = memberKeyCredential(u"openai-key"_s, PlatformCredentialKind::apiKey, u"openai"_s);
    EXPECT_EQ(MemberKeys::keyVariable(draft, anthropic), std::nullopt);
    const std::optional<QString> variable = MemberKeys::keyVariable(draft, openai);
    EXPECT_EQ(variable, u"LARKWELL_OPENAI_KEY"_s);
    // The dollar sign comes from availableAs; the variable is passed without it.
    EXPECT_EQ(MemberKeys::availableAs(*variable), u"available as $LARKWELL_OPENAI_KEY"_s);
}

} // namespace
} // namespace quenby
