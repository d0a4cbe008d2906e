#include "Runtimes/SetupToDefinition.h"

#include "Pods/CloudDefinition.h"
#include "Pods/TypeEditor.h"
#include "Runtimes/DefinitionImportReport.h"
#include "Runtimes/SetupItem.h"
#include "Support/DecodingError.h"
#include "Support/TempDir.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonObject>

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

namespace {

using MergeFiles = QMap<QString, QByteArray>;

SetupItem mergeFiles(SetupProvider provider, SetupItem::Kind kind, const QString &name, const QString &path)
{
    return SetupItem { provider, kind, name, SetupItem::FilesPayload { path } };
}

SetupItem mergeHook(const QString &name, const QString &event, std::optional<QString> matcher, const QString &entry)
{
    return SetupItem { SetupProvider::claude, SetupItem::Kind::hook, name,
        SetupItem::HookPayload { event, std::move(matcher), entry } };
}

SetupItem mergeJson(SetupItem::Kind kind, const QString &name, const QString &file, const QStringList &path,
    const QString &value)
{
    return SetupItem { SetupProvider::claude, kind, name, SetupItem::JsonPayload { file, path, value } };
}

SetupItem mergeToml(SetupItem::Kind kind, const QString &name, const QString &key, bool table, const QString &text)
{
    return SetupItem { SetupProvider::codex, kind, name, SetupItem::TomlPayload { key, table, text } };
}

// Answers the merge's reads from a table of item ids.
SetupToDefinition::ReadFunction mergeReads(const QMap<QString, MergeFiles> &byID)
{
    return [byID](const SetupItem &item) -> std::optional<MergeFiles> {
        const auto found = byID.constFind(item.id());
        return found == byID.constEnd() ? std::nullopt : std::optional(*found);
    };
}

CloudDefinition mergeDocument(const QByteArray &text)
{
    return CloudDefinition(*JSONValue::fromJSON(text).object());
}

} // namespace

TEST(SetupToDefinitionTest, EmptyMergeChangesNothing)
{
    const CloudDefinition document = mergeDocument(R"({"name": "base", "hooks": {"odd": 1}})");
    const SetupToDefinition::Result result =
        SetupToDefinition::merge({}, mergeReads({}), document, setupKeys({ u"A"_s }));
    EXPECT_EQ(result, (SetupToDefinition::Result { document, {}, {}, {}, {} }));
}

