#include "AppDelegate.h"

#include "Account/AccountConfiguration.h"
#include "Account/AccountProfileView.h"
#include "Account/LarkwellAccount.h"
#include "AgentWorkspace.h"
#include "Agentd/DeviceAPI.h"
#include "Agentd/DeviceEndpoints.h"
#include "Agentd/LoginItems.h"
#include "Desktop/AppActivity.h"
#include "Design/AppAppearance.h"
#include "AppNotifications.h"
#include "Cloud/CloudHTTPClient.h"
#include "CommandLine/CommandLineTool.h"
#include "CommandLine/CommandLineToolInstaller.h"
#include "Desktop/DesktopEntry.h"
#include "Desktop/DesktopPreferences.h"
#include "Desktop/SoundSettings.h"
#include "Dictation/AppState.h"
#include "Dictation/Capture/AudioCapture.h"
#include "Dictation/DisplayAccess.h"
#include "Dictation/DictationSounds.h"
#include "Dictation/Capture/MicrophoneStatus.h"
#include "Dictation/Preferences.h"
#include "Dictation/SystemActivity.h"
#include "Dictation/RecordingOverlay.h"
#include "Dictation/Insertion/TextInsertion.h"
#include "Dictation/Insertion/X11InsertionDesktop.h"
#include "DictationClient.h"
#include "DictationClientError.h"
#include "EntryChecks.h"
#include "Feedback/FeedbackAgentRows.h"
#include "Feedback/FeedbackWindowController.h"
#include "Design/LarkwellBrand.h"
#include "Lifecycle/FirstLaunch.h"
#include "Menus/DictationMenuActions.h"
#include "Desktop/LoginRegistration.h"
#include "Desktop/Notifier.h"
#include "Onboarding/WorkspaceDialogs.h"
#include "Presentation/PlanRefresh.h"
#include "Presentation/SidebarRail.h"
#include "Renders/WindowCheckVerdict.h"
#include "Runtimes/ProviderSetup.h"
#include "Settings/SettingsView.h"
#include "Shell/AppShell.h"
#include "Shell/AppShellView.h"
#include "Shell/AppTray.h"
#include "Shell/Credentials/ConnectSheetHost.h"
#include "Shell/Models/LarkwellShellAccount.h"
#include "Shell/Library/LibraryLayouts.h"
#include "Shell/Marketplace/Connections/ConnectionsMarketplace.h"
#include "Shell/Marketplace/Skills/SkillsMarketplace.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/ShellPages.h"
#include "Shell/Tour/GuidedTourOverlay.h"
#include "Shell/ShellStandardParts.h"
#include "Shell/SignedOut/SignedOutView.h"
#include "Shell/Terminal/AgentPaneTabs.h"
#include "Ports/PreviewTunnels.h"
#include "Shell/AgentWeb/AgentWebs.h"
#include "Shell/AgentWeb/PreviewEngine.h"
#include "Shell/Terminal/AgentShells.h"
#include "Shell/Terminal/AgentTerminals.h"
#include "Shell/Teams/TeamAuras.h"
#include "Support/ActionTimer.h"
#include "Support/DefaultsStore.h"
#include "Support/Failure.h"
#include "Terminal/TerminalPreferences.h"
#include "Terminal/TerminalRuntime.h"
#include "Updates/AppUpdater.h"
#include "Desktop/UrlOpener.h"
#include "Design/WorkspaceAppearance.h"
#include "Design/WorkspaceTheme.h"
#include "WorkspaceWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QIcon>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>

#include <algorithm>
#include <cstdio>

#include <QCoroTimer>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

Q_LOGGING_CATEGORY(lcDelegate, "launch")

// The dictation service lives under the platform's origin the account signs in to; an origin
// that cannot be read throws the account's failure, which the owner shows.
QString dictationAddress()
{
    return AccountConfiguration::current().baseURL().toString();
}

QCoro::Task<QString> dictationToken(QPointer<LarkwellAccount> account)
{
    if (!account)
        throw DictationClientError(DictationClientError::Kind::credentials);
    const QString token = co_await account->accessToken();
    co_return QString(token);
}

// The Dictation page's check: the hosted service answers for this account. None on success,
// else the first failure's sentence.
QCoro::Task<std::optional<QString>> checkDictation(
    std::shared_ptr<DictationClient> client, QPointer<LarkwellAccount> account)
{
    std::optional<QString> failure;
    try {
        const QString address = dictationAddress();
        const QString token = co_await dictationToken(account);
        co_await client->check(address, token, true);
    } catch (const std::exception &error) {
        failure = Failure::sentenceOf(error);
    }
    co_return std::optional<QString>(failure);
}

AppState::PermissionAnswers displayPermissions()
{
    return AppState::answersOf(DisplayAccess::read());
}

} // namespace

