#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace quenby {

// The desktop's settings as the settings portal publishes them: a value per group and key
// ("org.freedesktop.appearance", "color-scheme"), and a notice whenever one changes. One
// implementation speaks D-Bus to the portal; tests give their own.
class DesktopSettingsPortal
{
public:
    using ChangeHandler = std::function<void(const QString &group, const QString &key, const QVariant &value)>;

    virtual ~DesktopSettingsPortal() = default;

    // The setting's value, unwrapped to a plain value; absent when there is no portal or it
    // has no such setting.
    [[nodiscard]] virtual std::optional<QVariant> read(const QString &group, const QString &key) = 0;
    // From now on, every change the desktop announces goes to `handler` (one handler; a new
    // one replaces the last).
    virtual void watch(ChangeHandler handler) = 0;
};

} // namespace quenby
