/*
 * These tests run the provider import command against a temporary home, first in process over a
 * ProviderSetup, then through the real executable. They pin its exit status, 0 for an import, 1
 * for a failed one and 2 for an unknown provider, along with the exact text on each output. They
 * also check what stays behind: the report file, the provider folder and the decision kept in the
 * defaults. In process, a test writes its files, calls make() and passes the setup to run(); setup
 * and command share the fixture's clock and store.
 */
#include "ImportProviderCommand.h"

#include "Runtimes/AgentAdapterRegistry.h"
#include "Runtimes/AgentAdapters.h"
#include "Runtimes/ProviderHome.h"
#include "Runtimes/ProviderHomeImportReport.h"
#include "Runtimes/ProviderSetup.h"
#include "Support/JSONValue.h"
#include "Support/JsonRead.h"
#include "Support/SourceTree.h"

#include "Support/CommandLineWorld.h"
#include "Support/MemoryDefaultsStore.h"
#include "Support/RunTask.h"
#include "Support/TempDir.h"
#include "Support/TestClock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Loaded from the source tree on first use and kept for the rest of the process, so the reference
// handed to each setup stays valid.
const AgentAdapterRegistry &importCommandCatalogue()
{
    static const AgentAdapterRegistry registry
        = AgentAdapters::load(SourceTree::root() + u"/Resources/AgentAdapters.json"_s);
    return registry;
}

// Hidden entries are listed too, so a leftover such as .larkwell-import-report.json would show up.
// Sorting by name lets the result be compared with a fixed list.
QStringList importCommandEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// The setup's own sentence between the command's prefix and a newline. The defaults hold the same
// sentence without either, as the executable's test checks.
const QString importSameSetupLine
    = u"Import failed: This setup could not be prepared. Check folder permissions and available storage, then try "
      u"again.\n"_s;

// A home folder of its own with the setup over it; `source` is where imports read from.
struct ImportCommandFixture
{
    TempDir dir;
    std::shared_ptr<MemoryDefaultsStore> defaults = std::make_shared<MemoryDefaultsStore>();
    std::shared_ptr<TestClock> clock = std::make_shared<TestClock>();

    // One level below the temporary folder, so that siblings such as "elsewhere" and "out" lie
    // outside the home.
    [[nodiscard]] QString home() const { return dir.filePath(u"home"_s); }

    // Without a source, the places keep the import source that Places::of() derives from the home,
    // which is how tests reach the case of a setup already in use. The home is created here
    // because some tests write nothing into it.
    [[nodiscard]] std::unique_ptr<ProviderSetup> make(const QString &source = QString()) const
    {
        QDir().mkpath(home());
        ProviderSetup::Places places = ProviderSetup::Places::of(QUrl::fromLocalFile(home()), {}, u"me"_s);
        if (!source.isEmpty())
            places.importSource = QUrl::fromLocalFile(source);
        return std::make_unique<ProviderSetup>(places, defaults, importCommandCatalogue(), clock);
    }

    [[nodiscard]] ImportProviderCommand::Outcome run(
        ProviderSetup &setup, const QString &runtime, const QString &reportPath) const
    {
        // Runs the task to its end before returning, so callers can check files and defaults
        // straight away.
        return runTask(ImportProviderCommand::run(&setup, runtime, reportPath, clock));
    }
};

TEST(ImportProviderCommandTest, TheSetupInUseIsNotImportedAndItsOwnSentenceIsPrinted)
{
    ImportCommandFixture fixture;
    fixture.dir.write(u"home/.claude/settings.json"_s, "{}");
    fixture.dir.write(u"home/.claude/agents/reviewer.md"_s, "review");
    const QString reportPath = fixture.dir.filePath(u"report.json"_s);
    const auto setup = fixture.make();

    const ImportProviderCommand::Outcome outcome = fixture.run(*setup, u"claude"_s, reportPath);

    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.error, importSameSetupLine);
    EXPECT_EQ(outcome.output, QString());
    EXPECT_FALSE(QFileInfo::exists(reportPath));
    EXPECT_EQ(importCommandEntries(fixture.dir.filePath(u"home/.claude"_s)),
        (QStringList { u"agents"_s, u"settings.json"_s }));
    // The decision is stored as state, a bar and the time; the time can be matched exactly because
    // it comes from the test clock.
    EXPECT_EQ(fixture.defaults->string(u"ProviderSetup.claude"_s), u"failed|2026-01-01T12:00:00Z"_s);
}

TEST(ImportProviderCommandTest, AnImportFromElsewhereWritesTheReportAndSaysWhatWasCopied)
{
    ImportCommandFixture fixture;
    fixture.dir.write(u"elsewhere/.claude/agents/reviewer.md"_s, "review");
    fixture.dir.write(u"elsewhere/.claude/projects/p/log.jsonl"_s, "{}");
    const QString reportPath = fixture.dir.filePath(u"out/report.json"_s);
    // The command does not create the report's folder: a path in a missing folder makes it fail,
    // as the last case of the failures test shows.
    QDir().mkpath(fixture.dir.filePath(u"out"_s));
    const auto setup = fixture.make(fixture.dir.filePath(u"elsewhere"_s));

    const ImportProviderCommand::Outcome outcome = fixture.run(*setup, u"claude"_s, reportPath);

    ASSERT_EQ(outcome.status, 0) << outcome.error.toStdString();
    EXPECT_EQ(outcome.error, QString());
    // The one file is reviewer.md, whose text "review" is 6 bytes; the log under projects is
    // counted as left behind instead. The time is 0.00s because the test clock does not move
    // during the run.
    EXPECT_EQ(outcome.output,
        u"imported 1 files, 6 bytes in 0.00s\n"
        u"findings: links=0 outside-paths=0 mac-only=0 secrets=0 left-behind=1 large=0 errors=0\n"
        u"report: "_s
            + reportPath + u'\n');
    const ProviderHome::ImportReport report
        = ProviderHome::ImportReport::decode(fixture.dir.read(u"out/report.json"_s));
    EXPECT_EQ(report.files, 1);
    // The same report must be found in three places: at the path asked for, in the setup's memory
    // and inside the imported folder.
    EXPECT_EQ(setup->lastReport().value(*setup->provider(u"claude"_s)), report);
    EXPECT_EQ(
        ProviderHome::ImportReport::decode(fixture.dir.read(u"home/.claude/.larkwell-import-report.json"_s)), report);
}

