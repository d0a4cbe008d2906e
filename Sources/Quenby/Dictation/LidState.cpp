#include "Dictation/LidState.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QVariant>

#include <optional>

using namespace Qt::StringLiterals;

namespace quenby {

namespace {

// The private connection to a bus named by address (tests' logind); the system bus otherwise.
QDBusConnection lidBus(const QString &address)
{
    if (address.isEmpty())
        return QDBusConnection::systemBus();
    const QString name = u"larkwell-lid-"_s + address;
    QDBusConnection connection(name);
    if (connection.isConnected())
        return connection;
    return QDBusConnection::connectToBus(address, name);
}

// logind's LidClosed; none when logind is absent, slow, or answers with something else.
std::optional<bool> logindLidClosed(const LidState::Places &places)
{
    QDBusConnection bus = lidBus(places.bus);
    if (!bus.isConnected())
        return std::nullopt;
    QDBusMessage get = QDBusMessage::createMethodCall(
        u"org.freedesktop.login1"_s, u"/org/freedesktop/login1"_s, u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
    get << u"org.freedesktop.login1.Manager"_s << u"LidClosed"_s;
    const QDBusMessage reply = bus.call(get, QDBus::Block, places.patienceMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    const QVariant value = reply.arguments().constFirst().value<QDBusVariant>().variant();
    if (value.metaType().id() != QMetaType::Bool)
        return std::nullopt;
    return value.toBool();
}

// The kernel's ACPI lid buttons write "state:      closed" (or "open").
std::optional<bool> acpiLidClosed(const QString &buttons)
{
    const QStringList lids = QDir(buttons).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    bool anyRead = false;
    for (const QString &lid : lids) {
        QFile state(QDir(buttons).filePath(lid + u"/state"_s));
        if (!state.open(QIODevice::ReadOnly))
            continue;
        anyRead = true;
        // A few bytes are the whole file; a stray large one is not read whole.
        const QByteArray text = state.read(256);
        if (text.contains("closed"))
            return true;
    }
    if (!anyRead)
        return std::nullopt;
    return false;
}

class MachineLid final : public LidState
{
public:
    [[nodiscard]] bool closed() const override { return read({}); }
};

} // namespace

const LidState &LidState::system()
{
    static const MachineLid lid;
    return lid;
}

bool LidState::read(const Places &places)
{
    if (const std::optional<bool> logind = logindLidClosed(places))
        return *logind;
    return acpiLidClosed(places.acpiButtons).value_or(false);
}

} // namespace quenby
