#pragma once

#include "Desktop/Notifier.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

namespace quenby {

// The desktop's notifications over D-Bus (org.freedesktop.Notifications). Our identifiers
// are kept beside the ids the notification service gives, so a notification can be taken
// back with CloseNotification. A desktop without the service shows nothing: post() answers
// false. Bodies are plain text: escaped when the service reads markup in them.
//
// Every notification offers the service's default action, so a click on it is reported
// (ActionInvoked) and answered with `activated` under our identifier; nothing else the
// service sends with the click is passed on but its activation token.
class DBusNotifier final : public QObject, public Notifier
{
    Q_OBJECT

public:
    // The action a click on the notification itself invokes.
    static constexpr QStringView defaultAction = u"default";

    // On the session bus.
    DBusNotifier(QString appName, QString desktopEntry, QObject *parent = nullptr);
    // On the bus of a connection made with QDBusConnection::connectToBus under that name.
    DBusNotifier(QString connectionName, QString appName, QString desktopEntry, QObject *parent = nullptr);
    ~DBusNotifier() override;

    QCoro::Task<bool> post(Notification notification) override;
    void withdraw(const QStringList &identifiers) override;

Q_SIGNALS:
    // The person clicked the notification shown under our `identifier`; the token is the
    // desktop's activation token for raising a window (empty when none came).
    void activated(const QString &identifier, const QString &activationToken);

private Q_SLOTS:
    void actionInvoked(uint id, const QString &action);
    void activationTokenGiven(uint id, const QString &token);
    void notificationClosed(uint id, uint reason);

private:
    void close(uint id) const;
    // Our identifier of a notification on show, by the service's id.
    [[nodiscard]] std::optional<QString> identifierOf(uint id) const;

    QString m_connectionName;
    QString m_appName;
    QString m_desktopEntry;
    // Whether the service reads markup in bodies; asked once.
    std::optional<bool> m_markup;
    // Our identifier to the service's id, for what is on show.
    QHash<QString, uint> m_shown;
    // Posted, with no id back yet; and of those, the ones already taken back.
    QSet<QString> m_posting;
    QSet<QString> m_withdrawnEarly;
    // Activation tokens that came ahead of their click, by the service's id.
    QHash<uint, QString> m_tokens;
};

} // namespace quenby
