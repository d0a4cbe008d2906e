/*
 * Builds throwaway user folders on disk, runs SetupScan::scan over them for a provider, and
 * compares the returned items and left-out findings with hand-written expectations. The helpers in
 * the anonymous namespace construct one payload shape apiece, so an expectation reads as one call
 * per item. Item lists are compared in order, since the scan's ordering is part of what is
 * checked, while findings from a folder listing are gathered in a map first. Tests share no state:
 * a TempDir belongs to the test, or to the loop pass, that declares it, and files must be written
 * before the scan that should see them.
 */
#include "Runtimes/SetupScan.h"

#include "Runtimes/AgentAdapter.h"
#include "Runtimes/AgentAdapterRegistry.h"
#include "Runtimes/AgentAdapters.h"
#include "Support/DecodingError.h"
#include "Support/JSONValue.h"
#include "Support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using quenby::test::TempDir;

namespace {

// The path is relative to the provider's home, as in "skills/alpha", not to the user folder that
// scan receives.
SetupItem scanFilesItem(SetupProvider provider, SetupItem::Kind kind, const QString &name, const QString &path)
{
    return SetupItem { provider, kind, name, SetupItem::FilesPayload { path } };
}

// Here path is the chain of keys leading to the value inside file, and value is JSON text rather
// than a plain string. The string opus is therefore expected as "opus" with its quotes, and object
// keys appear in sorted order.
SetupItem scanClaudeJson(
    SetupItem::Kind kind, const QString &name, const QString &file, const QStringList &path, const QString &value)
{
    return SetupItem { SetupProvider::claude, kind, name, SetupItem::JsonPayload { file, path, value } };
}

// The table flag tells a [section] from a single root-level assignment; text carries the segment
// itself, header line included when it is a table.
SetupItem scanCodexToml(SetupItem::Kind kind, const QString &name, const QString &key, bool table, const QString &text)
{
    return SetupItem { SetupProvider::codex, kind, name, SetupItem::TomlPayload { key, table, text } };
}

// Stands for a document that was found but gave nothing usable: it is filed as a setting named
// after the file, with an empty payload.
SetupItem scanUnreadable(SetupProvider provider, const QString &name)
{
    return SetupItem { provider, SetupItem::Kind::setting, name, SetupItem::NoPayload {} };
}

// The line number stays empty because these findings concern a whole file, key or table.
ImportFinding scanLeftOut(const QString &file, const QString &detail)
{
    return ImportFinding { file, std::nullopt, detail };
}

// QFile::link does not create missing folders, so the link's parent has to exist first.
// ASSERT_TRUE returns from this helper alone; a failed link is recorded as a failure, but the
// calling test carries on.
void scanLink(const QString &target, const QString &link)
{
    QDir().mkpath(QFileInfo(link).absolutePath());
    ASSERT_TRUE(QFile::link(target, link)) << link.toStdString();
}

} // namespace

