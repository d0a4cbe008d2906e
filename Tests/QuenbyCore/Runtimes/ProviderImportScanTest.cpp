/*
 * Drives the scan of an imported agent home and compares its findings, in order, with lists
 * written out by hand. Two helpers are tested alone, the line-based search for macOS programs and
 * the flattening of JSON strings; the other tests plant files in a temporary home, call
 * scanImported and check the returned report. Its findings come from the configuration file the
 * adapter names, if it names one, then from settings.json, then from settings.local.json. Findings
 * from line-oriented text carry a line, those from JSON carry none. A file that is missing, too
 * large or not regular adds nothing.
 */
#include "Runtimes/ProviderImportScan.h"

#include "Runtimes/AgentAdapter.h"
#include "Runtimes/ImportFinding.h"
#include "Runtimes/ProviderHomeImportReport.h"
#include "Support/JSONValue.h"
#include "Support/JsonText.h"
#include "Support/TempDir.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <optional>
#include <utility>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using quenby::test::json;
using quenby::test::TempDir;

namespace {

// The projection decides whether a third file is scanned besides the two settings files: with
// std::nullopt a .claude.json in the home is passed over even if it is there.
AgentAdapter scanAdapter(std::optional<QString> configProjection)
{
    AgentAdapter adapter;
    adapter.id = u"claude"_s;
    adapter.configProjection = std::move(configProjection);
    return adapter;
}

// The line counts from 1 within the scanned text. Findings taken from parsed JSON pass
// std::nullopt, because flattened strings no longer know where they stood.
ImportFinding scanFinding(const QString &file, std::optional<qint64> line, const QString &detail)
{
    return ImportFinding { file, line, detail };
}

// Paths are compared with this root as text; the folder need not exist. "/Users/me/proj/server"
// lies under it and is not reported, while "/opt/x" is.
const QString scanFolderRoot = u"/Users/me/proj"_s;

} // namespace

TEST(ProviderImportScanTest, MacOnlyReportsProgramsOfCommandAndArgsLines)
{
    const QString text = u"[mcp_servers.notify]\n"
                         "command = \"/usr/bin/osascript\" # or 'say'\n"
                         "Command = 'open .'\n"
                         "\"command\" = 'open .'\n"
                         "cwd = 'say'\n"
                         "args = ['-e', 'pbcopy', \"brewer\"]\n"
                         "[projects.x]\n"
                         "command = 'say'\n"_s;
    const QString file = u"config.toml"_s;
    const QList<ImportFinding> expected {
        scanFinding(file, 2, u"osascript is not available in the cloud"_s),
        scanFinding(file, 2, u"say is not available in the cloud"_s),
        scanFinding(file, 3, u"open is not available in the cloud"_s),
        scanFinding(file, 6, u"pbcopy is not available in the cloud"_s),
    };
    EXPECT_EQ(ProviderHome::macOnly(text, file), expected);
}

