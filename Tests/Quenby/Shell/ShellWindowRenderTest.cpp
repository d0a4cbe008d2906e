/*
 * Builds a whole signed-in window over sample data and checks its account panel, its teardown and
 * its look. ShellWindow owns the models and the view, fills them in the order the view needs, and
 * leaves the window shown and settled. The tests then act through the footer button or the shell
 * and call settle() before they look. The render test stages six looks in the light and the dark
 * appearance, saves each picture, and samples one pixel to tell whether the sidebar is there.
 */
#include "Shell/AppShellView.h"

#include "Account/AccountProfileView.h"
#include "Account/LarkwellAccount.h"
#include "AgentWorkspace.h"
#include "Shell/Kit/WorkspacePopoverOverlay.h"
#include "Board/PlatformBoard.h"
#include "Presentation/PlatformWaiting.h"
#include "Design/ScopedAppearance.h"
#include "Account/Renders/AccountMenuRender.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/ShellPages.h"
#include "Shell/ShellStandardParts.h"
#include "Shell/SignedInShell.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include "Quenby/Shell/FakeShellAccount.h"
#include "Quenby/Shell/ShellWindowWorld.h"
#include "Support/RenderSheet.h"
#include "Support/VirtualSleep.h"
#include "Support/WidgetProbe.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

// Builds on the running agent that ShellWindowWorld makes and overrides its state, board and time.
// Without a board the agent stands on its own.
PlatformAgent sampleAgent(const QString &id, const QString &name, PlatformAgentState state, int minutesAgo,
    std::optional<QString> board = std::nullopt)
{
    PlatformAgent made = ShellWindowWorld::agent(id, name);
    made.state = state;
    made.board = std::move(board);
    // Counts back from a fixed moment and not from the current time, so the order of the agents is
    // the same on every run: 20 minutes ago is 11:40 UTC.
    made.updatedAt = QDateTime(QDate(2026, 12, 18), QTime(12, 0), Qt::UTC).addSecs(-60 * minutesAgo);
    return made;
}

// A filled sample platform: two boards, agents on them and off them, one asleep with an
// approval waiting.
void fill(ShellWindowWorld &world)
{
    // These ids are used again further on: agt-5 sits on brd-1, and the searching look opens that
    // board.
    world.boards->setBoards({ PlatformBoard(u"brd-1"_s, u"Launch week"_s), PlatformBoard(u"brd-2"_s, u"Research"_s) });
    world.offer();
    // Kept in a variable because the waiting approval has to be attached before the agents are
    // published.
    PlatformAgent asking = sampleAgent(u"agt-1"_s, u"Fix the login redirect"_s, PlatformAgentState::suspended, 4);
    asking.waiting = PlatformWaiting { u"apr-1"_s, u"Push the branch?"_s };
    world.context().publishAgents(
        { asking, sampleAgent(u"agt-2"_s, u"Write the API docs"_s, PlatformAgentState::running, 8),
            sampleAgent(u"agt-3"_s, u"Triage new issues"_s, PlatformAgentState::idle, 20),
            sampleAgent(u"agt-4"_s, u"Benchmark the parser"_s, PlatformAgentState::moving, 30),
            sampleAgent(u"agt-5"_s, u"Review the release"_s, PlatformAgentState::running, 2, u"brd-1"_s) });
}

// The whole window as a person sees it: the real sidebar, title bar and palette over a filled
// sample platform, with placeholder pages.
struct ShellWindow
{
    // The world is filled and the person signed in before the view is built, so the view starts on
    // the signed-in shell that the tests ask for.
    explicit ShellWindow(QSize size)
    {
        fill(world);
        person.signIn(u"person-a"_s);
        AppShellView::Inputs inputs;
        inputs.shell = world.shell.get();
        inputs.account = &person;
        inputs.signedOutScreen = false;
        inputs.openSettings = [] {};
        inputs.sendFeedback = [] {};
        // Comes before the two assignments below, so that the page and the account panel set here
        // are the ones that count.
        ShellStandardParts::fill(
            inputs.parts, { .dictation = world.dictation.get(), .account = account.get(), .crumbs = &world.crumbs });
        inputs.parts.page
            = [](const AppSection &section, AppShell &shell) { return ShellPages::make(section, shell, {}); };
        // The account panel the application gives the window.
        inputs.parts.accountPanel
            = [this](std::function<void()> openSettings, std::function<void()> sendFeedback) -> QWidget * {
            // Works on the account this struct owns through the captured this, so a ShellWindow
            // must stay where it was built for as long as the view can make panels.
            return new AccountProfileView(*account, std::move(openSettings), std::move(sendFeedback));
        };
        // The plan loop waits in virtual time that never moves on.
        inputs.tasks.sleep = sleeps.sleep();
        view = std::make_unique<AppShellView>(std::move(inputs));
        view->setAttribute(Qt::WA_DontShowOnScreen);
        view->resize(size);
        view->show();
        settle();
    }

