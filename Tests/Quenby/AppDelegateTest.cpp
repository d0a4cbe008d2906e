/*
 * Drives an AppDelegate through launch, menu actions, settings, the window check and the first
 * run, with in-memory stores and fakes standing in for the login item, the hot key and the update
 * driver. A DelegateFixture holds those fakes and some counters, and its make() hands them to the
 * delegate as pointers and as callbacks into the fixture, so the fixture must outlive the delegate
 * it made. A test then calls launch() and pumps the event loop with settle(), or runs launchTask()
 * to its end, and reads both the delegate's state and what the fakes recorded. Some state is
 * shared by the whole process, such as the theme override, the terminal registries and the team
 * colours, and several tests put it back before they end.
 */
#include "AppDelegate.h"

#include "Agentd/AgentdPeer.h"
#include "Agentd/DeviceAPI.h"
#include "Account/LarkwellAccount.h"
#include "AgentWorkspace.h"
#include "AppNotifications.h"
#include "Cloud/CloudFailure.h"
#include "Cloud/CloudHTTPClient.h"
#include "Dictation/AppState.h"
#include "Dictation/Preferences.h"
#include "Dictation/Shortcut.h"
#include "Feedback/FeedbackWindowController.h"
#include "Fakes/Dictation/FakeDictationHotKey.h"
#include "Fakes/Platform/FakePlatform.h"
#include "Fakes/Updates/FakeUpdateDriver.h"
#include "Lifecycle/FirstLaunch.h"
#include "Placement/PlatformPlacement.h"
#include "Platform/PlatformAgent.h"
#include "Presentation/PlanRefresh.h"
#include "Presentation/SidebarRail.h"
#include "Runtimes/CLIProvider.h"
#include "Runtimes/ProviderSetup.h"
#include "Settings/SettingsView.h"
#include "Shell/AppShell.h"
#include "Shell/AppShellView.h"
#include "Shell/SidebarPeek.h"
#include "Shell/SignedInShell.h"
#include "Shell/Terminal/AgentPaneTabs.h"
#include "Shell/Terminal/AgentShells.h"
#include "Shell/Terminal/AgentTerminals.h"
#include "Shell/Terminal/SettingsStepper.h"
#include "Shell/Terminal/TerminalSession.h"
#include "Shell/Terminal/TerminalSettingsView.h"
#include "Shell/Terminal/TerminalView.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Support/FakeLoginItems.h"
#include "Shell/Teams/TeamAuras.h"
#include "Support/MemoryDefaultsStore.h"
#include "Support/MemorySecretStore.h"
#include "Support/RecordingUrlOpener.h"
#include "Support/RunTask.h"
#include "Support/TempDir.h"
#include "Support/TestClock.h"
#include "Support/VirtualSleep.h"
#include "Terminal/TerminalPreferences.h"
#include "Terminal/TerminalRuntime.h"
#include "Updates/AppUpdater.h"
#include "Design/WorkspaceTheme.h"
#include "WorkspaceWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace quenby;
using namespace quenby::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// The services of one delegate and the record of what it asked of them. make() reads the fields at
// the moment it is called, so a test that wants its own provider setup, terminal runtime, computer
// model or feedback owner assigns it first; what is left null or empty is passed on as it stands.
struct DelegateFixture
{
    // Shared with the delegate, so a test can plant values before make() and read what was written
    // afterwards, even once the delegate is gone.
    std::shared_ptr<MemoryDefaultsStore> defaults = std::make_shared<MemoryDefaultsStore>();
    std::shared_ptr<test::FakeLoginItems> login = std::make_shared<test::FakeLoginItems>();
    // The dictation shortcut, watched instead of grabbed on the test's display.
    test::FakeDictationHotKey hotKey;
    // Counts calls of the quit callback. The callback ends nothing, so a test can carry on after a
    // quit and tell one request from two.
    int quits = 0;
    // Stays -1 until a quit is asked for, which keeps "never quit" apart from the statuses 0 and 1
    // that the window check ends with.
    int lastStatus = -1;
    // Counts calls of prepareComputer, which make() replaces with this counter; a launch with
    // preparation switched off must leave it at 0.
    int preparations = 0;
    ProviderSetup *providerSetup = nullptr;
    TerminalRuntime *terminalRuntime = nullptr;
    // Makes the model of this computer for the delegate, which passes a source of device clients
    // and the parent for the new object. Empty unless a test sets it.
    std::function<ThisMacModel *(std::function<std::shared_ptr<DeviceAPI>()>, QObject *)> thisMac;
    FeedbackWindowController *feedback = nullptr;

    // Borrowed from the updater, which owns the fake. It is null until the factory below runs, so
    // null also proves that no driver was ever made. It stands before `updates` so that it is
    // initialised before the factory can write to it.
    test::FakeUpdateDriver *driver = nullptr;
    // The factory captures this fixture's address, so a fixture has to stay where it was built.
    // The raw pointer is kept before the return hands ownership over.
    AppUpdater updates { [this](UpdateDriverDelegate &delegate) {
        auto fake = std::make_unique<test::FakeUpdateDriver>(delegate);
        driver = fake.get();
        return fake;
    } };

    // Builds a delegate without launching it. `tray` becomes the fixed answer to whether a tray is
    // available, and a null account means there is nobody to sign in. The delegate has to be
    // destroyed before this fixture, since the services point into it.
    std::unique_ptr<AppDelegate> make(bool tray, LaunchSwitches switches = {}, LarkwellAccount *account = nullptr)
    {
        // Designated initialisers must follow the order in which Services declares its fields, so
        // a new entry goes in at its declared place and not simply at the end.
        AppDelegate::Services services {
            .account = account,
            .defaults = defaults,
            .loginItem = login,
            .updates = &updates,
            .providerSetup = providerSetup,
            .terminalRuntime = terminalRuntime,
            .prepareComputer = [this] { ++preparations; },
            .trayAvailable = [tray] { return tray; },
            .quit =
                [this](int status) {
                    ++quits;
                    lastStatus = status;
                },
            .thisMac = thisMac,
            // No microphone, service or desktop of the machine: these tests dictate nothing.
            .dictation = [this](AppState::Options &options) { options.hotKey = &hotKey; },
            .feedback = feedback,
        };
        return std::make_unique<AppDelegate>(services, switches);
    }
};

// Lets queued work finish: an event handled in one pass may post another, which the next pass
// picks up, hence five passes instead of one. It does not wait for time to go by, so work that
// takes longer is awaited with spinFor or runTask instead.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// The window's menu row titled `title`, if there is one.
QAction *menuRow(const WorkspaceWindow &window, const QString &title)
{
    // Looks one level deep, at the rows directly in the bar's menus; a row within a submenu is not
    // found. The first match wins, and the text is compared whole, so a mnemonic's ampersand would
    // have to be part of `title`.
    for (QAction *menu : window.menuBar()->actions()) {
        if (!menu->menu())
            continue;
        for (QAction *row : menu->menu()->actions()) {
            if (row->text() == title)
                return row;
        }
    }
    return nullptr;
}