TEST(ProviderImportScanTest, JsonStringsFlattenWithDottedKeyPaths)
{
    using Pairs = QList<std::pair<QString, QString>>;
    struct Case
    {
        const char *name;
        QByteArray document;
        QString prefix;
        // A list rather than a map, since array elements share the path of their array and one
        // path can then occur several times, as "p" does three times below. It also fixes the
        // order of the pairs.
        Pairs pairs;
    };
    // Keys are visited in ascending order, not in document order: in the first case "type" is
    // written before "command" but comes out after it. An object key is joined to the prefix with
    // a dot, so "n" and "m" under "top" give "top.n.m", while an array passes its own path on
    // unchanged.
    const QList<Case> cases = {
        {"hooks example", R"({"hooks": {"Stop": [{"hooks": [{"type": "command", "command": "say done"}]}]}})", u""_s,
            {{u"hooks.Stop.hooks.command"_s, u"say done"_s}, {u"hooks.Stop.hooks.type"_s, u"command"_s}}},
        {"string alone keeps the prefix", R"("x")", u"env.A"_s, {{u"env.A"_s, u"x"_s}}},
        {"string alone without a prefix", R"("x")", u""_s, {{u""_s, u"x"_s}}},
        {"arrays add no index", R"([["a", ["b"]], "c"])", u"p"_s, {{u"p"_s, u"a"_s}, {u"p"_s, u"b"_s}, {u"p"_s, u"c"_s}}},
        {"object under a prefix", R"({"k": "v", "n": {"m": "w"}})", u"top"_s,
            {{u"top.k"_s, u"v"_s}, {u"top.n.m"_s, u"w"_s}}},
        {"numbers, booleans and null give nothing", R"({"a": 1, "b": true, "c": null, "d": [2.5, false], "e": "s"})",
            u""_s, {{u"e"_s, u"s"_s}}},
        {"empty containers", R"({"a": {}, "b": []})", u""_s, {}},
    };
    for (const Case &c : cases) {
        // Puts the case's name into the message of any check that fails in this round of the loop,
        // which would otherwise name only the shared source line.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ProviderHome::jsonStrings(json(c.document), c.prefix), c.pairs);
    }
}

TEST(ProviderImportScanTest, ScansBothSettingsFilesInOrderAndLeavesThemUnchanged)
{
    TempDir home;
    // The raw string needs its own delimiter, because the text holds a parenthesis followed by a
    // quote, as in "Read(/etc/hosts)", and a plain raw string would end there. Strings under env,
    // permissions, hooks, statusLine and mcpServers matter to the scan; model and apiKeyHelper
    // hold a path and a macOS command to show that other members are not looked at.
    const QByteArray settings = R"json({
  "env": {"TOOLS": "/opt/x", "MODE": "fast"},
  "permissions": {"allow": ["Bash(npm run test:*)", "Read(/etc/hosts)", "/srv/data"], "deny": ["/private/keys"]},
  "hooks": {"Stop": [{"hooks": [{"type": "command", "command": "/usr/bin/afplay /Users/me/proj/done.aiff"}]}]},
  "statusLine": {"type": "command", "command": "say status"},
  "model": "/not/considered",
  "apiKeyHelper": "open /elsewhere",
  "mcpServers": {
    "github": {"command": "gh", "env": {"GITHUB_TOKEN": "x"}},
    "local": {"command": "/Users/me/proj/server", "env": {}},
    "odd": {"env": "TOKEN=x"},
    "plain": "not an object"
  }
})json";
    // The server "slack" has no command, yet its filled env is enough to list it as needing
    // secrets. Its args are searched for paths as well, which gives the socket.
    const QByteArray local = R"({"hooks": {"Notify": [{"command": "say hi", "cwd": "/tmp"}]},
  "mcpServers": {"slack": {"env": {"SLACK": "x"}, "args": ["/var/run/s.sock"]}}})";
    home.write(u"settings.json"_s, settings);
    home.write(u"settings.local.json"_s, local);

    const ProviderHome::ImportReport report
        = ProviderHome::scanImported(home.path(), scanAdapter(std::nullopt), scanFolderRoot);

    const QString s = u"settings.json"_s;
    const QString l = u"settings.local.json"_s;
    ProviderHome::ImportReport expected;
    // Members are visited in ascending key order; a considered string is tested whole.
    expected.absolutePathsOutsideFolder = {
        scanFinding(s, std::nullopt, u"/opt/x"_s),
        scanFinding(s, std::nullopt, u"/usr/bin/afplay /Users/me/proj/done.aiff"_s),
        scanFinding(s, std::nullopt, u"/srv/data"_s),
        scanFinding(s, std::nullopt, u"/private/keys"_s),
        scanFinding(l, std::nullopt, u"/tmp"_s),
        scanFinding(l, std::nullopt, u"/var/run/s.sock"_s),
    };
    // One finding for each file and program: "say" is named for both files, since the settings
    // files are not merged before the scan.
    expected.macOnlyCommands = {
        scanFinding(s, std::nullopt, u"afplay is not available in the cloud"_s),
        scanFinding(s, std::nullopt, u"say is not available in the cloud"_s),
        scanFinding(l, std::nullopt, u"say is not available in the cloud"_s),
    };
    // A server counts when its env is an object with at least one entry. In settings.json that
    // leaves "github": "local" has an empty env, "odd" has a string there, and "plain" is no
    // object at all.
    expected.mcpServersNeedingSecrets = {
        scanFinding(s, std::nullopt, u"github"_s),
        scanFinding(l, std::nullopt, u"slack"_s),
    };
    // Order counts in the comparison. The entries of settings.json come first, and within it hooks
    // precede permissions, although the document has them the other way round.
    EXPECT_EQ(report, expected);
    EXPECT_EQ(home.read(u"settings.json"_s), settings);
    EXPECT_EQ(home.read(u"settings.local.json"_s), local);
}

