#include "Account/CallbackRelay.h"
#include "Support/ChildSignal.h"
#include "Support/JSONValue.h"
#include "Support/LarkwellRun.h"
#include "Support/RunTask.h"
#include "Support/UntilDone.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

struct ProgramRun
{
    int exit = -1;
    QString out;
    // The shared objects the dynamic loader opened, by file name.
    QStringList loaded;
};

ProgramRun runProgram(const QStringList &arguments)
{
    QProcessEnvironment environment = LarkwellRun::offscreen();
    // The loader names every object it opens on standard error.
    environment.insert(u"LD_DEBUG"_s, u"files"_s);
    const LarkwellRun::Outcome outcome = LarkwellRun::run(arguments, environment);
    ProgramRun run { outcome.exit, outcome.out, {} };
    static const QRegularExpression opened(u"file=(\\S+)"_s);
    for (const QRegularExpressionMatch &match : opened.globalMatch(outcome.err))
        run.loaded.append(QFileInfo(match.captured(1)).fileName());
    return run;
}

bool loadedAny(const QStringList &loaded, const QStringList &prefixes)
{
    for (const QString &name : loaded) {
        for (const QString &prefix : prefixes) {
            if (name.startsWith(prefix))
                return true;
        }
    }
    return false;
}

const QStringList windowLibraries
    = { u"larkwell-desktop"_s, u"larkwell-webengine"_s, u"libQt6Widgets"_s, u"libQt6Gui"_s, u"libQt6WebEngine"_s,
          u"libQt6Quick"_s, u"libQt6Qml"_s, u"libQt6Svg"_s };

TEST(DesktopMainTest, TheCommandLineAndTheCapabilityAnswersNeverMapTheWindow)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    for (const QStringList &arguments : { QStringList { u"--larkwell"_s, work.path(), u"help"_s },
             QStringList { u"--cloud-capability"_s }, QStringList { u"--help"_s } }) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const ProgramRun run = runProgram(arguments);
        EXPECT_EQ(run.exit, 0);
        EXPECT_FALSE(run.out.isEmpty());
        // The loader did report what it opened (Qt Core at least), so its silence on the
        // window's libraries means something.
        EXPECT_TRUE(loadedAny(run.loaded, { u"libQt6Core"_s })) << run.loaded.join(u' ').toStdString();
        EXPECT_FALSE(loadedAny(run.loaded, windowLibraries)) << run.loaded.join(u' ').toStdString();
    }
}

TEST(DesktopMainTest, AModeThatDrawsOpensTheWindowsModuleAndDraws)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString picture = work.filePath(u"menu.png"_s);
    const ProgramRun run = runProgram({ u"--render-account-menu"_s, u"signed-out"_s, picture });
    EXPECT_EQ(run.exit, 0);
    EXPECT_TRUE(loadedAny(run.loaded, { u"larkwell-desktop"_s, u"libQt6Widgets"_s }));
    // Drawing opens no web engine.
    EXPECT_FALSE(loadedAny(run.loaded, { u"larkwell-webengine"_s, u"libQt6WebEngine"_s }));
    EXPECT_GT(QFileInfo(picture).size(), 0);
}

// A home and a private runtime folder of a test's own, and the environment that points the
// program at them with no display, session bus or desktop folders of the person's.
struct PrivateHome
{
    QTemporaryDir world;
    QDir folders { world.path() };

    [[nodiscard]] bool made()
    {
        return world.isValid() && folders.mkdir(u"home"_s) && folders.mkdir(u"runtime"_s)
            && ::chmod(QFile::encodeName(folders.filePath(u"runtime"_s)).constData(), 0700) == 0;
    }

    [[nodiscard]] QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString &name : { u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"DBUS_SESSION_BUS_ADDRESS"_s,
                 u"XDG_CONFIG_HOME"_s, u"XDG_DATA_HOME"_s, u"XDG_STATE_HOME"_s, u"XDG_CACHE_HOME"_s })
            environment.remove(name);
        environment.insert(u"HOME"_s, folders.filePath(u"home"_s));
        environment.insert(u"XDG_RUNTIME_DIR"_s, folders.filePath(u"runtime"_s));
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        return environment;
    }
};

