/*
 * Runs the dictation availability check in process and as the program itself, and pins the shape
 * of its report: 18 named checks, their count and one verdict. The first-launch record decides the
 * outcome. An accepted record makes the listed checks true; a declined or absent one turns the
 * checks that need a binding false, and the verdict with them. In process the record is handed
 * over in a memory store, while the program finds it in a defaults file under a private config
 * folder. Where the temporary folder is listed after a run, an unexpected leftover fails the test.
 */
#include "Dictation/Renders/DictationAvailabilityCheck.h"

#include "Lifecycle/FirstLaunch.h"
#include "Support/LarkwellRun.h"
#include "Support/MemoryDefaultsStore.h"
#include "Support/RunTask.h"
#include "Support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// The outcome goes in through FirstLaunch::record, so the tests need not know which keys or values
// stand for it.
std::shared_ptr<MemoryDefaultsStore> recordSaying(OnboardingOutcome outcome)
{
    auto store = std::make_shared<MemoryDefaultsStore>();
    FirstLaunch::record(outcome, *store);
    return store;
}

// Hidden entries count too, so a dot file left behind is seen. Sockets and broken links are not
// listed, because QDir::System is not asked for.
QStringList leftovers(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

TEST(DictationAvailabilityCheckTest, EveryRuleHoldsWhereTheFirstLaunchPermitsTheShortcut)
{
    test::TempDir scratch;
    const JSONValue::Object report = test::runTask(DictationAvailabilityCheck::run(
        { .standard = recordSaying(OnboardingOutcome::accepted), .scratch = scratch.path() }));
    const JSONValue::Object checks = report.value(u"checks"_s).object().value_or(JSONValue::Object());
    // The loop below visits only the names in caseNames(), so the size is what catches an extra
    // check in the report or a shortened list of names. If "checks" is not an object, value_or
    // leaves an empty one and this line fails.
    EXPECT_EQ(checks.keys().size(), 18);
    for (const QString &name : DictationAvailabilityCheck::caseNames()) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(checks.value(name), JSONValue(true));
    }
    EXPECT_EQ(report.value(u"count"_s), JSONValue(18));
    EXPECT_EQ(report.value(u"passed"_s), JSONValue(true));
    // The report is these three and nothing else.
    EXPECT_EQ(report.keys(), (QStringList { u"checks"_s, u"count"_s, u"passed"_s }));
    // The private store is gone with the pass.
    EXPECT_EQ(leftovers(scratch.path()), QStringList());
}

TEST(DictationAvailabilityCheckTest, ARecordThatForbidsTheShortcutFailsTheRowsThatExpectABinding)
{
    struct Case
    {
        const char *name;
        std::shared_ptr<MemoryDefaultsStore> standard;
    };
    const QList<Case> cases {
        { "declined", recordSaying(OnboardingOutcome::declined) },
        { "no record at all", std::make_shared<MemoryDefaultsStore>() },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so what one run leaves cannot be blamed on the next.
        test::TempDir scratch;
        const JSONValue::Object report
            = test::runTask(DictationAvailabilityCheck::run({ .standard = c.standard, .scratch = scratch.path() }));
        const JSONValue::Object checks = report.value(u"checks"_s).object().value_or(JSONValue::Object());
        EXPECT_EQ(checks.value(u"enable_registers_without_recording"_s), JSONValue(false));
        EXPECT_EQ(checks.value(u"reenable_uses_updated_shortcut"_s), JSONValue(false));
        // The rules that need no binding still hold.
        EXPECT_EQ(checks.value(u"enabled_by_default"_s), JSONValue(true));
        EXPECT_EQ(checks.value(u"shutdown_does_not_wait_for_audio_hardware"_s), JSONValue(true));
        EXPECT_EQ(report.value(u"count"_s), JSONValue(18));
        EXPECT_EQ(report.value(u"passed"_s), JSONValue(false));
        EXPECT_EQ(report.keys(), (QStringList { u"checks"_s, u"count"_s, u"passed"_s }));
        EXPECT_EQ(leftovers(scratch.path()), QStringList());
    }
}