TEST(SetupToDefinitionTest, ClaudeItemsFoldIntoTheDocument)
{
    const CloudDefinition document = mergeDocument(R"({"name": "base", "instructions": "Be brief.",
        "skills": [{"name": "old", "files": {"SKILL.md": "x"}, "source": "team"}], "hooks": {"bad": true}})");
    const QList<SetupItem> items = {
        mergeFiles(SetupProvider::claude, SetupItem::Kind::skill, u"review"_s, u"skills/review"_s),
        mergeFiles(SetupProvider::claude, SetupItem::Kind::skill, u"old"_s, u"skills/old"_s),
        mergeFiles(SetupProvider::claude, SetupItem::Kind::skill, u"empty"_s, u"skills/empty"_s),
        mergeFiles(SetupProvider::claude, SetupItem::Kind::command, u"review"_s, u"commands/review.md"_s),
        mergeFiles(SetupProvider::claude, SetupItem::Kind::agent, u"gone"_s, u"agents/gone.md"_s),
        mergeFiles(SetupProvider::claude, SetupItem::Kind::memory, u"CLAUDE.md"_s, u"CLAUDE.md"_s),
        mergeHook(u"PreToolUse · Bash · npm test"_s, u"PreToolUse"_s, u"Bash"_s, uR"({"command":"npm test"})"_s),
        mergeHook(u"PreToolUse · Edit · npm test"_s, u"PreToolUse"_s, u"Edit"_s, uR"({"command":"npm test"})"_s),
        mergeHook(u"Stop · lint"_s, u"Stop"_s, u""_s, uR"({"command":"lint","type":"command"})"_s),
        mergeHook(u"UserPromptSubmit · x"_s, u"UserPromptSubmit"_s, std::nullopt, uR"({"command":"x"})"_s),
        mergeHook(u"Stop · ?"_s, u"Stop"_s, std::nullopt, uR"({"type":"command"})"_s),
        mergeJson(SetupItem::Kind::mcpServer, u"docs"_s, u".claude.json"_s, { u"mcpServers"_s, u"docs"_s },
            uR"({"command":"docs","args":["-v",3],"env":{"API_TOKEN":"${API_TOKEN}","MODE":"fast","N":1},"type":"stdio"})"_s),
        mergeJson(SetupItem::Kind::setting, u"env"_s, u"settings.json"_s, { u"env"_s },
            uR"({"PATH":"/x","bad-name":"1","DEBUG":"1","SLACK_TOKEN":"plain"})"_s),
        mergeJson(SetupItem::Kind::setting, u"model"_s, u"settings.json"_s, { u"model"_s }, uR"("opus")"_s),
        mergeJson(SetupItem::Kind::setting, u"statusLine"_s, u"settings.json"_s, { u"statusLine"_s },
            uR"({"command":"status --key sk-abcdefghijklmnopqrstu"})"_s),
        mergeJson(SetupItem::Kind::theme, u"theme"_s, u".claude.json"_s, { u"theme"_s }, uR"("dark")"_s),
        mergeJson(SetupItem::Kind::setting, u"broken"_s, u"settings.json"_s, { u"broken"_s }, u"{"_s),
        SetupItem { SetupProvider::claude, SetupItem::Kind::plugin, u"p"_s, SetupItem::NoPayload {} },
    };
    const QMap<QString, MergeFiles> reads = {
        { u"claude/skill/review"_s, { { u"SKILL.md"_s, "---\nname: review\n---\nReview." } } },
        { u"claude/skill/old"_s, { { u"SKILL.md"_s, "Other." } } },
        { u"claude/skill/empty"_s, { { u"notes.md"_s, "x" } } },
        { u"claude/command/review"_s, { { u"review.md"_s, "Do review.\n" } } },
        { u"claude/memory/CLAUDE.md"_s, { { u"CLAUDE.md"_s, "\n  Use tabs.\n" } } },
    };
    const SetupToDefinition::Result result =
        SetupToDefinition::merge(items, mergeReads(reads), document, setupKeys({ u"API_TOKEN"_s }));

    EXPECT_EQ(result.definition.data(), test::canonicalJSON(R"({
        "name": "base",
        "instructions": "Be brief.\n\n## From my computer (Claude, CLAUDE.md)\n\nUse tabs.",
        "skills": [{"name": "old", "files": {"SKILL.md": "x"}, "source": "team"},
                   {"name": "review", "files": {"SKILL.md": "---\nname: review\n---\nReview."}}],
        "files": {"~/.claude/commands/review.md": {"content": "Do review.\n"}},
        "hooks": [{"name": "before-tool-npm-test", "event": "before-tool", "command": "npm test", "matcher": "Bash"},
                  {"name": "stop-lint", "event": "stop", "command": "lint"}],
        "mcp": {"docs": {"command": "docs", "args": ["-v"], "env": {"API_TOKEN": "key:API_TOKEN", "MODE": "fast"}}},
        "env": {"DEBUG": "1", "SLACK_TOKEN": "key:SLACK_TOKEN"},
        "passthrough": {"claude": {"settings.json": {"model": "opus"}}}
    })"));
    EXPECT_EQ(result.imported,
        (QStringList { u"claude/skill/review"_s, u"claude/command/review"_s, u"claude/memory/CLAUDE.md"_s,
            u"claude/hook/PreToolUse · Bash · npm test"_s, u"claude/hook/Stop · lint"_s, u"claude/mcpServer/docs"_s,
            u"claude/setting/env"_s, u"claude/setting/model"_s }));
    EXPECT_EQ(result.already, (QStringList { u"claude/skill/old"_s, u"claude/hook/PreToolUse · Edit · npm test"_s }));
    EXPECT_EQ(result.refused,
        (QMap<QString, QString> {
            { u"claude/skill/empty"_s, u"Has no SKILL.md this import can read"_s },
            { u"claude/agent/gone"_s, u"Couldn’t read gone"_s },
            { u"claude/hook/UserPromptSubmit · x"_s, u"Pods don’t run UserPromptSubmit hooks"_s },
            { u"claude/hook/Stop · ?"_s, u"Couldn’t read this hook"_s },
            { u"claude/setting/statusLine"_s,
                u"Holds a credential. Save it in Accounts & keys, then refer to it from the Builder."_s },
            { u"claude/theme/theme"_s, u"Pods set theme themselves"_s },
            { u"claude/setting/broken"_s, u"Couldn’t read broken"_s },
            { u"claude/plugin/p"_s, u"Plugins are installed from inside a session"_s },
        }));
    // API_TOKEN is saved already; the env reference made for SLACK_TOKEN is not.
    EXPECT_EQ(result.keysToSave, QStringList { u"SLACK_TOKEN"_s });

    // The same items again find everything in place and change nothing.
    const SetupToDefinition::Result again =
        SetupToDefinition::merge(items, mergeReads(reads), result.definition, setupKeys({}));
    EXPECT_EQ(again.definition, result.definition);
    EXPECT_TRUE(again.imported.isEmpty());
    EXPECT_EQ(again.already.size(), result.imported.size() + result.already.size());
}