// Pins the raw words, labels and paths literally, so that renaming one of them fails here. The raw
// words also go through encode and decode, and skill.id() is built from them.
TEST(SetupScanTest, ProvidersAndKindsKeepTheirWords)
{
    struct ProviderCase
    {
        SetupProvider provider;
        QString raw, display, home, cloud, memory;
    };
    const QList<ProviderCase> providers = {
        { SetupProvider::claude, u"claude"_s, u"Claude"_s, u".claude"_s, u"/agents/claude"_s, u"CLAUDE.md"_s },
        { SetupProvider::codex, u"codex"_s, u"Codex"_s, u".codex"_s, u"/agents/codex"_s, u"AGENTS.md"_s },
    };
    // A fatal check, because the loop indexes allCases by position in providers; a shorter
    // allCases would be read past its end.
    ASSERT_EQ(SetupProvider::allCases.size(), providers.size());
    for (qsizetype i = 0; i < providers.size(); ++i) {
        const ProviderCase &c = providers[i];
        EXPECT_EQ(SetupProvider::allCases[i], c.provider);
        EXPECT_EQ(c.provider.rawValue(), c.raw);
        EXPECT_EQ(c.provider.displayName(), c.display);
        EXPECT_EQ(c.provider.macHome(), c.home);
        EXPECT_EQ(c.provider.cloudRoot(), c.cloud);
        EXPECT_EQ(SetupScan::memoryFile(c.provider), c.memory);
        EXPECT_EQ(SetupProvider::fromRaw(c.raw), c.provider);
        EXPECT_EQ(SetupProvider::decode(c.provider.encode()), c.provider);
        ASSERT_NE(c.provider.adapter(), nullptr);
        EXPECT_EQ(c.provider.adapter()->id, c.raw);
    }
    // Matching is case-sensitive: "claude" is a raw value, "Claude" is merely its display name. An
    // unknown word gives nullopt from fromRaw but an exception from decode.
    EXPECT_EQ(SetupProvider::fromRaw(u"Claude"_s), std::nullopt);
    EXPECT_THROW((void)SetupProvider::decode(QJsonValue(u"opencode"_s)), DecodingError);

    const QList<std::pair<QString, QString>> kinds
        = { { u"skill"_s, u"Skill"_s }, { u"command"_s, u"Command"_s }, { u"agent"_s, u"Agent"_s },
              { u"outputStyle"_s, u"Output style"_s }, { u"memory"_s, u"Instructions"_s }, { u"prompt"_s, u"Prompt"_s },
              { u"hook"_s, u"Hook"_s }, { u"mcpServer"_s, u"MCP server"_s }, { u"setting"_s, u"Setting"_s },
              { u"theme"_s, u"Theme"_s }, { u"profile"_s, u"Profile"_s }, { u"plugin"_s, u"Plugin"_s } };
    ASSERT_EQ(SetupItem::Kind::allCases.size(), kinds.size());
    for (qsizetype i = 0; i < kinds.size(); ++i) {
        const SetupItem::Kind kind = SetupItem::Kind::allCases[i];
        EXPECT_EQ(kind.rawValue(), kinds[i].first);
        EXPECT_EQ(kind.label(), kinds[i].second);
        EXPECT_EQ(SetupItem::Kind::fromRaw(kinds[i].first), kind);
        EXPECT_EQ(SetupItem::Kind::decode(kind.encode()), kind);
    }
    EXPECT_EQ(SetupItem::Kind::fromRaw(u"output-style"_s), std::nullopt);
    // A value of the wrong JSON type is rejected with the same DecodingError as an unknown word.
    EXPECT_THROW((void)SetupItem::Kind::decode(QJsonValue(3)), DecodingError);

    const SetupItem skill
        = scanFilesItem(SetupProvider::claude, SetupItem::Kind::skill, u"review"_s, u"skills/review"_s);
    EXPECT_EQ(skill.id(), u"claude/skill/review"_s);
    EXPECT_EQ(skill.kindLabel(), u"Skill"_s);
    // Same kind and name, another payload: a different item.
    SetupItem moved = skill;
    moved.payload = SetupItem::FilesPayload { u"skills/other"_s };
    EXPECT_NE(moved, skill);
    // The three entries hold two distinct values. A duplicate collapses only if equality and qHash
    // agree, so a field added to the comparison must not leave equal items with different hashes.
    EXPECT_EQ(QSet<SetupItem>({ skill, skill, moved }).size(), 2);
}

// An absent home is a normal case: no item, no finding and no unreadable entry for either
// provider.
TEST(SetupScanTest, NothingOnDiskGivesNothing)
{
    const TempDir user;
    for (const SetupProvider provider : SetupProvider::allCases) {
        const SetupScan::Result result = SetupScan::scan(provider, user.path());
        EXPECT_TRUE(result.items.isEmpty()) << provider.rawValue().toStdString();
        EXPECT_TRUE(result.leftOut.isEmpty()) << provider.rawValue().toStdString();
    }
}

