#pragma once

#include "Settings/SettingsMenuPicker.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;

namespace quenby {

class AppState;
class KitButton;
class KitField;
class Preferences;
class SettingsDivider;
class SettingsNote;
class SettingsRow;
class SettingsToggle;
struct MicrophoneStatus;

// The Dictation page of the settings: the language and vocabulary sent to the service, the
// connection check, the microphone, pasting, and what happens while recording. Every
// control writes straight into the preferences; the page keeps nothing of its own and draws
// again from the state owner and the preferences whenever they change. Shown, and each time
// the application becomes active again, it has the owner read the system's state afresh.
class DictationSettingsView final : public QWidget
{
    Q_OBJECT

public:
    struct Services
    {
        // Finds a program on PATH ("" when there is none); none: the process's own PATH.
        std::function<QString(const QString &program)> findProgram;
        // Starts a program on its own; none: a detached process.
        std::function<bool(const QString &program, const QStringList &arguments)> launch;
    };

    // The desktop's sound settings, opened on its inputs.
    struct SoundSettings
    {
        QString program;
        QStringList arguments;

        friend bool operator==(const SoundSettings &, const SoundSettings &) = default;
    };
    // The first sound settings program installed: PulseAudio's volume control, else GNOME's
    // sound panel; none when neither is.
    [[nodiscard]] static std::optional<SoundSettings> soundSettings(
        const std::function<QString(const QString &program)> &findProgram);

    DictationSettingsView(AppState &state, Preferences &preferences, Services services = {}, QWidget *parent = nullptr);
    ~DictationSettingsView() override;

    [[nodiscard]] bool compact() const { return m_compact; }
    void setCompact(bool compact);

    // The microphone menu's choices: the system default, every input the owner lists, and a
    // stored input that is not connected as "Disconnected microphone".
    [[nodiscard]] static QList<SettingsMenuPicker::Option> microphoneOptions(
        const QList<MicrophoneStatus> &microphones, const QString &chosen);

    [[nodiscard]] SettingsMenuPicker *languagePicker() const { return m_language; }
    [[nodiscard]] QLineEdit *vocabularyField() const { return m_vocabulary; }
    [[nodiscard]] SettingsRow *connectionRow() const { return m_connectionRow; }
    [[nodiscard]] KitButton *checkButton() const { return m_check; }
    [[nodiscard]] SettingsMenuPicker *microphonePicker() const { return m_microphone; }
    [[nodiscard]] SettingsRow *soundSettingsRow() const { return m_soundSettingsRow; }
    [[nodiscard]] SettingsNote *lidNote() const { return m_lidNote; }
    [[nodiscard]] SettingsToggle *autoPasteToggle() const { return m_autoPaste; }
    [[nodiscard]] SettingsToggle *restoreClipboardToggle() const { return m_restoreClipboard; }
    [[nodiscard]] SettingsToggle *showOverlayToggle() const { return m_showOverlay; }
    [[nodiscard]] SettingsToggle *soundEffectsToggle() const { return m_soundEffects; }
    [[nodiscard]] SettingsRow *startSoundRow() const { return m_startSoundRow; }
    [[nodiscard]] KitButton *previewButton() const { return m_preview; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build();
    void refresh();
    void refreshMicrophones();
    void chooseMicrophone(const QString &uid);
    void openSoundSettings();

    AppState &m_state;
    Preferences &m_preferences;
    Services m_services;
    std::optional<SoundSettings> m_soundSettings;
    bool m_compact = false;

    SettingsMenuPicker *m_language = nullptr;
    KitField *m_vocabularyField = nullptr;
    QLineEdit *m_vocabulary = nullptr;
    SettingsRow *m_connectionRow = nullptr;
    KitButton *m_check = nullptr;
    SettingsMenuPicker *m_microphone = nullptr;
    SettingsDivider *m_soundSettingsDivider = nullptr;
    SettingsRow *m_soundSettingsRow = nullptr;
    SettingsNote *m_lidNote = nullptr;
    SettingsToggle *m_autoPaste = nullptr;
    SettingsToggle *m_restoreClipboard = nullptr;
    SettingsToggle *m_showOverlay = nullptr;
    SettingsToggle *m_soundEffects = nullptr;
    SettingsDivider *m_startSoundDivider = nullptr;
    SettingsRow *m_startSoundRow = nullptr;
    KitButton *m_preview = nullptr;
};

} // namespace quenby