    static void settle()
    {
        // Handling one round of events can post further ones, such as a layout after a show, so
        // several rounds are run. The count is fixed, so it cannot loop forever.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }

    ShellWindowWorld world;
    VirtualSleep sleeps;
    FakeShellAccount person;
    std::unique_ptr<LarkwellAccount> account = AccountMenuRender::sampleAccount(AccountMenuSample::signedInFree);
    // Declared last and so destroyed first, while the world, the person and the account that it
    // uses are still alive.
    std::unique_ptr<AppShellView> view;
};

TEST(ShellWindowRenderTest, ClickingTheFooterOpensAndClosesTheAccountPanelOverTheWindow)
{
    const KitMotion::Pin still { false };
    ShellWindow window(QSize(1440, 900));
    SignedInShell *shell = window.view->signedInShell();
    ASSERT_NE(shell, nullptr);
    WorkspacePopoverOverlay *panel = shell->accountPanel();
    ASSERT_NE(panel, nullptr);
    // Shows that the panel holds the view made by the accountPanel function above and not some
    // other content.
    EXPECT_NE(qobject_cast<AccountProfileView *>(panel->content()), nullptr);
    QAbstractButton *footer = byIdentifier<QAbstractButton>(*window.view, u"shell-profile"_s);
    ASSERT_NE(footer, nullptr);
    EXPECT_FALSE(panel->isVisible());

    QTest::mouseClick(footer, Qt::LeftButton);
    ShellWindow::settle();
    EXPECT_TRUE(panel->isVisible());
    ASSERT_NE(panel->anchor(), nullptr);
    // The anchor may be the button itself or a widget around it; either way the panel points at
    // the footer.
    EXPECT_TRUE(panel->anchor() == footer || panel->anchor()->isAncestorOf(footer)) << "it points at the footer";
    EXPECT_TRUE(shownIn(*window.view, panel->content()));
    // Over the sidebar and the page, below nothing else.
    EXPECT_GT(frameIn(*window.view, *panel->content()).width(), 0);

    // The same button closes what it opened, so a second click must not open the panel anew.
    QTest::mouseClick(footer, Qt::LeftButton);
    ShellWindow::settle();
    EXPECT_FALSE(panel->isVisible());
}

TEST(ShellWindowRenderTest, TheWindowGoesDownWithItsAccountPanelInPlace)
{
    const KitMotion::Pin still { false };
    // Both states matter, since an open panel still holds the footer as its anchor when the
    // teardown begins.
    for (const bool opened : { false, true }) {
        SCOPED_TRACE(opened ? "panel open" : "panel closed");
        ShellWindow window(QSize(1440, 900));
        // A QPointer turns null when its object is destroyed, so the check after the reset can
        // tell that the shell is gone without touching freed memory.
        QPointer<SignedInShell> shell = window.view->signedInShell();
        ASSERT_NE(shell, nullptr);
        if (opened)
            QTest::mouseClick(byIdentifier<QAbstractButton>(*window.view, u"shell-profile"_s), Qt::LeftButton);
        // The footer withdraws its anchor as the sidebar goes, before the panel does.
        window.view.reset();
        EXPECT_TRUE(shell.isNull());
    }
}

TEST(ShellWindowRenderTest, RendersTheWindowDockedPeekingPinnedAndCompact)
{
    struct Look
    {
        const char *name;
        QSize size;
        std::function<void(AppShell &)> stage;
        // Where the sidebar's fill should be, or the page's when the sidebar is away.
        bool sidebarAtLeft;
    };
    // At 824 wide the sidebar is away unless it is asked for: compact leaves it alone and expects
    // the page's fill, while pinned calls setSidebar(false) and expects the sidebar's.
    const Look looks[] = {
        { "docked", QSize(1440, 900), [](AppShell &shell) { shell.setSection(AppSection::agent(u"agt-2"_s)); }, true },
        { "peeking", QSize(1440, 900),
            [](AppShell &shell) {
                shell.setSidebar(true);
                // Puts the pointer on the toggle by hand; settle() then makes the peek act on it,
                // which brings the collapsed sidebar out.
                shell.sidebarPeek().onButton = true;
                shell.sidebarPeek().settle();
            },
            true },
        { "collapsed", QSize(1440, 900), [](AppShell &shell) { shell.setSidebar(true); }, false },
        { "pinned", QSize(824, 640), [](AppShell &shell) { shell.setSidebar(false); }, true },
        { "compact", QSize(824, 640),
            [](AppShell &shell) { shell.setSection(AppSection::of(AppSection::Page::connections)); }, false },
        { "searching", QSize(1440, 900),
            [](AppShell &shell) {
                shell.setSection(AppSection::boardOf(u"brd-1"_s));
                shell.setSearching(true);
            },
            true },
    };
    WorkspaceFont::registerUnbundled();
    // With motion off each picture shows the end state and not some moment of a transition.
    const KitMotion::Pin still { false };
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        const ScopedAppearance pinned(appearance);
        const QString appearanceName = appearance == Appearance::light ? u"light"_s : u"dark"_s;
        for (const Look &look : looks) {
            SCOPED_TRACE(u"%1 %2"_s.arg(QString::fromLatin1(look.name), appearanceName).toStdString());
            // A new window for each look, so what one stage function sets in the shell cannot
            // reach the next.
            ShellWindow window(look.size);
            look.stage(*window.world.shell);
            ShellWindow::settle();
            QImage image(look.size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            window.view->render(&image);
            RenderSheet::save(image,
                u"shell-window-%1-%2x%3-%4"_s.arg(QString::fromLatin1(look.name))
                    .arg(look.size.width())
                    .arg(look.size.height())
                    .arg(appearanceName));
            // The searching look is saved but not sampled, as the open search can change the
            // colour at that point.
            if (!window.world.shell->searching()) {
                // A point inside the sidebar's 232 pixels when it is shown and on the page when it
                // is not. In a 900 high window it is (120, 700), in a 640 high one (120, 440).
                const QColor sampled = image.pixelColor(120, look.size.height() - 200);
                const QColor expected = look.sidebarAtLeft ? WorkspaceTheme::sidebar() : WorkspaceTheme::background();
                EXPECT_TRUE(sameColor(sampled, expected)) << sampled.name().toStdString();
            }
        }
    }
}

} // namespace
} // namespace quenby::test