TEST(SetupToDefinitionTest, CodexItemsFoldIntoTheDocument)
{
    const CloudDefinition document = mergeDocument(R"({"instructions": "Use tabs."})");
    const QList<SetupItem> items = {
        mergeToml(SetupItem::Kind::mcpServer, u"docs"_s, u"mcp_servers.docs"_s, true,
            u"[mcp_servers.docs]\ncommand = \"docs\"\nenv = { MODE = \"own\" }"_s),
        mergeToml(SetupItem::Kind::mcpServer, u"docs.env"_s, u"mcp_servers.docs.env"_s, true,
            u"[mcp_servers.docs.env]\nMODE = \"other\"\nEXTRA = \"1\""_s),
        mergeToml(SetupItem::Kind::mcpServer, u"web"_s, u"mcp_servers.web"_s, true,
            u"[mcp_servers.web]\nurl = \"https://mcp.example/x\"\nhttp_headers = { Authorization = \"Bearer ${GH}\", N = 1 }"_s),
        mergeToml(SetupItem::Kind::mcpServer, u"leaky"_s, u"mcp_servers.leaky"_s, true,
            u"[mcp_servers.leaky]\ncommand = \"npx\"\nargs = [\"server\", \"--api-key\", \"abc123def456\"]"_s),
        mergeToml(SetupItem::Kind::mcpServer, u"nothing"_s, u"mcp_servers.nothing"_s, true,
            u"[mcp_servers.nothing]\ncommand = \"\""_s),
        mergeToml(SetupItem::Kind::profile, u"fast"_s, u"profiles.fast"_s, true, u"[profiles.fast]\nmodel = \"mini\""_s),
        mergeToml(SetupItem::Kind::profile, u"slow"_s, u"profiles.slow"_s, true, u"[profiles.slow]\nmodel = \"big\""_s),
        mergeToml(SetupItem::Kind::setting, u"model"_s, u"model"_s, false, u"model = \"o3\""_s),
        mergeToml(SetupItem::Kind::setting, u"[tui]"_s, u"tui"_s, true, u"[tui]\nnotifications = true"_s),
        mergeToml(SetupItem::Kind::setting, u"x"_s, u"x"_s, false, u"x = "_s),
        mergeToml(SetupItem::Kind::setting, u"[..]"_s, u".."_s, true, u"[..]\na = 1"_s),
        mergeFiles(SetupProvider::codex, SetupItem::Kind::memory, u"AGENTS.md"_s, u"AGENTS.md"_s),
        mergeFiles(SetupProvider::codex, SetupItem::Kind::memory, u"NOTES.md"_s, u"NOTES.md"_s),
        mergeFiles(SetupProvider::codex, SetupItem::Kind::prompt, u"fix"_s, u"prompts/fix.md"_s),
    };
    const QMap<QString, MergeFiles> reads = {
        { u"codex/memory/AGENTS.md"_s, { { u"AGENTS.md"_s, "Use tabs.\n" } } },
        { u"codex/memory/NOTES.md"_s, { { u"NOTES.md"_s, " \n\t\n" } } },
        { u"codex/prompt/fix"_s, { { u"fix.md"_s, "\xFF\xFE" } } },
    };
    const SetupToDefinition::Result result = SetupToDefinition::merge(items, mergeReads(reads), document, {});
    EXPECT_EQ(result.definition.data(), test::canonicalJSON(R"({
        "instructions": "Use tabs.",
        "mcp": {"docs": {"command": "docs", "env": {"MODE": "own", "EXTRA": "1"}},
                "web": {"url": "https://mcp.example/x", "headers": {"Authorization": "key:WEB_AUTHORIZATION"}}},
        "passthrough": {"codex": {"config.toml": {"model": "o3", "profiles": {"fast": {"model": "mini"}},
                                                  "tui": {"notifications": true}}}}
    })"));
    EXPECT_EQ(result.imported,
        (QStringList { u"codex/mcpServer/docs"_s, u"codex/mcpServer/web"_s, u"codex/profile/fast"_s,
            u"codex/setting/model"_s, u"codex/setting/[tui]"_s }));
    EXPECT_EQ(result.already, (QStringList { u"codex/profile/slow"_s, u"codex/memory/AGENTS.md"_s }));
    EXPECT_EQ(result.refused,
        (QMap<QString, QString> {
            { u"codex/mcpServer/leaky"_s,
                u"Holds a credential. Save it in Accounts & keys, then refer to it from the Builder."_s },
            { u"codex/mcpServer/nothing"_s, u"Couldn’t read nothing’s settings"_s },
            { u"codex/setting/x"_s, u"Couldn’t read x"_s },
            { u"codex/setting/[..]"_s, u"Couldn’t read [..]"_s },
            { u"codex/memory/NOTES.md"_s, u"Couldn’t read NOTES.md"_s },
            { u"codex/prompt/fix"_s, u"Couldn’t read fix"_s },
        }));
    EXPECT_EQ(result.keysToSave, QStringList { u"WEB_AUTHORIZATION"_s });
}

