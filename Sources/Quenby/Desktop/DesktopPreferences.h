#pragma once

#include "Design/Appearance.h"

#include <QObject>
#include <QVariant>

#include <memory>
#include <optional>

namespace quenby {

class DesktopSettingsPortal;

// What the desktop says about looks and motion, which Qt does not tell: whether it prefers a
// dark appearance ("org.freedesktop.appearance" "color-scheme": 1 prefers dark, 2 light,
// anything else or nothing means light) and whether the person turned animations off
// ("org.gnome.desktop.interface" "enable-animations" false reduces motion; nothing means
// motion as usual). Both follow the desktop live. An override pins either value, for tests
// and renders. Main thread only; a signal fires only when its value really changes.
class DesktopPreferences final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(quenby::Appearance colorScheme READ colorScheme NOTIFY colorSchemeChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY reduceMotionChanged)

public:
    // Reads through `portal`; none gives the plain defaults (light, motion as usual).
    explicit DesktopPreferences(std::unique_ptr<DesktopSettingsPortal> portal, QObject *parent = nullptr);
    ~DesktopPreferences() override;

    // The process's one instance, reading the settings portal on the session bus; made on
    // first use.
    static DesktopPreferences &shared();

    [[nodiscard]] Appearance colorScheme() const;
    [[nodiscard]] bool reduceMotion() const;

    void setColorSchemeOverride(std::optional<Appearance> scheme);
    void setReduceMotionOverride(std::optional<bool> reduce);

    // The readings of the portal's values (absent: the desktop has no such setting).
    [[nodiscard]] static Appearance appearanceFromColorScheme(const std::optional<QVariant> &value);
    [[nodiscard]] static bool reduceMotionFromAnimations(const std::optional<QVariant> &value);

Q_SIGNALS:
    void colorSchemeChanged(quenby::Appearance scheme);
    void reduceMotionChanged(bool reduce);

private:
    void desktopChanged(const QString &group, const QString &key, const QVariant &value);
    void settle(Appearance previousScheme, bool previousReduce);

    std::unique_ptr<DesktopSettingsPortal> m_portal;
    Appearance m_desktopScheme = Appearance::light;
    bool m_desktopReduceMotion = false;
    std::optional<Appearance> m_schemeOverride;
    std::optional<bool> m_reduceOverride;
};

} // namespace quenby
