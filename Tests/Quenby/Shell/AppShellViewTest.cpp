#include "Shell/AppShellView.h"

#include "Shell/Kit/KitMotion.h"
#include "Shell/ShellPageStack.h"
#include "Shell/ShellSidebarLayer.h"
#include "Shell/SignedInShell.h"
#include "Shell/Kit/WorkspacePopoverOverlay.h"

#include "Quenby/Shell/FakeShellAccount.h"
#include "Quenby/Shell/ShellFixture.h"
#include "Quenby/Shell/ShellStandIns.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"

#include <QApplication>
#include <QEnterEvent>
#include <QPushButton>
#include <QVariantAnimation>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

// Handling one event can post another, so a single pass may stop short of the final layout. The
// count is fixed so that a source that keeps posting cannot hang the test. Deferred deletes are
// not run by processEvents outside an event loop, which is why tests send those themselves.
void settleEvents()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

class AppShellViewTest : public ::testing::Test
{
protected:
    // The view keeps raw pointers to the fixture's shell and account, so it must be destroyed
    // before them. Tests hold it in a local, which goes before the fixture's members do.
    std::unique_ptr<AppShellView> makeView(bool signedOutScreen, QSize size = QSize(1440, 900))
    {
        AppShellView::Inputs inputs;
        inputs.shell = fixture.shell.get();
        inputs.account = &account;
        inputs.signedOutScreen = signedOutScreen;
        // Both callbacks note the active popover at the moment they run, not after, so a test can
        // tell whether the panel had closed before the action began.
        inputs.openSettings = [this] {
            ++standIns.settingsOpened;
            popoverWhenActing = fixture.workspace.activePopover();
        };
        inputs.sendFeedback = [this] {
            ++standIns.feedbackSent;
            popoverWhenActing = fixture.workspace.activePopover();
        };
        inputs.parts = standIns.parts();
        // Finishes at once whatever the duration, so tasks that sleep between rounds do not hold a
        // test up.
        inputs.tasks.sleep = [](std::chrono::milliseconds, std::stop_token) -> QCoro::Task<void> { co_return; };
        auto view = std::make_unique<AppShellView>(std::move(inputs));
        // Lets show() lay the view out and make isVisible() true without putting a window on the
        // screen.
        view->setAttribute(Qt::WA_DontShowOnScreen);
        view->resize(size);
        view->show();
        settleEvents();
        return view;
    }

    // Meant for views made with makeView(false), where the shell is there from the start. The
    // check is an EXPECT because gtest's ASSERT macros cannot be used in a function that returns a
    // value.
    [[nodiscard]] static SignedInShell &signedIn(const AppShellView &view)
    {
        EXPECT_NE(view.signedInShell(), nullptr);
        return *view.signedInShell();
    }

    // False means no motion: changes land at once unless a test pins motion on over this. It is
    // declared first, so it is in force while the other members are built and until they are gone.
    const KitMotion::Pin still { false };
    ShellFixture fixture;
    FakeShellAccount account;
    ShellStandIns standIns;
    // The outer optional is empty until an action has run; the inner one is empty when the action
    // ran with no popover open. The two must stay apart, or an action that never ran would look
    // like one that ran after the panel closed.
    std::optional<std::optional<WorkspacePopover>> popoverWhenActing;
};

