#include "Desktop/DBusDesktopSettingsPortal.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QLoggingCategory>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

Q_LOGGING_CATEGORY(lcPortal, "desktop.portal")

constexpr QStringView portalService = u"org.freedesktop.portal.Desktop";
constexpr QStringView portalPath = u"/org/freedesktop/portal/desktop";
constexpr QStringView settingsInterface = u"org.freedesktop.portal.Settings";
// Long enough for a portal that is up, short enough that start-up does not wait on one that
// is being started or is stuck.
constexpr int portalTimeoutMs = 1000;

} // namespace

DBusDesktopSettingsPortal::DBusDesktopSettingsPortal(QObject *parent)
    : DBusDesktopSettingsPortal(QDBusConnection::sessionBus().name(), parent)
{ }

DBusDesktopSettingsPortal::DBusDesktopSettingsPortal(const QString &connectionName, QObject *parent)
    : QObject(parent)
    , m_connectionName(connectionName)
{ }

DBusDesktopSettingsPortal::~DBusDesktopSettingsPortal() = default;

QVariant DBusDesktopSettingsPortal::unwrap(QVariant value)
{
    while (value.canConvert<QDBusVariant>() && value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

std::optional<QVariant> DBusDesktopSettingsPortal::read(const QString &group, const QString &key)
{
    QDBusConnection connection(m_connectionName);
    if (!connection.isConnected())
        return std::nullopt;
    // ReadOne came with the second version of the portal; older ones answer only Read.
    for (const QString &method : { u"ReadOne"_s, u"Read"_s }) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            portalService.toString(), portalPath.toString(), settingsInterface.toString(), method);
        call << group << key;
        const QDBusMessage reply = connection.call(call, QDBus::Block, portalTimeoutMs);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            return unwrap(reply.arguments().constFirst());
        const QString error = reply.errorName();
        if (error == u"org.freedesktop.DBus.Error.UnknownMethod"_s)
            continue;
        // No portal, no such setting, or no answer in time: the setting is absent. Only the
        // last is worth a line; a desktop without a portal is ordinary.
        if (error == u"org.freedesktop.DBus.Error.NoReply"_s || error == u"org.freedesktop.DBus.Error.Timeout"_s)
            qCInfo(lcPortal) << "The settings portal did not answer for" << group << key;
        return std::nullopt;
    }
    return std::nullopt;
}

void DBusDesktopSettingsPortal::watch(ChangeHandler handler)
{
    m_handler = std::move(handler);
    if (m_watching)
        return;
    QDBusConnection connection(m_connectionName);
    if (!connection.isConnected())
        return;
    m_watching = connection.connect(portalService.toString(), portalPath.toString(), settingsInterface.toString(),
        u"SettingChanged"_s, this, SLOT(settingChanged(QDBusMessage)));
}

void DBusDesktopSettingsPortal::settingChanged(const QDBusMessage &message)
{
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() < 3 || !m_handler)
        return;
    m_handler(arguments.at(0).toString(), arguments.at(1).toString(), unwrap(arguments.at(2)));
}

} // namespace quenby
