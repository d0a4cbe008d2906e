#pragma once

#include "LaunchSwitches.h"
#include "Menus/StatusMenu.h"
#include "Shell/Terminal/TerminalSession.h"

#include <QObject>
#include <QPointer>

#include <QCoroTask>

#include <functional>
#include <memory>

namespace quenby {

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
class LarkwellAccount;
class LoginItems;
class Notifier;
class PlatformModel;
class Preferences;
class ProviderSetup;
class ShellAccount;
class TerminalPreferences;
class TerminalRuntime;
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
        // Leaves the application; empty quits the Qt application.
        std::function<void()> quit;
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
    };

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
    [[nodiscard]] bool sidebarCollapsed() const;
    void showAbout();
    void quitNow();

    Services m_services;
    LaunchSwitches m_switches;
    std::unique_ptr<AgentWorkspace> m_workspace;
    Preferences *m_preferences = nullptr;
    AppState *m_state = nullptr;
    std::shared_ptr<DictationSounds> m_sounds;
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