// The executable: its exit status follows "passed", and a report it cannot write is said on
// standard error.
TEST(DictationAvailabilityCheckTest, TheProgramExitsByTheVerdictAndSaysAnUnwritableReport)
{
    struct Case
    {
        const char *name;
        // Without a value the defaults file is not written at all, which differs from a file that
        // says declined.
        std::optional<OnboardingOutcome> record;
        bool unwritable;
        int status;
    };
    const QList<Case> cases {
        { "permitting record", OnboardingOutcome::accepted, false, 0 },
        { "forbidding record", OnboardingOutcome::declined, false, 1 },
        { "unwritable report", OnboardingOutcome::accepted, true, 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir home;
        const QString config = home.filePath(u"config"_s);
        if (c.record) {
            // QFile does not create folders, so the path has to exist before the open.
            QDir().mkpath(config + u"/Larkwell"_s);
            QFile file(config + u"/Larkwell/defaults.json"_s);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // The record is made in memory and copied key by key into JSON, so the file holds the
            // same entries that FirstLaunch::record produces.
            MemoryDefaultsStore store;
            FirstLaunch::record(*c.record, store);
            QJsonObject object;
            for (const QString &key : store.keys())
                object.insert(key, store.value(key)->toQJsonValue());
            // The file is flushed and closed when this block ends, before the program starts. If
            // it stayed open longer, the program could read an empty or partial record.
            file.write(QJsonDocument(object).toJson());
        }
        // The parent folders of the unwritable path are not created, so writing fails even for a
        // user whom file permissions would not stop.
        const QString report
            = c.unwritable ? home.filePath(u"missing/folder/report.json"_s) : home.filePath(u"report.json"_s);
        QProcessEnvironment environment = test::LarkwellRun::offscreen();
        environment.insert(u"XDG_CONFIG_HOME"_s, config);
        // Temporary files of the program land in the folder listed below, so a private store left
        // behind would show up there.
        environment.insert(u"TMPDIR"_s, home.path());
        QDir().mkpath(home.filePath(u"runtime"_s));
        // Owner-only access is what the XDG specification demands of a runtime folder, and Qt
        // warns about other permissions.
        QFile::setPermissions(home.filePath(u"runtime"_s), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert(u"XDG_RUNTIME_DIR"_s, home.filePath(u"runtime"_s));
        const test::LarkwellRun::Outcome run
            = test::LarkwellRun::run({ u"--check-dictation-availability"_s, report }, environment);
        EXPECT_EQ(run.exit, c.status) << run.story();
        // A forbidding record also exits with 1, so the message is what tells this failure apart.
        // There is no report to read afterwards.
        if (c.unwritable) {
            EXPECT_TRUE(run.err.startsWith(u"Dictation availability check failed: "_s)) << run.story();
            continue;
        }
        QFile written(report);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QJsonObject object = QJsonDocument::fromJson(written.readAll()).object();
        EXPECT_EQ(object.value(u"count"_s).toInt(), 18);
        EXPECT_EQ(object.value(u"passed"_s).toBool(), c.status == 0);
        // Only the record and the report: the private store went.
        QStringList left = leftovers(home.path());
        // These three entries belong to the test. removeAll does nothing for an absent name, so
        // the list need not contain them.
        left.removeAll(u"config"_s);
        left.removeAll(u"runtime"_s);
        left.removeAll(u"report.json"_s);
        EXPECT_EQ(left, QStringList());
    }
}

// A computer that has never shown the first-run sheet: the rows that need a binding fail,
// and the written report holds only the verdict, the cases and their count.
TEST(DictationAvailabilityCheckTest, OnAFreshHomeTheReportIsTheVerdictTheCasesAndTheirCount)
{
    test::TempDir home;
    // The config folder exists but stays empty: no record is the state under test.
    QDir().mkpath(home.filePath(u"config"_s));
    QDir().mkpath(home.filePath(u"runtime"_s));
    QFile::setPermissions(home.filePath(u"runtime"_s), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environment = test::LarkwellRun::offscreen();
    environment.insert(u"HOME"_s, home.path());
    environment.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u"config"_s));
    environment.insert(u"XDG_RUNTIME_DIR"_s, home.filePath(u"runtime"_s));
    environment.insert(u"TMPDIR"_s, home.path());
    const QString report = home.filePath(u"report.json"_s);
    const test::LarkwellRun::Outcome run
        = test::LarkwellRun::run({ u"--check-dictation-availability"_s, report }, environment);
    EXPECT_EQ(run.exit, 1) << run.story();

    QFile written(report);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << run.story();
    const QJsonObject object = QJsonDocument::fromJson(written.readAll()).object();
    // QJsonObject returns its keys sorted, so this list has to be in alphabetical order.
    EXPECT_EQ(object.keys(), (QStringList { u"checks"_s, u"count"_s, u"passed"_s }));
    EXPECT_EQ(object.value(u"passed"_s), QJsonValue(false));
    EXPECT_EQ(object.value(u"count"_s), QJsonValue(18));
    const QJsonObject checks = object.value(u"checks"_s).toObject();
    ASSERT_EQ(checks.size(), 18);
    for (const QString &name : DictationAvailabilityCheck::caseNames()) {
        SCOPED_TRACE(name.toStdString());
        // Only the type is checked here, since some checks are false on a fresh home. A missing
        // name gives an undefined value, which is not a bool and fails.
        EXPECT_TRUE(checks.value(name).isBool());
    }
    EXPECT_EQ(checks.value(u"enable_registers_without_recording"_s), QJsonValue(false));
}

} // namespace
