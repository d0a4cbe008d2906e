#pragma once

#include "Dictation/MicrophoneStatus.h"
#include "Settings/SettingsTab.h"
#include "Shell/Chat/Reply/ChatDictation.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace quenby {

class AppUpdater;
class ChatLevel;
class DefaultsStore;
class DictationCapture;
class DictationHotKey;
class LoginItems;
class Preferences;
struct Shortcut;

// The owner of the dictation state and of the few application-wide settings the settings
// pages and the first-run sheet change: the Settings tab shown, the failure sentence of the
// last change, Open at Login, the dictation shortcut's registration and its capture, and the
// dictation aimed at a reply box (what the chat views see of it, ChatDictation).
// Main thread only; each signal fires only when its value really changes.
class AppState final : public ChatDictation
{
    Q_OBJECT

public:
    struct Options
    {
        // Background work (services); off in renders and checks.
        bool activateServices = false;
        // Whether the global shortcut is registered at all; unset follows `activateServices`.
        std::optional<bool> activateShortcuts;
        // The preferences; none makes them from `defaults` (or in memory without a store).
        Preferences *preferences = nullptr;
        // The global shortcut; none makes the desktop's own (HotKey) when shortcuts are active,
        // and registers nothing otherwise.
        DictationHotKey *hotKey = nullptr;
        // Whether the shortcut may be registered; unset reads the first-launch record.
        std::optional<bool> shortcutsPermitted;
        // The standard store: the first-launch record and the login item's remembered path.
        std::shared_ptr<DefaultsStore> defaults;
        // The application's own login item (Open at Login); none leaves it off.
        std::shared_ptr<LoginItems> loginItem;
        AppUpdater *updates = nullptr;
        // Renders and checks set this false so that no system permission is asked about.
        bool readsPermissions = true;
        // The speech capture of dictations into reply boxes; without one no such dictation
        // starts, and chatDictation() gives none so the boxes show no microphone.
        std::shared_ptr<DictationCapture> capture;
    };

    explicit AppState(Options options, QObject *parent = nullptr);
    ~AppState() override;

    [[nodiscard]] Preferences *preferences() const { return m_preferences; }
    [[nodiscard]] AppUpdater *updates() const { return m_options.updates; }
    [[nodiscard]] DictationHotKey *hotKey() const { return m_options.hotKey; }
    [[nodiscard]] bool readsPermissions() const { return m_options.readsPermissions; }

    // The Settings tab shown; General at start, never stored.
    [[nodiscard]] SettingsTab settingsTab() const { return m_settingsTab; }
    void setSettingsTab(SettingsTab tab);

    // Brings up the Settings page; installed by the application delegate.
    void setShowSettings(std::function<void()> show) { m_showSettings = std::move(show); }
    [[nodiscard]] bool canShowSettings() const { return bool(m_showSettings); }
    void showSettings() const;

    // The failure sentence the settings page shows until it is dismissed.
    [[nodiscard]] const std::optional<QString> &error() const { return m_error; }
    void setError(std::optional<QString> error);

    // The desktop asks for no Accessibility trust or microphone consent on Linux, so both
    // start granted; a platform layer that has such gates reports them here.
    [[nodiscard]] bool accessibilityGranted() const { return m_accessibilityGranted; }
    void setAccessibilityGranted(bool granted);
    [[nodiscard]] bool microphoneAllowed() const { return m_microphoneAllowed; }
    void setMicrophoneAllowed(bool allowed);

    [[nodiscard]] bool launchAtLogin() const { return m_launchAtLogin; }
    [[nodiscard]] bool loginNeedsApproval() const { return m_loginNeedsApproval; }
    // Registers or unregisters Open at Login; a failure becomes `error`. Then reads the
    // item's state again.
    QCoro::Task<void> setLaunchAtLogin(bool enabled);
    QCoro::Task<void> refreshLaunchAtLogin();

