/*
 * Loads the preferences from the store into fields once, then keeps field, store and listeners in
 * step through the setters. Each setter ignores an equal value, updates its field, writes to the
 * store and emits its signal last. The read helpers turn stored values of the wrong kind into
 * defaults, so loading has no failure to report. The store may be null, in which case the fields
 * alone hold the values.
 */
#include "Dictation/Preferences.h"

#include "Lifecycle/FirstLaunch.h"
#include "Support/DefaultsStore.h"
#include "Support/JSONValue.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// These keys name the values in the store. Changing one leaves the value saved under the old key
// unread, and the preference falls back to its default.
const QString dictationEnabledKey = u"dictationEnabled"_s;
const QString shortcutKey = u"shortcut"_s;
const QString activationKey = u"activation"_s;
const QString autoPasteKey = u"autoPaste"_s;
const QString restoreClipboardKey = u"restoreClipboard"_s;
const QString showOverlayKey = u"showOverlay"_s;
const QString soundEffectsKey = u"soundEffects"_s;
const QString microphoneUIDKey = u"microphoneUID"_s;
const QString dictationLanguageKey = u"dictationLanguage"_s;
const QString dictationVocabularyKey = u"dictationVocabulary"_s;
const QString appearanceKey = u"appearance"_s;

// Tries the saved shortcut first. A missing, unreadable or invalid one falls through to a default,
// chosen by whether the store shows prior state; with no store at all it is the plain fallback.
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

// Returns the given default both when the key is absent and when its value is no switch: a stored
// 2 under a key whose default is true reads as true.
bool storedSwitch(const DefaultsStore &defaults, const QString &key, bool missing)
{
    const std::optional<JSONValue> stored = defaults.value(key);
    return stored ? Preferences::readSwitch(*stored).value_or(missing) : missing;
}

} // namespace

