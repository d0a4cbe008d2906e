/*
 * Drives AppLog through Qt's own logging calls and checks what reaches memory, the log file, crash
 * reports and the handler that was there before. The fixture installs a catching handler first,
 * then each test that logs installs AppLog over it in a temporary folder with a hand-moved clock.
 * Message handlers are process-wide, so the teardown order matters as much as the setup order.
 */
#include "Feedback/AppLog.h"

#include "Feedback/FeedbackDiagnostics.h"
#include "Support/ScopedEnvironment.h"
#include "Support/TempDir.h"
#include "Support/TestClock.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace quenby {
namespace {

Q_LOGGING_CATEGORY(lcAppLogTest, "applog-test")

using test::TempDir;
using test::TestClock;

// A message handler is a plain function pointer and cannot capture the fixture, so the caught
// lines live in a function static. They outlast each test, which is why SetUp() clears them.
QStringList &handedOn()
{
    static QStringList lines;
    return lines;
}

void catchHandedOn(QtMsgType, const QMessageLogContext &, const QString &message)
{
    handedOn().append(message);
}

// Keeps the permission bits and drops the file type, so a directory with st_mode 040700 gives
// 0700. A failed stat gives 0, which matches none of the modes expected here.
uint modeOf(const QString &path)
{
    struct stat status
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? (status.st_mode & 07777) : 0;
}

class AppLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        handedOn().clear();
        m_before = qInstallMessageHandler(catchHandedOn);
    }

    // AppLog comes out first, so the handler from before the test is the last one installed,
    // whatever uninstall() puts back.
    void TearDown() override
    {
        AppLog::uninstall();
        qInstallMessageHandler(m_before);
    }

    // The defaults keep rotation and ring overflow out of reach of tests that write a few lines.
    // Calling it twice in one test stands for two runs over the same folder.
    AppLog &install(qint64 rotateBytes = 1024 * 1024, qsizetype ringLines = 300)
    {
        return AppLog::install({ folder(), clock, rotateBytes, ringLines });
    }

    QString folder() const { return root.filePath(u"state/Larkwell"_s); }
    // Reads the clock at the moment of the call, so take it before the clock moves past the logged
    // line.
    QString stamp() const { return clock->now().toUTC().toString(Qt::ISODate); }

    TempDir root;
    std::shared_ptr<TestClock> clock = std::make_shared<TestClock>();

private:
    QtMessageHandler m_before = nullptr;
};

TEST_F(AppLogTest, WarningsAndAboveAreKeptAsDatedLinesAndEveryMessageIsHandedOn)
{
    AppLog &log = install();
    qCDebug(lcAppLogTest) << "debug";
    qCInfo(lcAppLogTest) << "info";
    qCWarning(lcAppLogTest).noquote() << "the daemon did not answer";
    // The line break is stored as a backslash and an n, so one message stays one line of the file.
    qCCritical(lcAppLogTest).noquote() << "two\nlines";
    qWarning("plain");

    const QString at = stamp();
    const QStringList expected { at + u" [applog-test] the daemon did not answer"_s,
        at + u" [applog-test] two\\nlines"_s, at + u" [default] plain"_s };
    EXPECT_EQ(log.recent(), expected);
    EXPECT_EQ(log.errors(), expected);
    EXPECT_EQ(QString::fromUtf8(root.read(u"state/Larkwell/larkwell.log"_s)), expected.join(u'\n') + u'\n');
    EXPECT_TRUE(handedOn().contains(u"the daemon did not answer"_s));
    EXPECT_TRUE(handedOn().contains(u"plain"_s));
}

TEST_F(AppLogTest, TheFolderIsPrivateAndTheFileTheOwnersAlone)
{
    install();
    qCWarning(lcAppLogTest) << "x";
    EXPECT_EQ(modeOf(folder()), 0700u);
    EXPECT_EQ(modeOf(folder() + u"/larkwell.log"_s), 0600u);
}