TEST(SetupScanTest, FolderEntriesMemoryFileAndTheRestOfTheHome)
{
    const TempDir user;
    // Accepted entries are mixed with near misses: a .DS_Store among the skills, a .txt command, a
    // command in a subfolder and one with an upper-case .MD ending. Those four are skipped without
    // a finding, because findings cover the home's top level. The content "{}" matters for
    // settings.json, which must parse as an object without keys and so yield nothing.
    for (const char *name : { ".claude/skills/.DS_Store", ".claude/skills/beta/SKILL.md", ".claude/skills/alpha",
             ".claude/commands/notes.txt", ".claude/commands/review.md", ".claude/commands/sub/x.md",
             ".claude/commands/README.MD", ".claude/agents/planner.md", ".claude/output-styles/terse.md",
             ".claude/CLAUDE.md", ".claude/history.jsonl", ".claude/projects/a/b.jsonl", ".claude/statsig/x",
             ".claude/.DS_Store", ".claude/notes.txt", ".claude/settings.json", ".claude/config.toml" })
        user.write(QString::fromUtf8(name), "{}");
    const SetupScan::Result claude = SetupScan::scan(SetupProvider::claude, user.path());
    // Order is fixed by kind first, then by name within a kind: alpha comes before beta although
    // beta was written first. A skill is named after its folder, whereas commands, agents and
    // styles drop the .md ending. The memory file keeps its full name.
    const QList<SetupItem> expectedItems = {
        scanFilesItem(SetupProvider::claude, SetupItem::Kind::skill, u"alpha"_s, u"skills/alpha"_s),
        scanFilesItem(SetupProvider::claude, SetupItem::Kind::skill, u"beta"_s, u"skills/beta"_s),
        scanFilesItem(SetupProvider::claude, SetupItem::Kind::command, u"review"_s, u"commands/review.md"_s),
        scanFilesItem(SetupProvider::claude, SetupItem::Kind::agent, u"planner"_s, u"agents/planner.md"_s),
        scanFilesItem(SetupProvider::claude, SetupItem::Kind::outputStyle, u"terse"_s, u"output-styles/terse.md"_s),
        scanFilesItem(SetupProvider::claude, SetupItem::Kind::memory, u"CLAUDE.md"_s, u"CLAUDE.md"_s),
    };
    EXPECT_EQ(claude.items, expectedItems);
    // The home's own listing is unordered, so the findings are compared as a set.
    const QMap<QString, QString> expectedLeftOut = {
        { u"history.jsonl"_s, u"history is not imported"_s },
        { u"projects"_s, u"past conversations are not imported"_s },
        { u"statsig"_s, u"credentials, caches and logs are not imported"_s },
        { u".DS_Store"_s, u"credentials, caches and logs are not imported"_s },
        { u"notes.txt"_s, u"not part of what the import brings"_s },
    };
    QMap<QString, QString> leftOut;
    for (const ImportFinding &finding : claude.leftOut) {
        EXPECT_EQ(finding.line, std::nullopt);
        leftOut.insert(finding.file, finding.detail);
    }
    EXPECT_EQ(leftOut, expectedLeftOut);
    // The map would hide a file reported twice, since the second insert overwrites the first.
    // Comparing the list's size with the five expected entries catches that.
    EXPECT_EQ(claude.leftOut.size(), expectedLeftOut.size());

    // A catalogue without the runtime still gives the items; nothing is classified.
    QFile catalogueFile(AgentAdapters::resourcePath.toString());
    ASSERT_TRUE(catalogueFile.open(QIODevice::ReadOnly));
    // Starts from the real catalogue and removes one adapter, so the rest of the document still
    // has the shape that load expects.
    QJsonObject catalogue = QJsonDocument::fromJson(catalogueFile.readAll()).object();
    QJsonArray others;
    for (const QJsonValue &entry : catalogue.value(u"adapters"_s).toArray()) {
        if (entry.toObject().value(u"id"_s).toString() != u"claude"_s)
            others.append(entry);
    }
    catalogue.insert(u"adapters"_s, others);
    const AgentAdapterRegistry withoutClaude = AgentAdapterRegistry::load(QJsonDocument(catalogue).toJson());
    const SetupScan::Result unknown = SetupScan::scan(SetupProvider::claude, user.path(), withoutClaude);
    // Finding items does not depend on the catalogue, so the list is the same as before.
    EXPECT_EQ(unknown.items, expectedItems);
    QMap<QString, QString> unclassified;
    for (const ImportFinding &finding : unknown.leftOut)
        unclassified.insert(finding.file, finding.detail);
    // The same five names are expected, now all with the general wording. The specific reasons,
    // such as the one for history.jsonl, thus come from the adapter's catalogue entry.
    QMap<QString, QString> fallback;
    for (auto it = expectedLeftOut.begin(); it != expectedLeftOut.end(); ++it)
        fallback.insert(it.key(), u"not part of what the import brings"_s);
    EXPECT_EQ(unclassified, fallback);

    // These go into the same user folder, next to the .claude files already there; the codex scan
    // must report nothing from that neighbour. Here the files are empty, so config.toml is a valid
    // document without keys.
    for (const char *name : { ".codex/skills/tidy/SKILL.md", ".codex/prompts/fix.md", ".codex/prompts/fix.txt",
             ".codex/AGENTS.md", ".codex/history.jsonl", ".codex/auth.json", ".codex/config.toml",
             ".codex/settings.json", ".codex/sessions/x.jsonl" })
        user.write(QString::fromUtf8(name), "");
    const SetupScan::Result codex = SetupScan::scan(SetupProvider::codex, user.path());
    // fix.txt is skipped for its ending, as notes.txt was among the commands, and a prompt is
    // named without .md.
    EXPECT_EQ(codex.items,
        (QList<SetupItem> { scanFilesItem(SetupProvider::codex, SetupItem::Kind::skill, u"tidy"_s, u"skills/tidy"_s),
            scanFilesItem(SetupProvider::codex, SetupItem::Kind::prompt, u"fix"_s, u"prompts/fix.md"_s),
            scanFilesItem(SetupProvider::codex, SetupItem::Kind::memory, u"AGENTS.md"_s, u"AGENTS.md"_s) }));
    QMap<QString, QString> codexLeftOut;
    for (const ImportFinding &finding : codex.leftOut)
        codexLeftOut.insert(finding.file, finding.detail);
    EXPECT_EQ(codexLeftOut,
        (QMap<QString, QString> { { u"history.jsonl"_s, u"history is not imported"_s },
            { u"auth.json"_s, u"credentials, caches and logs are not imported"_s },
            { u"sessions"_s, u"past conversations are not imported"_s } }));
}