Preferences::Preferences(std::shared_ptr<DefaultsStore> defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(std::move(defaults))
{
    // Runs before the null check because storedShortcut handles a null store itself. The other
    // fields keep the initial values from their declarations when there is no store.
    m_shortcut = storedShortcut(m_defaults.get());
    if (!m_defaults)
        return;
    const DefaultsStore &store = *m_defaults;
    m_dictationEnabled = storedSwitch(store, dictationEnabledKey, true);
    // Exact words only: "Hold" is no hold.
    m_activation
        = ActivationModes::fromRaw(store.string(activationKey).value_or(QString())).value_or(ActivationMode::toggle);
    m_autoPaste = storedSwitch(store, autoPasteKey, true);
    m_restoreClipboard = storedSwitch(store, restoreClipboardKey, true);
    m_showOverlay = storedSwitch(store, showOverlayKey, true);
    // With no stored value the field keeps its initial false; an unreadable value also gives
    // false, from readSoundEffects.
    if (const std::optional<JSONValue> sound = store.value(soundEffectsKey))
        m_soundEffects = readSoundEffects(*sound);
    m_microphoneUID = store.string(microphoneUIDKey).value_or(QString());
    // An absent word is passed on as an empty string, and a word that fromRaw does not accept
    // becomes the automatic language.
    m_dictationLanguage = DictationLanguage::fromRaw(store.string(dictationLanguageKey).value_or(QString()))
                              .value_or(DictationLanguage::automatic());
    m_dictationVocabulary = store.string(dictationVocabularyKey).value_or(QString());
    m_appearance = readAppearance(store.string(appearanceKey).value_or(QString()));
}

// A Boolean is taken as it is. Numbers count only when exactly 0 or 1, so 0.5, 2 or a text gives
// nullopt and the caller picks the default.
std::optional<bool> Preferences::readSwitch(const JSONValue &stored)
{
    if (const std::optional<bool> flag = stored.boolean())
        return flag;
    if (const std::optional<double> number = stored.number()) {
        if (*number == 0.0)
            return false;
        if (*number == 1.0)
            return true;
    }
    return std::nullopt;
}

bool Preferences::readSoundEffects(const JSONValue &stored)
{
    if (const std::optional<bool> flag = stored.boolean())
        return *flag;
    // Kept apart from the text case below, which judges by the first character: the number 0.5 is
    // on, but the text "0.5" is off.
    if (const std::optional<double> number = stored.number())
        return *number != 0.0;
    const QString text = stored.string().value_or(QString());
    // The first character that is not a space decides alone: "  yes" is on, while "no" and "01"
    // are off. Empty or blank text runs out of the loop and is off.
    for (const QChar character : text) {
        if (character.isSpace())
            continue;
        const char16_t first = character.unicode();
        return first == u'Y' || first == u'y' || first == u'T' || first == u't' || (first >= u'1' && first <= u'9');
    }
    return false;
}

Preferences::~Preferences() = default;

QString Preferences::storedAppearance(AppAppearance appearance)
{
    // Light leaves the switch for the final return, so every path gives a word that readAppearance
    // understands.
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

// Matches whole words in two spellings only; "DARK", an empty string or an unknown word reads as
// light.
AppAppearance Preferences::readAppearance(const QString &stored)
{
    if (stored == u"Dark"_s || stored == u"dark"_s)
        return AppAppearance::dark;
    if (stored == u"System"_s || stored == u"system"_s)
        return AppAppearance::system;
    return AppAppearance::light;
}

// Does nothing without a store, so the setters still update their fields and emit their signals.
void Preferences::write(const QString &key, const JSONValue &value)
{
    if (m_defaults)
        m_defaults->set(key, value);
}

// The field is set and written before the signal goes out, so a slot that calls the getter sees
// the new value. The early return also ends the loop when a slot, such as one of a bound control,
// sets the same value again.
void Preferences::change(bool &field, bool value, const QString &key, void (Preferences::*changed)(bool))
{
    if (field == value)
        return;
    field = value;
    write(key, JSONValue(value));
    Q_EMIT(this->*changed)(value);
}

void Preferences::setDictationEnabled(bool enabled)
{
    change(m_dictationEnabled, enabled, dictationEnabledKey, &Preferences::dictationEnabledChanged);
}

void Preferences::setShortcut(const Shortcut &shortcut)
{
    if (m_shortcut == shortcut)
        return;
    m_shortcut = shortcut;
    // Stored as JSON, the form that storedShortcut parses on the next load.
    write(shortcutKey, shortcut.toJSON());
    Q_EMIT shortcutChanged(m_shortcut);
}

void Preferences::setActivation(ActivationMode activation)
{
    if (m_activation == activation)
        return;
    m_activation = activation;
    // Writes the raw word, which the constructor matches exactly through fromRaw.
    write(activationKey, JSONValue(ActivationModes::raw(activation)));
    Q_EMIT activationChanged(activation);
}

void Preferences::setAutoPaste(bool autoPaste)
{
    change(m_autoPaste, autoPaste, autoPasteKey, &Preferences::autoPasteChanged);
}

void Preferences::setRestoreClipboard(bool restoreClipboard)
{
    change(m_restoreClipboard, restoreClipboard, restoreClipboardKey, &Preferences::restoreClipboardChanged);
}

void Preferences::setShowOverlay(bool showOverlay)
{
    change(m_showOverlay, showOverlay, showOverlayKey, &Preferences::showOverlayChanged);
}

void Preferences::setSoundEffects(bool soundEffects)
{
    change(m_soundEffects, soundEffects, soundEffectsKey, &Preferences::soundEffectsChanged);
}

void Preferences::setMicrophoneUID(const QString &microphoneUID)
{
    if (m_microphoneUID == microphoneUID)
        return;
    m_microphoneUID = microphoneUID;
    write(microphoneUIDKey, JSONValue(microphoneUID));
    Q_EMIT microphoneUIDChanged(m_microphoneUID);
}

void Preferences::setDictationLanguage(const DictationLanguage &dictationLanguage)
{
    if (m_dictationLanguage == dictationLanguage)
        return;
    m_dictationLanguage = dictationLanguage;
    // The raw value written here is what the constructor passes to fromRaw.
    write(dictationLanguageKey, JSONValue(dictationLanguage.rawValue()));
    Q_EMIT dictationLanguageChanged(m_dictationLanguage);
}

void Preferences::setDictationVocabulary(const QString &dictationVocabulary)
{
    // Compares the text exactly, so even an added space counts as a change and is stored.
    if (m_dictationVocabulary == dictationVocabulary)
        return;
    m_dictationVocabulary = dictationVocabulary;
    write(dictationVocabularyKey, JSONValue(dictationVocabulary));
    Q_EMIT dictationVocabularyChanged(m_dictationVocabulary);
}

void Preferences::setAppearance(AppAppearance appearance)
{
    if (m_appearance == appearance)
        return;
    m_appearance = appearance;
    // Writes the capitalised word; the lower-case forms are only read, not written.
    write(appearanceKey, JSONValue(storedAppearance(appearance)));
    Q_EMIT appearanceChanged(appearance);
}

} // namespace quenby