TEST(SetupToDefinitionTest, TextsCarryingATokenStayOut)
{
    const QByteArray token = "ghp_abcdefghijklmnopqrstuvwxyz0123";
    const QList<SetupItem> items = {
        mergeFiles(SetupProvider::claude, SetupItem::Kind::skill, u"s"_s, u"skills/s"_s),
        mergeFiles(SetupProvider::claude, SetupItem::Kind::command, u"c"_s, u"commands/c.md"_s),
        mergeFiles(SetupProvider::claude, SetupItem::Kind::memory, u"CLAUDE.md"_s, u"CLAUDE.md"_s),
        mergeHook(u"Stop · push"_s, u"Stop"_s, std::nullopt, u"{\"command\":\"push --token "_s + QString::fromLatin1(token) + u"\"}"_s),
    };
    const QMap<QString, MergeFiles> reads = {
        { u"claude/skill/s"_s, { { u"SKILL.md"_s, "Skill." }, { u"ref.md"_s, "use " + token } } },
        { u"claude/command/c"_s, { { u"c.md"_s, "curl -H " + token } } },
        { u"claude/memory/CLAUDE.md"_s, { { u"CLAUDE.md"_s, "My token is " + token } } },
    };
    const CloudDefinition document = mergeDocument("{}");
    const SetupToDefinition::Result result = SetupToDefinition::merge(items, mergeReads(reads), document, {});
    EXPECT_EQ(result.definition, document);
    EXPECT_EQ(result.refused.size(), items.size());
    for (const QString &sentence : result.refused)
        EXPECT_TRUE(sentence.startsWith(u"Holds a credential."_s)) << sentence.toStdString();
    EXPECT_FALSE(result.definition.data().contains(token));
}