// One key binding of a window: its keys and the widget within which Qt matches them (the
// window itself for a window shortcut, the owner for a widget shortcut).
struct KeyBinding
{
    // The portable text of a whole key sequence, so the same keys compare equal as strings on any
    // platform.
    QString keys;
    // Compared by address only and not owned, so a binding is good for as long as the window it
    // was read from.
    const QObject *scope = nullptr;
    // Text for the failure message; it plays no part in deciding whether two bindings clash.
    QString owner;
};

// Turns a shortcut's context into the object that stands for its reach. Two buttons in one window
// that both bind Ctrl+K as a window shortcut get the same scope, the window, and so clash; bound
// as widget shortcuts they get two scopes and do not. `owner` must not be null, which the callers
// check first.
const QObject *bindingScope(Qt::ShortcutContext context, QWidget *owner)
{
    switch (context) {
    case Qt::ApplicationShortcut:
        return qApp;
    case Qt::WindowShortcut:
        return owner->window();
    // Covers both widget contexts, with and without children: either way the owner marks where the
    // keys are matched.
    default:
        return owner;
    }
}

// Every live key binding of the window: QShortcut objects and the shortcuts of QActions
// (menu rows included), each in the scope Qt matches it in. Hidden or disabled owners answer
// no keys and are left out, as Qt leaves them out.
QList<KeyBinding> windowKeyBindings(QWidget &window)
{
    QList<KeyBinding> found;
    // The window counts as live without being asked about visibility. A child is asked whether it
    // would show if the window did, so the answer does not depend on the window being on screen,
    // only on nothing between the two being hidden.
    const auto live = [&window](QWidget *owner) {
        return owner != nullptr && owner->isEnabled() && (owner == &window || owner->isVisibleTo(&window));
    };
    const auto describe = [](const QObject *object) -> QString {
        return QString::fromLatin1(object->metaObject()->className()) + u' ' + object->objectName();
    };
    for (QShortcut *shortcut : window.findChildren<QShortcut *>()) {
        // The parent of a QShortcut is the widget it works for. A parent that is no widget gives
        // null here, which live() turns down.
        auto *owner = qobject_cast<QWidget *>(shortcut->parent());
        if (!shortcut->isEnabled() || !live(owner))
            continue;
        // One shortcut can hold several sequences, and each becomes a binding of its own.
        for (const QKeySequence &keys : shortcut->keys())
            found.append({ keys.toString(), bindingScope(shortcut->context(), owner), describe(owner) });
    }
    // A set, because the two searches below can meet the same action twice: as a child of the
    // window and in a widget's list. Listed twice, it would look like a clash with itself.
    QSet<QAction *> actions;
    for (QAction *action : window.findChildren<QAction *>())
        actions.insert(action);
    // A widget can carry an action whose parent lies elsewhere, which the search through the
    // window's children misses.
    for (QWidget *widget : window.findChildren<QWidget *>())
        for (QAction *action : widget->actions())
            actions.insert(action);
    for (QAction *action : std::as_const(actions)) {
        if (!action->isEnabled() || action->shortcuts().isEmpty())
            continue;
        // An action can be added to several objects, and its keys are recorded once for each of
        // them that can answer.
        for (QObject *associated : action->associatedObjects()) {
            auto *owner = qobject_cast<QWidget *>(associated);
            // A menu's rows are matched where the menu itself is offered (the window of the
            // bar that holds it); a menu no bar or widget offers answers nothing.
            auto *menu = qobject_cast<QMenu *>(owner);
            // True for a row of any menu unless its shortcut is confined to the menu widget. Such
            // a row skips the live() test further down, because a closed menu is hidden although
            // its shortcuts still answer.
            const bool inMenuBar = menu != nullptr && action->shortcutContext() != Qt::WidgetShortcut;
            if (inMenuBar && menu->menuAction()->associatedObjects().isEmpty())
                continue;
            if (owner == nullptr || (!inMenuBar && !live(owner)))
                continue;
            // For a menu row the window is passed in place of the menu. A menu is a popup and
            // therefore its own top-level window, so asking it for window() would give the menu
            // and hide a clash with the window's other keys.
            const QObject *scope = inMenuBar ? bindingScope(action->shortcutContext(), &window)
                                             : bindingScope(action->shortcutContext(), owner);
            for (const QKeySequence &keys : action->shortcuts())
                found.append({ keys.toString(), scope, QString(describe(owner) + u' ' + action->text()) });
        }
    }
    return found;
}

} // namespace

// The menuBarOnly switch has to give way when there is no tray, or the application would run with
// no way to reach it.
TEST(AppDelegateTest, WithoutATrayTheWindowOpensAndClosingItQuits)
{
    DelegateFixture fixture;
    // Launch preparation is left at its default here, which is on; that is why one preparation is
    // counted below.
    auto delegate = fixture.make(false, { .menuBarOnly = true });
    delegate->launch();
    settle();
    // Asked to start in the tray, but there is none: the window is the way in.
    ASSERT_NE(delegate->workspaceWindow(), nullptr);
    EXPECT_TRUE(delegate->workspaceWindow()->isVisible());
    EXPECT_EQ(delegate->activationPolicy(), AppDelegate::ActivationPolicy::regular);
    EXPECT_EQ(fixture.preparations, 1);

    delegate->workspaceWindow()->close();
    settle();
    // The window was the only way in, so closing it has to ask for a quit, and for just one.
    EXPECT_EQ(fixture.quits, 1);
}

TEST(AppDelegateTest, WithATrayClosingTheWindowKeepsRunningAndReopeningShowsTheSameWindow)
{
    DelegateFixture fixture;
    auto delegate = fixture.make(true, { .menuBarOnly = true });
    delegate->launch();
    settle();
    // The fixture says a tray is available, but whether an icon really shows depends on the
    // platform the test runs on. Where none does, the rest has nothing to test and is skipped
    // instead of failed.
    if (!delegate->trayShown())
        GTEST_SKIP() << "this platform has no system tray";
    EXPECT_EQ(delegate->workspaceWindow(), nullptr);
    EXPECT_EQ(delegate->activationPolicy(), AppDelegate::ActivationPolicy::accessory);

    delegate->openWorkspace();
    // Kept across the close below: closing hides the window and does not delete it, so the pointer
    // can be compared and used afterwards.
    WorkspaceWindow *window = delegate->workspaceWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(delegate->activationPolicy(), AppDelegate::ActivationPolicy::regular);
    window->close();
    settle();
    EXPECT_EQ(fixture.quits, 0);
    // The policy follows the window: accessory while none shows, regular while one does, accessory
    // again once it closes.
    EXPECT_EQ(delegate->activationPolicy(), AppDelegate::ActivationPolicy::accessory);
    delegate->perform(MenuAction::workspace);
    EXPECT_EQ(delegate->workspaceWindow(), window);
    EXPECT_TRUE(window->isVisible());
}