// Source keys are deliberately out of order and the expected results are sorted by key: PreToolUse
// precedes Stop, and model precedes statusLine.
TEST(SetupScanTest, ClaudeSettingsGiveHooksSettingsAndFindingsInKeyOrder)
{
    const TempDir user;
    // The line ends become CRLF to show that they do not reach the results. The malformed parts
    // are a numeric matcher with an object in place of a list, an empty hooks list and a bare 5;
    // they yield neither an item nor a finding.
    user.write(u".claude/settings.json"_s, R"({
        "statusLine": {"type": "command", "command": "~/bin/status"},
        "hooks": {
            "Stop": [{"hooks": [{"type": "command"}]}],
            "PreToolUse": [
                {"matcher": "Bash", "hooks": [{"type": "command", "command": "npm test"}, {"command": ""}]},
                {"matcher": "", "hooks": [{"command": "lint"}]},
                {"matcher": 3, "hooks": {"command": "not a list"}}
            ],
            "Broken": [{"hooks": []}, 5]
        },
        "apiKeyHelper": "/usr/local/bin/key",
        "enabledPlugins": {"x": true},
        "model": "opus"
    })"_ba.replace("\n", "\r\n"));
    const SetupScan::Result result = SetupScan::scan(SetupProvider::claude, user.path());
    // The matcher is optional because absent and empty are kept apart: the "lint" group has "" in
    // its payload, the Stop group has nullopt.
    const auto hook
        = [](const QString &name, const QString &event, std::optional<QString> matcher, const QString &entry) {
              return SetupItem { SetupProvider::claude, SetupItem::Kind::hook, name,
                  SetupItem::HookPayload { event, std::move(matcher), entry } };
          };
    // One group with two hooks becomes two items. Names join event, matcher and command and omit
    // empty parts: matcher Bash with command "npm test" gives all three, an empty command leaves
    // "PreToolUse · Bash", an empty matcher leaves "PreToolUse · lint". Stop has neither matcher
    // nor command, so a question mark takes the place of the rest.
    const QList<SetupItem> expected = {
        hook(u"PreToolUse \u00B7 Bash \u00B7 npm test"_s, u"PreToolUse"_s, u"Bash"_s,
            uR"({"command":"npm test","type":"command"})"_s),
        hook(u"PreToolUse \u00B7 Bash"_s, u"PreToolUse"_s, u"Bash"_s, uR"({"command":""})"_s),
        hook(u"PreToolUse \u00B7 lint"_s, u"PreToolUse"_s, u""_s, uR"({"command":"lint"})"_s),
        hook(u"Stop \u00B7 ?"_s, u"Stop"_s, std::nullopt, uR"({"type":"command"})"_s),
        scanClaudeJson(SetupItem::Kind::setting, u"model"_s, u"settings.json"_s, { u"model"_s }, uR"("opus")"_s),
        scanClaudeJson(SetupItem::Kind::setting, u"statusLine"_s, u"settings.json"_s, { u"statusLine"_s },
            uR"({"command":"~/bin/status","type":"command"})"_s),
    };
    EXPECT_EQ(result.items, expected);
    EXPECT_EQ(result.leftOut,
        (QList<ImportFinding> { scanLeftOut(u"apiKeyHelper"_s, u"not a setting the cloud uses"_s),
            scanLeftOut(u"enabledPlugins"_s, u"plugins are installed from inside a pod"_s) }));

    // When hooks is a list instead of an object keyed by event, the whole key is reported as left
    // out, and the remaining settings are still read.
    user.write(u".claude/settings.json"_s, R"({"hooks": [{"x": 1}], "env": {"A": "1"}})");
    const SetupScan::Result listHooks = SetupScan::scan(SetupProvider::claude, user.path());
    EXPECT_EQ(listHooks.items,
        (QList<SetupItem> {
            scanClaudeJson(SetupItem::Kind::setting, u"env"_s, u"settings.json"_s, { u"env"_s }, uR"({"A":"1"})"_s) }));
    EXPECT_EQ(listHooks.leftOut, (QList<ImportFinding> { scanLeftOut(u"hooks"_s, u"not a setting the cloud uses"_s) }));
}

