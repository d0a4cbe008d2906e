#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <QCoroTask>

namespace quenby {

// The desktop's notifications: shows one at once and takes delivered ones back. Injected, so
// models that announce things are tested without a notification service.
class Notifier
{
public:
    struct Notification
    {
        // Ours, by which the notification is taken back later.
        QString identifier;
        QString title;
        // Shown as plain text, whatever characters it holds.
        QString body;
        // What a click on the notification needs to know.
        QMap<QString, QString> userInfo;

        friend bool operator==(const Notification &, const Notification &) = default;
    };

    virtual ~Notifier() = default;

    // Shows the notification; false when it could not be shown (no notification service on
    // the desktop, or the service refused it). Never fails.
    [[nodiscard]] virtual QCoro::Task<bool> post(Notification notification) = 0;
    // Takes back the notifications shown under these identifiers; identifiers of none shown
    // are passed over.
    virtual void withdraw(const QStringList &identifiers) = 0;
};

} // namespace quenby