// Runs the launch twice, with preparation on and off, so that the second round shows the folders
// and errors of the first to be the work of the preparation and nothing else.
TEST(AppDelegateTest, LaunchPreparesTheRuntimeHomesAndKeepsWhatFailed)
{
    for (const bool prepareLaunch : { true, false }) {
        SCOPED_TRACE(prepareLaunch);
        test::TempDir dir;
        // A plain file sits where the codex folder should go, so making that folder fails while
        // .claude beside it can still be made. One failure must not stop the other runtime from
        // being prepared.
        dir.write(u"home/.codex"_s, "not a folder");
        ProviderSetup setup(ProviderSetup::Places::of(QUrl::fromLocalFile(dir.filePath(u"home"_s)), {}, u"me"_s),
            std::make_shared<MemoryDefaultsStore>());
        DelegateFixture fixture;
        fixture.providerSetup = &setup;
        auto delegate = fixture.make(false, { .prepareLaunch = prepareLaunch });
        // runTask returns when the launch task has ended, so the folders and errors can be read at
        // once without settle().
        test::runTask(delegate->launchTask());

        EXPECT_EQ(QFileInfo(dir.filePath(u"home/.claude"_s)).isDir(), prepareLaunch);
        // With preparation on, codex is the one error expected; with it off, the same blocking
        // file goes unnoticed because nothing is tried.
        EXPECT_EQ(setup.preparationErrors().keys(),
            prepareLaunch ? QList<CLIProvider> { *CLIProvider::fromRawValue(u"codex"_s) } : QList<CLIProvider> {});
        EXPECT_EQ(fixture.preparations, prepareLaunch ? 1 : 0);
    }
}

TEST(AppDelegateTest, TerminalSessionsAreMadeWithTheProcesssSettingsAndSetup)
{
    test::TempDir dir;
    auto defaults = std::make_shared<MemoryDefaultsStore>();
    ProviderSetup setup(
        ProviderSetup::Places::of(QUrl::fromLocalFile(dir.filePath(u"home"_s)), {}, u"me"_s), defaults);
    TerminalPreferences preferences(defaults);
    // Set before the runtime and the session exist, so 18 is what a new session has to start from.
    preferences.setFontSize(18);
    TerminalRuntime runtime(&preferences);
    DelegateFixture fixture;
    fixture.providerSetup = &setup;
    fixture.terminalRuntime = &runtime;
    auto delegate = fixture.make(false);

    const TerminalSession::Services services = delegate->terminalServices();
    EXPECT_EQ(services.runtime, &runtime);
    EXPECT_EQ(services.setup, &setup);
    EXPECT_NE(services.opener, nullptr);
    // The agent pages' shells and own terminals start with the same services and this
    // executable; the registries outlive this delegate, so they are emptied again.
    EXPECT_EQ(AgentShells::shared().services().terminal.setup, &setup);
    EXPECT_EQ(AgentTerminals::shared().services().terminal.runtime, &runtime);
    EXPECT_EQ(AgentShells::shared().services().binary, QCoreApplication::applicationFilePath());
    EXPECT_EQ(AgentPaneTabs::Registry::shared().defaults(), fixture.defaults);
    AgentShells::shared().setServices({});
    AgentTerminals::shared().setServices({});
    // This registry too is shared by the process and would otherwise keep this fixture's store for
    // the tests that follow.
    AgentPaneTabs::Registry::shared().setDefaults(nullptr);
    TerminalSession session(dir.path(), services);
    EXPECT_EQ(session.terminal()->props().config.fontSize, 18);
    // Changed after the session was made with 18 and before it starts. The engine has to come up
    // with 21, so the settings in force at the start count and not those at construction.
    preferences.setFontSize(21);
    QWidget window;
    session.terminal()->setParent(&window);
    window.resize(400, 200);
    window.show();
    session.start();
    ASSERT_TRUE(session.isRunning());
    EXPECT_EQ(session.terminal()->engine().config().fontSize, 21);
}

TEST(AppDelegateTest, LaunchReadsTheLoginItemAndTheMenuTogglesIt)
{
    DelegateFixture fixture;
    // Set before the launch, which is when the delegate reads it; the menu must show the state
    // without being asked to toggle anything.
    fixture.login->state = LoginItemStatus::enabled;
    auto delegate = fixture.make(false, { .prepareLaunch = false });
    test::runTask(delegate->launchTask());
    EXPECT_EQ(fixture.preparations, 0);
    EXPECT_TRUE(delegate->menuInput().launchAtLogin);

    delegate->perform(MenuAction::toggleLogin);
    // The toggle need not be done when perform() returns, so the menu's answer is waited for.
    // Turning off leaves the item notRegistered, and turning on again has to go through a register
    // call, which is checked at the end.
    EXPECT_TRUE(test::spinFor([&] { return !delegate->menuInput().launchAtLogin; }));
    EXPECT_EQ(fixture.login->state, LoginItemStatus::notRegistered);
    delegate->perform(MenuAction::toggleLogin);
    EXPECT_TRUE(test::spinFor([&] { return delegate->menuInput().launchAtLogin; }));
    EXPECT_TRUE(fixture.login->calls().contains(u"register"_s));
}

TEST(AppDelegateTest, AppearanceComesFromTheDefaultsAndIsWrittenBack)
{
    DelegateFixture fixture;
    // Reading takes the lower-case "dark", while the value written back further down is "Light"
    // with a capital. The test pins both spellings, so a change to either shows here.
    fixture.defaults->set(u"appearance"_s, JSONValue(u"dark"_s));
    auto delegate = fixture.make(false, { .menuBarOnly = false });
    // The window's icon is the picture of the appearance in force: the tile's top is deep in
    // the dark picture and pale in the light one.
    const auto iconTop = [] { return qGray(QApplication::windowIcon().pixmap(256, 256).toImage().pixel(128, 40)); };
    delegate->launch();
    // Read straight after launch() with no settle(): the appearance has to be in force by the time
    // the window is first drawn.
    EXPECT_EQ(delegate->workspace().appearance(), AppAppearance::dark);
    EXPECT_EQ(WorkspaceTheme::appearance(), WorkspaceTheme::Appearance::dark);
    EXPECT_LT(iconTop(), 40);
    delegate->workspace().setAppearance(AppAppearance::light);
    EXPECT_EQ(fixture.defaults->string(u"appearance"_s), u"Light"_s);
    EXPECT_EQ(WorkspaceTheme::appearance(), WorkspaceTheme::Appearance::light);
    EXPECT_GT(iconTop(), 220);
    // The override belongs to the process. Left in place, it would make later tests start in the
    // light appearance whatever their defaults say.
    WorkspaceTheme::setAppearanceOverride(std::nullopt);
}