TEST(SetupToDefinitionTest, ServerAddressesAndArgumentsAreCheckedForCredentials)
{
    struct ServerCase
    {
        const char *server;
        bool holds;
    };
    const QList<ServerCase> cases = {
        { R"({"url": "https://mcp.example/x"})", false },
        { R"({"url": "https://mcp.example/x?api_key=abc123"})", true },
        { R"({"url": "https://mcp.example/x?token=${MCP_TOKEN}"})", false },
        { R"({"url": "https://me:hunter2@mcp.example/x"})", true },
        { R"({"url": "https://mcp.example/ghp_abcdefghijklmnopqrstuvwxyz01"})", true },
        { R"({"url": "https://mcp.example/x?page=2"})", false },
        { R"({"command": "npx", "args": ["-y", "server", "--port", "8080"]})", false },
        { R"({"command": "npx", "args": ["server", "--api-key", "abc123"]})", true },
        { R"({"command": "npx", "args": ["server", "--password=abc123"]})", true },
        { R"({"command": "npx", "args": ["server", "--token", "${GH_TOKEN}"]})", false },
        { R"({"command": "npx", "args": ["mcp-remote", "https://x.example", "--header", "Authorization: Bearer abc123"]})", true },
        { R"({"command": "npx", "args": ["mcp-remote", "https://x.example", "--header", "Authorization: Bearer ${TOKEN}"]})", false },
        { R"({"command": "npx", "args": ["mcp-remote", "https://x.example/?key=1&auth=abc"]})", true },
        { R"({"command": "run", "args": ["sk-abcdefghijklmnopqrstuvwx"]})", true },
    };
    for (const ServerCase &c : cases) {
        const JSONValue::Object server = *JSONValue::fromJSON(c.server).object();
        EXPECT_EQ(SetupToDefinition::serverHoldsCredential(server), c.holds) << c.server;
    }
}

TEST(SetupToDefinitionTest, ServersAndSettingValuesFromEachPayload)
{
    struct ServerFromItem
    {
        SetupItem item;
        std::optional<QByteArray> server;
    };
    const QList<ServerFromItem> servers = {
        { mergeJson(SetupItem::Kind::mcpServer, u"a"_s, u".claude.json"_s, {},
              uR"({"url": "https://a.example", "command": "ignored", "headers": {"X": "1", "N": 2}, "http_headers": {"Y": "2"}})"_s),
            R"({"url": "https://a.example", "headers": {"X": "1"}})" },
        { mergeJson(SetupItem::Kind::mcpServer, u"b"_s, u".claude.json"_s, {},
              uR"({"url": "https://b.example", "headers": {"N": 2}})"_s),
            R"({"url": "https://b.example"})" },
        { mergeJson(SetupItem::Kind::mcpServer, u"c"_s, u".claude.json"_s, {}, uR"({"command": "c", "args": [1]})"_s),
            R"({"command": "c", "args": []})" },
        { mergeJson(SetupItem::Kind::mcpServer, u"d"_s, u".claude.json"_s, {}, uR"(["not", "an", "object"])"_s),
            std::nullopt },
        { mergeToml(SetupItem::Kind::mcpServer, u"e"_s, u"mcp_servers.e"_s, true, u"[mcp_servers.e]\nargs = [\"x\"]"_s),
            std::nullopt },
        { mergeToml(SetupItem::Kind::mcpServer, u"f"_s, u"mcp_servers.f"_s, true, u"[mcp_servers.f]\ncommand = "_s),
            std::nullopt },
        { mergeFiles(SetupProvider::claude, SetupItem::Kind::mcpServer, u"g"_s, u"g"_s), std::nullopt },
    };
    for (const ServerFromItem &c : servers) {
        const std::optional<JSONValue::Object> server = SetupToDefinition::mcpServer(c.item, {});
        ASSERT_EQ(server.has_value(), c.server.has_value()) << c.item.name.toStdString();
        if (server) {
            EXPECT_EQ(JSONValue(*server), test::json(*c.server)) << c.item.name.toStdString();
        }
    }

    using Outcome = std::variant<SetupToDefinition::RawSetting, SetupToDefinition::RefusalReason>;
    struct SettingFromItem
    {
        SetupItem item;
        Outcome outcome;
    };
    const QList<SettingFromItem> settings = {
        { mergeJson(SetupItem::Kind::setting, u"m"_s, u"settings.json"_s, { u"m"_s }, uR"({"a": [1]})"_s),
            SetupToDefinition::RawSetting { u"settings.json"_s, u"m"_s, test::json(R"({"a": [1]})") } },
        { mergeJson(SetupItem::Kind::setting, u"m"_s, u"settings.json"_s, { u"a"_s, u"b"_s }, u"1"_s),
            SetupToDefinition::RefusalReason { u"Pods set m themselves"_s } },
        { mergeJson(SetupItem::Kind::setting, u"m"_s, u"settings.json"_s, { u"m"_s }, u"nope"_s),
            SetupToDefinition::RefusalReason { u"Couldn’t read m"_s } },
        { mergeToml(SetupItem::Kind::profile, u"fast.model"_s, u"profiles.fast.model"_s, true,
              u"[profiles.fast.model]\nname = \"x\"\nlimit = 3"_s),
            SetupToDefinition::RawSetting { u"config.toml"_s, u"profiles"_s,
                test::json(R"({"fast": {"model": {"name": "x", "limit": 3}}})") } },
        { mergeToml(SetupItem::Kind::setting, u"[t]"_s, u"t"_s, true, u"[t]\n= 1"_s),
            SetupToDefinition::RefusalReason { u"Couldn’t read [t]"_s } },
        { mergeToml(SetupItem::Kind::setting, u"k"_s, u"k"_s, false, u"k = [1, 2.5]"_s),
            SetupToDefinition::RawSetting { u"config.toml"_s, u"k"_s, test::json("[1, 2.5]") } },
        { SetupItem { SetupProvider::codex, SetupItem::Kind::setting, u"config.toml"_s, SetupItem::NoPayload {} },
            SetupToDefinition::RefusalReason { u"Couldn’t read config.toml"_s } },
    };
    for (const SettingFromItem &c : settings)
        EXPECT_EQ(SetupToDefinition::rawSettingValue(c.item), c.outcome) << c.item.id().toStdString();

    EXPECT_EQ(SetupToDefinition::home(SetupProvider::claude), u"~/.claude"_s);
    EXPECT_EQ(SetupToDefinition::home(SetupProvider::codex), u"~/.codex"_s);
}

TEST(SetupToDefinitionTest, ReaderTakesFilesAndFoldersInsideTheHomeOnly)
{
    const test::TempDir user;
    const test::TempDir elsewhere;
    elsewhere.write(u"secret.md"_s, "outside");
    elsewhere.write(u"folder/SKILL.md"_s, "outside");
    user.write(u".claude/commands/review.md"_s, "Review.");
    user.write(u".claude/commands/huge.md"_s, QByteArray(SetupToDefinition::maxItemFileBytes + 1, 'a'));
    user.write(u".claude/skills/review/SKILL.md"_s, "Skill.");
    user.write(u".claude/skills/review/docs/a.md"_s, "A.");
    user.write(u".claude/skills/review/.hidden"_s, "no");
    user.write(u".claude/skills/review/.git/config"_s, "no");
    user.write(u".claude/skills/review/big.bin"_s, QByteArray(TypeEditor::kSkillFileBytes + 1, 'b'));
    ASSERT_TRUE(QFile::link(elsewhere.filePath(u"secret.md"_s), user.filePath(u".claude/skills/review/out.md"_s)));
    ASSERT_TRUE(QFile::link(elsewhere.filePath(u"folder"_s), user.filePath(u".claude/skills/review/linked"_s)));
    ASSERT_TRUE(QFile::link(user.filePath(u".claude/skills/review/docs/a.md"_s), user.filePath(u".claude/skills/review/alias.md"_s)));
    ASSERT_TRUE(QFile::link(elsewhere.filePath(u"folder"_s), user.filePath(u".claude/skills/away"_s)));
    ASSERT_TRUE(QFile::link(elsewhere.filePath(u"secret.md"_s), user.filePath(u".claude/commands/away.md"_s)));
    for (int i = 0; i < 250; ++i)
        user.write(u".codex/skills/many/f%1.md"_s.arg(i, 3, 10, QChar(u'0')), "x");

    const SetupToDefinition::ReadFunction read = SetupToDefinition::reader(user.path());
    const auto files = [&read](SetupProvider provider, const QString &path) {
        return read(mergeFiles(provider, SetupItem::Kind::skill, u"x"_s, path));
    };
    EXPECT_EQ(files(SetupProvider::claude, u"commands/review.md"_s), (MergeFiles { { u"review.md"_s, "Review." } }));
    EXPECT_EQ(files(SetupProvider::claude, u"commands/missing.md"_s), std::nullopt);
    EXPECT_EQ(files(SetupProvider::claude, u"commands/huge.md"_s), std::nullopt);
    EXPECT_EQ(files(SetupProvider::claude, u"commands/away.md"_s), std::nullopt);
    EXPECT_EQ(files(SetupProvider::claude, u"../../"_s + QFileInfo(elsewhere.path()).fileName() + u"/secret.md"_s),
        std::nullopt);
    // A link inside the folder to a file inside it is read under the file's own path.
    EXPECT_EQ(files(SetupProvider::claude, u"skills/review"_s),
        (MergeFiles { { u"SKILL.md"_s, "Skill." }, { u"docs/a.md"_s, "A." } }));
    EXPECT_EQ(files(SetupProvider::claude, u"skills/away"_s), MergeFiles());
    EXPECT_EQ(files(SetupProvider::codex, u"skills/many"_s)->size(), SetupToDefinition::maxSkillFolderFiles);
    EXPECT_EQ(read(mergeJson(SetupItem::Kind::setting, u"m"_s, u"settings.json"_s, { u"m"_s }, u"1"_s)), std::nullopt);
}

TEST(SetupToDefinitionTest, ReaderCountsSkillFilesTooLargeToReadWithoutReadingThem)
{
    const test::TempDir user;
    struct Case
    {
        qint64 size;
        bool taken;
    };
    // At the limit a file is read; one byte past it, it is only looked at.
    for (const Case c : { Case { TypeEditor::kSkillFileBytes, true }, Case { TypeEditor::kSkillFileBytes + 1, false } }) {
        SCOPED_TRACE(c.size);
        const QString folder = u"skills/s%1"_s.arg(c.size);
        user.write(u".codex/"_s + folder + u"/a-large.md"_s, QByteArray(c.size, 'z'));
        for (int i = 0; i < 250; ++i)
            user.write(u".codex/%1/f%2.md"_s.arg(folder).arg(i, 3, 10, QChar(u'0')), "x");
        const std::optional<MergeFiles> files = SetupToDefinition::reader(user.path())(
            mergeFiles(SetupProvider::codex, SetupItem::Kind::skill, u"x"_s, folder));
        ASSERT_TRUE(files.has_value());
        EXPECT_EQ(files->contains(u"a-large.md"_s), c.taken);
        EXPECT_EQ(files->size(), SetupToDefinition::maxSkillFolderFiles - (c.taken ? 0 : 1));
        EXPECT_FALSE(files->contains(u"f199.md"_s));
    }
}

TEST(SetupToDefinitionTest, UndoNeedsTheSameAccountAndAnUnchangedVersion)
{
    const QByteArray before = R"({"name":"base"})";
    const auto report = [&before](std::optional<QByteArray> previous, std::optional<qint64> imported,
                            std::optional<QString> account) {
        DefinitionImportReport made(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC));
        made.previous = std::move(previous);
        made.importedVersion = imported;
        made.account = std::move(account);
        made.previousVersion = 6;
        return made;
    };
    const QString me = u"me@example.com"_s;
    using Outcome = std::variant<SetupToDefinition::UndoPlan, SetupToDefinition::UndoRefusal>;
    struct UndoCase
    {
        const char *label;
        DefinitionImportReport report;
        qint64 current;
        std::optional<QString> account;
        Outcome outcome;
    };
    const QList<UndoCase> cases = {
        { "fresh", DefinitionImportReport(QDateTime::currentDateTimeUtc()), 7, me,
            SetupToDefinition::UndoRefusal::nothingToUndo },
        { "array before", report("[1]", 7, me), 7, me, SetupToDefinition::UndoRefusal::nothingToUndo },
        { "not JSON before", report("{", 7, me), 7, me, SetupToDefinition::UndoRefusal::nothingToUndo },
        { "no imported version", report(before, std::nullopt, me), 7, me, SetupToDefinition::UndoRefusal::nothingToUndo },
        { "no accounts", report(before, 7, std::nullopt), 7, std::nullopt, SetupToDefinition::UndoRefusal::otherAccount },
        { "no current account", report(before, 7, me), 7, std::nullopt, SetupToDefinition::UndoRefusal::otherAccount },
        { "other account first", report(before, 7, me), 8, u"you@example.com"_s,
            SetupToDefinition::UndoRefusal::otherAccount },
        { "changed since", report(before, 7, me), 8, me, SetupToDefinition::UndoRefusal::changedSince },
        { "undoable", report(before, 7, me), 7, me,
            SetupToDefinition::UndoPlan { CloudDefinition::fromData(before), 7 } },
    };
    for (const UndoCase &c : cases)
        EXPECT_EQ(SetupToDefinition::undo(c.report, c.current, c.account), c.outcome) << c.label;

    const QStringList sentences = {
        u"There’s no import to undo."_s,
        u"Your Default setup changed after the import, so it can’t be undone automatically. Edit it in Agents instead."_s,
        u"That import was made on another Larkwell account, so it can’t be undone from this one."_s,
    };
    ASSERT_EQ(SetupToDefinition::UndoRefusal::allCases.size(), sentences.size());
    for (qsizetype i = 0; i < sentences.size(); ++i)
        EXPECT_EQ(SetupToDefinition::UndoRefusal::allCases[i].sentence(), sentences[i]);
}

TEST(SetupToDefinitionTest, ImportReportsRoundTripAndNeedTheirLists)
{
    DefinitionImportReport bare(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 600), Qt::UTC));
    const QJsonObject bareJson = bare.encode();
    QStringList keys = bareJson.keys();
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys,
        (QStringList { u"already"_s, u"date"_s, u"imported"_s, u"keysToSave"_s, u"leftOut"_s, u"refused"_s }));
    EXPECT_EQ(DefinitionImportReport::decode(bareJson), bare);

    DefinitionImportReport full = bare;
    full.imported = { u"claude/skill/review"_s };
    full.already = { u"codex/profile/slow"_s };
    full.refused = { { u"claude/plugin/p"_s, u"Plugins are installed from inside a session"_s } };
    full.leftOut = { u"claude/hook/x"_s };
    full.keysToSave = { u"API_TOKEN"_s };
    full.previous = QByteArray("{\"name\":\"b\xC3\xA9\"}\n\x01", 15);
    full.previousVersion = 6;
    full.importedVersion = 7;
    full.account = u"me@example.com"_s;
    EXPECT_EQ(full.encode().size(), 10);
    EXPECT_EQ(DefinitionImportReport::decode(full.encode()), full);

    for (const QString &required :
        { u"date"_s, u"imported"_s, u"already"_s, u"refused"_s, u"leftOut"_s, u"keysToSave"_s }) {
        QJsonObject missing = full.encode();
        missing.remove(required);
        EXPECT_THROW((void)DefinitionImportReport::decode(missing), DecodingError) << required.toStdString();
    }
    QJsonObject badBytes = full.encode();
    badBytes.insert(u"previous"_s, u"not base64!"_s);
    EXPECT_THROW((void)DefinitionImportReport::decode(badBytes), DecodingError);
}