    [[nodiscard]] bool shortcutsPermitted() const { return m_shortcutsPermitted; }
    [[nodiscard]] bool shortcutRecording() const { return m_shortcutRecording; }
    void setShortcutRecording(bool recording);
    [[nodiscard]] quint64 shortcutGeneration() const { return m_shortcutGeneration; }
    void bumpShortcutGeneration() { ++m_shortcutGeneration; }
    // Removes the global shortcut, when there is a hot key.
    void unregisterHotKey();

    // Registers the saved shortcut when shortcuts are active and permitted, dictation is on
    // and no capture runs; a refusal becomes `error`.
    void registerShortcutIfEnabled();
    // The recorder's result: saves a valid shortcut and registers it, putting the previous
    // one back when the desktop refuses it.
    void setShortcut(const Shortcut &shortcut);
    // The first-run sheet's answer: saves a valid shortcut, permits shortcuts and turns
    // dictation on or off.
    void resolveFirstRun(bool dictation, const std::optional<Shortcut> &shortcut);
    // Asks for the microphone when the system has not decided yet; Linux has no such consent.
    QCoro::Task<void> requestMicrophoneAccess();

    // Stops everything the state owner holds.
    void shutdown();

    // ---- What the settings pages show and change ------------------------------------------

    // Switches dictation on or off (the stored preference); the shortcut follows.
    void setDictationEnabled(bool enabled);

    // Recording a new shortcut: the shortcut in force is dropped (its late presses are
    // ignored) until the recording ends; ending it registers the saved one again. Ending
    // when nothing is recorded does nothing.
    void beginShortcutRecording();
    void endShortcutRecording();

    // The system's answers about the two permissions dictation needs; Linux withholds
    // neither, so without a reader both stay granted.
    struct PermissionAnswers
    {
        bool accessibility = true;
        bool microphone = true;
    };
    void setPermissionReader(std::function<PermissionAnswers()> reader) { m_permissionReader = std::move(reader); }
    // Reads both permissions again; nothing when the owner was made not to ask.
    void refreshPermissions();

    // Where the microphone list and the chosen input's status come from: the sound server's
    // queries in the application, fixed values in renders and tests. Without them the list
    // stays empty and the status is that of no input.
    struct MicrophoneQueries
    {
        std::function<QList<MicrophoneStatus>()> available;
        std::function<MicrophoneStatus(const QString &uid)> current;
    };
    void setMicrophoneQueries(MicrophoneQueries queries) { m_microphoneQueries = std::move(queries); }

    // The permissions, the shortcut's registration, the chosen input's status and the list
    // of inputs, and Open at Login, read again. Never fails.
    void refreshSystemStatus();

    [[nodiscard]] const QList<MicrophoneStatus> &microphones() const { return m_microphones; }
    void setMicrophones(QList<MicrophoneStatus> microphones);
    [[nodiscard]] const MicrophoneStatus &microphoneStatus() const { return m_microphoneStatus; }
    void setMicrophoneStatus(MicrophoneStatus status);

    // The connection check of the Dictation page: a running check and its last sentence
    // ("" before the first one).
    [[nodiscard]] bool checkingConnection() const { return m_checkingConnection; }
    void setCheckingConnection(bool checking);
    [[nodiscard]] const QString &connectionStatus() const { return m_connectionStatus; }
    void setConnectionStatus(QString status);
    // Asks the dictation service whether it answers for this account: none on success, else
    // the failure's sentence. Installed by whoever holds the client and the account.
    using ConnectionCheck = std::function<QCoro::Task<std::optional<QString>>()>;
    void setConnectionCheck(ConnectionCheck check) { m_connectionCheck = std::move(check); }
    [[nodiscard]] bool canCheckConnection() const { return bool(m_connectionCheck); }
    // Runs the check unless one runs or a dictation is busy: "Connecting…", then
    // "Connected" (and no error) or the failure's sentence.
    QCoro::Task<void> connectDictation();