TEST(AppDelegateTest, CloseWindowClosesAnOpenPanelBeforeTheWindow)
{
    DelegateFixture fixture;
    // Not a first launch: the first-run sheet would hold the window's keys.
    FirstLaunch::record(OnboardingOutcome::declined, *fixture.defaults);
    auto delegate = fixture.make(true);
    delegate->launch();
    settle();
    ASSERT_NE(delegate->workspaceWindow(), nullptr);
    // An open popover gives closeWindow something to close first. The action must take it away and
    // leave the window showing.
    delegate->workspace().setActivePopover(WorkspacePopover::profile);
    delegate->perform(MenuAction::closeWindow);
    EXPECT_FALSE(delegate->workspace().activePopover().has_value());
    EXPECT_TRUE(delegate->workspaceWindow()->isVisible());
}

TEST(AppDelegateTest, WideningKeepsTheWindowOnItsScreen)
{
    // A 900-point window at x 800 on a 1440-point screen grows to 1000 and moves left.
    auto [frame, wide] = WorkspaceWindow::widened(QRect(0, 0, 1440, 900), QRect(800, 50, 900, 700));
    EXPECT_EQ(frame, QRect(440, 50, 1000, 700));
    EXPECT_TRUE(wide);
    // Here the screen ends at 900, so the frame takes the full width and still falls short of
    // 1000. The second value tells whether that width was reached, not whether the window grew.
    std::tie(frame, wide) = WorkspaceWindow::widened(QRect(0, 0, 900, 700), QRect(0, 0, 850, 640));
    EXPECT_EQ(frame.width(), 900);
    EXPECT_FALSE(wide);

    // Borders of 4 on each side: the frame grows to 1008 so the content is 1000 wide.
    std::tie(frame, wide) = WorkspaceWindow::widened(QRect(0, 0, 1440, 900), QRect(800, 50, 900, 700), 8);
    EXPECT_EQ(frame, QRect(432, 50, 1008, 700));
    EXPECT_TRUE(wide);
    // A screen with room for a 1000 frame but not for its borders leaves the content narrow.
    std::tie(frame, wide) = WorkspaceWindow::widened(QRect(0, 0, 1004, 900), QRect(0, 50, 900, 700), 8);
    EXPECT_EQ(frame.width(), 1004);
    EXPECT_FALSE(wide) << "996 of content is still narrow";
}

TEST(AppDelegateTest, MenusFollowTheUpdaterAndItsQuitRuleIsAsked)
{
    DelegateFixture fixture;
    auto delegate = fixture.make(false);
    delegate->launch();
    settle();
    // The driver exists only if the updater's factory ran, so this stops the test before the fake
    // is used through a null pointer.
    ASSERT_NE(fixture.driver, nullptr);
    EXPECT_EQ(fixture.driver->starts, 1);
    // The fake reports the change and settle() lets it travel through the updater to the delegate,
    // whose menu input is then read.
    fixture.driver->setCanCheck(true);
    settle();
    EXPECT_TRUE(delegate->menuInput().canCheck);

    fixture.updates.willHandleShowingUpdate(false, UpdateItem { u"1.4.0"_s, {} }, false);
    settle();
    EXPECT_EQ(delegate->menuInput().availableVersion, u"1.4.0"_s);
    EXPECT_TRUE(delegate->menuInput().needsAttention);
    // With an update already on offer, the menu row still has to reach the driver, as a check the
    // user asked for.
    delegate->perform(MenuAction::checkForUpdates);
    EXPECT_EQ(fixture.driver->userChecks, 1);

    // An installation is asked for, but the person is doing nothing that holds it back: the
    // quit goes through at once.
    fixture.updates.willInstallUpdate(UpdateItem { u"1.4.0"_s, {} });
    EXPECT_TRUE(delegate->requestQuit());
    // One quit in total for the installation and the quit request together; a second would mean
    // both paths had called the callback.
    EXPECT_EQ(fixture.quits, 1);
}

TEST(AppDelegateTest, WithoutServicesTheUpdaterIsNotStarted)
{
    DelegateFixture fixture;
    auto delegate = fixture.make(false, { .activateServices = false });
    delegate->launch();
    settle();
    // The driver is still null, which says more than a start count of 0: the updater's factory was
    // never called at all.
    EXPECT_EQ(fixture.driver, nullptr);
}

TEST(AppDelegateTest, SettingsShowInTheWindowAndBackReturnsHome)
{
    DelegateFixture fixture;
    auto delegate = fixture.make(false, { .menuBarOnly = false });
    delegate->launch();
    settle();
    EXPECT_FALSE(delegate->showingSettings());
    // perform() and showHome() take effect before they return, so the page can be checked without
    // pumping events.
    delegate->perform(MenuAction::settings);
    EXPECT_TRUE(delegate->showingSettings());
    delegate->showHome();
    EXPECT_FALSE(delegate->showingSettings());
}

TEST(AppDelegateTest, TheWindowsSettingsEditTheWindowsAppearanceAndOpenOnTheStateOwnersTab)
{
    DelegateFixture fixture;
    auto delegate = fixture.make(false, { .menuBarOnly = false });
    delegate->launch();
    settle();
    // The tab is chosen before the settings are shown, so the view has to take its first tab from
    // the state owner and not from a default of its own.
    delegate->state().setSettingsTab(SettingsTab::updates);
    delegate->state().showSettings();
    EXPECT_TRUE(delegate->showingSettings());
    auto *settings = delegate->workspaceWindow()->findChild<SettingsView *>();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->tab(), SettingsTab::updates);
    // Writes through the view's own binding, as a choice on the page would, and then checks that
    // the workspace and the preferences both have it. If the view held a copy, neither would
    // change.
    settings->appearance().write(AppAppearance::dark);
    EXPECT_EQ(delegate->workspace().appearance(), AppAppearance::dark);
    EXPECT_EQ(delegate->preferences().appearance(), AppAppearance::dark);
    WorkspaceTheme::setAppearanceOverride(std::nullopt);
}

