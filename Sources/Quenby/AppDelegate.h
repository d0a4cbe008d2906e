#pragma once

#include "Dictation/AppState.h"
#include "Dictation/RecordingOverlayState.h"
#include "LaunchSwitches.h"
#include "Menus/StatusMenu.h"
#include "Shell/Terminal/TerminalSession.h"

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>

namespace quenby {

class ActionTimer;
class AgentWebs;
class AgentWorkspace;
class AppActivity;
class AppShell;
class AppShellView;
class AppState;
class AppTray;
class AppUpdater;
class DefaultsStore;
class DeviceAPI;
class DictationSounds;
class FeedbackWindowController;
class LarkwellAccount;
class LoginItems;
class Notifier;
class PlatformModel;
class Preferences;
class ProviderSetup;
class RecordingOverlay;
class ShellAccount;
class TerminalPreferences;
class TerminalRuntime;
class TextInsertion;
class ThisMacModel;
class UrlOpener;
class WorkspaceAppearance;
class WorkspaceWindow;

// The desktop application of a normal launch: the tray icon and its menu, the one workspace
// window, the launch task, the quit gate and the rule that keeps Larkwell running in the
// tray when its window closes.
class AppDelegate final : public QObject
{
    Q_OBJECT

public:
    // Whether the application shows itself in the desktop's task switcher: `regular` while
    // the workspace window or an update window is open, `accessory` (the tray only) otherwise.
    enum class ActivationPolicy { accessory, regular };

    struct Services
    {
        LarkwellAccount *account = nullptr;
        std::shared_ptr<DefaultsStore> defaults;
        // The application's own login item (Open at Login).
        std::shared_ptr<LoginItems> loginItem;
        // The software-update controller; none leaves updates out.
        AppUpdater *updates = nullptr;
        // The keeper of the runtimes' homes: the launch task prepares them through it, before
        // it prepares this computer. None prepares no homes.
        ProviderSetup *providerSetup = nullptr;
        // The one owner of the terminal settings every terminal draws with; none draws every
        // terminal with the default settings.
        TerminalRuntime *terminalRuntime = nullptr;
        // Runs when the launch task prepares this computer (the sweep of old sign-in homes,
        // the desktop entry, the larkwell command); empty in tests.
        std::function<void()> prepareComputer;
        // Whether the desktop has a system tray; empty asks Qt.
        std::function<bool()> trayAvailable;
        // Leaves the application with an exit status; empty ends the Qt application's loop.
        std::function<void(int status)> quit;
        // Puts the appearance choice into effect; none uses the process's own.
        WorkspaceAppearance *appearance = nullptr;
        // For the window's platform model: whether the application is in front (none counts
        // as the background), the desktop's notifications (none shows nothing) and the
        // browser (none is the desktop's).
        std::shared_ptr<AppActivity> activity;
        std::shared_ptr<Notifier> notifier;
        std::shared_ptr<UrlOpener> opener;
        // Builds the live This Computer model over the desktop's own services, given the
        // source of its platform device clients (the window's platform model) and its
        // parent. None keeps the seeded model: tests and self-checks have no daemon.
        std::function<ThisMacModel *(std::function<std::shared_ptr<DeviceAPI>()> devices, QObject *parent)> thisMac;
        // Hands the dictation owner its parts before it is made: the microphone, the service's
        // client, where transcripts go, the account it speaks for, the hot key and the clock.
        // None makes the desktop's own. Either way only while services are active: renders
        // and self-checks dictate nothing.
        std::function<void(AppState::Options &)> dictation;
        // What the display offers the keys and the paste, read whenever the dictation owner
        // refreshes its permissions; none reads this desktop's own. Only while services are
        // active.
        std::function<AppState::PermissionAnswers()> permissions;
        // The delegate's own waits (an error's six seconds on screen); none: the event loop's.
        std::function<std::unique_ptr<ActionTimer>()> timers;
        // Where the mouse pointer is, for the recording overlay's screen; none asks QCursor.
        std::function<QPoint()> pointer;
        // The Send Feedback window's owner, which the window's agents and This Computer line
        // are handed to once the window is made; none is the process's own.
        FeedbackWindowController *feedback = nullptr;
    };

    // How long an error stays on the overlay once dictation is idle.
    static constexpr std::chrono::milliseconds errorShown { 6000 };

    AppDelegate(Services services, LaunchSwitches switches, QObject *parent = nullptr);
    ~AppDelegate() override;

    // The launch sequence; starts the launch task without waiting for it.
    void launch();
    // The launch task; awaitable by tests.
    QCoro::Task<void> launchTask();
    // The window self-check: Settings shows in a window of a regular application, and
    // closing the window goes back to the tray. Writes its report, then leaves.
    QCoro::Task<void> windowCheckTask();

    // Shows the workspace window, making it on first use.
    void openWorkspace();
    // Shows the settings in the workspace window, opening it first.
    void showSettings();
    // Leaves the settings for the agents page.
    void showHome();
    // Plays the start chime, loading it on first use: loading opens the sound server, which a
    // launch need not wait for.
    void playStartSound();
    [[nodiscard]] bool showingSettings() const;

    // Carries out one row of a menu.
    void perform(MenuAction action);
    // A person asked to quit: quits now unless an update waits to install while the person
    // is busy. Gives whether it quit now.
    bool requestQuit();