// A logout, a `kill` or Ctrl+C in the terminal that started it: the application quits as its
// own Quit does, leaving no sign-in socket behind for the next start to trip over.
TEST(DesktopMainTest, AnEndingSignalQuitsTheApplicationTidily)
{
    for (const int number : { SIGTERM, SIGHUP, SIGINT }) {
        SCOPED_TRACE(number);
        PrivateHome home;
        ASSERT_TRUE(home.made());
        const QDir &folders = home.folders;

        QProcess application;
        application.setProcessEnvironment(home.environment());
        application.setStandardInputFile(QProcess::nullDevice());
        application.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        application.start(toolBinary(), {});
        ASSERT_TRUE(application.waitForStarted(quenby::test::untilDoneMs));

        // Up once it takes sign-in callbacks.
        const QString socket = folders.filePath(u"runtime/larkwell-signin"_s);
        // However long the start takes; an application that ends first ends the wait too.
        spinFor([&] { return QFileInfo(socket).exists() || application.state() != QProcess::Running; });
        ASSERT_TRUE(QFileInfo(socket).exists()) << "the application never took sign-in callbacks";

        const test::ChildSignal sent = test::ChildSignal::send(application, number);
        ASSERT_TRUE(sent) << sent.sentence.toStdString();
        ASSERT_TRUE(application.waitForFinished(untilDoneMs));
        EXPECT_EQ(application.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(application.exitCode(), 0);
        EXPECT_FALSE(QFileInfo(socket).exists());
    }
}

// Another copy already running, as a second launch finds it: it takes sign-in callbacks and
// counts the times it is asked to come forward, answering from the test's thread.
class DesktopMainBesideARunningCopyTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.made());
        ASSERT_TRUE(running.listen());
        QObject::connect(&running, &CallbackRelay::showRequested, &running, [this] { ++askedToShow; });
    }

    // A run of the executable to its end, the running copy answering meanwhile.
    LarkwellRun::Outcome run(const QStringList &arguments)
    {
        LarkwellRun check(arguments, home.environment());
        spinFor([&check] { return check.ended(); });
        return check.outcome();
    }

    PrivateHome home;
    CallbackRelay running { home.folders.filePath(u"runtime/larkwell-signin"_s) };
    int askedToShow = 0;
    const QString report = home.folders.filePath(u"window.json"_s);
};

// A self-check started beside the running copy runs on its own and says how its own run went.
TEST_F(DesktopMainBesideARunningCopyTest, TheWindowCheckRunsItselfAndNeverHandsOff)
{
    const LarkwellRun::Outcome outcome = run({ u"--check-window"_s, report });
    ASSERT_TRUE(outcome.exited) << outcome.story();

    EXPECT_EQ(askedToShow, 0);
    // It checked: the report is there, and the status is its verdict.
    QFile written(report);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << outcome.story();
    const std::optional<JSONValue> passed = JSONValue::fromJSON(written.readAll()).member(u"passed"_s);
    ASSERT_TRUE(passed && passed->boolean().has_value()) << outcome.story();
    EXPECT_EQ(outcome.exit, *passed->boolean() ? 0 : 1) << outcome.story();
    // A failed check says on standard error which of its facts failed (the test's display has
    // no tray, so at least the one after the close); a passed one says nothing of a failure.
    written.seek(0);
    const JSONValue facts = JSONValue::fromJSON(written.readAll());
    EXPECT_EQ(outcome.err.contains(u"The window check failed: "_s), !*passed->boolean()) << outcome.story();
    for (const QString &key :
        { u"dock_enabled_with_settings"_s, u"embedded_settings"_s, u"menu_bar_only_after_close"_s }) {
        const bool held = facts.member(key).value_or(JSONValue(false)).boolean().value_or(false);
        EXPECT_EQ(outcome.err.contains(key + u" ("_s), !held) << key.toStdString() << "\n" << outcome.story();
    }
}

// The window check's flag in any other form than its own checks nothing: beside a running copy
// it neither hands off nor ends with 0, but says how the check is given and ends with 2.
TEST_F(DesktopMainBesideARunningCopyTest, TheWindowCheckInAnotherFormIsAUsageError)
{
    const QList<QStringList> forms {
        { u"--check-window"_s },
        { u"--check-window"_s, report, u"x"_s },
        { u"--settings"_s, u"--check-window"_s, report },
    };
    for (const QStringList &form : forms) {
        SCOPED_TRACE(form.join(u' ').toStdString());
        const LarkwellRun::Outcome outcome = run(form);
        ASSERT_TRUE(outcome.exited) << outcome.story();
        EXPECT_EQ(outcome.exit, 2) << outcome.story();
        EXPECT_TRUE(outcome.err.startsWith(u"--check-window is used as: larkwell --check-window FILE."_s))
            << outcome.story();
        EXPECT_FALSE(QFileInfo::exists(report));
    }
    EXPECT_EQ(askedToShow, 0);
}

} // namespace
} // namespace quenby::test
