/*
 * Keeps the desktop's last known scheme and motion setting beside an optional override of each,
 * and answers with the override where there is one. The constructor reads both settings through
 * the portal and then watches for changes. Portal changes and override setters take the same path:
 * note the effective values, store the new one, and let settle() signal what differs.
 */
#include "Desktop/DesktopPreferences.h"

#include "Desktop/DBusDesktopSettingsPortal.h"

#include <QCoreApplication>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

constexpr QStringView portalAppearanceGroup = u"org.freedesktop.appearance";
constexpr QStringView portalColorSchemeKey = u"color-scheme";
constexpr QStringView portalInterfaceGroup = u"org.gnome.desktop.interface";
constexpr QStringView portalAnimationsKey = u"enable-animations";

// The values of the portal's color-scheme setting.
constexpr uint portalPreferDark = 1;

} // namespace

DesktopPreferences::DesktopPreferences(std::unique_ptr<DesktopSettingsPortal> portal, QObject *parent)
    : QObject(parent)
    , m_portal(std::move(portal))
{
    // With no portal the member defaults stay, and only overrides can change the answers.
    if (!m_portal)
        return;
    m_desktopScheme
        = appearanceFromColorScheme(m_portal->read(portalAppearanceGroup.toString(), portalColorSchemeKey.toString()));
    m_desktopReduceMotion
        = reduceMotionFromAnimations(m_portal->read(portalInterfaceGroup.toString(), portalAnimationsKey.toString()));
    m_portal->watch(
        [this](const QString &group, const QString &key, const QVariant &value) { desktopChanged(group, key, value); });
}

// Defined here because deleting the portal through its unique_ptr needs the complete type, which
// the header only forward-declares.
DesktopPreferences::~DesktopPreferences() = default;

// The first call must come after the QCoreApplication is made, or the instance gets no parent to
// delete it.
DesktopPreferences &DesktopPreferences::shared()
{
    // Parented to the application, so it goes before the bus connection does.
    static DesktopPreferences *instance
        = new DesktopPreferences(std::make_unique<DBusDesktopSettingsPortal>(), QCoreApplication::instance());
    return *instance;
}

Appearance DesktopPreferences::appearanceFromColorScheme(const std::optional<QVariant> &value)
{
    if (!value)
        return Appearance::light;
    bool ok = false;
    // A value that does not convert to a number leaves ok false and reads as light, as do 0 and 2;
    // 1 gives dark.
    const uint scheme = value->toUInt(&ok);
    return ok && scheme == portalPreferDark ? Appearance::dark : Appearance::light;
}

bool DesktopPreferences::reduceMotionFromAnimations(const std::optional<QVariant> &value)
{
    // Only a real false turns motion down; a value of another type says nothing.
    return value && value->metaType() == QMetaType::fromType<bool>() && !value->toBool();
}

Appearance DesktopPreferences::colorScheme() const
{
    return m_schemeOverride.value_or(m_desktopScheme);
}

bool DesktopPreferences::reduceMotion() const
{
    return m_reduceOverride.value_or(m_desktopReduceMotion);
}

// An empty `scheme` lifts the override and brings back the desktop's value. With a dark desktop,
// overriding to light signals light, and lifting it signals dark.
void DesktopPreferences::setColorSchemeOverride(std::optional<Appearance> scheme)
{
    // Both values are taken before the assignment, since settle() can only compare against what
    // was in effect earlier.
    const Appearance previousScheme = colorScheme();
    const bool previousReduce = reduceMotion();
    m_schemeOverride = scheme;
    settle(previousScheme, previousReduce);
}

void DesktopPreferences::setReduceMotionOverride(std::optional<bool> reduce)
{
    const Appearance previousScheme = colorScheme();
    const bool previousReduce = reduceMotion();
    m_reduceOverride = reduce;
    settle(previousScheme, previousReduce);
}

// The desktop's value is stored even while an override hides it, so lifting the override later
// gives the current setting; until then no signal fires.
void DesktopPreferences::desktopChanged(const QString &group, const QString &key, const QVariant &value)
{
    const Appearance previousScheme = colorScheme();
    const bool previousReduce = reduceMotion();
    if (group == portalAppearanceGroup && key == portalColorSchemeKey)
        m_desktopScheme = appearanceFromColorScheme(value);
    else if (group == portalInterfaceGroup && key == portalAnimationsKey)
        m_desktopReduceMotion = reduceMotionFromAnimations(value);
    else
        return;
    settle(previousScheme, previousReduce);
}

// Compares effective values, so storing one that changes neither answer stays silent.
void DesktopPreferences::settle(Appearance previousScheme, bool previousReduce)
{
    if (colorScheme() != previousScheme)
        Q_EMIT colorSchemeChanged(colorScheme());
    if (reduceMotion() != previousReduce)
        Q_EMIT reduceMotionChanged(reduceMotion());
}

} // namespace quenby