    [[nodiscard]] ActivationPolicy activationPolicy() const { return m_policy; }
    [[nodiscard]] AgentWorkspace &workspace() const { return *m_workspace; }
    [[nodiscard]] WorkspaceWindow *workspaceWindow() const;
    [[nodiscard]] bool trayShown() const;
    [[nodiscard]] AppState &state() const { return *m_state; }
    [[nodiscard]] Preferences &preferences() const { return *m_preferences; }
    // The window's navigation model, made with the window and kept for the process.
    [[nodiscard]] AppShell *shell() const { return m_shell; }
    // The live This Computer model, installed as the shared one; none without a builder.
    [[nodiscard]] ThisMacModel *thisMac() const { return m_thisMac; }
    [[nodiscard]] AppShellView *shellView() const;
    // The one set of terminal settings, the runtime's; none without a runtime.
    [[nodiscard]] TerminalPreferences *terminalPreferences() const;
    // What the terminal tabs make their sessions with: the process's terminal settings, the
    // runtimes' setup and the browser.
    [[nodiscard]] TerminalSession::Services terminalServices() const;

    // Puts the larkwell command in place for this executable (CommandLineToolInstaller with
    // the shipped script, the home folder and the login PATH) and logs the outcome to the
    // "cloud" category; shows nothing. Run at every launch that prepares this computer.
    static void installCommandLineTool();

    // Hands the code of every refusal the platform sends to the plan refresher, which asks
    // for a fresh plan when the code says the stored one is stale. Run once at start.
    static void reportPlanRefusals();

    // The state the menus are built from, as it is now.
    [[nodiscard]] StatusMenuInput menuInput() const;
    // The tray menu's rows as it opens: the dictation target is captured first (the
    // application in front and its focused field, before the menu takes the focus), and the
    // microphones, permissions and Open at Login are read again.
    [[nodiscard]] QList<MenuEntry> openStatusMenu();

    // Brings the tray's tint and the recording overlay in line with the dictation state: the
    // overlay shows the lid warning, an error while idle, or the indicator while busy (with the
    // overlay switched on and not for a reply box), at the bottom of the screen under the
    // pointer. Runs on the next turn after each change of the phase, the error, the lid warning
    // and the overlay preference.
    void updateRecordingUI();
    // The recording overlay, made the first time it shows and kept; none before.
    [[nodiscard]] RecordingOverlay *recordingOverlay() const;
    // The tray icon, once the launch made it.
    [[nodiscard]] AppTray *tray() const { return m_tray.get(); }
    // Whether the person's work holds an update back: a dictation, or a shortcut recording.
    [[nodiscard]] bool isWorkInProgress() const;

Q_SIGNALS:
    void activationPolicyChanged(quenby::AppDelegate::ActivationPolicy policy);

private:
    void setPolicy(ActivationPolicy policy);
    void workspaceClosing();
    void refreshUpdateIndicator();
    void applyAppearance();
    void appearanceApplied();
    [[nodiscard]] WorkspaceAppearance &appearanceController() const;
    // A first launch marks the first-run sheet as shown and asks the window for it.
    void decideFirstRun();
    void makeShell();
    // The window's platform model, made on first use (the window or the This Computer
    // model's device clients, whichever comes first) and kept for the process.
    [[nodiscard]] PlatformModel &windowPlatform();
    [[nodiscard]] FeedbackWindowController &feedbackWindows() const;
    // Hands the Send Feedback window the window's agents and This Computer line.
    void feedWindowContext();
    [[nodiscard]] bool sidebarCollapsed() const;
    void showAbout();
    void quitNow(int status = 0);
    // The desktop's microphone, service client, X11 text insertion and account.
    void makeDictationParts(AppState::Options &options);
    // The subscriptions that keep the tray, the overlay and the updater in step with dictation.
    void followDictation();
    // The tray menu is about to open: the dictation target and the system's facts are read.
    void statusMenuOpening();
    void errorChanged(const std::optional<QString> &error);
    void queueRecordingUI();
    [[nodiscard]] RecordingOverlayState overlayState() const;
    void refreshOverlay();

    Services m_services;
    LaunchSwitches m_switches;
    std::unique_ptr<AgentWorkspace> m_workspace;
    Preferences *m_preferences = nullptr;
    AppState *m_state = nullptr;
    std::shared_ptr<DictationSounds> m_sounds;
    // The owner's text insertion, which the tray asks for the target as its menu opens.
    std::shared_ptr<TextInsertion> m_insertion;
    // The error's time on screen: each new text starts it again, so every text has its own.
    std::unique_ptr<ActionTimer> m_errorTimer;
    QPointer<RecordingOverlay> m_overlay;
    bool m_recordingUIQueued = false;
    std::unique_ptr<AppTray> m_tray;
    QPointer<WorkspaceWindow> m_window;
    AppShell *m_shell = nullptr;
    PlatformModel *m_platform = nullptr;
    ThisMacModel *m_thisMac = nullptr;
    ShellAccount *m_shellAccount = nullptr;
    // The web previews of every agent page, kept while the process runs so a preview keeps
    // its page and forwarders across page switches.
    AgentWebs *m_webs = nullptr;
    QPointer<AppShellView> m_shellView;
    ActivationPolicy m_policy = ActivationPolicy::accessory;
    bool m_updateWindowsOpen = false; // an update window is open
    bool m_windowCheckRunning = false;
};

} // namespace quenby
