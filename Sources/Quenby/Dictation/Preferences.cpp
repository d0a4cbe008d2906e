#include "Dictation/Preferences.h"

#include "Lifecycle/FirstLaunch.h"
#include "Support/DefaultsStore.h"
#include "Support/JSONValue.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

const QString dictationEnabledKey = u"dictationEnabled"_s;
const QString shortcutKey = u"shortcut"_s;
const QString activationKey = u"activation"_s;
const QString autoPasteKey = u"autoPaste"_s;
const QString appearanceKey = u"appearance"_s;

Shortcut storedShortcut(const DefaultsStore *defaults)
{
    if (defaults == nullptr)
        return Shortcut::fallback();
    if (const std::optional<JSONValue> value = defaults->value(shortcutKey)) {
        if (const std::optional<Shortcut> shortcut = Shortcut::fromJSON(*value); shortcut && shortcut->isValid())
            return *shortcut;
    }
    // A store that an older version wrote to keeps that version's shortcut.
    return FirstLaunch::hasPriorState(*defaults) ? Shortcut::previousDefault() : Shortcut::fallback();
}

} // namespace

Preferences::Preferences(std::shared_ptr<DefaultsStore> defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(std::move(defaults))
{
    m_shortcut = storedShortcut(m_defaults.get());
    if (!m_defaults)
        return;
    m_dictationEnabled = m_defaults->boolean(dictationEnabledKey).value_or(true);
    m_activation = m_defaults->string(activationKey) == u"hold"_s ? ActivationMode::hold : ActivationMode::toggle;
    m_autoPaste = m_defaults->boolean(autoPasteKey).value_or(true);
    m_appearance = readAppearance(m_defaults->string(appearanceKey).value_or(QString()));
}

Preferences::~Preferences() = default;

QString Preferences::storedAppearance(AppAppearance appearance)
{
    switch (appearance) {
    case AppAppearance::light:
        break;
    case AppAppearance::dark:
        return u"Dark"_s;
    case AppAppearance::system:
        return u"System"_s;
    }
    return u"Light"_s;
}

AppAppearance Preferences::readAppearance(const QString &stored)
{
    if (stored == u"Dark"_s || stored == u"dark"_s)
        return AppAppearance::dark;
    if (stored == u"System"_s || stored == u"system"_s)
        return AppAppearance::system;
    return AppAppearance::light;
}

void Preferences::write(const QString &key, const JSONValue &value)
{
    if (m_defaults)
        m_defaults->set(key, value);
}

void Preferences::setDictationEnabled(bool enabled)
{
    if (m_dictationEnabled == enabled)
        return;
    m_dictationEnabled = enabled;
    write(dictationEnabledKey, JSONValue(enabled));
    Q_EMIT dictationEnabledChanged(enabled);
}

void Preferences::setShortcut(const Shortcut &shortcut)
{
    if (m_shortcut == shortcut)
        return;
    m_shortcut = shortcut;
    write(shortcutKey, shortcut.toJSON());
    Q_EMIT shortcutChanged(m_shortcut);
}

void Preferences::setActivation(ActivationMode activation)
{
    if (m_activation == activation)
        return;
    m_activation = activation;
    write(activationKey, JSONValue(activation == ActivationMode::hold ? u"hold"_s : u"toggle"_s));
    Q_EMIT activationChanged(activation);
}

void Preferences::setAutoPaste(bool autoPaste)
{
    if (m_autoPaste == autoPaste)
        return;
    m_autoPaste = autoPaste;
    write(autoPasteKey, JSONValue(autoPaste));
    Q_EMIT autoPasteChanged(autoPaste);
}

void Preferences::setAppearance(AppAppearance appearance)
{
    if (m_appearance == appearance)
        return;
    m_appearance = appearance;
    write(appearanceKey, JSONValue(storedAppearance(appearance)));
    Q_EMIT appearanceChanged(appearance);
}

} // namespace quenby
