#pragma once

#include "Design/AppAppearance.h"
#include "Dictation/ActivationMode.h"
#include "Dictation/Shortcut.h"
#include "DictationLanguage.h"

#include <QObject>

#include <memory>
#include <optional>

namespace quenby {

class DefaultsStore;
class JSONValue;

// The person's dictation and appearance preferences. Read once from the store when made;
// every change is written back at once. Made without a store (renders, checks) it reads
// nothing, writes nothing and starts from the defaults. Main thread only; each signal fires
// only when its value really changes.
class Preferences final : public QObject
{
    Q_OBJECT

public:
    explicit Preferences(std::shared_ptr<DefaultsStore> defaults = nullptr, QObject *parent = nullptr);
    ~Preferences() override;

    [[nodiscard]] DefaultsStore *defaults() const { return m_defaults.get(); }

    [[nodiscard]] bool dictationEnabled() const { return m_dictationEnabled; }
    void setDictationEnabled(bool enabled);
    [[nodiscard]] const Shortcut &shortcut() const { return m_shortcut; }
    void setShortcut(const Shortcut &shortcut);
    [[nodiscard]] ActivationMode activation() const { return m_activation; }
    void setActivation(ActivationMode activation);
    [[nodiscard]] bool autoPaste() const { return m_autoPaste; }
    void setAutoPaste(bool autoPaste);
    // Put the earlier clipboard back once the paste is confirmed.
    [[nodiscard]] bool restoreClipboard() const { return m_restoreClipboard; }
    void setRestoreClipboard(bool restoreClipboard);
    // Show the recording overlay with its waveform.
    [[nodiscard]] bool showOverlay() const { return m_showOverlay; }
    void setShowOverlay(bool showOverlay);
    // Play the start sound when recording begins.
    [[nodiscard]] bool soundEffects() const { return m_soundEffects; }
    void setSoundEffects(bool soundEffects);
    // The chosen input's persistent id; "" is the system's default input. Kept as given, even
    // for a device that is not plugged in.
    [[nodiscard]] const QString &microphoneUID() const { return m_microphoneUID; }
    void setMicrophoneUID(const QString &microphoneUID);
    [[nodiscard]] const DictationLanguage &dictationLanguage() const { return m_dictationLanguage; }
    void setDictationLanguage(const DictationLanguage &dictationLanguage);
    // The terms exactly as typed, separated by commas; split and trimmed when a dictation starts.
    [[nodiscard]] const QString &dictationVocabulary() const { return m_dictationVocabulary; }
    void setDictationVocabulary(const QString &dictationVocabulary);
    [[nodiscard]] AppAppearance appearance() const { return m_appearance; }
    void setAppearance(AppAppearance appearance);

    // A stored switch: a Boolean, or the number 0 or 1 (what other stores keep for one);
    // anything else reads as missing.
    [[nodiscard]] static std::optional<bool> readSwitch(const JSONValue &stored);
    // The start sound's switch reads more loosely, as earlier builds' store read it: any number
    // but 0, and a text whose first character after blanks is Y, y, T, t or 1 to 9, are on.
    [[nodiscard]] static bool readSoundEffects(const JSONValue &stored);

    // The stored word of an appearance ("Light") and the reading of one; the lower-case words
    // earlier builds stored read too.
    [[nodiscard]] static QString storedAppearance(AppAppearance appearance);
    [[nodiscard]] static AppAppearance readAppearance(const QString &stored);

Q_SIGNALS:
    void dictationEnabledChanged(bool enabled);
    void shortcutChanged(const quenby::Shortcut &shortcut);
    void activationChanged(quenby::ActivationMode activation);
    void autoPasteChanged(bool autoPaste);
    void restoreClipboardChanged(bool restoreClipboard);
    void showOverlayChanged(bool showOverlay);
    void soundEffectsChanged(bool soundEffects);
    void microphoneUIDChanged(const QString &microphoneUID);
    void dictationLanguageChanged(const quenby::DictationLanguage &dictationLanguage);
    void dictationVocabularyChanged(const QString &dictationVocabulary);
    void appearanceChanged(quenby::AppAppearance appearance);

private:
    void write(const QString &key, const JSONValue &value);
    // Sets a Boolean preference: stores it and tells, only when it changed.
    void change(bool &field, bool value, const QString &key, void (Preferences::*changed)(bool));

    std::shared_ptr<DefaultsStore> m_defaults;
    bool m_dictationEnabled = true;
    Shortcut m_shortcut = Shortcut::fallback();
    ActivationMode m_activation = ActivationMode::toggle;
    bool m_autoPaste = true;
    bool m_restoreClipboard = true;
    bool m_showOverlay = true;
    bool m_soundEffects = false;
    QString m_microphoneUID;
    DictationLanguage m_dictationLanguage = DictationLanguage::automatic();
    QString m_dictationVocabulary;
    AppAppearance m_appearance = AppAppearance::light;
};

} // namespace quenby