TEST_F(AppLogTest, TheFileRotatesAndErrorsReadBothFilesOfTheLastDay)
{
    // Lines of 42 bytes: four fit under the cap, the fifth starts a new file.
    AppLog &log = install(200);
    qCWarning(lcAppLogTest) << "from a day ago";
    clock->advance(24h + 1s);
    QStringList written;
    for (int n = 0; n < 8; ++n) {
        clock->advance(1min);
        qCWarning(lcAppLogTest).noquote() << u"line %1"_s.arg(n);
        written.append(stamp() + u" [applog-test] line "_s + QString::number(n));
    }
    EXPECT_LE(QFileInfo(folder() + u"/larkwell.log"_s).size(), 200);
    EXPECT_EQ(QString::fromUtf8(root.read(u"state/Larkwell/larkwell.log.1"_s)), written.mid(3, 4).join(u'\n') + u'\n');
    // 24 hours back from here reaches lines 5 and 6 of the rotated file and line 7.
    clock->advance(24h - 150s);
    EXPECT_EQ(log.errors(), written.mid(5));
}

TEST_F(AppLogTest, EarlierRunsCountAndTheRingHoldsOnlyThisRun)
{
    install();
    qCWarning(lcAppLogTest) << "earlier run";
    AppLog &log = install(1024 * 1024, 2);
    qCWarning(lcAppLogTest) << "a";
    qCWarning(lcAppLogTest) << "b";
    qCWarning(lcAppLogTest) << "c";
    EXPECT_EQ(log.recent().size(), 2);
    EXPECT_TRUE(log.recent().last().endsWith(u"] c"_s));
    // The ring of two has already lost "a", so four entries can only come from the file, which the
    // second install() kept.
    const QStringList errors = log.errors();
    ASSERT_EQ(errors.size(), 4);
    EXPECT_TRUE(errors.first().endsWith(u"] earlier run"_s));
}

TEST_F(AppLogTest, WithoutAWritableFolderErrorsComeFromMemory)
{
    // A plain file at the folder's path stops the directory from being created, so nothing can be
    // logged to disk.
    root.write(u"state/Larkwell"_s, "a file where the folder should be");
    AppLog &log = install();
    qCWarning(lcAppLogTest) << "kept in memory";
    ASSERT_EQ(log.errors().size(), 1);
    EXPECT_TRUE(log.errors().first().endsWith(u"] kept in memory"_s));
    // The one-day window applies to lines held in memory too.
    clock->advance(25h);
    EXPECT_TRUE(log.errors().isEmpty());
}

TEST_F(AppLogTest, AFatalMessageLeavesACrashReportTheDiagnosticsFind)
{
    AppLog &log = install();
    qCWarning(lcAppLogTest) << "before";
    // Calls record() directly because a real qFatal() would end the test process.
    log.record(QtFatalMsg, "launch", u"cannot go on"_s);
    const QList<FeedbackDiagnostics::Crash> crashes
        = FeedbackDiagnostics::crashesIn({ log.crashFolder() }, clock->now());
    ASSERT_EQ(crashes.size(), 1);
    EXPECT_EQ(crashes[0].name, u"Larkwell-2026-01-01-120000.ips"_s);
    EXPECT_TRUE(crashes[0].text.contains(u"[launch] cannot go on"_s));
    EXPECT_TRUE(crashes[0].text.contains(u"] before"_s));
    EXPECT_EQ(modeOf(log.crashFolder()), 0700u);
}

TEST_F(AppLogTest, TheFolderFollowsTheStateHome)
{
    test::ScopedEnvironment environment;
    environment.set("XDG_STATE_HOME", "/tmp/state-home");
    EXPECT_EQ(AppLog::defaultFolder(), u"/tmp/state-home/Larkwell"_s);
    // A relative XDG_STATE_HOME is treated like an unset one and falls back to the home directory.
    environment.set("XDG_STATE_HOME", "relative/state");
    EXPECT_EQ(AppLog::defaultFolder(), QDir::homePath() + u"/.local/state/Larkwell"_s);
    environment.unset("XDG_STATE_HOME");
    EXPECT_EQ(AppLog::defaultFolder(), QDir::homePath() + u"/.local/state/Larkwell"_s);
}

} // namespace
} // namespace quenby
