#ifdef LARKWELL_TEST_WIDGETS
#include "Shell/Teams/Lines/LineRouter.h"

#include <QApplication>
#else
#include <QCoreApplication>
#endif

#include <QDir>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

// Every test program runs under one application object so tests can use the event loop.
// The application's tests build widgets and need a QApplication; they draw offscreen, also
// when ctest's environment (which listing the tests does not get) is missing.
int main(int argc, char **argv)
{
    // With no session bus named, the D-Bus library starts one itself through dbus-launch on
    // whatever display the program has (a helper's Xvfb), and that bus outlives the test. A
    // test that needs a bus brings its own (Support/PrivateBus.h, the keyring wrapper's
    // session); every other test program, and what it starts, finds an address where nothing
    // answers.
    const QTemporaryDir busFolder;
    if (busFolder.isValid() && qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        const QString nowhere = QDir(busFolder.path()).filePath(QStringLiteral("no-bus"));
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + nowhere.toLocal8Bit());
    }
#ifdef LARKWELL_TEST_WIDGETS
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Board lines are routed before the change that asks returns, so a test reads routes
    // straight away; the routing threads are tried by tests that ask for them.
    quenby::LineRouter::setRoutesInPlace(true);
#else
    QCoreApplication app(argc, argv);
#endif
    // The application started by a test installs its command-line tool as it does for a
    // person, into /usr/local/bin when it may write there: a test's copy goes to a folder of
    // the test program's own instead, never into the machine's.
    const QTemporaryDir commandFolder;
    if (commandFolder.isValid() && qEnvironmentVariableIsEmpty("LARKWELL_COMMAND_FOLDERS"))
        qputenv("LARKWELL_COMMAND_FOLDERS", commandFolder.path().toLocal8Bit());
    testing::InitGoogleMock(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // What the tests left queued runs now, while the application is whole: the wake of a
    // sleep whose token a test's teardown stopped lets its coroutine end, and objects left
    // to deleteLater go. Without it they would be left half-way at exit.
    for (int round = 0; round < 8; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The one line by which ctest tells a suite whose every case skipped itself from a suite
    // that passed; gtest's own summary reads the same when every case failed.
    const testing::UnitTest &run = *testing::UnitTest::GetInstance();
    if (result == 0 && run.failed_test_count() == 0 && run.successful_test_count() == 0
        && run.skipped_test_count() > 0)
        std::printf("%s\n", "larkwell-tests: every case skipped");
    return result;
}