TEST(AppDelegateTest, TheWindowsSettingsHaveATerminalTabOverTheRuntimesOneSetOfSettings)
{
    // A store apart from the fixture's, so the value found in it at the end can only have come
    // through the runtime's preferences.
    auto defaults = std::make_shared<MemoryDefaultsStore>();
    TerminalPreferences preferences(defaults);
    TerminalRuntime runtime(&preferences);
    DelegateFixture fixture;
    fixture.terminalRuntime = &runtime;
    auto delegate = fixture.make(false, { .menuBarOnly = false });
    // Already there before the launch, as the delegate takes the preferences from the runtime it
    // was given.
    EXPECT_EQ(delegate->terminalPreferences(), &preferences);
    delegate->launch();
    settle();
    delegate->state().setSettingsTab(SettingsTab::terminal);
    delegate->state().showSettings();
    auto *settings = delegate->workspaceWindow()->findChild<SettingsView *>();
    ASSERT_NE(settings, nullptr);
    ASSERT_EQ(settings->tab(), SettingsTab::terminal);
    // The cast gives null if the tab shows some other page, and the assertion then stops the test
    // before the click.
    auto *page = qobject_cast<TerminalSettingsView *>(settings->page());
    ASSERT_NE(page, nullptr);
    // One click adds one point. The new size has to appear both in the live preferences and in the
    // store beneath them, or it would be lost at the next start.
    page->fontSize()->plus()->click();
    EXPECT_EQ(preferences.fontSize(), TerminalPreferences::defaultFontSize + 1);
    EXPECT_EQ(defaults->value(u"terminal.fontSize"_s), JSONValue(TerminalPreferences::defaultFontSize + 1));
}

TEST(AppDelegateTest, WithoutATerminalRuntimeTheSettingsHaveNoTerminalTab)
{
    DelegateFixture fixture;
    auto delegate = fixture.make(false, { .menuBarOnly = false });
    // With no runtime there are no terminal preferences, so a tab would have nothing to edit; the
    // settings leave it out instead of showing it empty.
    EXPECT_EQ(delegate->terminalPreferences(), nullptr);
    delegate->launch();
    settle();
    delegate->state().showSettings();
    auto *settings = delegate->workspaceWindow()->findChild<SettingsView *>();
    ASSERT_NE(settings, nullptr);
    EXPECT_FALSE(settings->tabs().contains(SettingsTab::terminal));
}

TEST(AppDelegateTest, TheTourItemAsksTheWindowsTourToReplayUnlessTheFirstRunSheetShows)
{
    DelegateFixture fixture;
    // Not a first launch: no first-run sheet.
    auto delegate = fixture.make(false, { .prepareLaunch = false, .menuBarOnly = false });
    delegate->launch();
    settle();
    // The spy has to exist before the action, since it records only what is posted from then on.
    // It watches a hub shared by the process.
    QSignalSpy posted(&AppNotifications::shared(), &AppNotifications::posted);
    delegate->perform(MenuAction::tour);
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted.at(0).at(0).toString(), u"larkwellReplayTour"_s);
    EXPECT_TRUE(delegate->workspaceWindow()->isVisible());
    // With the sheet asked for, the same action must post nothing, so the count below stays at 1.
    delegate->workspace().setShowFirstRun(true);
    delegate->perform(MenuAction::tour);
    EXPECT_EQ(posted.size(), 1);
}

TEST(AppDelegateTest, FeedbackFromTheWindowCarriesItsAgentsAndThisComputersLine)
{
    DelegateFixture fixture;
    LarkwellAccount::Services signedOut;
    // Secrets are kept in memory and nothing is put in them, so the account starts signed out and
    // the machine's own store is left alone.
    signedOut.secrets = std::make_shared<MemorySecretStore>();
    signedOut.opener = std::make_shared<RecordingUrlOpener>();
    LarkwellAccount account(std::move(signedOut));
    FeedbackWindowController feedback(account, std::make_shared<RecordingUrlOpener>());
    fixture.feedback = &feedback;
    ThisMacModel *computer = nullptr;
    // Keeps a pointer to the model the delegate asks for, so the test can change its status later.
    // The model belongs to its parent and must not be used through this pointer once the delegate
    // is gone.
    fixture.thisMac = [&computer](std::function<std::shared_ptr<DeviceAPI>()>, QObject *parent) {
        computer = new ThisMacModel(parent);
        return computer;
    };

    auto delegate = fixture.make(false, { .prepareLaunch = false });
    // A report sent before the window was ever made knows nothing of the window.
    EXPECT_TRUE(feedback.context()().agents.isEmpty());
    EXPECT_TRUE(feedback.context()().thisMac.isEmpty());
    delegate->launch();
    settle();
    ASSERT_NE(delegate->shell(), nullptr);
    ASSERT_NE(computer, nullptr);

    PlatformAgent first;
    first.id = u"agt-first"_s;
    first.runtimeType = u"claude"_s;
    first.state = PlatformAgentState::running;
    first.placement = PlatformPlacement::local(u"dev-7"_s);
    PlatformAgent newest;
    newest.id = u"agt-newest"_s;
    newest.runtimeType = u"codex"_s;
    newest.state = PlatformAgentState::idle;
    // Added one after the other; the report lists the one added last first, which the expected
    // rows below rely on.
    delegate->shell()->platform().replace(first);
    delegate->shell()->platform().replace(newest);
    // The status is copied, changed in one field and set again, so its other fields keep their
    // values.
    ThisMacStatus status = computer->status();
    status.summary = u"Ready for agents"_s;
    computer->setStatus(status);

    // Read when the report is made, so it tells how things stand then.
    const FeedbackModel::Context context = feedback.context()();
    // The newest agent was given no placement and is reported as "cloud", while the other's local
    // placement becomes "local on dev-7".
    const QList<FeedbackDiagnostics::Agent> rows {
        { u"agt-newest"_s, u"codex"_s, u"cloud"_s, u"idle"_s },
        { u"agt-first"_s, u"claude"_s, u"local on dev-7"_s, u"running"_s },
    };
    EXPECT_EQ(context.agents, rows);
    EXPECT_EQ(context.thisMac, u"Ready for agents"_s);

    // The menu's Send Feedback opens the same window owner's window.
    delegate->perform(MenuAction::feedback);
    ASSERT_NE(feedback.window(), nullptr);
    ASSERT_NE(feedback.model(), nullptr);
    feedback.window()->close();
    settle();

    // The feedback owner outlives the delegate and still holds its function. Run now, that
    // function must give empty values instead of reaching for a window and a model that are gone.
    delegate.reset();
    const FeedbackModel::Context gone = feedback.context()();
    EXPECT_TRUE(gone.agents.isEmpty());
    EXPECT_TRUE(gone.thisMac.isEmpty());
}

