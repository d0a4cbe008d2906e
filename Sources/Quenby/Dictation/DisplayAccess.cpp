#include "Dictation/DisplayAccess.h"

#include "Dictation/HotKey.h"

#include <QAtomicInteger>
#include <QDBusConnection>
#include <QDBusMessage>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// The session bus's launcher may have to start the accessibility bus: a second is enough for
// that, and short enough for a page that reads it when it shows.
constexpr int displayAccessBusWaitMs = 1000;

} // namespace

QStringList DisplayAccess::lacking() const
{
    QStringList missing;
    if (!keyPosting)
        missing.append(xtest.toString());
    if (!keyReading)
        missing.append(xinput2.toString());
    if (!readBack)
        missing.append(accessibilityBus.toString());
    return missing;
}

std::optional<QString> DisplayAccess::loneKeyLacks(const QStringList &lacking)
{
    QStringList named;
    for (const QStringView part : { xtest, xinput2 }) {
        if (lacking.isEmpty() || lacking.contains(part))
            named.append(part.toString());
    }
    if (named.isEmpty())
        return std::nullopt;
    return named.join(u" and "_s);
}

bool DisplayAccess::busAnswers(const QString &address)
{
    QString found = address;
    if (found.isEmpty()) {
        const QDBusMessage ask
            = QDBusMessage::createMethodCall(u"org.a11y.Bus"_s, u"/org/a11y/bus"_s, u"org.a11y.Bus"_s, u"GetAddress"_s);
        const QDBusMessage answer = QDBusConnection::sessionBus().call(ask, QDBus::Block, displayAccessBusWaitMs);
        if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty())
            return false;
        found = answer.arguments().constFirst().toString();
        if (found.isEmpty())
            return false;
    }
    // A name of its own each time, so a reading never meets an earlier one's connection.
    static QAtomicInteger<quint64> readings;
    const QString name = u"larkwell-display-access-"_s + QString::number(readings.fetchAndAddRelaxed(1));
    const bool connected = QDBusConnection::connectToBus(found, name).isConnected();
    QDBusConnection::disconnectFromBus(name);
    return connected;
}

DisplayAccess DisplayAccess::read(const QByteArray &display, const QString &bus)
{
    const HotKey::Reading keys = HotKey::read(display);
    return DisplayAccess {
        .keyPosting = keys.eventPosting,
        .keyReading = keys.keyReading,
        .readBack = busAnswers(bus),
    };
}

} // namespace quenby
