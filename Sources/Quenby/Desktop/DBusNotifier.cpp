#include "Desktop/DBusNotifier.h"

#include "Support/TextRules.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QFuture>
#include <QLoggingCategory>
#include <QPointer>
#include <QPromise>
#include <QVariantMap>

#include <QCoroFuture>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

Q_LOGGING_CATEGORY(lcNotifier, "desktop.notifications")

constexpr QStringView notificationsService = u"org.freedesktop.Notifications";
constexpr QStringView notificationsPath = u"/org/freedesktop/Notifications";
constexpr QStringView notificationsInterface = u"org.freedesktop.Notifications";
// A service that is up answers at once; one that hangs must not hold the announcements.
constexpr int notifierTimeoutMs = 5000;

QDBusMessage notificationCall(const QString &method)
{
    return QDBusMessage::createMethodCall(
        notificationsService.toString(), notificationsPath.toString(), notificationsInterface.toString(), method);
}

// The reply of an asynchronous call, awaitable without blocking the thread.
QFuture<QDBusMessage> replyTo(const QDBusPendingCall &call)
{
    auto promise = std::make_shared<QPromise<QDBusMessage>>();
    promise->start();
    QFuture<QDBusMessage> future = promise->future();
    auto *watcher = new QDBusPendingCallWatcher(call);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [promise](QDBusPendingCallWatcher *done) {
        promise->addResult(done->reply());
        promise->finish();
        done->deleteLater();
    });
    return future;
}

} // namespace

DBusNotifier::DBusNotifier(QString appName, QString desktopEntry, QObject *parent)
    : DBusNotifier(QDBusConnection::sessionBus().name(), std::move(appName), std::move(desktopEntry), parent)
{ }

DBusNotifier::DBusNotifier(QString connectionName, QString appName, QString desktopEntry, QObject *parent)
    : QObject(parent)
    , m_connectionName(std::move(connectionName))
    , m_appName(std::move(appName))
    , m_desktopEntry(std::move(desktopEntry))
{
    QDBusConnection bus(m_connectionName);
    if (!bus.isConnected())
        return;
    // Only the owner of the notification service's name is heard, whoever owns it later.
    const QString service = notificationsService.toString();
    const QString path = notificationsPath.toString();
    const QString interface = notificationsInterface.toString();
    bus.connect(service, path, interface, u"ActionInvoked"_s, this, SLOT(actionInvoked(uint, QString)));
    bus.connect(service, path, interface, u"ActivationToken"_s, this, SLOT(activationTokenGiven(uint, QString)));
    bus.connect(service, path, interface, u"NotificationClosed"_s, this, SLOT(notificationClosed(uint, uint)));
}

DBusNotifier::~DBusNotifier() = default;

QCoro::Task<bool> DBusNotifier::post(Notification notification)
{
    QDBusConnection bus(m_connectionName);
    if (!bus.isConnected())
        co_return false;
    const QPointer<DBusNotifier> self(this);
    // From here on a withdrawal waits for the id the service will give.
    const QString identifier = notification.identifier;
    m_posting.insert(identifier);
    const auto notShown = [this, &identifier] {
        m_posting.remove(identifier);
        m_withdrawnEarly.remove(identifier);
        return false;
    };

    if (!m_markup) {
        QFuture<QDBusMessage> asking
            = replyTo(bus.asyncCall(notificationCall(u"GetCapabilities"_s), notifierTimeoutMs));
        const QDBusMessage capabilities = co_await std::move(asking);
        if (!self)
            co_return false;
        if (capabilities.type() != QDBusMessage::ReplyMessage || capabilities.arguments().isEmpty()) {
            qCInfo(lcNotifier) << "No notification service answers:" << capabilities.errorName();
            co_return notShown();
        }
        m_markup = capabilities.arguments().constFirst().toStringList().contains(u"body-markup"_s);
    }

    // Both lines are texts of the platform's or an agent's, read before the person decides to
    // open them: by the one rule for such texts, the desktop draws one line each, every hidden
    // character marked, and no more than it can show.
    const QString summary = TextRules::decidingLine(notification.title);
    const QString plainBody = TextRules::decidingLine(notification.body);
    // A service that reads markup would otherwise take tags and entities in the body for
    // formatting or links.
    const QString body = *m_markup ? plainBody.toHtmlEscaped() : plainBody;
    QDBusMessage call = notificationCall(u"Notify"_s);
    // The default action makes the whole notification clickable; its label shows only where
    // the service draws actions as buttons.
    call << m_appName << uint(0) << QString() << summary << body
         << QStringList { defaultAction.toString(), u"Open"_s }
         << QVariantMap { { u"desktop-entry"_s, m_desktopEntry } } << int(-1);
    QFuture<QDBusMessage> notifying = replyTo(bus.asyncCall(call, notifierTimeoutMs));
    const QDBusMessage reply = co_await std::move(notifying);
    if (!self)
        co_return false;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        qCInfo(lcNotifier) << "The notification service refused a notification:" << reply.errorName();
        co_return notShown();
    }
    m_posting.remove(identifier);
    const uint id = reply.arguments().constFirst().toUInt();
    if (m_withdrawnEarly.remove(identifier)) {
        close(id);
        co_return true;
    }
    // A notification shown again under the same identifier replaces the one known before.
    m_shown.insert(identifier, id);
    co_return true;
}

void DBusNotifier::withdraw(const QStringList &identifiers)
{
    for (const QString &identifier : identifiers) {
        if (const auto shown = m_shown.constFind(identifier); shown != m_shown.constEnd()) {
            close(*shown);
            m_shown.erase(shown);
        } else if (m_posting.contains(identifier)) {
            m_withdrawnEarly.insert(identifier);
        }
    }
}

std::optional<QString> DBusNotifier::identifierOf(uint id) const
{
    for (auto it = m_shown.constBegin(); it != m_shown.constEnd(); ++it) {
        if (it.value() == id)
            return it.key();
    }
    return std::nullopt;
}

void DBusNotifier::actionInvoked(uint id, const QString &action)
{
    const QString token = m_tokens.take(id);
    if (action != defaultAction)
        return;
    // Ids of notifications of other applications, or of ours already taken back, are not ours.
    if (const std::optional<QString> identifier = identifierOf(id))
        Q_EMIT activated(*identifier, token);
}

void DBusNotifier::activationTokenGiven(uint id, const QString &token)
{
    if (identifierOf(id))
        m_tokens.insert(id, token);
}

void DBusNotifier::notificationClosed(uint id, uint reason)
{
    Q_UNUSED(reason);
    m_tokens.remove(id);
    if (const std::optional<QString> identifier = identifierOf(id))
        m_shown.remove(*identifier);
}

void DBusNotifier::close(uint id) const
{
    QDBusConnection bus(m_connectionName);
    if (!bus.isConnected())
        return;
    QDBusMessage call = notificationCall(u"CloseNotification"_s);
    call << id;
    bus.asyncCall(call, notifierTimeoutMs);
}

} // namespace quenby
