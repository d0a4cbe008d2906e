#include "Runtimes/SetupToDefinition.h"

#include "Credentials/CloudKeys.h"
#include "Support/JsonText.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using quenby::test::json;

namespace {

QSet<QString> setupKeys(std::initializer_list<QString> names)
{
    return QSet<QString>(names.begin(), names.end());
}

} // namespace

TEST(SetupToDefinitionTest, KeyNamesAreAlwaysValidNames)
{
    const QString seventy = u"A"_s.repeated(70);
    const QList<std::pair<QString, QString>> cases = {
        {u"my api-key"_s, u"MY_API_KEY"_s},
        {u"9lives"_s, u"LIVES"_s},
        {u"123"_s, u"IMPORTED_VALUE"_s},
        {u""_s, u"IMPORTED_VALUE"_s},
        {u"___"_s, u"IMPORTED_VALUE"_s},
        {u"😀"_s, u"IMPORTED_VALUE"_s},
        {u"path"_s, u"IMPORTED_PATH"_s},
        {u"ssh.agent"_s, u"IMPORTED_SSH_AGENT"_s},
        {u"larkwell_tab_id"_s, u"IMPORTED_LARKWELL_TAB_ID"_s},
        {u"_private"_s, u"PRIVATE"_s},
        {u"github_Authorization"_s, u"GITHUB_AUTHORIZATION"_s},
        {seventy, seventy.left(64)},
        {u"ld_"_s + u"x"_s.repeated(70), QString(u"IMPORTED_LD_"_s + u"X"_s.repeated(70)).left(64)},
        // One user-perceived character, even when written as a letter and a combining mark.
        {u"caf\u00E9 x"_s, u"CAF__X"_s},
        {u"cafe\u0301 x"_s, u"CAF__X"_s},
        {u"a\r\nb"_s, u"A_B"_s},
    };
    for (const auto &[text, name] : cases) {
        SCOPED_TRACE(text.toStdString());
        const QString made = SetupToDefinition::keyName(text);
        EXPECT_EQ(made, name);
        EXPECT_TRUE(CloudKeys::isValidName(made));
    }
}

TEST(SetupToDefinitionTest, ReservedEnvironmentNames)
{
    const QList<std::pair<QString, bool>> cases = {
        {u"PATH"_s, true}, {u"HOME"_s, true}, {u"NODE_OPTIONS"_s, true}, {u"PYTHONPATH"_s, true},
        {u"LD_PRELOAD"_s, true}, {u"DYLD_INSERT_LIBRARIES"_s, true}, {u"SSH_AUTH_SOCK"_s, true},
        {u"GIT_DIR"_s, true}, {u"LARKWELL_TAB_ID"_s, true}, {u"BASH_ENV"_s, true},
        {u"path"_s, false}, {u"PATHS"_s, false}, {u"MY_PATH"_s, false}, {u"LD"_s, false}, {u"ld_preload"_s, false},
        {u"GITHUB_TOKEN"_s, false}, {u""_s, false},
    };
    for (const auto &[name, reserved] : cases) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(SetupToDefinition::reservedEnvironment(name), reserved);
    }
}