namespace {

// The window check of a delegate made for it, started as the launch starts it, writing to
// `report`, run to its end.
void runDelegateWindowCheck(DelegateFixture &fixture, const QString &report, bool tray = true)
{
    // A report path in the switches turns the launch into a window check. Services, shortcuts and
    // preparation are off, so what is written down comes from the window and the tray alone.
    auto delegate = fixture.make(tray,
        { .activateServices = false, .activateShortcuts = false, .prepareLaunch = false, .windowCheckReport = report });
    delegate->launch();
    // Ends as soon as the check asks to quit. If it never does, the wait runs out and the count of
    // 0 fails the line below, which would catch a second quit as well. The delegate is destroyed
    // on return, so callers read the fixture and the report.
    spinFor([&fixture] { return fixture.quits > 0; });
    EXPECT_EQ(fixture.quits, 1);
}

} // namespace

// The facts are what the window and the tray do: Settings in a shown window, then, once it
// closed, a tray icon to live on in. Without a tray the close would quit the application, so
// the check fails there.
TEST(AppDelegateTest, TheWindowCheckReportsSettingsInAWindowAndTheTrayAfterClosing)
{
    for (const bool tray : { true, false }) {
        SCOPED_TRACE(tray ? "with a tray" : "without a tray");
        DelegateFixture fixture;
        const test::TempDir dir;
        const QString report = dir.filePath(u"window.json"_s);
        // With a tray the check passes and ends with status 0. Without one it ends with 1, and
        // only the facts about life after closing turn false; those about the settings window stay
        // true.
        runDelegateWindowCheck(fixture, report, tray);
        // A pass, and only a pass, ends with status 0.
        EXPECT_EQ(fixture.lastStatus, tray ? 0 : 1);
        QFile file(report);
        // The report has to be there in both rounds: a failed check writes its facts too.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const JSONValue written = JSONValue::fromJSON(file.readAll());
        EXPECT_EQ(written.member(u"passed"_s), JSONValue(tray));
        EXPECT_EQ(written.member(u"dock_enabled_with_settings"_s), JSONValue(true));
        EXPECT_EQ(written.member(u"menu_bar_only_after_close"_s), JSONValue(tray));
        EXPECT_EQ(written.member(u"embedded_settings"_s), JSONValue(true));
        EXPECT_EQ(written.member(u"appearance"_s), JSONValue(u"light"_s));
        // The preparation of a normal launch did not run.
        EXPECT_EQ(fixture.preparations, 0);
    }
}

TEST(AppDelegateTest, AWindowCheckWhoseReportCannotBeWrittenEndsAsAFailure)
{
    DelegateFixture fixture;
    const test::TempDir dir;
    // The parent folder does not exist and must not be made. The fixture has a tray, with which
    // the check itself passes, so a status of 1 can only come from the failed write.
    const QString report = dir.filePath(u"no-such-folder/window.json"_s);
    runDelegateWindowCheck(fixture, report);
    EXPECT_EQ(fixture.lastStatus, 1);
    EXPECT_FALSE(QFileInfo::exists(report));
}