    // The latest transcript, in memory only.
    [[nodiscard]] const QString &lastText() const { return m_lastText; }
    void setLastText(QString text);
    void clearLast();

    // Plays the start sound from its beginning; installed with the sound, nothing without.
    void setStartSound(std::function<void()> play) { m_startSound = std::move(play); }
    [[nodiscard]] bool hasStartSound() const { return bool(m_startSound); }
    // The Preview button: nothing while busy, whatever the start-sound switch says.
    void previewStartSound();

    // ---- Dictation into a reply box ------------------------------------------------------

    // What the chat views are given: this owner when it can capture speech, else none.
    [[nodiscard]] ChatDictation *chatDictation() { return m_options.capture ? this : nullptr; }

    [[nodiscard]] bool dictationEnabled() const override;
    [[nodiscard]] bool busy() const override;
    [[nodiscard]] std::optional<QUuid> box() const override { return m_box; }
    [[nodiscard]] QString liveText() const override { return m_liveText; }
    [[nodiscard]] std::optional<QString> boxFailure() const override { return m_boxFailure; }
    [[nodiscard]] ChatLevel &boxLevel() override { return *m_boxLevel; }
    void start(QUuid box) override;
    void stop() override;
    void cancel() override;

Q_SIGNALS:
    void settingsTabChanged(quenby::SettingsTab tab);
    void errorChanged(const std::optional<QString> &error);
    void accessibilityGrantedChanged(bool granted);
    void microphoneAllowedChanged(bool allowed);
    void launchAtLoginChanged(bool enabled);
    void shortcutRecordingChanged(bool recording);
    // The settings pages' values.
    void microphonesChanged();
    void microphoneStatusChanged();
    void checkingConnectionChanged(bool checking);
    void connectionStatusChanged(const QString &status);
    void lastTextChanged(const QString &text);

private:
    enum class BoxPhase { idle, recording, finishing };

    void dictationSwitched(bool enabled);
    bool tryRegister();
    void setBoxPhase(BoxPhase phase);
    void setBox(std::optional<QUuid> box);
    void setLiveText(QString text);
    void setBoxFailure(std::optional<QString> failure);
    void captureEnded(quint64 session, const std::optional<QString> &failure);

    // The desktop's hot key when none was handed in; `m_options.hotKey` points at it.
    std::unique_ptr<DictationHotKey> m_ownHotKey;

    Options m_options;
    Preferences *m_preferences = nullptr;
    SettingsTab m_settingsTab = SettingsTab::general;
    std::function<void()> m_showSettings;
    std::optional<QString> m_error;
    bool m_accessibilityGranted = true;
    bool m_microphoneAllowed = true;
    bool m_launchAtLogin = false;
    bool m_loginNeedsApproval = false;
    bool m_shortcutsActive = false;
    bool m_shortcutsPermitted = false;
    bool m_shortcutRecording = false;
    bool m_registered = false;
    quint64 m_shortcutGeneration = 0;
    ChatLevel *m_boxLevel = nullptr;
    BoxPhase m_boxPhase = BoxPhase::idle;
    // Counts box dictations, so a report from a capture already ended or aborted is dropped.
    quint64 m_boxSession = 0;
    std::optional<QUuid> m_box;
    QString m_liveText;
    std::optional<QString> m_boxFailure;

    // The settings pages' values.
    std::function<PermissionAnswers()> m_permissionReader;
    MicrophoneQueries m_microphoneQueries;
    QList<MicrophoneStatus> m_microphones;
    MicrophoneStatus m_microphoneStatus { .name = MicrophoneStatus::noInputDevice.toString() };
    bool m_checkingConnection = false;
    QString m_connectionStatus;
    ConnectionCheck m_connectionCheck;
    QString m_lastText;
    std::function<void()> m_startSound;
};

} // namespace quenby