TEST_F(AppShellViewTest, SignedOutShowsOnlyTheSignedOutPageAndSigningInBringsTheShell)
{
    auto view = makeView(true, QSize(824, 640));
    ASSERT_NE(view->signedOutView(), nullptr);
    EXPECT_EQ(view->signedInShell(), nullptr);
    EXPECT_TRUE(view->signedOutView()->isVisible());
    EXPECT_EQ(view->signedOutView()->objectName(), u"stand-in-signed-out"_s);
    EXPECT_GE(view->signedOutView()->minimumWidth(), 824);
    EXPECT_GE(view->minimumWidth(), 824);
    EXPECT_EQ(view->findChild<QWidget *>(u"stand-in-sidebar"_s), nullptr);
    EXPECT_EQ(view->findChild<QWidget *>(u"stand-in-title"_s), nullptr);
    EXPECT_EQ(view->findChild<SignedInTasks *>(), nullptr);

    account.signIn(u"person-a"_s);
    // The accessor is empty as soon as someone signs in, while the old page may live on until its
    // deferred delete runs. The search by name below therefore comes after the deletes.
    EXPECT_EQ(view->signedOutView(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(view->findChild<QWidget *>(u"stand-in-signed-out"_s), nullptr);
    ASSERT_NE(view->signedInShell(), nullptr);
    EXPECT_NE(view->findChild<SignedInTasks *>(), nullptr);
    EXPECT_NE(view->findChild<QWidget *>(u"stand-in-sidebar"_s), nullptr);

    // Another person signing in keeps the shell; signing out ends it and its tasks.
    const QPointer<SignedInShell> shell = view->signedInShell();
    account.signIn(u"person-b"_s);
    EXPECT_EQ(view->signedInShell(), shell.data());
    account.signIn(std::nullopt);
    EXPECT_EQ(view->signedInShell(), nullptr);
    // Checked before the deferred deletes run: the tasks and gestures must leave the view's tree
    // at sign-out itself, not when the old shell is finally destroyed.
    EXPECT_EQ(view->findChild<SignedInTasks *>(), nullptr);
    EXPECT_EQ(view->findChild<NavigationGestures *>(), nullptr);
    ASSERT_NE(view->signedOutView(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A QPointer clears itself when its object is destroyed, so this shows that the shell was
    // deleted and not merely dropped by the view.
    EXPECT_TRUE(shell.isNull());
}

TEST_F(AppShellViewTest, WithoutTheSignedOutScreenTheShellShowsWithNobodySignedIn)
{
    auto view = makeView(false);
    EXPECT_EQ(view->signedOutView(), nullptr);
    SignedInShell &shell = signedIn(*view);
    EXPECT_TRUE(shell.isVisible());
    EXPECT_EQ(shell.geometry(), QRect(0, 0, 1440, 900));
    EXPECT_TRUE(view->findChild<QWidget *>(u"stand-in-title"_s)->isVisible());
}

TEST_F(AppShellViewTest, DockedTheColumnIsPushedRightAndCollapsedTheSidebarFloatsAndHides)
{
    auto view = makeView(false);
    SignedInShell &shell = signedIn(*view);
    ShellSidebarLayer &layer = *shell.sidebarLayer();
    QWidget &chrome = *view->findChild<QWidget *>(u"stand-in-chrome"_s);
    ASSERT_FALSE(fixture.shell->sidebarCollapsed());

    // The docked sidebar takes 232 of the 1440 pixels and the column gets the other 1208.
    EXPECT_EQ(shell.pageColumn()->geometry(), QRect(232, 0, 1208, 900));
    EXPECT_EQ(layer.geometry(), QRect(0, 0, 232, 900));
    EXPECT_TRUE(layer.isVisible());
    EXPECT_TRUE(chrome.isVisible());
    // QRect::right() is the last pixel inside, left + width - 1, so a gap of 10 from the sidebar's
    // edge at 232 puts it at 221.
    EXPECT_EQ(frameIn(*view, chrome).right(), 232 - 10 - 1);
    EXPECT_EQ(view->findChild<QWidget *>(u"shell-title-band"_s)->height(), 52);

    fixture.shell->setSidebar(true);
    EXPECT_EQ(shell.pageColumn()->geometry(), QRect(0, 0, 1440, 900));
    EXPECT_FALSE(layer.isVisible());
    // The hidden panel rests at its floating place moved left by 272: x is 8 - 272 = -264, and its
    // right edge at -264 + 232 = -32 is clear of the window. The height of 840 leaves 52 above and
    // 8 below.
    EXPECT_EQ(layer.geometry(), QRect(8 - 272, 52, 232, 900 - 60));
    // The title bar holds the chrome icons now; the sidebar's pair is gone, so the window
    // never has two controls with one identifier.
    EXPECT_EQ(view->findChild<QWidget *>(u"stand-in-chrome"_s), nullptr);
    // Hidden, the panel takes no clicks: the page under its place gets them.
    QWidget *under = view->childAt(QPoint(100, 400));
    ASSERT_NE(under, nullptr);
    // childAt gives the innermost widget, and isAncestorOf is false for the widget itself, so both
    // cases have to be allowed.
    EXPECT_TRUE(shell.pages()->isAncestorOf(under) || under == shell.pages());

    fixture.shell->sidebarPeek().show(true);
    EXPECT_TRUE(layer.isVisible());
    // Only x differs from the hidden place, -264 against 8, so the same point (100, 400) now falls
    // on the panel.
    EXPECT_EQ(layer.geometry(), QRect(8, 52, 232, 840));
    EXPECT_TRUE(shell.sidebarLayer()->shadowLayer()->isVisible());
    under = view->childAt(QPoint(100, 400));
    EXPECT_TRUE(layer.isAncestorOf(under) || under == &layer);

    fixture.shell->setSidebar(false);
    EXPECT_NE(view->findChild<QWidget *>(u"stand-in-chrome"_s), nullptr);
}

TEST_F(AppShellViewTest, ThePointerOnTheFloatingPanelDrivesThePeekAndOnTheDockedSidebarNothing)
{
    auto view = makeView(false);
    ShellSidebarLayer &layer = *signedIn(*view).sidebarLayer();
    SidebarPeek &peek = fixture.shell->sidebarPeek();
    // Sent straight to the layer and handled before sendEvent returns, so no real pointer takes
    // part.
    const auto enter = [&layer] {
        QEnterEvent event(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
        QApplication::sendEvent(&layer, &event);
    };
    const auto leave = [&layer] {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(&layer, &event);
    };

    // While docked, the sidebar must ignore the pointer; otherwise a leave here would start a hide
    // meant for the floating panel.
    enter();
    leave();
    EXPECT_FALSE(peek.onPanel);
    EXPECT_FALSE(peek.leaving());
    EXPECT_FALSE(peek.shown());

    fixture.shell->setSidebar(true);
    peek.show(true);
    enter();
    EXPECT_TRUE(peek.onPanel);
    EXPECT_FALSE(peek.leaving());
    leave();
    EXPECT_FALSE(peek.onPanel);
    // Leaving does not hide the panel directly; it marks the peek as leaving. The test then fires
    // the fixture's hide by hand instead of waiting for it.
    EXPECT_TRUE(peek.leaving());
    EXPECT_TRUE(fixture.hide->fire());
    EXPECT_FALSE(layer.isVisible());
}

TEST_F(AppShellViewTest, TheFloatingPanelSlidesInWithASpringAndOutWithAnEaseOut)
{
    auto view = makeView(false);
    ShellSidebarLayer &layer = *signedIn(*view).sidebarLayer();
    fixture.shell->setSidebar(true);
    // Pinned after the collapse, so the sidebar has already folded at once and the slide under
    // test starts from the hidden floating panel.
    const KitMotion::Pin moving(true);

    fixture.shell->sidebarPeek().show(true);
    QVariantAnimation *in = layer.slideAnimation();
    ASSERT_NE(in, nullptr);
    EXPECT_TRUE(layer.isVisible());
    // The shift is how far the panel is moved left of its resting place: 272 is fully hidden, 0 is
    // in place at x = 8.
    EXPECT_EQ(layer.shift(), 272);
    // Setting the current time moves the animation there directly, so the result does not depend
    // on how fast the test runs.
    in->setCurrentTime(in->duration() / 4);
    // A spring a quarter of the way through its settling time is most of the way in.
    EXPECT_LT(layer.shift(), 272 / 2);
    EXPECT_GT(layer.shift(), 0);
    in->setCurrentTime(in->duration());
    EXPECT_EQ(layer.shift(), 0);
    EXPECT_EQ(layer.geometry(), QRect(8, 52, 232, 840));

    fixture.shell->sidebarPeek().show(false);
    QVariantAnimation *out = layer.slideAnimation();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->duration(), 200);
    out->setCurrentTime(100);
    // The panel has to stay visible for the whole slide; hiding it when the peek ends would cut
    // the motion off. It is hidden only at the end, at 200 ms.
    EXPECT_TRUE(layer.isVisible());
    out->setCurrentTime(200);
    EXPECT_FALSE(layer.isVisible());
    EXPECT_EQ(layer.shift(), 272);
}

TEST_F(AppShellViewTest, CollapsingSlidesTheDockedPanelAwayWithThePageEdgeAndExpandingSlidesItBack)
{
    auto view = makeView(false);
    SignedInShell &shell = signedIn(*view);
    ShellSidebarLayer &layer = *shell.sidebarLayer();
    QWidget &column = *shell.pageColumn();
    ASSERT_EQ(column.x(), 232);
    // The view is built and docked without motion first, so the column starts at its settled 232.
    const KitMotion::Pin moving(true);

    fixture.shell->setSidebar(true);
    QVariantAnimation *collapse = shell.dockAnimation();
    ASSERT_NE(collapse, nullptr);
    // Still drawn as the docked panel while it slides away, flush against the page's edge.
    EXPECT_TRUE(layer.docked());
    EXPECT_TRUE(layer.isVisible());
    collapse->setCurrentTime(collapse->duration() / 4);
    EXPECT_GT(column.x(), 0);
    EXPECT_LT(column.x(), 232 / 2) << "a spring a quarter of the way through is most of the way";
    // The panel's right edge plus one is the column's first pixel, so no gap or overlap shows as
    // they move. With the column at 100 the panel would sit at x = -132, its last pixel at 99.
    EXPECT_EQ(layer.geometry().right() + 1, column.x());
    EXPECT_EQ(layer.geometry().width(), 232);
    collapse->setCurrentTime(collapse->duration());
    // Deferred deletes run first, so that a finished animation released that way is gone before
    // the accessor is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(shell.dockAnimation(), nullptr);
    EXPECT_EQ(column.x(), 0);
    EXPECT_EQ(column.width(), 1440);
    EXPECT_FALSE(layer.docked());
    EXPECT_FALSE(layer.isVisible()) << "then it is the hidden floating panel";

    fixture.shell->setSidebar(false);
    QVariantAnimation *expand = shell.dockAnimation();
    ASSERT_NE(expand, nullptr);
    EXPECT_TRUE(layer.docked());
    EXPECT_TRUE(layer.isVisible());
    EXPECT_EQ(layer.geometry().x(), -232) << "it comes in from beyond the leading edge";
    expand->setCurrentTime(expand->duration() / 2);
    EXPECT_GT(column.x(), 0);
    // The upper bound is inclusive because the spring may already have arrived halfway through its
    // duration.
    EXPECT_LE(column.x(), 232);
    EXPECT_EQ(layer.geometry().right() + 1, column.x());
    expand->setCurrentTime(expand->duration());
    EXPECT_EQ(column.x(), 232);
    EXPECT_EQ(layer.geometry(), QRect(0, 0, 232, 900));
}

// The fixture's own pin is in force here, so the end state must hold right after setSidebar, with
// no animation to step.
TEST_F(AppShellViewTest, UnderReducedMotionTheSidebarDocksAndFoldsAtOnce)
{
    auto view = makeView(false);
    SignedInShell &shell = signedIn(*view);
    fixture.shell->setSidebar(true);
    EXPECT_EQ(shell.dockAnimation(), nullptr);
    EXPECT_EQ(shell.pageColumn()->x(), 0);
    EXPECT_FALSE(shell.sidebarLayer()->isVisible());
    fixture.shell->setSidebar(false);
    EXPECT_EQ(shell.dockAnimation(), nullptr);
    EXPECT_EQ(shell.pageColumn()->x(), 232);
    EXPECT_EQ(shell.sidebarLayer()->geometry(), QRect(0, 0, 232, 900));
}

TEST_F(AppShellViewTest, KeyedPagesAreRebuiltForANewIdAndKeptForTheSameOne)
{
    auto view = makeView(false);
    SignedInShell &shell = signedIn(*view);
    standIns.pagesMade.clear();
    struct Step
    {
        const char *name;
        AppSection section;
        bool builds;
    };
    // The steps run in order on one shell and each is judged against the page left by the one
    // before, so moving or removing a step changes what its neighbours should expect.
    const Step steps[] = {
        { "an agent", AppSection::agent(u"a"_s), true },
        { "the same agent", AppSection::agent(u"a"_s), false },
        { "another agent", AppSection::agent(u"b"_s), true },
        { "a board", AppSection::boardOf(u"x"_s), true },
        { "the same board", AppSection::boardOf(u"x"_s), false },
        { "a merge", AppSection::mergeOf(u"b"_s, u"m1"_s), true },
        { "another merge of the agent", AppSection::mergeOf(u"b"_s, u"m2"_s), true },
        { "the teams page", AppSection::of(AppSection::Page::teams), true },
        { "the teams page again", AppSection::of(AppSection::Page::teams), false },
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        // Taken before the section changes, so it follows the outgoing page and can show below
        // whether that page was deleted or kept.
        const QPointer<QWidget> before = shell.pages()->page();
        const qsizetype made = standIns.pagesMade.size();
        fixture.shell->setSection(step.section);
        EXPECT_EQ(standIns.pagesMade.size() - made, step.builds ? 1 : 0);
        EXPECT_EQ(shell.pages()->page() == before.data(), !step.builds);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A rebuilt page must also be freed, and a kept one must survive the deferred deletes.
        EXPECT_EQ(before.isNull(), step.builds);
        // The Teams page, a board's page and the merge page are named their own way; the others
        // here are still placeholders.
        const QString identifier = step.section.is(AppSection::Page::teams) ? u"teams-page"_s
            : step.section.is(AppSection::Page::board)                      ? u"board-"_s + step.section.id
            : step.section.is(AppSection::Page::platformMerge)              ? u"merge-page"_s
                                                                            : u"shell-page-"_s + step.section.key();
        // Both merges share one name, so the name alone cannot show a rebuild; the count of pages
        // made and the pointer comparison above do that.
        EXPECT_EQ(shell.pages()->page()->objectName(), identifier);
    }
}

TEST_F(AppShellViewTest, APageMayChangeTheSectionFromItsOwnControls)
{
    // Set before the view is made, because the button clicked below sits on the page the view
    // opens with.
    standIns.pageButtons = true;
    auto view = makeView(false);
    SignedInShell &shell = signedIn(*view);
    const QPointer<QWidget> before = shell.pages()->page();
    auto *button = before->findChild<QPushButton *>(u"stand-in-page-button"_s);
    ASSERT_NE(button, nullptr);
    // click() runs its handlers before it returns, so the page is swapped while its own button is
    // still emitting. Deleting the page inside that call would destroy the button in the middle of
    // its signal, hence the deferred delete checked below.
    button->click();
    EXPECT_EQ(fixture.shell->section(), AppSection::of(AppSection::Page::teams));
    EXPECT_NE(shell.pages()->page(), before.data());
    // Hidden at once, so its watch ends with it; gone once the click is handled.
    ASSERT_FALSE(before.isNull());
    EXPECT_FALSE(before->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(before.isNull());
}

TEST_F(AppShellViewTest, APageChangeFadesAndUnderReducedMotionSwapsAtOnce)
{
    auto view = makeView(false);
    SignedInShell &shell = signedIn(*view);

    // Still under the fixture's pin, so there is neither a fade nor a leaving page to find.
    fixture.shell->setSection(AppSection::of(AppSection::Page::profiles));
    EXPECT_EQ(shell.pages()->fade(), nullptr);
    EXPECT_EQ(view->findChild<QWidget *>(u"shell-page-leaving"_s), nullptr);

    const KitMotion::Pin moving(true);
    fixture.shell->setSection(AppSection::of(AppSection::Page::teams));
    QVariantAnimation *fade = shell.pages()->fade();
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->duration(), 160);
    QWidget *leaving = view->findChild<QWidget *>(u"shell-page-leaving"_s);
    ASSERT_NE(leaving, nullptr);
    // The leaving page must let clicks through, or it would take those meant for the new page,
    // which is already the current one during the fade.
    EXPECT_TRUE(leaving->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(shell.pages()->page()->objectName(), u"teams-page"_s);
    fade->setCurrentTime(fade->duration());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(view->findChild<QWidget *>(u"shell-page-leaving"_s), nullptr);
}

TEST_F(AppShellViewTest, TheAccountPanelsEntriesCloseThePanelBeforeTheyAct)
{
    auto view = makeView(false);
    SignedInShell &shell = signedIn(*view);
    ASSERT_NE(shell.accountPanel(), nullptr);
    EXPECT_FALSE(shell.accountPanel()->isVisible());

    for (const QString &entry : { u"panel-settings"_s, u"panel-feedback"_s }) {
        SCOPED_TRACE(entry.toStdString());
        // Emptied for each entry, so the value noted by the first cannot pass for the second.
        popoverWhenActing.reset();
        fixture.workspace.setActivePopover(WorkspacePopover::profile);
        settleEvents();
        EXPECT_TRUE(shell.accountPanel()->isVisible());
        EXPECT_EQ(shell.accountPanel()->anchor(), view->findChild<QWidget *>(u"shell-profile"_s));
        view->findChild<QPushButton *>(entry)->click();
        ASSERT_TRUE(popoverWhenActing.has_value());
        // The inner optional is empty: the panel had already closed when the action ran. Closing
        // it afterwards would leave the profile popover here.
        EXPECT_EQ(*popoverWhenActing, std::nullopt);
        EXPECT_FALSE(shell.accountPanel()->isVisible());
    }
    // Counted after both rounds, so an entry that also set off the other's action would show as a
    // 2.
    EXPECT_EQ(standIns.settingsOpened, 1);
    EXPECT_EQ(standIns.feedbackSent, 1);
}

TEST_F(AppShellViewTest, ThePaletteShowsWhileSearchingAndTheWidthReachesTheShell)
{
    auto view = makeView(false);
    QWidget &palette = *view->findChild<QWidget *>(u"stand-in-palette"_s);
    EXPECT_FALSE(palette.isVisible());
    fixture.shell->setSearching(true);
    EXPECT_TRUE(palette.isVisible());
    EXPECT_EQ(palette.geometry(), QRect(0, 0, 1440, 900));
    fixture.shell->setSearching(false);
    EXPECT_FALSE(palette.isVisible());

    // The two widths sit on either side of the limit: 999 is narrow and 1000 is not.
    view->resize(999, 700);
    EXPECT_TRUE(fixture.shell->sidebarNarrow());
    view->resize(1000, 700);
    EXPECT_FALSE(fixture.shell->sidebarNarrow());
}

// Expanded is docked where the window is wide enough and a pinned floating panel where it is
// not (824 wide).
TEST_F(AppShellViewTest, RendersExpandedCollapsedAndPeekingInBothAppearancesAndSizes)
{
    struct Look
    {
        const char *name;
        bool collapsed;
        bool peeking;
    };
    // Peeking is paired with collapsed, since the sidebar only floats as a peek when it is not
    // docked.
    const Look looks[] = { { "expanded", false, false }, { "collapsed", true, false }, { "peeking", true, true } };
    for (const QSize size : { QSize(1440, 900), QSize(824, 640) }) {
        for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
            const ScopedAppearance pinned(appearance);
            for (const Look &look : looks) {
                SCOPED_TRACE(u"%1x%2 %3 %4"_s.arg(size.width())
                                 .arg(size.height())
                                 .arg(appearance == Appearance::light ? u"light"_s : u"dark"_s)
                                 .arg(QString::fromLatin1(look.name))
                                 .toStdString());
                ShellFixture shells;
                // Each look starts from a new shell, so collapse and peek state cannot carry over
                // from the last one. The swap has to come before makeView, which takes its pointer
                // from fixture.shell.
                std::swap(fixture.shell, shells.shell);
                auto view = makeView(false, size);
                fixture.shell->setSidebar(look.collapsed);
                if (look.peeking)
                    fixture.shell->sidebarPeek().pin();
                else if (look.collapsed)
                    fixture.shell->sidebarPeek().show(false);
                settleEvents();
                QImage image(size, QImage::Format_ARGB32_Premultiplied);
                image.fill(Qt::transparent);
                view->render(&image);
                RenderSheet::save(image,
                    u"app-shell-%1-%2x%3-%4"_s.arg(QString::fromLatin1(look.name))
                        .arg(size.width())
                        .arg(size.height())
                        .arg(appearance == Appearance::light ? u"light"_s : u"dark"_s));
                // Beside the title band, on the sidebar's fill where the sidebar shows, on the
                // page where it is hidden.
                const QColor sampled = image.pixelColor(100, size.height() / 2);
                // The sample at x = 100 and half the height lies inside the sidebar both docked (0
                // to 231) and floating (8 to 239), so one point serves for every look. Only
                // collapsed without a peek leaves the page showing there.
                const QColor expected
                    = look.collapsed && !look.peeking ? WorkspaceTheme::background() : WorkspaceTheme::sidebar();
                EXPECT_TRUE(sameColor(sampled, expected)) << sampled.name().toStdString();
                // The title band is on the window's background.
                EXPECT_TRUE(sameColor(image.pixelColor(size.width() - 40, 20), WorkspaceTheme::background()));
                // The view goes before the swap back because it points at this round's shell,
                // which is destroyed with `shells` at the end of the iteration.
                view.reset();
                std::swap(fixture.shell, shells.shell);
            }
        }
    }
}

} // namespace
} // namespace quenby::test
