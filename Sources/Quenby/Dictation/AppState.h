#pragma once

#include "Dictation/Capture/MicrophoneStatus.h"
#include "Dictation/CaptureGate.h"
#include "Dictation/Insertion/TextInsertion.h"
#include "Settings/SettingsTab.h"
#include "Shell/Chat/Reply/ChatDictation.h"
#include "Support/Pause.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace quenby {

class ActionTimer;
class AppUpdater;
class AudioCapture;
class ChatLevel;
class Clock;
class DefaultsStore;
class DictationAudioStream;
class DictationClient;
class DictationHotKey;
struct DisplayAccess;
class DictationLanguage;
class DictationLiveSession;
class LoginItems;
class Preferences;
struct Shortcut;
class SystemActivity;
enum class ModifierShortcutEffect;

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
        // The microphone and the dictation service's client; without both no dictation
        // starts, and chatDictation() gives none so the reply boxes show no microphone.
        std::shared_ptr<AudioCapture> audio;
        std::shared_ptr<DictationClient> dictation;
        // Where a plain dictation's transcript goes; none leaves it on lastText only.
        std::shared_ptr<TextInsertion> insertion;
        // The account a dictation speaks for.
        struct Account
        {
            // Whether someone is signed in; unset: nobody.
            std::function<bool()> signedIn;
            // The text of the service address the account configuration names.
            std::function<QString()> address;
            // The signed-in account's access token; throws the account's failure.
            std::function<QCoro::Task<QString>()> accessToken;
        };
        Account account;
        // The recording clock and the time from an accepted start to the first audio; null:
        // the system clock.
        std::shared_ptr<Clock> clock;
        // The recording clock's ticks and the lid warning's time; null: timers on the main
        // thread's event loop.
        std::function<std::unique_ptr<ActionTimer>()> timers;
        // The desktop's notices of sleep, wake and the application in front; followed while
        // services or shortcuts are active. Not owned; none follows nothing.
        SystemActivity *activity = nullptr;

        // ---- The session's own hooks ----
        // Raises a window of the process `pid` and answers whether that process still had one
        // to raise; the tray's "Start Dictation" then delivers into it. Null: nothing is
        // raised and the tray's start captures whatever is in front.
        std::function<bool(qint64 pid)> activateApplication;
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
    // Why the standard store is not keeping every setting for later launches, while that
    // lasts (DefaultsStore::keepingFailure); the settings page shows it too.
    [[nodiscard]] std::optional<QString> keepingFailure() const;

    // The desktop asks for no Accessibility trust or microphone consent on Linux, so both
    // start granted; what the display offers the keys and the paste (its reader) decides the
    // first.
    [[nodiscard]] bool accessibilityGranted() const { return m_accessibilityGranted; }
    void setAccessibilityGranted(bool granted);
    // What the display lacks for it, in the words the pages use ("XTEST"); empty while granted
    // or when the reader does not say.
    [[nodiscard]] const QStringList &accessibilityLacking() const { return m_accessibilityLacking; }
    [[nodiscard]] bool microphoneAllowed() const { return m_microphoneAllowed; }
    void setMicrophoneAllowed(bool allowed);

    [[nodiscard]] bool launchAtLogin() const { return m_launchAtLogin; }
    [[nodiscard]] bool loginNeedsApproval() const { return m_loginNeedsApproval; }
    // Registers or unregisters Open at Login; a failure becomes `error`. Then reads the
    // system status again.
    QCoro::Task<void> setLaunchAtLogin(bool enabled);
    // The launch's look at Open at Login: moves an item that is on to this copy of the
    // application when it names another (LoginRegistration::refreshIfNeeded, pausing through
    // `pause`), a failure becoming `error`, then reads the system status either way.
    QCoro::Task<void> refreshLoginAtLaunch(Sleep pause = {});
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

    // At quit: drops the shortcut, the running session's work, the microphone, the clocks and
    // the lid warning's time, leaving every published value as it is. The owner does nothing
    // afterwards: no press, notice or refresh reaches the desktop or the microphone again.
    void shutdown();
    [[nodiscard]] bool isShutDown() const { return m_shutDown; }

    // ---- What the settings pages show and change ------------------------------------------

    // Switches dictation on or off (the stored preference); the shortcut follows. Switching
    // off also ends a running session, releases the microphone and hides the lid warning;
    // switching on clears `error`.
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
        // What is missing for Accessibility, when it is not granted.
        QStringList lacking;
    };
    // The answers `access` gives: Accessibility when the display has every part of it, what it
    // lacks otherwise, and the microphone (Linux asks no consent before a program records).
    // The one reading of a display that the Permissions page and the permission report share.
    [[nodiscard]] static PermissionAnswers answersOf(const DisplayAccess &access);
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

    // The permissions, the shortcut's registration (when it is not in force), the chosen
    // input's status and the list of inputs read again, and the chosen input prepared; what
    // another application's coming to the front asks for. Never fails.
    void refreshDictationReadiness();
    // The readiness and, with services, Open at Login, read again. Never fails.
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
    // The tray's and the Privacy page's transcript rows: copy the last (or the original)
    // transcript to the clipboard, an empty one included, or forget both.
    void copyLast();
    void copyOriginal();
    void clearLast();

    // Plays the start sound from its beginning; installed with the sound, nothing without.
    void setStartSound(std::function<void()> play) { m_startSound = std::move(play); }
    [[nodiscard]] bool hasStartSound() const { return bool(m_startSound); }
    // The Preview button: nothing while busy, whatever the start-sound switch says.
    void previewStartSound();

    // ---- The dictation session ------------------------------------------------------------

    // The session's phase as views show it: idle, recording or finishing, never preparing.
    [[nodiscard]] CaptureGate::Phase phase() const { return m_phase; }
    // The live microphone level of a plain dictation; 0 whenever none records.
    [[nodiscard]] float level() const { return m_level; }
    // The latest status sentence.
    [[nodiscard]] const QString &message() const { return m_message; }
    [[nodiscard]] const QString &lastOriginalText() const { return m_lastOriginalText; }
    // Seconds the current (or last) session has recorded, refreshed every 0.25 s; 0 at each start.
    [[nodiscard]] double elapsed() const { return m_elapsed; }
    // A session is stopped once it has recorded this long.
    static constexpr double recordingLimitSeconds = 299;
    // Milliseconds from an accepted start to the microphone's first audio; none until then.
    [[nodiscard]] std::optional<double> startupMilliseconds() const { return m_startupMilliseconds; }
    // Whether the latest session belongs to a reply box; set at each start, never reset.
    [[nodiscard]] bool forBox() const { return m_forBox; }
    // The session gate: its generation names the running session.
    [[nodiscard]] const CaptureGate &gate() const { return m_gate; }
    // Whether the closed-lid warning is up (a start found the built-in microphone blocked).
    [[nodiscard]] bool lidWarning() const { return m_lidWarning; }
    // Closes the tray menu, puts the lid sentence in `error` and `message` and shows the
    // warning for 7 s; a second call restarts the 7 s.
    void showLidWarning();
    static constexpr std::chrono::milliseconds lidWarningTime { 7000 };
    // Hides the warning at once; the sentence stays.
    void dismissLidWarning();

    // A plain dictation (no reply box): into the application in front.
    void startPlain() { start(std::nullopt, std::nullopt); }
    // Where the tray menu's "Start Dictation" delivers: the target captured when the menu
    // last opened, written by the tray each time it opens.
    [[nodiscard]] const std::optional<TextInsertion::Target> &menuTarget() const { return m_menuTarget; }
    void setMenuTarget(std::optional<TextInsertion::Target> target) { m_menuTarget = std::move(target); }
    // Closes the tray menu when a start or the lid warning needs the screen; installed by the
    // application delegate.
    void setDismissMenu(std::function<void()> dismiss) { m_dismissMenu = std::move(dismiss); }
    // The tray's "Start Dictation": into the application that was in front when the menu opened.
    void startFromMenu();
    // The global shortcut went down or up; nothing while switched off or recording a shortcut.
    void shortcutPressed();
    void shortcutReleased();
    // The overlay's button: start when idle, finish when recording, cancel when finishing.
    void toggleDictation();
    // Ends the running session with `sentence`, keeping the text confirmed so far.
    void fail(const QString &sentence);
    // Keeps the chosen microphone ready between sessions, when shortcuts are active, dictation
    // is on and nothing runs; a failure becomes `error` unless dictation was switched off or
    // the shortcut changed meanwhile.
    QCoro::Task<void> prepareMicrophone();

    // ---- Dictation into a reply box ------------------------------------------------------

    // What the chat views are given: this owner when it can dictate or rehearses (a rehearsal
    // needs no microphone or service), else none.
    [[nodiscard]] ChatDictation *chatDictation()
    {
        return canDictate() || (m_rehearsing && !m_shutDown) ? this : nullptr;
    }

    [[nodiscard]] bool dictationEnabled() const override;
    [[nodiscard]] bool busy() const override;
    [[nodiscard]] std::optional<QUuid> box() const override { return m_box; }
    [[nodiscard]] QString liveText() const override { return m_liveText; }
    [[nodiscard]] std::optional<QString> boxFailure() const override { return m_boxFailure; }
    [[nodiscard]] ChatLevel &boxLevel() override { return *m_boxLevel; }
    void start(QUuid box) override;
    void stop() override;
    void cancel() override;

    // ---- The session: its one start, its finish and rehearsal ---------------------------

    // Starts a session unless dictation is off or busy: into `box` when one is given (nothing
    // is pasted), else into `targetOverride` or, without one, the application in front now.
    void start(std::optional<TextInsertion::Target> targetOverride, std::optional<QUuid> box);
    // How the latest stopped recording went: "2.0 s recorded · audio received"; "" before one.
    [[nodiscard]] const QString &captureSummary() const { return m_captureSummary; }
    // The tray's start waits this long after raising the application it delivers into.
    static constexpr std::chrono::milliseconds menuStartDelay { 150 };
    // A rehearsed dictation into a box stays finishing this long after its stop.
    static constexpr std::chrono::milliseconds rehearsalStopDelay { 120 };
    // Rehearsal, for the chat's listening self-check: a box's start only shows recording,
    // with no microphone, service or gate, and the check plays what is heard or a failure.
    [[nodiscard]] bool rehearsing() const { return m_rehearsing; }
    void setRehearsing(bool rehearsing) { m_rehearsing = rehearsing; }
    // As if `text` were heard: only while a rehearsed box session records.
    void rehearseHeard(const QString &text);
    // As if the rehearsed box session failed with `sentence`.
    void rehearseFailure(const QString &sentence);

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
    // The session's published values.
    void phaseChanged(quenby::CaptureGate::Phase phase);
    void levelChanged(float level);
    void messageChanged(const QString &message);
    void lidWarningChanged(bool shown);
    void startupMillisecondsChanged();
    void elapsedChanged(double seconds);
    void captureSummaryChanged(const QString &summary);

