#include "AppDelegate.h"

#include "AgentWorkspace.h"
#include "Support/FakeLoginItems.h"
#include "Support/MemoryDefaultsStore.h"
#include "Support/RunTask.h"
#include "WorkspaceTheme.h"
#include "WorkspaceWindow.h"

#include <QApplication>

#include <gtest/gtest.h>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;

namespace {

struct DelegateFixture
{
    std::shared_ptr<test::MemoryDefaultsStore> defaults = std::make_shared<test::MemoryDefaultsStore>();
    std::shared_ptr<test::FakeLoginItems> login = std::make_shared<test::FakeLoginItems>();
    int quits = 0;
    int preparations = 0;

    std::unique_ptr<AppDelegate> make(bool tray, AppDelegate::Switches switches = {})
    {
        AppDelegate::Services services {
            .defaults = defaults,
            .loginItem = login,
            .prepareComputer = [this] { ++preparations; },
            .trayAvailable = [tray] { return tray; },
            .quit = [this] { ++quits; },
        };
        return std::make_unique<AppDelegate>(services, switches);
    }
};

void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace

TEST(AppDelegateTest, WithoutATrayTheWindowOpensAndClosingItQuits)
{
    DelegateFixture fixture;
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
    EXPECT_EQ(fixture.quits, 1);
}

TEST(AppDelegateTest, WithATrayClosingTheWindowKeepsRunningAndReopeningShowsTheSameWindow)
{
    DelegateFixture fixture;
    auto delegate = fixture.make(true, { .menuBarOnly = true });
    delegate->launch();
    settle();
    if (!delegate->trayShown())
        GTEST_SKIP() << "this platform has no system tray";
    EXPECT_EQ(delegate->workspaceWindow(), nullptr);
    EXPECT_EQ(delegate->activationPolicy(), AppDelegate::ActivationPolicy::accessory);

    delegate->openWorkspace();
    WorkspaceWindow *window = delegate->workspaceWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(delegate->activationPolicy(), AppDelegate::ActivationPolicy::regular);
    window->close();
    settle();
    EXPECT_EQ(fixture.quits, 0);
    EXPECT_EQ(delegate->activationPolicy(), AppDelegate::ActivationPolicy::accessory);
    delegate->perform(MenuAction::workspace);
    EXPECT_EQ(delegate->workspaceWindow(), window);
    EXPECT_TRUE(window->isVisible());
}

TEST(AppDelegateTest, LaunchReadsTheLoginItemAndTheMenuTogglesIt)
{
    DelegateFixture fixture;
    fixture.login->state = LoginItemStatus::enabled;
    auto delegate = fixture.make(false, { .prepareLaunch = false });
    test::runTask(delegate->launchTask());
    EXPECT_EQ(fixture.preparations, 0);
    EXPECT_TRUE(delegate->menuInput().launchAtLogin);

    delegate->perform(MenuAction::toggleLogin);
    EXPECT_TRUE(test::spinFor([&] { return !delegate->menuInput().launchAtLogin; }));
    EXPECT_EQ(fixture.login->state, LoginItemStatus::notRegistered);
    delegate->perform(MenuAction::toggleLogin);
    EXPECT_TRUE(test::spinFor([&] { return delegate->menuInput().launchAtLogin; }));
    EXPECT_TRUE(fixture.login->calls().contains(u"register"_s));
}

TEST(AppDelegateTest, AppearanceComesFromTheDefaultsAndIsWrittenBack)
{
    DelegateFixture fixture;
    fixture.defaults->set(u"appearance"_s, JSONValue(u"dark"_s));
    auto delegate = fixture.make(false, { .menuBarOnly = false });
    delegate->launch();
    EXPECT_EQ(delegate->workspace().appearance(), AppAppearance::dark);
    EXPECT_EQ(WorkspaceTheme::appearance(), WorkspaceTheme::Appearance::dark);
    delegate->workspace().setAppearance(AppAppearance::light);
    EXPECT_EQ(fixture.defaults->string(u"appearance"_s), u"light"_s);
    EXPECT_EQ(WorkspaceTheme::appearance(), WorkspaceTheme::Appearance::light);
    WorkspaceTheme::setAppearanceOverride(std::nullopt);
}

TEST(AppDelegateTest, CloseWindowClosesAnOpenPanelBeforeTheWindow)
{
    DelegateFixture fixture;
    auto delegate = fixture.make(true);
    delegate->launch();
    settle();
    ASSERT_NE(delegate->workspaceWindow(), nullptr);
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
    std::tie(frame, wide) = WorkspaceWindow::widened(QRect(0, 0, 900, 700), QRect(0, 0, 850, 640));
    EXPECT_EQ(frame.width(), 900);
    EXPECT_FALSE(wide);
}
