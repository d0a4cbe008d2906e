#include "Runtimes/ProviderImportScan.h"

#include "Runtimes/AgentAdapter.h"
#include "Runtimes/ImportFinding.h"
#include "Runtimes/ProviderHomeImportReport.h"
#include "Support/JSONValue.h"
#include "Support/JsonText.h"
#include "Support/TempDir.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>
#include <utility>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using quenby::test::json;
using quenby::test::TempDir;

namespace {

AgentAdapter scanAdapter(std::optional<QString> configProjection)
{
    AgentAdapter adapter;
    adapter.id = u"claude"_s;
    adapter.configProjection = std::move(configProjection);
    return adapter;
}

ImportFinding scanFinding(const QString &file, std::optional<qint64> line, const QString &detail)
{
    return ImportFinding { file, line, detail };
}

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
        Pairs pairs;
    };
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
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ProviderHome::jsonStrings(json(c.document), c.prefix), c.pairs);
    }
}

TEST(ProviderImportScanTest, ScansBothSettingsFilesInOrderAndLeavesThemUnchanged)
{
    TempDir home;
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
    expected.macOnlyCommands = {
        scanFinding(s, std::nullopt, u"afplay is not available in the cloud"_s),
        scanFinding(s, std::nullopt, u"say is not available in the cloud"_s),
        scanFinding(l, std::nullopt, u"say is not available in the cloud"_s),
    };
    expected.mcpServersNeedingSecrets = {
        scanFinding(s, std::nullopt, u"github"_s),
        scanFinding(l, std::nullopt, u"slack"_s),
    };
    EXPECT_EQ(report, expected);
    EXPECT_EQ(home.read(u"settings.json"_s), settings);
    EXPECT_EQ(home.read(u"settings.local.json"_s), local);
}