TEST(ImportProviderCommandTest, FailuresSayImportFailedOrNameTheUnknownProvider)
{
    const struct
    {
        const char *name;
        QString runtime;
        bool fromElsewhere;
        bool storeRefuses;
        QString reportName;
        int status;
        QString error;
    } cases[] = {
        { "unknown runtime", u"nope"_s, false, false, u"r.json"_s, 2, u"Unknown provider: nope\n"_s },
        { "a runtime id is exact", u"Claude"_s, false, false, u"r.json"_s, 2, u"Unknown provider: Claude\n"_s },
        { "nothing to import", u"codex"_s, false, false, u"r.json"_s, 1, importSameSetupLine },
        // The store kept no sentence for the failure.
        { "no sentence kept", u"codex"_s, false, true, u"r.json"_s, 1, u"Import failed: unknown\n"_s },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        // A fresh fixture for each row keeps one row's stored decision and refusing store away
        // from the next.
        ImportCommandFixture fixture;
        // With changes refused, the failure's sentence cannot be stored, so the same codex import
        // that printed it in the row before now falls back to "unknown".
        fixture.defaults->setRefuseChanges(row.storeRefuses);
        const auto setup = fixture.make();
        const QString reportPath = fixture.dir.filePath(row.reportName);
        const ImportProviderCommand::Outcome outcome = fixture.run(*setup, row.runtime, reportPath);
        EXPECT_EQ(outcome.status, row.status);
        EXPECT_EQ(outcome.error, row.error);
        EXPECT_EQ(outcome.output, QString());
        EXPECT_FALSE(QFileInfo::exists(reportPath));
    }

    // A good import whose report cannot be written still fails, with the setup's sentence,
    // which a good import leaves empty.
    ImportCommandFixture fixture;
    fixture.dir.write(u"elsewhere/.codex/AGENTS.md"_s, "rules");
    const auto setup = fixture.make(fixture.dir.filePath(u"elsewhere"_s));
    // Nothing creates the "missing" folder, so the import itself succeeds and only writing the
    // report fails.
    const QString reportPath = fixture.dir.filePath(u"missing/r.json"_s);
    const ImportProviderCommand::Outcome outcome = fixture.run(*setup, u"codex"_s, reportPath);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.error, u"Import failed: unknown\n"_s);
    EXPECT_FALSE(QFileInfo::exists(reportPath));
}

// The executable itself, in a home and configuration folder of its own.
CommandLineRun importWithTheExecutable(const TempDir &dir, const QStringList &words)
{
    // Starts from the real environment, so the program still finds what it needs to run, then
    // replaces the folders it reads and writes. With the configuration folder moved, its defaults
    // land in config/Larkwell/defaults.json under the temporary folder.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"HOME"_s, dir.filePath(u"home"_s));
    environment.insert(u"XDG_CONFIG_HOME"_s, dir.filePath(u"config"_s));
    environment.insert(u"XDG_DATA_HOME"_s, dir.filePath(u"data"_s));
    return LarkwellRun::run(QStringList { u"--import-provider"_s } + words, environment);
}

TEST(ImportProviderCommandTest, TheExecutableRecordsTheDecisionInItsDefaults)
{
    TempDir dir;
    dir.write(u"home/.claude/agents/reviewer.md"_s, "review");
    QDir().mkpath(dir.filePath(u"config"_s));
    const QString reportPath = dir.filePath(u"report.json"_s);

    // The unknown name has to come first: the check that no defaults file was written would fail
    // after the next run, which creates one.
    const CommandLineRun unknown = importWithTheExecutable(dir, { u"nobody"_s, reportPath });
    EXPECT_EQ(unknown.exit, 2);
    EXPECT_EQ(unknown.err, u"Unknown provider: nobody\n"_s);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"config/Larkwell/defaults.json"_s)));

    const CommandLineRun same = importWithTheExecutable(dir, { u"claude"_s, reportPath });
    EXPECT_EQ(same.exit, 1);
    EXPECT_EQ(same.err, importSameSetupLine);
    EXPECT_EQ(same.out, QString());
    EXPECT_FALSE(QFileInfo::exists(reportPath));
    // Only the original folder is left, so the refused import put no report of its own there.
    EXPECT_EQ(importCommandEntries(dir.filePath(u"home/.claude"_s)), QStringList { u"agents"_s });
    // Only the start of the decision is compared, because the executable runs on the real clock
    // and the time after the bar differs on each run.
    const QJsonObject stored = JsonRead::object(dir.read(u"config/Larkwell/defaults.json"_s));
    EXPECT_TRUE(stored.value(u"ProviderSetup.claude"_s).toString().startsWith(u"failed|"_s));
    EXPECT_EQ(stored.value(u"ProviderSetup.claude.message"_s).toString(),
        u"This setup could not be prepared. Check folder permissions and available storage, then try again."_s);
}

} // namespace
