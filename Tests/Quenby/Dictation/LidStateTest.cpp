/*
 * Checks how LidState::read decides whether the lid is closed, from logind on a D-Bus address and
 * from ACPI state files under a directory. The first test points it at an address with no bus, so
 * the files alone decide. The fixture then starts a private bus and a mock logind on it, in that
 * order, and waits until the mock owns its name before a test body reads. Both ways use temporary
 * directories, so the machine's own lid has no part in the result.
 */
#include "Dictation/LidState.h"

#include "Support/PrivateBus.h"
#include "Support/RunTask.h"
#include "Support/TempDir.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quenby {
namespace {

// An address where no bus listens, so logind reads as absent and the ACPI files decide.
QString noLidBus(const test::TempDir &dir)
{
    // The path lies inside the test's own temporary directory and no socket is made there, so
    // connecting fails whatever runs on the machine.
    return u"unix:path="_s + dir.filePath(u"no-bus"_s);
}

TEST(LidStateTest, WithoutLogindTheAcpiButtonsDecide)
{
    struct Case
    {
        const char *what;
        QList<QPair<QString, QByteArray>> lids;
        bool closed;
    };
    // One closed lid is enough, wherever it stands in the list: LID0 open with LID1 closed reads
    // closed. No lid at all and a state file without a word in it both read as not closed.
    const QList<Case> cases {
        { "no lid button (a desktop)", {}, false },
        { "one open lid", { { u"LID0"_s, "state:      open\n"_ba } }, false },
        { "one closed lid", { { u"LID0"_s, "state:      closed\n"_ba } }, true },
        { "a closed lid beside an open one",
            { { u"LID0"_s, "state:      open\n"_ba }, { u"LID1"_s, "state:      closed\n"_ba } }, true },
        { "an empty state file", { { u"LID"_s, QByteArray() } }, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        // With an empty list nothing is written, so the desktop case hands over the path of a lid
        // directory this test never filled.
        for (const auto &[lid, state] : c.lids)
            dir.write(u"lid/"_s + lid + u"/state"_s, state);
        EXPECT_EQ(LidState::read({ noLidBus(dir), dir.filePath(u"lid"_s), 250 }), c.closed);
    }
}

// logind on a private bus: python-dbusmock's logind, which knows no LidClosed until the test
// adds it, as an older logind would.
class LogindLid : public testing::Test
{
protected:
    // A skip or a failed assertion here keeps the test body from running, but TearDown still runs,
    // so it has to cope with a mock that was never started.
    void SetUp() override
    {
        python = QFileInfo::exists(u"/usr/bin/python3"_s) ? u"/usr/bin/python3"_s : u"python3"_s;
        QProcess probe;
        probe.start(python, { u"-c"_s, u"import dbusmock"_s });
        if (!probe.waitForFinished(quenby::test::untilDoneMs) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
            GTEST_SKIP() << "python3-dbusmock is not installed";
        if (!test::PrivateBus::available())
            GTEST_SKIP() << "dbus-daemon is not installed";
        ASSERT_TRUE(bus.start()) << bus.errors().toStdString();
        const QString address = bus.address();

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The private bus stands for the system bus that logind lives on.
        environment.insert(u"DBUS_SYSTEM_BUS_ADDRESS"_s, address);
        mock.setProcessEnvironment(environment);
        mock.start(python, { u"-m"_s, u"dbusmock"_s, u"--system"_s, u"--template"_s, u"logind"_s });
        ASSERT_TRUE(mock.waitForStarted(quenby::test::untilDoneMs));
        // Registers the connection under connectionName in Qt's process-wide table. Later uses
        // look it up by that name, so the temporary returned here need not be kept.
        ASSERT_TRUE(QDBusConnection::connectToBus(address, connectionName).isConnected());
        // The checks ask the bus directly: the tick wakes the event loop to ask again.
        QTimer tick;
        tick.start(20);
        // A started process has not yet claimed its bus name. Without this wait the first read
        // could find no logind and fall back to the files.
        ASSERT_TRUE(test::spinFor([this] {
            return QDBusConnection(connectionName)
                .interface()
                ->isServiceRegistered(u"org.freedesktop.login1"_s)
                .value();
        }));
    }

    void TearDown() override
    {
        QDBusConnection::disconnectFromBus(connectionName);
        if (mock.state() != QProcess::NotRunning) {
            mock.kill();
            mock.waitForFinished();
        }
    }

    // Adds or changes logind's LidClosed on the mock.
    void setLidClosed(bool closed, bool first)
    {
        // AddProperty creates the property and Set changes an existing one, so first must be true
        // for the first call in a test and false after it. Both take interface, name and value,
        // which lets one argument list serve them.
        QDBusMessage call = first ? QDBusMessage::createMethodCall(u"org.freedesktop.login1"_s,
                                u"/org/freedesktop/login1"_s, u"org.freedesktop.DBus.Mock"_s, u"AddProperty"_s)
                                  : QDBusMessage::createMethodCall(u"org.freedesktop.login1"_s,
                                      u"/org/freedesktop/login1"_s, u"org.freedesktop.DBus.Properties"_s, u"Set"_s);
        // The value travels as a D-Bus variant, which is what QDBusVariant gives; a bare bool
        // would be sent as a plain boolean and not fit the signature.
        call << u"org.freedesktop.login1.Manager"_s << u"LidClosed"_s << QVariant::fromValue(QDBusVariant(closed));
        const QDBusMessage reply = QDBusConnection(connectionName).call(call);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }

    const QString connectionName = u"larkwell-test-logind"_s;
    QString python;
    test::PrivateBus bus;
    QProcess mock;
};

// The file and logind disagree whenever logind has an answer, so the result shows which one was
// used: file closed with logind false reads open, then file open with logind true reads closed.
TEST_F(LogindLid, LogindsAnswerComesBeforeTheAcpiFiles)
{
    test::TempDir dir;
    dir.write(u"lid/LID0/state"_s, "state:      closed\n");
    const LidState::Places places { bus.address(), dir.filePath(u"lid"_s), 2000 };

    // Without LidClosed logind answers with an error, and the closed ACPI lid counts.
    EXPECT_TRUE(LidState::read(places));

    ASSERT_NO_FATAL_FAILURE(setLidClosed(false, true));
    EXPECT_FALSE(LidState::read(places));

    ASSERT_NO_FATAL_FAILURE(setLidClosed(true, false));
    dir.write(u"lid/LID0/state"_s, "state:      open\n");
    EXPECT_TRUE(LidState::read(places));
}

} // namespace
} // namespace quenby