TEST(AppDelegateTest, AFirstLaunchMarksTheSheetShownAndAsksTheWindowForIt)
{
    // One starting state of the defaults, the switches to launch with, and whether the first-run
    // sheet is to be asked for.
    struct Case
    {
        const char *name;
        // Runs on the empty store before the delegate is made, so the launch finds the state an
        // earlier run would have left behind.
        std::function<void(DefaultsStore &)> before;
        LaunchSwitches switches;
        bool shows;
    };
    // Just the first case shows the sheet. The next three each leave a different trace of earlier
    // use, and any one of them is enough to hold it back; the last has empty defaults but skips
    // the preparation that would ask for it.
    const Case cases[] = {
        { "a first launch", [](DefaultsStore &) {}, { .menuBarOnly = false }, true },
        { "shown before and never finished", [](DefaultsStore &store) { FirstLaunch::markPresented(store); },
            { .menuBarOnly = false }, false },
        { "an older version ran here", [](DefaultsStore &store) { store.set(u"autoPaste"_s, JSONValue(true)); },
            { .menuBarOnly = false }, false },
        { "answered before", [](DefaultsStore &store) { FirstLaunch::record(OnboardingOutcome::declined, store); },
            { .menuBarOnly = false }, false },
        { "no launch preparation", [](DefaultsStore &) {}, { .prepareLaunch = false, .menuBarOnly = false }, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DelegateFixture fixture;
        c.before(*fixture.defaults);
        // Read before the launch, because the launch itself may write a record and the answer
        // would then no longer tell what was there at the start.
        const bool hadRecord = FirstLaunch::recorded(*fixture.defaults).has_value();
        auto delegate = fixture.make(true, c.switches);
        test::runTask(delegate->launchTask());
        EXPECT_EQ(delegate->workspace().showFirstRun(), c.shows);
        if (c.shows) {
            // Recorded as presented as soon as it is asked for, not when it is finished, so a
            // sheet left unanswered does not come back at the next launch. The fallback shortcut
            // is stored at the same time.
            EXPECT_EQ(FirstLaunch::recorded(*fixture.defaults), OnboardingOutcome::presented);
            EXPECT_EQ(Shortcut::fromJSON(*fixture.defaults->value(u"shortcut"_s)), Shortcut::fallback());
        } else if (!hadRecord && !c.switches.prepareLaunch) {
            // Only the last case gets here: no record before and no preparation. Such a launch
            // must leave the store without a record, so that a later normal launch still counts as
            // the first.
            EXPECT_FALSE(FirstLaunch::recorded(*fixture.defaults).has_value());
        }
    }
}

TEST(AppDelegateTest, TheWindowShowsTheFirstRunSheetWhileTheWorkspaceAsksForIt)
{
    DelegateFixture fixture;
    auto delegate = fixture.make(true, { .menuBarOnly = false });
    test::runTask(delegate->launchTask());
    ASSERT_TRUE(delegate->workspace().showFirstRun());
    ASSERT_NE(delegate->workspaceWindow(), nullptr);
    auto *sheet = delegate->workspaceWindow()->findChild<QDialog *>(u"first-run-sheet"_s);
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    // The workspace's flag drives the sheet in both directions: clearing it has to take the dialog
    // away again.
    delegate->workspace().setShowFirstRun(false);
    // Qt leaves deferred deletions waiting when events are processed outside a running event loop,
    // so they are sent by hand here. Otherwise the closed sheet could still be found as a child.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(delegate->workspaceWindow()->findChild<QDialog *>(u"first-run-sheet"_s), nullptr);
}

TEST(AppDelegateWiringTest, PlatformBillingRefusalsReachThePlanRefresher)
{
    // The hook and the handler belong to the process. Both are kept so that they can be put back
    // at the end.
    const CloudHTTPClient::RefusalHook previousHook = CloudHTTPClient::refusalHook();
    PlanRefresh &refresh = PlanRefresh::shared();
    const PlanRefresh::Handler previousHandler = refresh.handler();
    int asks = 0;
    // Clears what earlier tests may have left in the shared refresher, so the count starts from a
    // known state.
    refresh.reset();
    refresh.setHandler([&asks] { ++asks; });
    // Installs the hook that ties the client's refusals to the refresher. It is a static call, so
    // no delegate is needed for this test.
    AppDelegate::reportPlanRefusals();

    test::FakePlatform platform;
    const CloudHTTPClient client(platform.origin(), []() -> QCoro::Task<QString> { co_return u"t"_s; });
    // A refusal that has nothing to do with billing: the client throws as it should, but the plan
    // is not asked for again.
    platform.answerAll(test::FakeResponse::error(404, u"agent_not_found"_s));
    EXPECT_THROW(test::runTask(client.send(u"/v1/platform/agents"_s, "GET")), CloudFailure);
    EXPECT_EQ(asks, 0);
    // Status 402 is the billing refusal. The exception still reaches the caller, and the hook asks
    // for the plan in addition to it, not in its place.
    platform.answerAll(test::FakeResponse::error(402, u"credits_exhausted"_s));
    EXPECT_THROW(test::runTask(client.send(u"/v1/platform/agents"_s, "GET")), CloudFailure);
    EXPECT_EQ(asks, 1);

    CloudHTTPClient::setRefusalHook(previousHook);
    // The test's handler holds a reference to the local `asks`, so it must not stay installed
    // after this function returns.
    refresh.setHandler(previousHandler);
    refresh.reset();
}

TEST(AppDelegateTest, TheWindowShowsTheRootViewOnOneShellThatRemembersTheSidebar)
{
    DelegateFixture fixture;
    // A collapsed sidebar is stored before the shell exists; the shell has to pick it up while it
    // is being made.
    fixture.defaults->set(SidebarRail::defaultsKey.toString(), JSONValue(true));
    auto delegate = fixture.make(false);
    delegate->launch();
    settle();
    ASSERT_NE(delegate->shell(), nullptr);
    ASSERT_NE(delegate->shellView(), nullptr);
    EXPECT_EQ(delegate->workspaceWindow()->content(), delegate->shellView());
    // Without an account nobody can sign in: the shell shows at once.
    EXPECT_NE(delegate->shellView()->signedInShell(), nullptr);
    EXPECT_TRUE(delegate->shell()->sidebarCollapsed());
    EXPECT_TRUE(delegate->shell()->remembersSidebar());
    AppShell *shell = delegate->shell();
    delegate->openWorkspace();
    // Opening the workspace again must bring back the same shell, or what it holds, such as the
    // sidebar's state, would start afresh.
    EXPECT_EQ(delegate->shell(), shell);
}

TEST(AppDelegateTest, TheSidebarMenuRowTogglesTheSidebarAndItsTitleFollows)
{
    DelegateFixture fixture;
    auto delegate = fixture.make(false);
    delegate->launch();
    settle();
    AppShell &shell = *delegate->shell();
    WorkspaceWindow &window = *delegate->workspaceWindow();
    // Wide enough that docking needs no widening.
    window.resize(1280, 800);
    settle();
    ASSERT_FALSE(shell.sidebarCollapsed());
    // The row is found by its title, which depends on whether the sidebar is collapsed, so finding
    // it under one title or the other is itself the check.
    ASSERT_NE(menuRow(window, SidebarRail::menuTitle(false)), nullptr);

    delegate->perform(MenuAction::sidebar);
    EXPECT_TRUE(shell.sidebarCollapsed());
    // Asserted before the row is used below, since menuRow gives null when the title did not
    // follow.
    ASSERT_NE(menuRow(window, SidebarRail::menuTitle(true)), nullptr);
    EXPECT_EQ(menuRow(window, SidebarRail::menuTitle(true))->toolTip(), SidebarRail::menuTitle(true));
    // The toggle is stored under the same key that a new shell reads its starting state from.
    EXPECT_EQ(fixture.defaults->boolean(SidebarRail::defaultsKey.toString()), true);
    delegate->perform(MenuAction::sidebar);
    EXPECT_FALSE(shell.sidebarCollapsed());
    EXPECT_NE(menuRow(window, SidebarRail::menuTitle(false)), nullptr);

    delegate->perform(MenuAction::search);
    EXPECT_TRUE(shell.searching());
}

TEST(AppDelegateTest, DockingTheSidebarInANarrowWindowWidensTheWindowWhereTheScreenAllows)
{
    DelegateFixture fixture;
    auto delegate = fixture.make(false);
    delegate->launch();
    settle();
    AppShell &shell = *delegate->shell();
    WorkspaceWindow &window = *delegate->workspaceWindow();
    window.resize(900, 700);
    settle();
    // At 900 wide the window is too narrow for a docked sidebar, so it starts out collapsed
    // without anyone having toggled it.
    ASSERT_TRUE(shell.sidebarNarrow());
    ASSERT_TRUE(shell.sidebarCollapsed());
    // Worked out before the toggle, because the toggle may change the very geometry this is based
    // on. The flag then says which of the two outcomes to expect.
    const auto [frame, wide] = WorkspaceWindow::widened(window.screen()->availableGeometry(), window.geometry());

    shell.toggleSidebar();
    settle();
    // Too narrow a screen (the test screen is 800 wide) pins the floating sidebar open
    // instead; a wide one docks it in the widened window.
    EXPECT_GE(window.width(), std::min(frame.width(), 1000));
    EXPECT_EQ(shell.sidebarPeek().pinned, !wide);
    EXPECT_EQ(shell.sidebarCollapsed(), !wide);
}

TEST(AppDelegateTest, SignedOutTheWindowShowsTheSignedOutPageWithItsSettings)
{
    DelegateFixture fixture;
    test::TempDir folder;
    LarkwellAccount::Services accountServices;
    // An empty secret store and a fresh folder give an account that nobody is signed in to. Having
    // such an account is what brings up the signed-out page; with no account at all the shell
    // shows at once.
    accountServices.secrets = std::make_shared<test::MemorySecretStore>();
    accountServices.dataFolder = folder.path();
    LarkwellAccount account(std::move(accountServices));
    auto delegate = fixture.make(false, { .prepareLaunch = false }, &account);
    delegate->launch();
    settle();
    AppShellView &view = *delegate->shellView();
    ASSERT_NE(view.signedOutView(), nullptr);
    EXPECT_EQ(view.signedInShell(), nullptr);
    EXPECT_FALSE(delegate->showingSettings());

    delegate->perform(MenuAction::settings);
    EXPECT_TRUE(delegate->showingSettings());
    delegate->showHome();
    EXPECT_FALSE(delegate->showingSettings());
    // Going home has to take the shell back to its agents section as well, so that whoever signs
    // in next does not land in the settings.
    EXPECT_EQ(delegate->shell()->section(), AppSection::of(AppSection::Page::platformAgents));
}

TEST(AppDelegateTest, OpeningTheWindowBindsTheTeamColoursToTheDefaults)
{
    // The colours are one object for the whole process, so choices from earlier tests are cleared
    // before this one starts.
    TeamAuras::resetForTests();
    DelegateFixture fixture;
    fixture.defaults->plant(u"teamAuraColors"_s, JSONValue(JSONValue::Object { { u"trn-000000000001"_s, JSONValue(3) } }));
    auto delegate = fixture.make(false);
    // Chosen while no window has been opened, and so while the colours are not yet tied to a
    // store.
    TeamAuras::shared().set(u"trn-000000000009"_s, 1);
    // Before the window, choices live in memory only.
    EXPECT_FALSE(fixture.defaults->values().value(u"teamAuraColors"_s).member(u"trn-000000000009"_s));

    delegate->openWorkspace();
    settle();
    // Comes from the value planted in the defaults, which shows that opening the window loads the
    // stored colours.
    EXPECT_EQ(TeamAuras::shared().index(u"trn-000000000001"_s, {}), 3);
    TeamAuras::shared().set(u"trn-000000000002"_s, 4);
    const JSONValue stored = fixture.defaults->values().value(u"teamAuraColors"_s);
    // The new choice joins the stored object and does not replace it: the entry that was there
    // before keeps its 3.
    EXPECT_EQ(stored.member(u"trn-000000000002"_s), JSONValue(4));
    EXPECT_EQ(stored.member(u"trn-000000000001"_s), JSONValue(3));
    delegate.reset();
    TeamAuras::resetForTests();
}

TEST(AppDelegateTest, TheLaunchTaskPollsTheLiveThisComputerModelWhenItHasALoginItem)
{
    // A computer model with or without services and a login item, and whether the launch is to
    // start polling it. Both are needed, so the two later cases each take one away.
    struct Case
    {
        const char *name;
        bool activateServices;
        bool loginItem;
        bool polls;
    };
    const QList<Case> cases {
        { "live with a login item", true, true, true },
        { "services switched off", false, true, false },
        { "no daemon to register", true, false, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DelegateFixture fixture;
        TempDir folder;
        // Separate from the fixture's own login item, so a status call recorded here can only come
        // from the computer model's pass.
        auto daemonItem = std::make_shared<test::FakeLoginItems>();
        test::VirtualSleep sleep(std::make_shared<test::TestClock>());
        // Captures the objects of this round by reference. The delegate calls it while it is being
        // made, and they outlive the delegate, which is reset at the end of the round.
        fixture.thisMac = [&](std::function<std::shared_ptr<DeviceAPI>()> devices, QObject *parent) {
            ThisMacModel::Services services;
            if (c.loginItem)
                services.loginItem = daemonItem;
            // The socket path lies in the round's own temporary folder, where nothing listens, so
            // no daemon of the machine is reached.
            services.client.emplace(folder.filePath(u"agentd.sock"_s), 15, 300, false, AgentdPeer::Rule::anyPeer());
            services.deviceAPI = std::move(devices);
            services.sleep = sleep.sleep();
            return new ThisMacModel(std::move(services), parent);
        };
        auto delegate = fixture.make(false, { .activateServices = c.activateServices, .prepareLaunch = false });
        ASSERT_TRUE(delegate->thisMac());
        // While the delegate lives, its model is also the one that shared() gives, so code that
        // asks for either sees the same state.
        EXPECT_EQ(&ThisMacModel::shared(), delegate->thisMac());
        test::runTask(delegate->launchTask());
        ASSERT_TRUE(delegate->shell());
        EXPECT_EQ(&delegate->shell()->thisMac(), delegate->thisMac());
        // The first pass reads the daemon's login item; nobody signed in gives no device client.
        // A pass that comes is waited for however long it takes; one that must not come is given
        // as long as a pass takes against these fakes.
        const auto asked = [&] { return daemonItem->calls().contains(u"status"_s); };
        // A pass that comes ends the wait at once. The two cases without one use up their full 500
        // milliseconds, about a second in all.
        if (c.polls)
            EXPECT_TRUE(test::spinFor(asked));
        else
            EXPECT_FALSE(test::spinFor(asked, std::chrono::milliseconds(500)));
        delegate.reset();
        // shared() must not go on pointing at the model that was destroyed with the delegate; it
        // has to give a live, seeded one again.
        EXPECT_NE(&ThisMacModel::shared(), nullptr);
        EXPECT_TRUE(ThisMacModel::shared().seeded()) << "the delegate's model went with it";
    }
}

TEST(AppDelegateTest, EveryKeyOfTheWindowHasOneOwner)
{
    DelegateFixture fixture;
    // Answered before, so no first-run sheet takes the keys.
    FirstLaunch::record(OnboardingOutcome::declined, *fixture.defaults);
    auto delegate = fixture.make(false);
    delegate->launch();
    settle();
    WorkspaceWindow &window = *delegate->workspaceWindow();
    ASSERT_NE(delegate->shellView()->signedInShell(), nullptr);
    // Read once the window is up and the signed-in shell is in place, so the shell's own keys are
    // in the list along with the menu's.
    const QList<KeyBinding> bindings = windowKeyBindings(window);
    // The window's own keys are among them: the menu's and the palette's.
    const auto bound = [&bindings](const QString &keys) {
        return std::count_if(bindings.begin(), bindings.end(), [&keys](const KeyBinding &b) { return b.keys == keys; });
    };
    // These guard the test itself: if the search found no bindings, the comparison below would
    // pass without checking anything. At least one is asked for, since the same keys may be bound
    // again in a different scope.
    EXPECT_GE(bound(u"Ctrl+K"_s), 1);
    EXPECT_GE(bound(u"Ctrl+Q"_s), 1);
    EXPECT_GE(bound(u"Ctrl+["_s), 1);
    // Compares each pair once. Keys shared within one scope are a clash because Qt treats them as
    // ambiguous and then triggers neither in the normal way. The loop carries on after a failure,
    // so one run names all the clashes.
    for (qsizetype i = 0; i < bindings.size(); ++i)
        for (qsizetype j = i + 1; j < bindings.size(); ++j)
            if (bindings[i].keys == bindings[j].keys && bindings[i].scope == bindings[j].scope)
                ADD_FAILURE() << bindings[i].keys.toStdString() << " is bound by "
                              << bindings[i].owner.toStdString() << " and by " << bindings[j].owner.toStdString();

    // Ctrl+K reaches its one owner: the palette opens.
    QApplication::setActiveWindow(&window);
    // Makes sure the palette is closed beforehand, so that finding it open afterwards is the work
    // of the key press.
    ASSERT_FALSE(delegate->shell()->searching());
    QTest::keyClick(&window, Qt::Key_K, Qt::ControlModifier);
    EXPECT_TRUE(delegate->shell()->searching());
}