private:
    // What one session's tasks share, captured by value when the session starts.
    struct Session
    {
        quint64 generation = 0;
        std::shared_ptr<DictationAudioStream> stream;
        bool forBox = false;
        bool lateSound = false;
        std::chrono::nanoseconds startUptime {};
        QString microphoneUID;
        std::stop_token stop;
    };

    void dictationSwitched(bool enabled);
    // Carries out what a lone-modifier shortcut's press, release or chord means now.
    void modifierShortcut(ModifierShortcutEffect effect);
    void settleFirstRunBySwitch(bool enabled);
    bool tryRegister();
    [[nodiscard]] bool canDictate() const;
    [[nodiscard]] bool current(quint64 generation) const { return m_gate.generation() == generation; }
    QCoro::Task<void> runSession(Session session, DictationLanguage language, QStringList vocabulary,
        QCoro::Task<std::optional<TextInsertion::Target>> target);
    QCoro::Task<void> runCapture(Session session);
    QCoro::Task<void> sendFrames(Session session, std::shared_ptr<DictationLiveSession> live);
    QCoro::Task<void> stopMicrophone(quint64 generation, std::shared_ptr<DictationAudioStream> stream);
    QCoro::Task<void> sessionFinished(
        Session session, std::optional<TextInsertion::Target> target, QString transcript);
    void endSession(quint64 generation);
    [[nodiscard]] QCoro::Task<std::optional<TextInsertion::Target>> targetFor(
        std::optional<TextInsertion::Target> targetOverride, bool forBox);
    void startRehearsal(std::optional<QUuid> box);
    void stopRehearsal();
    void setCaptureSummary(QString summary);
    [[nodiscard]] std::unique_ptr<ActionTimer> makeTimer() const;
    void dropSessionWork();
    void setPhase(CaptureGate::Phase phase);
    void setLevel(float level);
    void setMessage(QString message);
    void setStartupMilliseconds(std::optional<double> milliseconds);
    void setElapsed(double seconds);
    void beginRecordingClock();
    void tickRecordingClock();
    void endRecordingClock();
    void setBox(std::optional<QUuid> box);
    void setLiveText(QString text);
    void setBoxFailure(std::optional<QString> failure);

    // ---- Services: the desktop's notices, the lid warning's time, the end at quit --------
    void followSystem();
    void systemWillSleep();
    void setLidWarningShown(bool shown);
    std::unique_ptr<ActionTimer> m_warningTimer;
    QList<QMetaObject::Connection> m_subscriptions;
    bool m_shutDown = false;

    // The desktop's hot key when none was handed in; `m_options.hotKey` points at it.
    std::unique_ptr<DictationHotKey> m_ownHotKey;

    Options m_options;
    Preferences *m_preferences = nullptr;
    SettingsTab m_settingsTab = SettingsTab::general;
    std::function<void()> m_showSettings;
    std::optional<QString> m_error;
    bool m_accessibilityGranted = true;
    QStringList m_accessibilityLacking;
    bool m_microphoneAllowed = true;
    bool m_launchAtLogin = false;
    bool m_loginNeedsApproval = false;
    bool m_shortcutsActive = false;
    bool m_shortcutsPermitted = false;
    bool m_shortcutRecording = false;
    bool m_registered = false;
    quint64 m_shortcutGeneration = 0;
    ChatLevel *m_boxLevel = nullptr;
    std::shared_ptr<Clock> m_clock;
    CaptureGate m_gate;
    CaptureGate::Phase m_phase = CaptureGate::Phase::idle;
    float m_level = 0;
    QString m_message;
    QString m_lastOriginalText;
    std::optional<double> m_startupMilliseconds;
    double m_elapsed = 0;
    std::unique_ptr<ActionTimer> m_sessionTimer;
    std::chrono::nanoseconds m_recordingStart {};
    bool m_forBox = false;
    bool m_lidWarning = false;
    // The running session's pieces: cancel() stops the tasks and drops the stream and socket.
    std::stop_source m_sessionStop;
    std::shared_ptr<DictationAudioStream> m_audioStream;
    std::shared_ptr<DictationLiveSession> m_liveSession;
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
    std::optional<TextInsertion::Target> m_menuTarget;
    std::function<void()> m_dismissMenu;

    // ---- The session's own state ----
    QString m_captureSummary;
    bool m_rehearsing = false;
    // The tray's start after its application was raised, and a rehearsal's delayed stop;
    // owned here, so neither runs once the owner is gone.
    std::unique_ptr<ActionTimer> m_menuStartTimer;
    std::unique_ptr<ActionTimer> m_rehearsalTimer;
};

} // namespace quenby