// .claude.json sits beside the .claude folder in the user folder, and it is read even though this
// test creates no .claude folder.
TEST(SetupScanTest, ClaudeUserFileGivesServersThemeAndProjects)
{
    const TempDir user;
    user.write(u".claude.json"_s, R"({"projects": {"/home/me/app": {}}, "theme": "dark", "numStartups": 9,
        "mcpServers": {"web": {"url": "https://x.example/mcp"}, "docs": {"command": "docs", "args": ["-v"]}}})");
    const SetupScan::Result result = SetupScan::scan(SetupProvider::claude, user.path());
    // The servers are split into one item per name, sorted, so docs precedes web despite the
    // source order. Their key path has two steps, mcpServers and then the server's name, while
    // theme has one. numStartups appears neither here nor among the findings.
    EXPECT_EQ(result.items,
        (QList<SetupItem> { scanClaudeJson(SetupItem::Kind::mcpServer, u"docs"_s, u".claude.json"_s,
                                { u"mcpServers"_s, u"docs"_s }, uR"({"args":["-v"],"command":"docs"})"_s),
            scanClaudeJson(SetupItem::Kind::mcpServer, u"web"_s, u".claude.json"_s, { u"mcpServers"_s, u"web"_s },
                uR"({"url":"https://x.example/mcp"})"_s),
            scanClaudeJson(SetupItem::Kind::theme, u"theme"_s, u".claude.json"_s, { u"theme"_s }, uR"("dark")"_s) }));
    EXPECT_EQ(result.leftOut,
        (QList<ImportFinding> {
            scanLeftOut(u".claude.json projects"_s, u"per-folder settings keyed by this computer\u2019s paths"_s) }));
}

