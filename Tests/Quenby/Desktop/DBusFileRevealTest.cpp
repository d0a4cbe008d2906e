#include "Desktop/DBusFileReveal.h"

#include "Support/PrivateBus.h"
#include "Support/RunTask.h"
#include "Support/TempDir.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

const QString kRevealService = u"org.freedesktop.FileManager1"_s;
const QString kRevealPath = u"/org/freedesktop/FileManager1"_s;

// A session bus of the test's own, where python-dbusmock can serve the file manager's interface and record every call.
class RevealBus
{
public:
    RevealBus() = default;
    RevealBus(const RevealBus &) = delete;
    RevealBus &operator=(const RevealBus &) = delete;

    ~RevealBus()
    {
        QDBusConnection::disconnectFromBus(name);
        if (m_mock.state() != QProcess::NotRunning) {
            m_mock.kill();
            m_mock.waitForFinished();
        }
    }

    [[nodiscard]] bool start()
    {
        if (!test::PrivateBus::available())
            return false;
        EXPECT_TRUE(m_bus.start()) << m_bus.errors().toStdString();
        return QDBusConnection::connectToBus(m_bus.address(), name).isConnected();
    }

    // The Debian interpreter that has python3-dbusmock; empty when it is not installed.
    [[nodiscard]] static QString python()
    {
        for (const QString &candidate :
            { u"/usr/bin/python3"_s, QStandardPaths::findExecutable(u"python3"_s) }) {
            if (candidate.isEmpty() || !QFileInfo(candidate).isExecutable())
                continue;
            if (QProcess::execute(candidate, { u"-c"_s, u"import dbusmock"_s }) == 0)
                return candidate;
        }
        return {};
    }

    // Serves the file manager's interface with ShowItems answering `code` (Python; empty
    // answers nothing), every call written to `log`.
    [[nodiscard]] bool serve(const QString &interpreter, const QString &log, const QString &code = QString())
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, m_bus.address());
        m_mock.setProcessEnvironment(environment);
        m_mock.start(interpreter,
            { u"-m"_s, u"dbusmock"_s, u"--session"_s, u"-l"_s, log, kRevealService, kRevealPath, kRevealService });
        if (!m_mock.waitForStarted(quenby::test::untilDoneMs))
            return false;
        QDBusConnection bus(name);
        // The check asks the bus directly: the tick wakes the event loop to ask again, where
        // otherwise it would sleep until the wait's own deadline.
        QTimer tick;
        tick.start(20);
        if (!test::spinFor([&bus] { return bus.interface()->isServiceRegistered(kRevealService).value(); }))
            return false;
        QDBusMessage add = QDBusMessage::createMethodCall(
            kRevealService, kRevealPath, u"org.freedesktop.DBus.Mock"_s, u"AddMethod"_s);
        add << kRevealService << u"ShowItems"_s << u"ass"_s << QString() << code;
        const QDBusMessage reply = bus.call(add);
        return reply.type() == QDBusMessage::ReplyMessage;
    }

    const QString name = u"larkwell-test-reveal"_s;

private:
    test::PrivateBus m_bus;
    QProcess m_mock;
};

class DBusFileRevealTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!bus.start())
            GTEST_SKIP() << "dbus-daemon is not installed";
        folder = root.path() + u"/Project Files"_s;
        ASSERT_TRUE(QDir().mkpath(folder));
        file = folder + u"/notes #1.txt"_s;
        QFile made(file);
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
        made.write("kept\n");
    }

    [[nodiscard]] DBusFileReveal reveal()
    {
        return DBusFileReveal({ .connection = bus.name, .openFolder = [this](const QUrl &address) {
                                   opened.append(address);
                                   return true;
                               } });
    }

    [[nodiscard]] QString logged(const QString &log) const
    {
        QFile read(log);
        return read.open(QIODevice::ReadOnly) ? QString::fromUtf8(read.readAll()) : QString();
    }

    RevealBus bus;
    test::TempDir root;
    QString folder;
    QString file;
    QList<QUrl> opened;
};

TEST_F(DBusFileRevealTest, WithoutAFileManagerOnlyAFolderOpens)
{
    DBusFileReveal revealing = reveal();
    EXPECT_FALSE(revealing.served());
    EXPECT_TRUE(revealing.reveal(folder));
    EXPECT_EQ(opened, QList<QUrl> { QUrl::fromLocalFile(folder) });
    // A file would be opened, that is run, in its program: nothing happens instead.
    EXPECT_FALSE(revealing.reveal(file));
    EXPECT_FALSE(revealing.reveal(u"Project Files"_s));
    EXPECT_FALSE(revealing.reveal(QString()));
    EXPECT_FALSE(revealing.reveal(root.path() + u"/missing"_s));
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(DBusFileRevealTest, AFileManagerOnTheBusIsAskedToShowTheItemsFileAddress)
{
    const QString python = RevealBus::python();
    if (python.isEmpty())
        GTEST_SKIP() << "python3-dbusmock is not installed";
    const QString log = root.path() + u"/calls.log"_s;
    ASSERT_TRUE(bus.serve(python, log));
    DBusFileReveal revealing = reveal();
    EXPECT_TRUE(revealing.served());
    EXPECT_TRUE(revealing.reveal(file));
    const QString address = QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
    ASSERT_TRUE(test::spinFor([&] { return logged(log).contains(u"ShowItems"_s); }));
    EXPECT_TRUE(logged(log).contains(address)) << logged(log).toStdString();
    EXPECT_TRUE(address.contains(u"Project%20Files/notes%20%231.txt"_s));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(DBusFileRevealTest, AFileManagerThatRefusesLeavesTheFolderOpenedInstead)
{
    const QString python = RevealBus::python();
    if (python.isEmpty())
        GTEST_SKIP() << "python3-dbusmock is not installed";
    const QString log = root.path() + u"/calls.log"_s;
    ASSERT_TRUE(bus.serve(python, log,
        u"raise dbus.exceptions.DBusException('no window', name='org.freedesktop.DBus.Error.Failed')"_s));
    DBusFileReveal revealing = reveal();
    EXPECT_TRUE(revealing.reveal(folder));
    // The mock file manager is a Python program: on a loaded machine its answers take a while,
    // and they are waited for as long as they take.
    ASSERT_TRUE(test::spinFor([this] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, QList<QUrl> { QUrl::fromLocalFile(folder) });
    // A refused file is still not opened. The mock logs each call and, on its own line, each
    // refusal it raised: wait for the second refusal, then for its answer to arrive.
    EXPECT_TRUE(revealing.reveal(file));
    const auto refusals = [&] { return logged(log).count(u"ShowItems raised"_s); };
    ASSERT_TRUE(test::spinFor([&] { return refusals() >= 2; })) << logged(log).toStdString();
    EXPECT_EQ(logged(log).count(u" ShowItems ["_s), 2);
    // The bus answers in order: once the folder asked for after the file is opened, the file's
    // refusal has been heard as well, however slow the machine.
    EXPECT_TRUE(revealing.reveal(folder));
    ASSERT_TRUE(test::spinFor([this] { return opened.size() >= 2; }));
    EXPECT_EQ(opened, QList<QUrl>(2, QUrl::fromLocalFile(folder)));
}

} // namespace
} // namespace quenby