TEST(SetupToDefinitionTest, LooksSecretByNameOrShape)
{
    const QString shape24 = u"a1b2c3d4e5f6g7h8i9j0k1l2"_s;
    struct Case
    {
        const char *label;
        QString name;
        QString value;
        bool secret;
    };
    const QList<Case> cases = {
        {"name with KEY", u"openai_api_key"_s, u"x"_s, true},
        {"name with SESSION", u"session_id"_s, u""_s, true},
        {"name with AUTH", u"Authorization"_s, u"Bearer x"_s, true},
        {"24 letters and digits", u"MODE"_s, shape24, true},
        {"23 letters and digits", u"MODE"_s, shape24.left(23), false},
        {"23 with blanks around", u"MODE"_s, u"  \t"_s + shape24.left(23) + u"\t "_s, false},
        {"24 with blanks around", u"MODE"_s, u" "_s + shape24 + u"\t"_s, true},
        {"an address", u"MODE"_s, u"http"_s + shape24, false},
        {"a path", u"MODE"_s, u"/"_s + shape24, false},
        {"a home path", u"MODE"_s, u"~"_s + shape24, false},
        {"a space inside", u"MODE"_s, shape24 + u" x"_s, false},
        {"no digit", u"MODE"_s, u"abcdefghijklmnopqrstuvwxyz"_s, false},
        {"no letter", u"MODE"_s, u"123456789012345678901234"_s, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(SetupToDefinition::looksSecret(c.name, c.value), c.secret);
    }
}

TEST(SetupToDefinitionTest, HoldsCredentialByNameOrTokenForm)
{
    struct Case
    {
        const char *label;
        QByteArray value;
        QString name;
        bool holds;
    };
    const QList<Case> cases = {
        {"number under token", "42", u"token"_s, false},
        {"true under password", "true", u"password"_s, false},
        {"null under secret", "null", u"secret"_s, false},
        {"text under api_key", R"("abc")", u"api_key"_s, true},
        {"text under a capitalised name", R"("abc")", u"X-Auth-Header"_s, true},
        {"key reference under api_key", R"("key:OPENAI_KEY")", u"api_key"_s, false},
        {"empty text under token", R"("")", u"token"_s, false},
        {"plain text under model", R"("gpt-5")", u"model"_s, false},
        {"secret key form", R"("run with sk-abcdefghijklmnop1234")", u"note"_s, true},
        {"restricted key form", R"("rk-abcdefghijklmnop")", u"note"_s, true},
        {"secret key form too short", R"("sk-abcdefghijklmno")", u"note"_s, false},
        {"form inside a word", R"("tasks-abcdefghijklmnopqrst")", u"note"_s, false},
        {"GitHub OAuth token", R"("gho_abcdefghij0123456789")", u"note"_s, true},
        {"GitHub fine-grained token", R"("github_pat_abc_def_ghi_jkl_mno_pq")", u"note"_s, true},
        {"Slack bot token", R"("xoxb-123-456-abc")", u"note"_s, true},
        {"AWS access key id", R"("AKIAABCDEFGHIJKLMNOP")", u"note"_s, true},
        {"AWS-like id one character too long", R"("AKIAABCDEFGHIJKLMNOPQ")", u"note"_s, false},
        {"GitLab token", R"("glpat-abcdefghijklmnop")", u"note"_s, true},
        {"object member under its own key", R"({"x": {"token": "t"}})", u"server"_s, true},
        {"object members with plain keys", R"({"x": "y"})", u"token"_s, false},
        {"array under a credential name", R"(["a", 1])", u"tokens"_s, true},
        {"array under a plain name", R"([1, "x", {"y": "z"}])", u"list"_s, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(SetupToDefinition::holdsCredential(json(c.value), c.name), c.holds);
    }
}

TEST(SetupToDefinitionTest, SecretSafeValues)
{
    struct Case
    {
        const char *label;
        QString name;
        QByteArray value;
        std::optional<QString> prefix;
        QByteArray stored;
        QSet<QString> keys;
    };
    const QList<Case> cases = {
        {"true", u"TOKEN"_s, "true", std::nullopt, "true", {}},
        {"number", u"TOKEN"_s, "3", std::nullopt, "3", {}},
        {"null", u"TOKEN"_s, "null", std::nullopt, "null", {}},
        {"object", u"TOKEN"_s, R"({"a": "b"})", std::nullopt, R"({"a": "b"})", {}},
        {"reference to a variable", u"X"_s, R"("${GH_TOKEN}")", std::nullopt, R"("key:GH_TOKEN")",
            setupKeys({u"GH_TOKEN"_s})},
        {"reference to a reserved variable", u"X"_s, R"("${HOME}")", u"srv"_s, R"("key:IMPORTED_HOME")",
            setupKeys({u"IMPORTED_HOME"_s})},
        {"reference inside a longer text", u"tools"_s, R"("${HOME}/bin")", std::nullopt, R"("key:TOOLS")",
            setupKeys({u"TOOLS"_s})},
        {"reference followed by a line feed", u"v"_s, R"("${A}\n")", std::nullopt, R"("key:V")",
            setupKeys({u"V"_s})},
        {"key reference to a valid name", u"anything"_s, R"("key:GH_TOKEN")", std::nullopt, R"("key:GH_TOKEN")",
            setupKeys({u"GH_TOKEN"_s})},
        {"key reference to an invalid name", u"MODE"_s, R"("key:bad name")", std::nullopt, R"("key:bad name")", {}},
        {"key reference to an invalid name under a secret name", u"api_token"_s, R"("key:lower")", std::nullopt,
            R"("key:API_TOKEN")", setupKeys({u"API_TOKEN"_s})},
        {"generated-looking value", u"mode"_s, R"("a1b2c3d4e5f6g7h8i9j0k1l2")", std::nullopt, R"("key:MODE")",
            setupKeys({u"MODE"_s})},
        {"one character shorter", u"mode"_s, R"("a1b2c3d4e5f6g7h8i9j0k1l")", std::nullopt,
            R"("a1b2c3d4e5f6g7h8i9j0k1l")", {}},
        {"an address", u"url"_s, R"("https://example.com/a1b2c3d4e5f6")", std::nullopt,
            R"("https://example.com/a1b2c3d4e5f6")", {}},
        {"header made safe under the server's name", u"Authorization"_s, R"("Bearer abc")", u"github"_s,
            R"("key:GITHUB_AUTHORIZATION")", setupKeys({u"GITHUB_AUTHORIZATION"_s})},
        {"short token in a vendor's shape under a plain name", u"SLACK_BOT"_s, R"("xoxb-1234-abcdef")", std::nullopt,
            R"("key:SLACK_BOT")", setupKeys({u"SLACK_BOT"_s})},
        {"plain text", u"model"_s, R"("gpt-5")", std::nullopt, R"("gpt-5")", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const SetupToDefinition::SecretSafeValue safe = SetupToDefinition::secretSafe(c.name, json(c.value), c.prefix);
        EXPECT_EQ(safe.first, json(c.stored));
        EXPECT_EQ(safe.second, c.keys);
    }
}

TEST(SetupToDefinitionTest, ServersLoseTheirSecretsOnlyInEnvAndHeaders)
{
    const JSONValue server = json(R"({
        "command": "npx", "args": ["-y", "server", "${HOME}"],
        "env": {"GITHUB_TOKEN": "ghp_plain", "MODE": "fast", "TOOLS": "${HOME}", "COUNT": 2},
        "headers": {"Authorization": "Bearer abc", "Accept": "application/json"}
    })");
    const SetupToDefinition::SecretSafeValue safe = SetupToDefinition::withoutSecrets(*server.object(), u"github"_s);
    EXPECT_EQ(safe.first, json(R"({
        "command": "npx", "args": ["-y", "server", "${HOME}"],
        "env": {"GITHUB_TOKEN": "key:GITHUB_TOKEN", "MODE": "fast", "TOOLS": "key:IMPORTED_HOME", "COUNT": 2},
        "headers": {"Authorization": "key:GITHUB_AUTHORIZATION", "Accept": "application/json"}
    })"));
    EXPECT_EQ(safe.second, setupKeys({u"GITHUB_TOKEN"_s, u"IMPORTED_HOME"_s, u"GITHUB_AUTHORIZATION"_s}));

    const JSONValue odd = json(R"({"env": "TOKEN=abc", "headers": ["Authorization: x"]})");
    const SetupToDefinition::SecretSafeValue untouched = SetupToDefinition::withoutSecrets(*odd.object(), u"s"_s);
    EXPECT_EQ(untouched.first, odd);
    EXPECT_TRUE(untouched.second.isEmpty());
}