// One bad document must not spoil the other: a failure is confined to the file it occurred in.
TEST(SetupScanTest, DocumentsThatCannotBeReadStandAsOneUnreadableItem)
{
    // A null byte array means that the file is not created at all, which differs from creating an
    // empty one. Writing {} in a case gives null.
    struct DocumentCase
    {
        const char *label;
        QByteArray settings;
        QByteArray user;
        QList<SetupItem> items;
    };
    const SetupItem model
        = scanClaudeJson(SetupItem::Kind::setting, u"model"_s, u"settings.json"_s, { u"model"_s }, uR"("opus")"_s);
    // This is well-formed JSON, so size is the sole reason to refuse it. The 11 bytes before the
    // run of letters and the 2 after it put it 13 bytes over maxDocumentBytes.
    const QByteArray tooLarge = "{\"model\": \"" + QByteArray(SetupScan::maxDocumentBytes, 'a') + "\"}";
    // In the UTF-8 case, 0xC3 opens a two-byte sequence and 0x28 cannot continue it. The nesting
    // case has 100,000 open brackets, enough to exhaust the stack of a recursive parser without a
    // depth limit; the scan has to return an unreadable item instead of crashing.
    const QList<DocumentCase> cases = {
        { "array at the top", "[1, 2]", {}, { scanUnreadable(SetupProvider::claude, u"settings.json"_s) } },
        { "broken settings", "{\"model\": ", {}, { scanUnreadable(SetupProvider::claude, u"settings.json"_s) } },
        { "invalid UTF-8", "{\"model\": \"\xC3\x28\"}", {},
            { scanUnreadable(SetupProvider::claude, u"settings.json"_s) } },
        { "too large", tooLarge, {}, { scanUnreadable(SetupProvider::claude, u"settings.json"_s) } },
        { "deep nesting", QByteArray(100'000, '['), {}, { scanUnreadable(SetupProvider::claude, u"settings.json"_s) } },
        // A broken ~/.claude.json keeps what settings.json gave but loses theme and projects.
        { "broken user file", "{\"model\": \"opus\"}", "{\"theme\": \"dark\", \"projects\": {}",
            { model, scanUnreadable(SetupProvider::claude, u".claude.json"_s) } },
        { "user file is a text", {}, "\"dark\"", { scanUnreadable(SetupProvider::claude, u".claude.json"_s) } },
    };
    for (const DocumentCase &c : cases) {
        // A fresh folder per case keeps one case's files from leaking into the next, which matters
        // because some cases write just one of the two.
        const TempDir user;
        if (!c.settings.isNull())
            user.write(u".claude/settings.json"_s, c.settings);
        if (!c.user.isNull())
            user.write(u".claude.json"_s, c.user);
        const SetupScan::Result result = SetupScan::scan(SetupProvider::claude, user.path());
        EXPECT_EQ(result.items, c.items) << c.label;
        EXPECT_TRUE(result.leftOut.isEmpty()) << c.label;
    }
}

// Unlike the JSON settings, items and findings here follow the order of the document: [tui] stays
// last because it is written last.
TEST(SetupScanTest, CodexConfigSplitsIntoItemsAndFindings)
{
    const TempDir user;
    // Tables with a body, empty tables and dotted or quoted headers are mixed, so that the split
    // has to find where a segment ends both at a blank line and directly at the next header.
    user.write(u".codex/config.toml"_s,
        "model = \"o3\" # chosen\r\nsandbox_mode = \"workspace-write\"\r\n\r\n"
        "[mcp_servers.docs]\r\ncommand = \"docs\"\r\n\r\n"
        "[mcp_servers.docs.env]\r\nTOKEN = \"x\"\r\n\r\n"
        "[profiles.fast]\r\nmodel = \"mini\"\r\n\r\n"
        "[projects.\"/Users/me/app\"]\r\ntrust_level = \"trusted\"\r\n\r\n"
        "[hooks.state.abc]\r\nok = true\r\n\r\n"
        "[plugins.x]\r\n[sandbox_workspace_write]\r\nnetwork_access = true\r\n"
        "[projects]\r\n[mcp_servers]\r\n[tui]\r\nnotifications = true\r\n");
    const SetupScan::Result result = SetupScan::scan(SetupProvider::codex, user.path());
    // The prefix decides the kind and is cut from the name: mcp_servers.docs becomes server
    // "docs", and its env subtable becomes a separate item, "docs.env". A bare [mcp_servers] has
    // no server name and falls back to a setting, shown in brackets as tables are. The trailing
    // comment after the model value is not part of the item's text.
    const QList<SetupItem> expected = {
        scanCodexToml(SetupItem::Kind::setting, u"model"_s, u"model"_s, false, u"model = \"o3\""_s),
        scanCodexToml(SetupItem::Kind::mcpServer, u"docs"_s, u"mcp_servers.docs"_s, true,
            u"[mcp_servers.docs]\r\ncommand = \"docs\""_s),
        scanCodexToml(SetupItem::Kind::mcpServer, u"docs.env"_s, u"mcp_servers.docs.env"_s, true,
            u"[mcp_servers.docs.env]\r\nTOKEN = \"x\""_s),
        scanCodexToml(
            SetupItem::Kind::profile, u"fast"_s, u"profiles.fast"_s, true, u"[profiles.fast]\r\nmodel = \"mini\""_s),
        scanCodexToml(SetupItem::Kind::setting, u"[mcp_servers]"_s, u"mcp_servers"_s, true, u"[mcp_servers]"_s),
        scanCodexToml(SetupItem::Kind::setting, u"[tui]"_s, u"tui"_s, true, u"[tui]\r\nnotifications = true"_s),
    };
    // Fatal because the loop below indexes result.items by positions taken from expected.
    ASSERT_EQ(result.items.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(result.items[i].kind, expected[i].kind) << i;
        EXPECT_EQ(result.items[i].name, expected[i].name) << i;
        // get_if returns null for another payload type, which the assertion turns into a readable
        // failure; std::get would throw. The fields are compared one by one since whole-item
        // equality would include the line ends in text.
        const auto *payload = std::get_if<SetupItem::TomlPayload>(&result.items[i].payload);
        ASSERT_NE(payload, nullptr) << i;
        const auto &want = std::get<SetupItem::TomlPayload>(expected[i].payload);
        EXPECT_EQ(payload->key, want.key) << i;
        EXPECT_EQ(payload->table, want.table) << i;
        // The reader's own text of the segment; its line ends are its business, its content is ours.
        EXPECT_EQ(QString(payload->text).remove(u'\r'), QString(want.text).remove(u'\r')) << i;
    }
    // A root key such as sandbox_mode is reported bare and a table in brackets. The quotes around
    // a key segment are dropped, so [projects."/Users/me/app"] is reported as
    // [projects./Users/me/app].
    EXPECT_EQ(result.leftOut,
        (QList<ImportFinding> { scanLeftOut(u"sandbox_mode"_s, u"set by the pod itself"_s),
            scanLeftOut(u"[projects./Users/me/app]"_s, u"trust settings for this computer\u2019s folders"_s),
            scanLeftOut(u"[hooks.state.abc]"_s, u"Codex\u2019s approvals of hooks on this computer"_s),
            scanLeftOut(u"[plugins.x]"_s, u"plugins are installed from inside a pod"_s),
            scanLeftOut(u"[sandbox_workspace_write]"_s, u"set by the pod itself"_s),
            scanLeftOut(u"[projects.]"_s, u"trust settings for this computer\u2019s folders"_s) }));

    // An assignment without a value and the deeply nested brackets stand as one unreadable item,
    // as with the JSON documents.
    const QList<std::pair<QByteArray, QList<SetupItem>>> unreadable = {
        { "model = ", { scanUnreadable(SetupProvider::codex, u"config.toml"_s) } },
        { QByteArray(100'000, '['), { scanUnreadable(SetupProvider::codex, u"config.toml"_s) } },
        // Not UTF-8 at all: the reader adds nothing.
        { "model = \"\xFF\"", {} },
    };
    for (const auto &[text, items] : unreadable) {
        user.write(u".codex/config.toml"_s, text);
        // The message is cut to 20 bytes so that a failure does not print the 100,000 brackets.
        EXPECT_EQ(SetupScan::scan(SetupProvider::codex, user.path()).items, items) << text.left(20).constData();
    }
}

// Whether a link counts as leaving is judged against where the home really lies, so the same
// outside files are ignored in the first half and accepted in the second.
TEST(SetupScanTest, LinksOutOfTheHomeAreNotFollowed)
{
    const TempDir user;
    const TempDir elsewhere;
    // The names match what a home contains, so this folder can later serve as a home itself. The
    // contents say "outside" so that a leak would be visible in an item's value.
    elsewhere.write(u"skills/stolen/SKILL.md"_s, "x");
    elsewhere.write(u"settings.json"_s, R"({"model": "outside"})");
    elsewhere.write(u"CLAUDE.md"_s, "outside");
    elsewhere.write(u"claude.json"_s, R"({"theme": "outside"})");
    scanLink(elsewhere.filePath(u"skills"_s), user.filePath(u".claude/skills"_s));
    scanLink(elsewhere.filePath(u"settings.json"_s), user.filePath(u".claude/settings.json"_s));
    scanLink(elsewhere.filePath(u"CLAUDE.md"_s), user.filePath(u".claude/CLAUDE.md"_s));
    scanLink(elsewhere.filePath(u"claude.json"_s), user.filePath(u".claude.json"_s));
    // A link that stays inside the home is an ordinary entry.
    user.write(u".claude/shared/agents/planner.md"_s, "plan");
    // Both ends lie under .claude, so the agent is listed, and under the path of the link
    // (agents/planner.md) rather than that of its target.
    scanLink(user.filePath(u".claude/shared/agents"_s), user.filePath(u".claude/agents"_s));
    const SetupScan::Result outside = SetupScan::scan(SetupProvider::claude, user.path());
    EXPECT_EQ(outside.items,
        (QList<SetupItem> {
            scanFilesItem(SetupProvider::claude, SetupItem::Kind::agent, u"planner"_s, u"agents/planner.md"_s) }));

    // The home itself may be a link, as a dotfiles checkout makes it.
    const TempDir linkedUser;
    scanLink(elsewhere.path(), linkedUser.filePath(u".claude"_s));
    const SetupScan::Result linked = SetupScan::scan(SetupProvider::claude, linkedUser.path());
    // With .claude itself linked, the files lie inside the resolved home and are read. No theme is
    // expected, because linkedUser has no .claude.json of its own.
    EXPECT_EQ(linked.items,
        (QList<SetupItem> {
            scanFilesItem(SetupProvider::claude, SetupItem::Kind::skill, u"stolen"_s, u"skills/stolen"_s),
            scanFilesItem(SetupProvider::claude, SetupItem::Kind::memory, u"CLAUDE.md"_s, u"CLAUDE.md"_s),
            scanClaudeJson(
                SetupItem::Kind::setting, u"model"_s, u"settings.json"_s, { u"model"_s }, uR"("outside")"_s) }));
}

TEST(SetupScanTest, SpecialFilesAreNotReadAndNamesThatCannotBeShownArePassedOver)
{
    const TempDir user;
    // mkfifo does not create parent folders, so the home must exist before the pipe is made.
    QDir().mkpath(user.filePath(u".claude/commands"_s));
    // A pipe in place of the settings file: opening it must not wait for a writer.
    ASSERT_EQ(::mkfifo(QFile::encodeName(user.filePath(u".claude/settings.json"_s)).constData(), 0600), 0);
    // A folder where a file is expected is passed over as well, instead of standing as an
    // unreadable item.
    QDir().mkpath(user.filePath(u".claude.json"_s));
    // The name is assembled as raw bytes and opened with fopen, because 0xFF is never valid in
    // UTF-8 and would not survive the trip through a QString.
    const QByteArray badName = QFile::encodeName(user.filePath(u".claude/commands/"_s)) + "bad\xFF.md";
    FILE *raw = ::fopen(badName.constData(), "w");
    ASSERT_NE(raw, nullptr);
    ::fclose(raw);
    user.write(u".claude/commands/good.md"_s, "ok");
    const SetupScan::Result result = SetupScan::scan(SetupProvider::claude, user.path());
    // The valid neighbour shows that a bad name costs just its own entry, not the rest of the
    // folder's listing.
    EXPECT_EQ(result.items,
        (QList<SetupItem> {
            scanFilesItem(SetupProvider::claude, SetupItem::Kind::command, u"good"_s, u"commands/good.md"_s) }));
    // The pipe, the folder and the bad name are dropped silently, not reported as findings.
    EXPECT_TRUE(result.leftOut.isEmpty());
    // The temporary folder's own removal cannot name a file that is not valid text.
    EXPECT_EQ(::unlink(badName.constData()), 0);
}

TEST(SetupScanTest, JsonTextIsCompactSortedAndKeepsSlashes)
{
    const QList<std::pair<QByteArray, QString>> cases = {
        { R"({"b": [1, 2.5, true, null], "a": {"z": "x/y", "c": "\u00e9"}})",
            uR"({"a":{"c":"é","z":"x/y"},"b":[1,2.5,true,null]})"_s },
        { R"("plain")", uR"("plain")"_s },
        { "12345678901234567", u"12345678901234567"_s },
        { "false", u"false"_s },
    };
    for (const auto &[input, expected] : cases)
        EXPECT_EQ(SetupScan::json(JSONValue::fromJSON(input)), expected) << input.constData();
    // Half of a surrogate pair has no UTF-8 form.
    EXPECT_EQ(SetupScan::json(JSONValue(QString(QChar(0xD800)))), u"null"_s);
}
