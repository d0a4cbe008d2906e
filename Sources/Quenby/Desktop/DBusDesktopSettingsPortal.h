#pragma once

#include "Desktop/DesktopSettingsPortal.h"

#include <QObject>

Q_MOC_INCLUDE(<QDBusMessage>)

class QDBusMessage;

namespace quenby {

// The desktop's settings read from the freedesktop settings portal on the session bus. With
// no session bus or no portal every read is absent and nothing is ever announced; a portal
// that does not answer within a second counts as none, so start-up never hangs on it.
class DBusDesktopSettingsPortal final : public QObject, public DesktopSettingsPortal
{
    Q_OBJECT

public:
    // On the session bus.
    explicit DBusDesktopSettingsPortal(QObject *parent = nullptr);
    // On the bus `connectionName` names (a connection made with QDBusConnection::connectToBus).
    explicit DBusDesktopSettingsPortal(const QString &connectionName, QObject *parent = nullptr);
    ~DBusDesktopSettingsPortal() override;

    [[nodiscard]] std::optional<QVariant> read(const QString &group, const QString &key) override;
    void watch(ChangeHandler handler) override;

    // A portal value with its D-Bus variant wrappings taken off: the older Read method wraps
    // the value twice.
    [[nodiscard]] static QVariant unwrap(QVariant value);

private Q_SLOTS:
    void settingChanged(const QDBusMessage &message);

private:
    QString m_connectionName;
    ChangeHandler m_handler;
    bool m_watching = false;
};

} // namespace quenby