TEST(ProviderImportScanTest, ScansTheProjectedConfigurationFileByLineAndByProjection)
{
    const QString name = u".claude.json"_s;
    const QByteArray toml = "[mcp_servers.notify]\n"
                            "command = \"/usr/bin/osascript\"\n"
                            "args = ['-e', 'display notification']\n"
                            "cwd = '/Users/me/proj/tools'\n";
    // Read as JSON, this file is searched for servers needing secrets only: the command of "c"
    // names both an outside path and a macOS program and still gives no finding. Server "a" counts
    // because of its headers, "b" because of its env.
    const QByteArray servers = R"({"theme": "dark",
  "mcpServers": {
    "b": {"command": "x", "env": {"K": "v"}},
    "a": {"url": "https://a.example", "headers": {"Authorization": "Bearer t"}},
    "c": {"command": "/usr/bin/say"},
    "d": {"env": {"K": "v"}}
  }})";
    const ImportFinding osascriptPath = scanFinding(name, 2, u"/usr/bin/osascript"_s);
    const ImportFinding osascriptCommand = scanFinding(name, 2, u"osascript is not available in the cloud"_s);

    struct Case
    {
        const char *name;
        QByteArray contents;
        QList<ImportFinding> absolutePaths;
        QList<ImportFinding> macOnly;
        QList<ImportFinding> secrets;
    };
    // With CR LF the findings must be the same, so the carriage return may neither shift the line
    // nor end up in the path. One bad byte drops the whole file: in the cut-off case the first
    // line is complete and names say, but the two stray bytes after it leave nothing to report.
    const QList<Case> cases = {
        {"line-oriented text", toml, {osascriptPath}, {osascriptCommand}, {}},
        {"same text with CR LF line ends", QByteArray(toml).replace("\n", "\r\n"), {osascriptPath},
            {osascriptCommand}, {}},
        // Servers the projection keeps and marks, in its ascending order; "d" keeps nothing
        // portable and so is not listed.
        {"JSON with MCP servers", servers, {}, {},
            {scanFinding(name, std::nullopt, u"a"_s), scanFinding(name, std::nullopt, u"b"_s)}},
        {"text that is not UTF-8", "command = \"/usr/bin/osascript\xff\"\n", {}, {}, {}},
        {"a cut-off UTF-8 sequence at the end", "command = \"/usr/bin/say\"\n\xe2\x82", {}, {}, {}},
        {"empty file", "", {}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir home;
        // Here "name" is the outer variable, the file .claude.json; the label of the case is
        // c.name.
        home.write(name, c.contents);
        const ProviderHome::ImportReport report
            = ProviderHome::scanImported(home.path(), scanAdapter(name), scanFolderRoot);
        ProviderHome::ImportReport expected;
        expected.absolutePathsOutsideFolder = c.absolutePaths;
        expected.macOnlyCommands = c.macOnly;
        expected.mcpServersNeedingSecrets = c.secrets;
        EXPECT_EQ(report, expected);
    }
}

