// The interaction check on a real desktop: a private X server with a window manager and a
// private session bus whose launcher starts the accessibility bus; the check and its fixture
// are the program itself, as a person would run it.
#include "Dictation/Renders/InteractionCheck.h"

#include "Dictation/Insertion/InsertionOutcome.h"

#include "Support/CommandLineWorld.h"
#include "Support/PrivateBus.h"
#include "Support/TempDir.h"
#include "Support/XvfbProgram.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

QJsonObject readInteractionReport(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

QStringList exchangeFolders(const QString &folder)
{
    return QDir(folder).entryList({ u"interaction-*"_s }, QDir::Dirs | QDir::NoDotAndDotDot);
}

class InteractionCheckTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!test::XvfbProgram::available())
            GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps lists it)";
        for (const QString &tool : { u"openbox"_s, u"dbus-daemon"_s })
            if (QStandardPaths::findExecutable(tool).isEmpty())
                GTEST_SKIP() << tool.toStdString() << " is not installed (scripts/install-deps lists it)";
        ASSERT_TRUE(m_runtime.isValid());
        ASSERT_NO_FATAL_FAILURE(m_x.startServer());
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert(u"DISPLAY"_s, m_x.display());
        m_environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        m_environment.insert(u"XDG_RUNTIME_DIR"_s, m_runtime.path());
        m_environment.remove(u"DBUS_SESSION_BUS_ADDRESS"_s);
        ASSERT_TRUE(m_bus.start(m_environment)) << "the session bus did not start: " << m_bus.errors().toStdString();
        m_environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, m_bus.address());
        // The fixture's field is read over the accessibility bus, as any application's is.
        m_environment.insert(u"QT_LINUX_ACCESSIBILITY_ALWAYS_ON"_s, u"1"_s);
        m_windowManager.setProcessEnvironment(m_environment);
        m_windowManager.start(u"openbox"_s, {});
        ASSERT_TRUE(m_windowManager.waitForStarted());
    }

    void TearDown() override
    {
        if (m_windowManager.state() != QProcess::NotRunning) {
            m_windowManager.terminate();
            if (!m_windowManager.waitForFinished(3000))
                m_windowManager.kill();
            m_windowManager.waitForFinished(3000);
        }
        m_bus.stop();
    }

    int check(const QString &report, const QProcessEnvironment &environment)
    {
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(test::toolBinary(), { u"--check-interaction"_s, report });
        EXPECT_TRUE(program.waitForFinished(60000));
        m_errors = program.readAllStandardError();
        return program.exitCode();
    }

    test::TempDir m_runtime;
    test::XvfbProgram m_x;
    test::PrivateBus m_bus;
    QProcess m_windowManager;
    QProcessEnvironment m_environment;
    QByteArray m_errors;
};

TEST_F(InteractionCheckTest, PastesAndCountsBothShortcutsAgainstTheFixture)
{
    test::TempDir folder;
    const QString report = folder.filePath(u"report.json"_s);
    const int status = check(report, m_environment);
    const QJsonObject written = readInteractionReport(report);
    ASSERT_EQ(status, 0) << QJsonDocument(written).toJson().toStdString() << m_errors.toStdString();
    EXPECT_EQ(written.keys(),
        (QStringList { u"lone_key"_s, u"middle_presses"_s, u"middle_releases"_s, u"mouse_events_leaked"_s, u"passed"_s,
            u"paste_message"_s, u"paste_received"_s }));
    EXPECT_EQ(written.value(u"lone_key"_s).toObject(),
        (QJsonObject { { u"cancels"_s, 1 }, { u"presses"_s, 2 }, { u"releases"_s, 1 } }));
    EXPECT_EQ(written.value(u"middle_presses"_s).toInt(), 1);
    EXPECT_EQ(written.value(u"middle_releases"_s).toInt(), 1);
    EXPECT_EQ(written.value(u"mouse_events_leaked"_s).toInt(-1), 0);
    EXPECT_TRUE(written.value(u"paste_received"_s).toBool());
    EXPECT_TRUE(written.value(u"passed"_s).toBool());
    // The paste was sent to the other application. Whether the field's read-back confirmed it
    // in time depends on how soon the fixture publishes its field on the accessibility bus,
    // which a busy machine delays past the insertion's bounds; the check's verdict does not
    // rest on it, and the confirmed read-back is the real-desktop insertion test's, which waits
    // for the field to be published first.
    const QString pasteMessage = written.value(u"paste_message"_s).toString();
    EXPECT_TRUE(pasteMessage == InsertionOutcomeWords::sentence(InsertionOutcome::pastedIntoApp)
        || pasteMessage == InsertionOutcomeWords::sentence(InsertionOutcome::pasteSentUnconfirmed))
        << pasteMessage.toStdString();
    // The exchange folder stays beside the report, with the fixture's two whole files.
    const QStringList exchanges = exchangeFolders(folder.path());
    ASSERT_EQ(exchanges.size(), 1);
    const QDir exchange(folder.filePath(exchanges.first()));
    for (const QString &name : { u"ready.json"_s, u"received.json"_s }) {
        SCOPED_TRACE(name.toStdString());
        QFile file(exchange.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(QJsonDocument::fromJson(file.readAll()).isObject());
    }
}

TEST_F(InteractionCheckTest, OffTheDesktopsPlatformNothingIsPostedOrLaunched)
{
    test::TempDir folder;
    const QString report = folder.filePath(u"report.json"_s);
    QProcessEnvironment offscreen = m_environment;
    offscreen.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    EXPECT_EQ(check(report, offscreen), 1);
    EXPECT_EQ(readInteractionReport(report),
        (QJsonObject { { u"error"_s, u"Accessibility is not approved for this build"_s }, { u"passed"_s, false } }));
    EXPECT_EQ(exchangeFolders(folder.path()), QStringList());
    // Nothing but the report was written beside it.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList { u"report.json"_s });
}

} // namespace

TEST_F(InteractionCheckTest, WithoutAWindowManagerTheFixtureNeverComesToTheFrontAndIsEnded)
{
    // Nothing names an active window, so the focus never reaches the fixture.
    m_windowManager.terminate();
    ASSERT_TRUE(m_windowManager.waitForFinished(test::untilDoneMs)) << "the window manager did not end when asked";
    test::TempDir folder;
    const QString report = folder.filePath(u"report.json"_s);
    EXPECT_EQ(check(report, m_environment), 1);
    EXPECT_EQ(readInteractionReport(report),
        (QJsonObject { { u"error"_s, u"Test window did not receive focus"_s }, { u"passed"_s, false } }));
    const QStringList exchanges = exchangeFolders(folder.path());
    ASSERT_EQ(exchanges.size(), 1);
    const QDir exchange(folder.filePath(exchanges.first()));
    // The fixture wrote where it stands, was asked to end before any finish, and so never
    // reported what it received.
    EXPECT_TRUE(exchange.exists(u"ready.json"_s));
    EXPECT_FALSE(exchange.exists(u"finish"_s));
    EXPECT_FALSE(exchange.exists(u"received.json"_s));
}
