#include "Desktop/DBusDesktopSettingsPortal.h"

#include "Support/PrivateBus.h"
#include "Support/RunTask.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// The desktop's settings portal as a real D-Bus object: a table of settings, answering ReadOne
// (or, as an older portal, only Read with its doubly wrapped value), and announcing changes.
// It lives on its own thread, so it answers while the reader blocks on its call.
class PortalSettingsObject final : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    // The adaptor relays the change signal only for argument types the meta-type system
    // knows, which nothing else in a test process of its own has registered yet.
    PortalSettingsObject() { qRegisterMetaType<QDBusVariant>(); }

    std::atomic<bool> readOneKnown = true;
    std::atomic<int> calls = 0;

public Q_SLOTS:
    QDBusVariant ReadOne(const QString &group, const QString &key)
    {
        ++calls;
        if (!readOneKnown) {
            sendErrorReply(u"org.freedesktop.DBus.Error.UnknownMethod"_s, u"No such method"_s);
            return {};
        }
        return value(group, key);
    }
    QDBusVariant Read(const QString &group, const QString &key)
    {
        ++calls;
        const QDBusVariant inner = value(group, key);
        return QDBusVariant(QVariant::fromValue(inner));
    }
    void announce(const QString &group, const QString &key, const QVariant &value)
    {
        Q_EMIT SettingChanged(group, key, QDBusVariant(value));
    }

Q_SIGNALS:
    void SettingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    QDBusVariant value(const QString &group, const QString &key)
    {
        if (group == u"org.freedesktop.appearance"_s && key == u"color-scheme"_s)
            return QDBusVariant(QVariant(uint(1)));
        if (group == u"org.gnome.desktop.interface"_s && key == u"enable-animations"_s)
            return QDBusVariant(QVariant(false));
        sendErrorReply(u"org.freedesktop.portal.Error.NotFound"_s, u"Requested setting not found"_s);
        return {};
    }
};

// A session bus of the test's own (dbus-daemon), with the portal on it.
class DBusDesktopSettingsPortalTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!test::PrivateBus::available())
            GTEST_SKIP() << "dbus-daemon is not installed";
        ASSERT_TRUE(m_bus.start()) << m_bus.errors().toStdString();
        m_thread.start();
    }

    void TearDown() override
    {
        if (m_portal) {
            QDBusConnection::disconnectFromBus(serverName);
            m_portal->deleteLater();
        }
        m_thread.quit();
        m_thread.wait();
        QDBusConnection::disconnectFromBus(clientName);
    }

    PortalSettingsObject &servePortal()
    {
        QDBusConnection server = QDBusConnection::connectToBus(m_bus.address(), serverName);
        EXPECT_TRUE(server.isConnected());
        m_portal = new PortalSettingsObject;
        EXPECT_TRUE(server.registerObject(u"/org/freedesktop/portal/desktop"_s, m_portal,
            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
        m_portal->moveToThread(&m_thread);
        EXPECT_TRUE(server.registerService(u"org.freedesktop.portal.Desktop"_s));
        return *m_portal;
    }

    QString client()
    {
        EXPECT_TRUE(QDBusConnection::connectToBus(m_bus.address(), clientName).isConnected());
        return clientName;
    }

    const QString serverName = u"larkwell-test-portal"_s;
    const QString clientName = u"larkwell-test-reader"_s;

private:
    test::PrivateBus m_bus;
    QThread m_thread;
    PortalSettingsObject *m_portal = nullptr;
};

TEST_F(DBusDesktopSettingsPortalTest, ReadsPlainValuesThroughReadOne)
{
    PortalSettingsObject &portal = servePortal();
    DBusDesktopSettingsPortal reader(client());
    EXPECT_EQ(reader.read(u"org.freedesktop.appearance"_s, u"color-scheme"_s), QVariant(uint(1)));
    EXPECT_EQ(reader.read(u"org.gnome.desktop.interface"_s, u"enable-animations"_s), QVariant(false));
    EXPECT_EQ(reader.read(u"org.freedesktop.appearance"_s, u"contrast"_s), std::nullopt);
    EXPECT_EQ(portal.calls, 3);
}

TEST_F(DBusDesktopSettingsPortalTest, AnOlderPortalIsReadThroughReadAndUnwrapped)
{
    PortalSettingsObject &portal = servePortal();
    portal.readOneKnown = false;
    DBusDesktopSettingsPortal reader(client());
    EXPECT_EQ(reader.read(u"org.freedesktop.appearance"_s, u"color-scheme"_s), QVariant(uint(1)));
    EXPECT_EQ(portal.calls, 2);
}

TEST_F(DBusDesktopSettingsPortalTest, AnnouncedChangesReachTheHandlerUnwrapped)
{
    PortalSettingsObject &portal = servePortal();
    DBusDesktopSettingsPortal reader(client());
    QList<std::tuple<QString, QString, QVariant>> heard;
    reader.watch([&heard](const QString &group, const QString &key, const QVariant &value) {
        heard.append({ group, key, value });
    });
    // The bus takes the subscription in its own time, so the portal announces until it is
    // heard: a change announced before the bus knows of the reader reaches nobody.
    QTimer again;
    QObject::connect(&again, &QTimer::timeout, &portal,
        [&portal] { portal.announce(u"org.freedesktop.appearance"_s, u"color-scheme"_s, uint(2)); });
    again.start(10);
    ASSERT_TRUE(test::spinFor([&heard] { return !heard.isEmpty(); }));
    again.stop();
    EXPECT_EQ(std::get<0>(heard.first()), u"org.freedesktop.appearance"_s);
    EXPECT_EQ(std::get<1>(heard.first()), u"color-scheme"_s);
    EXPECT_EQ(std::get<2>(heard.first()), QVariant(uint(2)));
}

TEST_F(DBusDesktopSettingsPortalTest, ABusWithoutAPortalReadsNothing)
{
    DBusDesktopSettingsPortal reader(client());
    EXPECT_EQ(reader.read(u"org.freedesktop.appearance"_s, u"color-scheme"_s), std::nullopt);
}

TEST(DBusDesktopSettingsPortalWithoutBusTest, NoConnectionReadsNothingAndWatchesNothing)
{
    DBusDesktopSettingsPortal reader(u"larkwell-test-no-such-connection"_s);
    EXPECT_EQ(reader.read(u"org.freedesktop.appearance"_s, u"color-scheme"_s), std::nullopt);
    reader.watch([](const QString &, const QString &, const QVariant &) { FAIL() << "nothing can be announced"; });
}

} // namespace
} // namespace quenby

#include "DBusDesktopSettingsPortalTest.moc"