TEST(ProviderImportScanTest, ScansOnlyTheFilesThatAreThere)
{
    const QByteArray withSecret = R"({"mcpServers": {"s": {"command": "x", "env": {"K": "v"}}}})";
    struct Case
    {
        const char *name;
        std::optional<QString> configProjection;
        // Written in the order given, which in the last case is the reverse of the order of the
        // findings, so the report cannot depend on when a file was created.
        QList<QString> files;
        QList<ImportFinding> secrets;
    };
    const QList<Case> cases = {
        {"nothing at all", u".claude.json"_s, {}, {}},
        {"no projected file named, one present", std::nullopt, {u".claude.json"_s}, {}},
        {"no projected file named, settings present", std::nullopt, {u"settings.json"_s},
            {scanFinding(u"settings.json"_s, std::nullopt, u"s"_s)}},
        {"only the local settings", u".claude.json"_s, {u"settings.local.json"_s},
            {scanFinding(u"settings.local.json"_s, std::nullopt, u"s"_s)}},
        {"projected file then both settings files", u".claude.json"_s,
            {u"settings.local.json"_s, u"settings.json"_s, u".claude.json"_s},
            {scanFinding(u".claude.json"_s, std::nullopt, u"s"_s), scanFinding(u"settings.json"_s, std::nullopt, u"s"_s),
                scanFinding(u"settings.local.json"_s, std::nullopt, u"s"_s)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir home;
        for (const QString &file : c.files)
            home.write(file, withSecret);
        const ProviderHome::ImportReport report
            = ProviderHome::scanImported(home.path(), scanAdapter(c.configProjection), scanFolderRoot);
        ProviderHome::ImportReport expected;
        expected.mcpServersNeedingSecrets = c.secrets;
        EXPECT_EQ(report, expected);
    }
}

TEST(ProviderImportScanTest, SettingsThatAreNotAJsonObjectAddNothingAndTheOtherFileIsStillScanned)
{
    // Gives exactly one finding in each case, which proves that the scan went on after it had met
    // the bad settings.json.
    const QByteArray local = R"({"hooks": {"Stop": [{"command": "say done"}]}})";
    const ImportFinding localFinding
        = scanFinding(u"settings.local.json"_s, std::nullopt, u"say is not available in the cloud"_s);
    struct Case
    {
        const char *name;
        QByteArray settings;
    };
    // Several of these texts contain "say" where a search by line or by word could hit it, so a
    // finding for settings.json would mean that broken JSON had been searched as text. The two
    // deep cases hold 200000 arrays and 100000 objects inside one another, enough to exhaust the
    // stack of a parser that recurses without a bound. The last two are valid objects with the
    // wrong type inside mcpServers.
    const QList<Case> cases = {
        {"not JSON", "hooks: say"},
        {"cut-off JSON", R"({"hooks": {"Stop": [{"command": "say)"},
        {"array at the top", R"([{"hooks": {"command": "say"}}])"},
        {"string at the top", R"("say")"},
        {"null at the top", "null"},
        {"empty file", ""},
        {"bytes that are not UTF-8", "{\"hooks\": {\"command\": \"say \xff\xfe\"}}"},
        {"nesting far too deep", QByteArray(200000, '[') + QByteArray(200000, ']')},
        {"objects nested far too deep", QByteArray(100000, '{').replace("{", "{\"a\":") },
        {"MCP servers as an array", R"({"mcpServers": [{"env": {"K": "v"}}]})"},
        {"MCP server env as an array", R"({"mcpServers": {"s": {"env": ["K"]}}})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir home;
        home.write(u"settings.json"_s, c.settings);
        home.write(u"settings.local.json"_s, local);
        const ProviderHome::ImportReport report
            = ProviderHome::scanImported(home.path(), scanAdapter(std::nullopt), scanFolderRoot);
        ProviderHome::ImportReport expected;
        expected.macOnlyCommands = { localFinding };
        EXPECT_EQ(report, expected);
    }
}

TEST(ProviderImportScanTest, FilesThatAreNotRegularOrTooLargeArePassedOver)
{
    // This is 32 bytes long. The limit is inclusive: with 32 the file is scanned, with 31 it is
    // passed over.
    const QByteArray small = R"({"hooks": {"command": "say it"}})";
    const QList<ImportFinding> found { scanFinding(
        u"settings.json"_s, std::nullopt, u"say is not available in the cloud"_s) };

    struct Case
    {
        const char *name;
        qint64 limit;
        // Plants settings.json in the home.
        std::function<void(const TempDir &)> plant;
        QList<ImportFinding> findings;
    };
    const QList<Case> cases = {
        {"exactly at the limit", small.size(), [&](const TempDir &home) { home.write(u"settings.json"_s, small); }, found},
        {"one byte past the limit", small.size() - 1, [&](const TempDir &home) { home.write(u"settings.json"_s, small); }, {}},
        {"padded to the default limit", ProviderHome::scannedFileByteLimit,
            [&](const TempDir &home) {
                // Trailing spaces are allowed after a JSON value, so padding changes the size of
                // the file but not its meaning.
                home.write(u"settings.json"_s, small.leftJustified(ProviderHome::scannedFileByteLimit, ' '));
            },
            found},
        {"padded past the default limit", ProviderHome::scannedFileByteLimit,
            [&](const TempDir &home) {
                // One space too many drops the file altogether. Reading just the first bytes up to
                // the limit would still give valid JSON, and the finding would wrongly appear.
                home.write(u"settings.json"_s, small.leftJustified(ProviderHome::scannedFileByteLimit + 1, ' '));
            },
            {}},
        {"a folder", 1024, [](const TempDir &home) { QDir(home.path()).mkdir(u"settings.json"_s); }, {}},
        {"a named pipe nobody writes to", 1024,
            [](const TempDir &home) {
                // Opening a pipe for reading blocks until somebody writes, so the scan has to
                // check the file type without waiting, or this test would hang. The assertion
                // leaves only the lambda, not the test.
                ASSERT_EQ(::mkfifo(QFile::encodeName(home.filePath(u"settings.json"_s)).constData(), 0600), 0);
            },
            {}},
        {"a link to an endless device", 1024,
            [](const TempDir &home) { QFile::link(u"/dev/zero"_s, home.filePath(u"settings.json"_s)); }, {}},
        {"a link to a regular file", 1024,
            [&](const TempDir &home) {
                // Links are followed here: what counts is the file at the end of the link, which
                // is why this one is scanned while the link to the device is not.
                QFile::link(home.write(u"elsewhere.json"_s, small), home.filePath(u"settings.json"_s));
            },
            found},
        {"a dangling link", 1024,
            [](const TempDir &home) { QFile::link(home.filePath(u"gone"_s), home.filePath(u"settings.json"_s)); },
            {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir home;
        c.plant(home);
        const ProviderHome::ImportReport report
            = ProviderHome::scanImported(home.path(), scanAdapter(std::nullopt), scanFolderRoot, c.limit);
        EXPECT_EQ(report.macOnlyCommands, c.findings);
    }

    // The projected configuration file gets the same guard, before it is projected.
    TempDir home;
    ASSERT_EQ(::mkfifo(QFile::encodeName(home.filePath(u".claude.json"_s)).constData(), 0600), 0);
    EXPECT_EQ(ProviderHome::scanImported(home.path(), scanAdapter(u".claude.json"_s), scanFolderRoot),
        ProviderHome::ImportReport());
    const QByteArray secrets = R"({"mcpServers": {"s": {"command": "x", "env": {"K": "v"}}}})";
    TempDir large;
    large.write(u".claude.json"_s, secrets);
    // The limit is one byte below the size of the file, so server "s", which would otherwise be
    // listed for its env, goes unreported.
    EXPECT_EQ(ProviderHome::scanImported(large.path(), scanAdapter(u".claude.json"_s), scanFolderRoot,
                  secrets.size() - 1),
        ProviderHome::ImportReport());
}