AppDelegate::AppDelegate(Services services, LaunchSwitches switches, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_switches(switches)
    , m_workspace(std::make_unique<AgentWorkspace>())
{
    m_preferences = new Preferences(m_services.defaults, this);
    AppState::Options state;
    state.activateServices = m_switches.activateServices;
    state.activateShortcuts = m_switches.activateShortcuts;
    state.preferences = m_preferences;
    state.defaults = m_services.defaults;
    state.loginItem = m_services.loginItem;
    state.updates = m_services.updates;
    if (m_switches.activateServices) {
        if (m_services.dictation)
            m_services.dictation(state);
        else
            makeDictationParts(state);
    }
    // Sleep, wake and the application in front matter whenever the owner can record.
    if (m_switches.activateServices || m_switches.activateShortcuts)
        state.activity = new SystemActivity(this);
    m_insertion = state.insertion;
    const std::shared_ptr<DictationClient> client = state.dictation;
    m_state = new AppState(std::move(state), this);
    if (m_switches.activateServices) {
        // The Permissions page, the tray and the paste read the same display.
        m_state->setPermissionReader(m_services.permissions ? m_services.permissions : displayPermissions);
        m_state->refreshPermissions();
    }
    m_errorTimer = m_services.timers ? m_services.timers() : ActionTimer::eventLoop();
    QPointer<AppDelegate> self(this);
    if (m_switches.activateServices && client) {
        m_state->setConnectionCheck([client, account = QPointer<LarkwellAccount>(m_services.account)] {
            return checkDictation(client, account);
        });
    }
    if (m_switches.activateServices) {
        // The Dictation page lists the sound server's inputs and previews the start chime.
        m_state->setMicrophoneQueries({ [] { return MicrophoneStatus::available(); },
            [](const QString &uid) { return MicrophoneStatus::current(uid); } });
        m_state->setStartSound([self] {
            if (self)
                self->playStartSound();
        });
    }
    m_state->setShowSettings([self] {
        if (self)
            self->showSettings();
    });
    // Every library page reads its cards or list choice from this one instance.
    LibraryLayouts::install(m_services.defaults);
    // The agent pages' pane layouts, shells and own terminals live in one registry each for
    // the process, so they outlive the pages that show them.
    AgentPaneTabs::Registry::shared().setDefaults(m_services.defaults);
    std::optional<QString> binary;
    if (const QString path = QCoreApplication::applicationFilePath(); !path.isEmpty())
        binary = path;
    AgentShells::shared().setServices({ .terminal = terminalServices(), .binary = binary });
    AgentTerminals::shared().setServices({ .terminal = terminalServices(), .binary = binary });
    // The previews' pages come from the web engine when this executable has one. Every one of
    // its connections goes through the tunnels, which connect only to addresses they judged.
    auto *tunnels = new PreviewTunnels({}, this);
    PreviewEngine::routeThrough([tunnels = QPointer<PreviewTunnels>(tunnels)] {
        if (!tunnels || !tunnels->listen())
            return QByteArray();
        return PreviewTunnels::proxySwitch(tunnels->port());
    });
    m_webs = new AgentWebs(AgentWebs::Services { .pages = PreviewEngine::factory(),
                               .pagesRefused = PreviewEngine::refusal(),
                               .personAsked =
                                   [tunnels = QPointer<PreviewTunnels>(tunnels)](const QString &host) {
                                       if (tunnels)
                                           tunnels->personAsked(host);
                                   },
                               .pageAsked =
                                   [tunnels = QPointer<PreviewTunnels>(tunnels)](
                                       const QString &preview, const QString &host) {
                                       if (tunnels)
                                           tunnels->pageAsked(preview, host);
                                   },
                               .previewGone =
                                   [tunnels = QPointer<PreviewTunnels>(tunnels)](const QString &preview) {
                                       if (tunnels)
                                           tunnels->previewGone(preview);
                                   } },
        this);
    // Every page reads this computer from the shared model, so the live one is in place
    // before any window; it asks for a device client anew for every use.
    if (m_services.thisMac) {
        auto devices = [self]() -> std::shared_ptr<DeviceAPI> {
            if (!self)
                return nullptr;
            try {
                return DeviceEndpoints::api(self->windowPlatform().client());
            } catch (const std::exception &) {
                // Nobody signed in, or no service address: no devices to read.
                return nullptr;
            }
        };
        m_thisMac = m_services.thisMac(std::move(devices), this);
        ThisMacModel::install(m_thisMac);
        // What this computer offers depends on the account: a sign-in shows it at once.
        if (m_services.account)
            connect(m_services.account, &LarkwellAccount::userChanged, m_thisMac, &ThisMacModel::wake);
    }
}

AppDelegate::~AppDelegate()
{
    delete m_overlay.data();
    delete m_window.data();
}

void AppDelegate::makeDictationParts(AppState::Options &options)
{
    options.audio = std::make_shared<AudioCapture>();
    options.dictation = std::make_shared<DictationClient>();
    // The insertion reads and types through the desktop it is given, so that desktop goes
    // with the last holder of the insertion (a delivery may still run while the owner ends).
    auto desktop = std::make_unique<X11InsertionDesktop>();
    TextInsertion::Services insertion;
    insertion.pasteboard = QGuiApplication::clipboard();
    insertion.desktop = desktop.get();
    auto *made = new TextInsertion(std::move(insertion));
    X11InsertionDesktop *raiser = desktop.get();
    options.insertion = std::shared_ptr<TextInsertion>(made, [desktop = desktop.release()](TextInsertion *gone) {
        delete gone;
        delete desktop;
    });
    // The tray's start raises the application it was opened over through the same desktop,
    // which lives as long as the insertion held here.
    options.activateApplication = [holder = options.insertion, raiser](qint64 pid) {
        return raiser->activateApplication(pid);
    };
    if (m_services.account) {
        const QPointer<LarkwellAccount> account(m_services.account);
        options.account.signedIn = [account] { return account && account->user().has_value(); };
        options.account.address = [] { return dictationAddress(); };
        options.account.accessToken = [account] { return dictationToken(account); };
    }
}

WorkspaceWindow *AppDelegate::workspaceWindow() const
{
    return m_window.data();
}

AppShellView *AppDelegate::shellView() const
{
    return m_shellView;
}

bool AppDelegate::trayShown() const
{
    return m_tray != nullptr && m_tray->isShown();
}

void AppDelegate::launch()
{
    // The person's appearance choice lives in the preferences; the workspace model carries
    // it from here on, and every change made in the window is applied and stored.
    m_workspace->setAppearance(m_preferences->appearance());
    // The appearance in force changes with the choice and, for "system", with the desktop.
    connect(&appearanceController(), &WorkspaceAppearance::appearanceChanged, this, &AppDelegate::appearanceApplied);
    applyAppearance();
    appearanceController().apply();
    appearanceApplied();
    connect(m_workspace.get(), &AgentWorkspace::appearanceChanged, this, [this](AppAppearance appearance) {
        applyAppearance();
        m_preferences->setAppearance(appearance);
    });
    connect(m_preferences, &Preferences::appearanceChanged, m_workspace.get(), &AgentWorkspace::setAppearance);

    m_tray = std::make_unique<AppTray>(
        [this] { return StatusMenu::statusItems(menuInput()); }, [this](MenuAction action) { perform(action); });
    m_tray->setMenuOpening([this] { statusMenuOpening(); });
    const bool trayAvailable
        = m_services.trayAvailable ? m_services.trayAvailable() : QSystemTrayIcon::isSystemTrayAvailable();
    if (trayAvailable)
        m_tray->show();
    followDictation();

    if (AppUpdater *updates = m_services.updates) {
        QPointer<AppDelegate> self(this);
        updates->isWorkInProgress = [self] { return self && self->isWorkInProgress(); };
        updates->showUpdateWindow = [self] {
            if (!self)
                return;
            self->m_tray->dismissMenu();
            self->m_updateWindowsOpen = true;
            self->setPolicy(ActivationPolicy::regular);
        };
        updates->finishUpdateWindows = [self] {
            QTimer::singleShot(0, self, [self] {
                if (!self)
                    return;
                self->m_updateWindowsOpen = false;
                if (!self->m_window || !self->m_window->isVisible())
                    self->setPolicy(ActivationPolicy::accessory);
            });
        };
        const auto refreshSoon = [this] { QTimer::singleShot(0, this, &AppDelegate::refreshUpdateIndicator); };
        connect(updates, &AppUpdater::availableVersionChanged, this, refreshSoon);
        connect(updates, &AppUpdater::needsAttentionChanged, this, refreshSoon);
        connect(updates, &AppUpdater::canCheckChanged, this, refreshSoon);
        connect(updates, &AppUpdater::sessionInProgressChanged, this, refreshSoon);
        connect(updates, &AppUpdater::deferredQuitAllowed, this, [this] { quitNow(); });
        // A held install or a deferred quit goes ahead once the person's work ends, on the next
        // turn rather than inside the owner's own change; the first call settles whatever was
        // waiting before these subscriptions.
        connect(m_state, &AppState::phaseChanged, updates, &AppUpdater::workChanged, Qt::QueuedConnection);
        connect(m_state, &AppState::shortcutRecordingChanged, updates, &AppUpdater::workChanged, Qt::QueuedConnection);
        updates->workChanged();
        if (m_switches.activateServices)
            updates->start();
    }
    refreshUpdateIndicator();
    auto task = m_switches.windowCheckReport.isEmpty() ? launchTask() : windowCheckTask();
    Q_UNUSED(task);
}

QCoro::Task<void> AppDelegate::launchTask()
{
    QPointer<AppDelegate> self(this);
    // The homes come first: the larkwell command installed next starts runtimes in them.
    if (m_switches.prepareLaunch && m_services.providerSetup)
        m_services.providerSetup->prepareHomes();
    if (m_switches.prepareLaunch && m_services.prepareComputer)
        m_services.prepareComputer();
    // Without a tray the window is the only way in, so it opens even when asked not to.
    if (!m_switches.menuBarOnly || !trayShown())
        openWorkspace();
    decideFirstRun();
    if (m_switches.activateServices && m_services.loginItem) {
        // Open at Login starts the copy that registered it: a copy run from elsewhere (an
        // update installed to a new place) moves the entry to itself.
        try {
            co_await LoginRegistration::refreshIfNeeded(
                m_services.loginItem, m_services.defaults, LoginRegistration::currentPath());
        } catch (const std::exception &failure) {
            qCWarning(lcDelegate) << "Open at Login still starts another copy:" << failure.what();
        }
        if (!self)
            co_return;
    }
    co_await m_state->refreshLaunchAtLogin();
    if (!self)
        co_return;
    if (m_switches.prepareLaunch && m_services.account && !m_services.account->user())
        co_await m_services.account->restore();
    if (!self)
        co_return;
    // The account is known by now, so the first pass already reads its devices.
    if (m_switches.activateServices && m_thisMac && !m_thisMac->seeded() && m_thisMac->hasLoginItem())
        m_thisMac->poll();
    // This desktop has no trust to grant and no prompt to show: what the display offers the
    // paste and the keys is what there is, so asking is reading it again for every page.
    if (m_switches.requestAccessibility)
        m_state->refreshPermissions();
    if (m_switches.openSettings)
        showSettings();
}

void AppDelegate::decideFirstRun()
{
    if (!m_switches.prepareLaunch || !m_window || !m_services.defaults)
        return;
    DefaultsStore &defaults = *m_services.defaults;
    if (!FirstLaunch::resolve(defaults).isPresent() || FirstLaunch::recorded(defaults))
        return;
    FirstLaunch::markPresented(defaults);
    // The shortcut in force is written down now, so that the sheet's answer and a later
    // version read the same keys whatever the defaults become.
    defaults.set(u"shortcut"_s, m_preferences->shortcut().toJSON());
    m_workspace->setShowFirstRun(true);
}

QCoro::Task<void> AppDelegate::windowCheckTask()
{
    QPointer<AppDelegate> self(this);
    showSettings();
    QTimer settle;
    settle.setSingleShot(true);
    settle.start(250);
    co_await settle;
    if (!self)
        co_return;
    JSONValue::Object report;
    // What the desktop shows, not the policy this delegate keeps (nothing on Linux acts on it):
    // a plain top-level window, shown and not minimised, is the one the task bar lists.
    const bool windowShown = m_window && m_window->isVisible() && !m_window->isMinimized()
        && (m_window->windowFlags() & Qt::WindowType_Mask) == Qt::Window;
    report[u"dock_enabled_with_settings"_s] = JSONValue(windowShown && showingSettings());
    report[u"embedded_settings"_s] = JSONValue(!m_window || QApplication::activeModalWidget() == nullptr);
    report[u"appearance"_s] = JSONValue(!m_window                              ? u"unknown"_s
            : WorkspaceTheme::appearance() == WorkspaceTheme::Appearance::dark ? u"dark"_s
                                                                               : u"light"_s);
    m_windowCheckRunning = true;
    if (m_window)
        m_window->close();
    // Closed, the application lives on only where its tray icon shows; without one the close
    // would have quit it (the check alone holds that back, to write its report).
    const bool tray = trayShown();
    report[u"menu_bar_only_after_close"_s] = JSONValue((!m_window || !m_window->isVisible()) && tray);
    report[u"passed"_s] = JSONValue(report[u"dock_enabled_with_settings"_s].boolean().value_or(false)
        && report[u"menu_bar_only_after_close"_s].boolean().value_or(false)
        && report[u"embedded_settings"_s].boolean().value_or(false));
    // A report that cannot be written ends the check all the same, as a failure that says why.
    const std::optional<QString> unwritten = EntryChecks::writeReport(report, m_switches.windowCheckReport);
    if (unwritten)
        qCWarning(lcDelegate) << "The window check's report could not be written:" << *unwritten;
    const bool passed = report[u"passed"_s].boolean().value_or(false);
    // The report holds the facts as the check measures them; the line says which failed and
    // what was seen instead, so a run under a display without a tray is not a bare false.
    if (const QString failure = WindowCheckVerdict::failureLine(report, tray); !failure.isEmpty())
        std::fprintf(stderr, "%s\n", failure.toUtf8().constData());
    quitNow(passed && !unwritten ? 0 : 1);
}

void AppDelegate::openWorkspace()
{
    if (m_tray)
        m_tray->dismissMenu();
    setPolicy(ActivationPolicy::regular);
    if (m_window.isNull()) {
        // Team run colours are remembered from the first window on; renders and self-checks
        // never open one, so theirs stay in memory.
        if (m_services.defaults)
            TeamAuras::shared().remember(m_services.defaults);
        m_window = new WorkspaceWindow(m_services.defaults, [this](MenuAction action) { perform(action); });
        makeShell();
        m_window->setContent(m_shellView);
        m_window->setMenus(menuInput(), sidebarCollapsed());
        connect(m_window, &WorkspaceWindow::closing, this, &AppDelegate::workspaceClosing);
        // The onboarding sheets come up over the window whenever the workspace asks for them.
        new WorkspaceDialogs(m_window, *m_workspace, *m_state,
            { .account = m_services.account, .defaults = m_services.defaults, .reduceMotion = [] {
                 return DesktopPreferences::shared().reduceMotion();
             } });
    }
    m_window->present();
}

void AppDelegate::makeShell()
{
    // One navigation model for the window, kept for the process (also while the window is
    // closed), with its platform model on the signed-in account and the remembered sidebar.
    AppShell::Services services;
    services.platform = &windowPlatform();
    services.thisMac = m_thisMac;
    services.defaults = m_services.defaults;
    services.remembersSidebar = true;
    m_shell = new AppShell(*m_workspace, std::move(services), this);
    const QPointer<WorkspaceWindow> window = m_window;
    m_shell->setWidenWindow([window] { return window && window->widen(); });
    feedWindowContext();
    connect(m_shell, &AppShell::sidebarCollapsedChanged, this, [this] {
        if (m_window)
            m_window->setMenus(menuInput(), sidebarCollapsed());
    });
    if (m_services.account)
        m_shellAccount = new LarkwellShellAccount(*m_services.account, this);

    AppShellView::Inputs inputs;
    inputs.shell = m_shell;
    inputs.account = m_shellAccount;
    // Without an account (checks, tests) nobody can sign in: the shell shows at once.
    inputs.signedOutScreen = m_switches.signedOutScreen && m_services.account;
    inputs.openSettings = [this] { showSettings(); };
    inputs.tasks.activity = m_services.activity;
    ShellStandardParts::fill(
        inputs.parts, { .dictation = m_state, .account = m_services.account, .updates = m_services.updates });
    ShellPages::Inputs pages { .state = m_state,
        .preferences = m_preferences,
        .account = m_services.account,
        .terminal = terminalPreferences(),
        .webs = m_webs };
    inputs.parts.page
        = [pages](const AppSection &section, AppShell &shell) { return ShellPages::make(section, shell, pages); };
    inputs.parts.tour = [this](AppShell &shell) -> QWidget * {
        // The tour's runtime buttons open the same connect sheet as the pages; the tour reads
        // what got connected from the platform model itself.
        const ConnectSheetHost::Presenter present = ConnectSheetHost::presenter(shell.platform(), shell.thisMac());
        return new GuidedTourOverlay({ .shell = &shell,
            .dictation = m_state,
            .account = m_shellAccount,
            .defaults = m_services.defaults,
            .connectSheet = [present](ConnectRuntime runtime, std::function<void()> close, QWidget *parent) {
                return present(runtime, [] {}, std::move(close), parent);
            } });
    };
    if (LarkwellAccount *account = m_services.account) {
        inputs.parts.signedOut = [this, account](AppShell &shell) -> QWidget * {
            return new SignedOutView(shell, *m_state,
                SignedOutView::Services { .account = account, .terminal = terminalPreferences() });
        };
        inputs.parts.accountPanel
            = [account](std::function<void()> openSettings, std::function<void()> sendFeedback) -> QWidget * {
            return new AccountProfileView(*account, std::move(openSettings), std::move(sendFeedback));
        };
    }
    m_shellView = new AppShellView(std::move(inputs));
}

FeedbackWindowController &AppDelegate::feedbackWindows() const
{
    return m_services.feedback ? *m_services.feedback : FeedbackWindowController::shared();
}

void AppDelegate::feedWindowContext()
{
    // A report then says which agents the person has and how this computer stands, read when
    // the report is previewed or sent; once the shell is gone it carries neither.
    feedbackWindows().setContext([shell = QPointer<AppShell>(m_shell)]() -> FeedbackModel::Context {
        if (!shell)
            return {};
        return { FeedbackAgentRows::of(shell->platform().agents()), shell->thisMac().status().summary };
    });
}

PlatformModel &AppDelegate::windowPlatform()
{
    if (!m_platform) {
        PlatformModel::Services platform = m_services.account
            ? PlatformModel::Services::forAccount(*m_services.account)
            : PlatformModel::Services {};
        platform.defaults = m_services.defaults;
        platform.opener = m_services.opener ? m_services.opener : UrlOpener::system();
        platform.activity = m_services.activity;
        platform.notifier = m_services.notifier;
        platform.appIdentity = DesktopEntry::fileName.toString();
        // After a probe that found the platform, both storefronts are read into the marketplace
        // store, so the first visit of either Explore shows it at once. A sample model reads nothing.
        platform.readAhead = [](PlatformModel &model) {
            if (model.seeded())
                return;
            // Each storefront is read by a task of its own, so neither waits for the other.
            QCoro::Task<void> connections = ConnectionsMarketplace::readAhead(model);
            QCoro::Task<void> skills = SkillsMarketplace::readAhead(model);
        };
        m_platform = new PlatformModel(std::move(platform), this);
    }
    return *m_platform;
}

bool AppDelegate::sidebarCollapsed() const
{
    if (m_shell)
        return m_shell->sidebarCollapsed();
    return m_services.defaults && m_services.defaults->boolean(SidebarRail::defaultsKey.toString()).value_or(false);
}

void AppDelegate::showSettings()
{
    openWorkspace();
    m_workspace->openSettings();
}

void AppDelegate::playStartSound()
{
    if (!m_sounds)
        m_sounds = std::make_shared<DictationSounds>();
    m_sounds->playStart();
}

void AppDelegate::showHome()
{
    if (!m_shell)
        return;
    m_shell->setChosen(true);
    m_shell->setSection(AppSection::of(AppSection::Page::platformAgents));
}

bool AppDelegate::showingSettings() const
{
    if (!m_window || !m_window->isVisible() || !m_shell || !m_shell->section().is(AppSection::Page::settings))
        return false;
    // The signed-in shell's settings page, or the signed-out page's.
    const QList<SettingsView *> views = m_window->findChildren<SettingsView *>();
    return std::any_of(views.cbegin(), views.cend(), [](const SettingsView *view) { return view->isVisible(); });
}

void AppDelegate::workspaceClosing()
{
    // A shortcut being recorded is abandoned with its window, and the saved one is registered
    // again: nothing else would end the recording once the page is out of sight.
    if (m_state->shortcutRecording())
        m_state->endShortcutRecording();
    if (!m_updateWindowsOpen)
        setPolicy(ActivationPolicy::accessory);
    // Without a tray nothing would be left to bring the application back: closing the
    // window is then quitting (the window check leaves by itself once it has measured).
    if (!trayShown() && !m_windowCheckRunning)
        QTimer::singleShot(0, this, [this] { requestQuit(); });
}

void AppDelegate::setPolicy(ActivationPolicy policy)
{
    if (policy == m_policy)
        return;
    m_policy = policy;
    Q_EMIT activationPolicyChanged(policy);
}

StatusMenuInput AppDelegate::menuInput() const
{
    StatusMenuInput input;
    input.launchAtLogin = m_state->launchAtLogin();
    input.loginNeedsApproval = m_state->loginNeedsApproval();
    input.loginItemAvailable = m_services.loginItem != nullptr;
    input.phase = m_state->phase();
    input.dictationEnabled = m_state->dictationEnabled();
    input.lastText = m_state->lastText();
    input.lastOriginalText = m_state->lastOriginalText();
    input.message = m_state->message();
    input.captureSummary = m_state->captureSummary();
    input.error = m_state->error();
    input.microphoneName = m_state->microphoneStatus().name;
    input.blockedByLid = m_state->microphoneStatus().blockedByLid;
    input.shortcut = m_preferences->shortcut();
    input.soundSettingsAvailable = SoundSettings::available();
    if (const AppUpdater *updates = m_services.updates) {
        input.installingUpdate = updates->isInstalling();
        input.availableVersion = updates->availableVersion();
        input.sessionInProgress = updates->sessionInProgress();
        input.canCheck = updates->canCheck();
        input.needsAttention = updates->needsAttention();
    }
    return input;
}

void AppDelegate::statusMenuOpening()
{
    // Read while the application the person was in still has the focus.
    if (m_insertion)
        m_state->setMenuTarget(m_insertion->captureTarget());
    m_state->refreshSystemStatus();
}

QList<MenuEntry> AppDelegate::openStatusMenu()
{
    statusMenuOpening();
    return StatusMenu::statusItems(menuInput());
}

bool AppDelegate::isWorkInProgress() const
{
    return m_state->phase() != CaptureGate::Phase::idle || m_state->shortcutRecording();
}

void AppDelegate::followDictation()
{
    QPointer<AppDelegate> self(this);
    m_state->setDismissMenu([self] {
        if (self && self->m_tray)
            self->m_tray->dismissMenu();
    });
    connect(m_state, &AppState::errorChanged, this, &AppDelegate::errorChanged);
    connect(m_state, &AppState::phaseChanged, this, &AppDelegate::queueRecordingUI);
    connect(m_state, &AppState::lidWarningChanged, this, &AppDelegate::queueRecordingUI);
    connect(m_preferences, &Preferences::showOverlayChanged, this, &AppDelegate::queueRecordingUI);
    // The level, the sentence and the reply-box switch redraw the overlay where it stands.
    connect(m_state, &AppState::levelChanged, this, &AppDelegate::refreshOverlay);
    connect(m_preferences, &Preferences::shortcutChanged, this, [this] {
        if (m_tray)
            m_tray->setToolTip(StatusMenu::dictationToolTip(menuInput()));
    });
    if (m_services.updates)
        connect(m_services.updates, &AppUpdater::isInstallingChanged, this, &AppDelegate::queueRecordingUI);
    // Each subscription starts from the value in force.
    errorChanged(m_state->error());
    queueRecordingUI();
    // The application quits through the event loop whichever way it is asked to: the tray,
    // a signal, a logout. Dictation lets go of the microphone, the service and the shortcut.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, m_state, &AppState::shutdown);
}

void AppDelegate::errorChanged(const std::optional<QString> &error)
{
    queueRecordingUI();
    if (!error) {
        m_errorTimer->stop();
        return;
    }
    // An error shows for six seconds unless dictation is running; one that is replaced in the
    // meantime leaves its successor its own six seconds.
    QPointer<AppDelegate> self(this);
    m_errorTimer->start(errorShown, [self, shown = *error] {
        if (self && self->m_state->error() == shown && !self->m_state->busy())
            self->m_state->setError(std::nullopt);
    });
}

void AppDelegate::queueRecordingUI()
{
    if (m_recordingUIQueued)
        return;
    m_recordingUIQueued = true;
    // The next turn sees the state settled, after every change of the same step.
    QTimer::singleShot(0, this, &AppDelegate::updateRecordingUI);
}

RecordingOverlayState AppDelegate::overlayState() const
{
    RecordingOverlayState state;
    state.phase = m_state->phase();
    state.level = m_state->level();
    state.error = m_state->error();
    state.lidWarningVisible = m_state->lidWarning();
    state.installingUpdate = m_services.updates && m_services.updates->isInstalling();
    state.showOverlay = m_preferences->showOverlay();
    state.forBox = m_state->forBox();
    state.appearance = appearanceController().appearance();
    return state;
}

void AppDelegate::updateRecordingUI()
{
    m_recordingUIQueued = false;
    if (m_tray)
        m_tray->setRecording(m_state->phase() == CaptureGate::Phase::recording);
    const RecordingOverlayState state = overlayState();
    if (state.shown() == RecordingOverlayState::Piece::none) {
        if (m_overlay)
            m_overlay->apply(state);
        return;
    }
    if (!m_overlay) {
        const QPointer<AppState> owner(m_state);
        RecordingOverlayActions actions;
        actions.toggleDictation = [owner] {
            if (owner)
                owner->toggleDictation();
        };
        actions.dismissLidWarning = [owner] {
            if (owner)
                owner->dismissLidWarning();
        };
        actions.showDictationSettings = [owner] {
            if (!owner)
                return;
            owner->setSettingsTab(SettingsTab::dictation);
            owner->showSettings();
        };
        actions.clearError = [owner] {
            if (owner)
                owner->setError(std::nullopt);
        };
        m_overlay = new RecordingOverlay(std::move(actions), m_services.pointer);
    }
    m_overlay->apply(state);
}

void AppDelegate::refreshOverlay()
{
    if (m_overlay)
        m_overlay->refresh(overlayState());
}

RecordingOverlay *AppDelegate::recordingOverlay() const
{
    return m_overlay.data();
}

void AppDelegate::refreshUpdateIndicator()
{
    const StatusMenuInput input = menuInput();
    if (m_window)
        m_window->setMenus(input, sidebarCollapsed());
    if (m_tray) {
        m_tray->setAttention(input.needsAttention);
        m_tray->setToolTip(StatusMenu::toolTip(input));
    }
}

WorkspaceAppearance &AppDelegate::appearanceController() const
{
    return m_services.appearance != nullptr ? *m_services.appearance : WorkspaceAppearance::shared();
}

void AppDelegate::applyAppearance()
{
    appearanceController().setChoice(m_workspace->appearance());
}

void AppDelegate::appearanceApplied()
{
    // The overlay draws in the person's appearance too, wherever it stands.
    refreshOverlay();
    // The application's icon matches the appearance; without artwork for it, the drawn tile.
    QApplication::setWindowIcon(
        QIcon(QPixmap::fromImage(LarkwellBrand::icon(256, false, appearanceController().appearance()).image)));
    if (m_window)
        m_window->update();
}

void AppDelegate::perform(MenuAction action)
{
    // The owner is this delegate's child, and a start queued for the next turn is dropped with
    // the delegate, so every row may hold it plainly.
    AppState *owner = m_state;
    const DictationMenuActions dictation {
        .stop = [owner] { owner->stop(); },
        .cancel = [owner] { owner->cancel(); },
        .startFromMenu = [owner] { owner->startFromMenu(); },
        .setDictationEnabled = [owner](bool enabled) { owner->setDictationEnabled(enabled); },
        .copyLast = [owner] { owner->copyLast(); },
        .copyOriginal = [owner] { owner->copyOriginal(); },
        .clearLast = [owner] { owner->clearLast(); },
        .openSoundSettings = [] { (void)SoundSettings::open(); },
    };
    if (dictation.perform(action, menuInput(), this))
        return;
    switch (action) {
    case MenuAction::settings:
        showSettings();
        return;
    case MenuAction::workspace:
        openWorkspace();
        return;
    case MenuAction::search:
        openWorkspace();
        m_shell->setSearching(true);
        return;
    case MenuAction::sidebar:
        openWorkspace();
        m_shell->toggleSidebar();
        return;
    case MenuAction::tour:
        openWorkspace();
        // The window's tour layer replays the tour; not over the first-run sheet.
        if (!m_workspace->showFirstRun())
            AppNotifications::post(AppNotifications::replayTour);
        return;
    case MenuAction::toggleLogin: {
        auto task = m_state->setLaunchAtLogin(!m_state->launchAtLogin());
        Q_UNUSED(task);
        return;
    }
    case MenuAction::about:
        showAbout();
        return;
    case MenuAction::checkForUpdates:
        if (m_services.updates)
            m_services.updates->check();
        return;
    case MenuAction::feedback:
        feedbackWindows().show(FeedbackKind::problem);
        return;
    case MenuAction::quit:
        requestQuit();
        return;
    case MenuAction::closeWindow: {
        QWidget *target = QApplication::activeWindow();
        if (target == nullptr)
            target = m_window;
        if (target == nullptr)
            return;
        if (target != m_window) {
            target->close();
            return;
        }
        if (QApplication::activeModalWidget() != nullptr)
            return;
        if (m_workspace->activePopover()) {
            m_workspace->setActivePopover(std::nullopt);
            return;
        }
        m_window->close();
        return;
    }
    default:
        return;
    }
}

bool AppDelegate::requestQuit()
{
    // An update waiting to install while the person is busy holds the quit until the work
    // ends (the updater then lets it through) or the update session ends.
    if (m_services.updates && m_services.updates->quitRequested() == AppUpdater::QuitAnswer::later)
        return false;
    quitNow();
    return true;
}

void AppDelegate::quitNow(int status)
{
    if (m_services.quit)
        m_services.quit(status);
    else
        QCoreApplication::exit(status);
}

TerminalPreferences *AppDelegate::terminalPreferences() const
{
    return m_services.terminalRuntime ? m_services.terminalRuntime->preferences() : nullptr;
}

TerminalSession::Services AppDelegate::terminalServices() const
{
    return {
        .runtime = m_services.terminalRuntime,
        .setup = m_services.providerSetup,
        .opener = m_services.opener ? m_services.opener : UrlOpener::system(),
    };
}

void AppDelegate::installCommandLineTool()
{
    const QString script = CommandLineTool::shippedScript();
    if (script.isEmpty())
        return;
    // LARKWELL_COMMAND_FOLDERS names other folders for the command, as a test or a packaged
    // install needs: a run under test must not write the machine's own /usr/local/bin.
    const CommandLineToolInstaller installer(script, QDir::homePath(), CommandLineTool::loginPath(u"/etc"_s),
        QCoreApplication::applicationFilePath(), std::nullopt,
        CommandLineTool::destinationsFrom(qEnvironmentVariable("LARKWELL_COMMAND_FOLDERS")));
    CommandLineToolInstaller::log(installer.install());
}

void AppDelegate::reportPlanRefusals()
{
    CloudHTTPClient::setRefusalHook([](const QString &code) { PlanRefresh::shared().note(code); });
}

void AppDelegate::showAbout()
{
    auto *about = new QMessageBox(m_window);
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->setObjectName(u"about-panel"_s);
    about->setWindowTitle(u"About Larkwell"_s);
    about->setIconPixmap(QPixmap::fromImage(LarkwellBrand::icon(64, false).image));
    about->setTextFormat(Qt::PlainText);
    about->setText(u"Larkwell "_s + LarkwellBrand::version());
    about->setInformativeText(
        u"A workspace for your agents. A place for your voice.\n\n"_s + LarkwellBrand::webHost.toString());
    about->setStandardButtons(QMessageBox::Ok);
    about->show();
    about->raise();
    about->activateWindow();
}

} // namespace quenby
