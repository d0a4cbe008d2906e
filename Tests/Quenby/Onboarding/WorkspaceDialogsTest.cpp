/*
 * Drives the first-run and tour sheets through the workspace's two flags and checks that flag and
 * sheet stay in step both ways. Turning a flag on opens a sheet at once; turning it off, or
 * closing the sheet by other means, leaves the flag off and the sheet deleted. Deletion is
 * finished by events, so tests call settle before looking for it. The number of changes to the
 * defaults tells an ending that records something from one that does not.
 */
#include "Onboarding/WorkspaceDialogs.h"

#include "FirstRunFixture.h"
#include "Lifecycle/FirstLaunch.h"
#include "Support/WidgetProbe.h"

#include <QApplication>
#include <QDialog>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// A hidden-from-screen window with dialogs wired to the fixture's services. The dialogs are
// declared after the window, so they are destroyed first and do not outlive the window they were
// given. A callback holds this object's address, so it must stay where it was built.
struct DialogsWorld : FirstRunWorld
{
    QWidget window;
    std::unique_ptr<WorkspaceDialogs> dialogs;
    bool reduceMotion = false;

    DialogsWorld()
    {
        // The window counts as shown, which its sheets need to be visible, without appearing on
        // the desktop.
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.resize(1280, 800);
        window.show();
        dialogs = std::make_unique<WorkspaceDialogs>(&window, workspace, *state,
            WorkspaceDialogs::Services {
                .account = account.get(),
                .defaults = defaults,
                .clock = clock,
                .makeTimer = [wait = wait] { return std::make_unique<ManualActionTimer>(wait); },
                .reduceMotion = [this] { return reduceMotion; },
            });
    }

    static void settle()
    {
        QApplication::processEvents();
        // processEvents leaves deferred deletions pending, so they are sent explicitly. They come
        // second because the events handled first may ask for more of them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

} // namespace

TEST(WorkspaceDialogsTest, TheFirstRunFlagShowsAWindowModalSheetOverAScrim)
{
    DialogsWorld world;
    EXPECT_EQ(world.dialogs->firstRunSheet(), nullptr);
    world.workspace.setShowFirstRun(true);
    QDialog *sheet = world.dialogs->firstRunSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->size(), QSize(600, 520));
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->parentWidget(), &world.window);
    ASSERT_NE(world.dialogs->scrim(), nullptr);
    EXPECT_TRUE(world.dialogs->scrim()->isVisible());
    // Equal to the window's own rectangle, so the scrim covers all of it.
    EXPECT_EQ(world.dialogs->scrim()->geometry(), world.window.rect());

    FirstRunView *view = world.dialogs->firstRunView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->tour().mode(), OnboardingTour::Mode::firstRun);
    EXPECT_EQ(view->shows(), FirstRunView::Shows::opening);
    EXPECT_FALSE(view->preview());

    // Becomes null when the sheet is deleted; the plain pointer would dangle and could not show
    // that.
    QPointer<QDialog> gone(sheet);
    world.workspace.setShowFirstRun(false);
    DialogsWorld::settle();
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(world.dialogs->firstRunSheet(), nullptr);
    // The scrim outlives the sheet and is only hidden.
    EXPECT_FALSE(world.dialogs->scrim()->isVisible());
}

TEST(WorkspaceDialogsTest, TheOpeningEndingClosesTheFirstRunSheet)
{
    DialogsWorld world;
    world.workspace.setShowFirstRun(true);
    QPointer<QDialog> sheet(world.dialogs->firstRunSheet());
    // Ends the opening without waiting; the assertion makes sure a wait was there to fire.
    ASSERT_TRUE(world.wait->fire());
    DialogsWorld::settle();
    EXPECT_FALSE(world.workspace.showFirstRun());
    EXPECT_TRUE(sheet.isNull());
    EXPECT_EQ(world.defaults->changes(), 0) << "an opening that ran its course records nothing";
}

TEST(WorkspaceDialogsTest, EachPresentationIsAFreshSheet)
{
    DialogsWorld world;
    world.workspace.setShowTour(true);
    QPointer<FirstRunView> first(world.dialogs->tourView());
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first->shows(), FirstRunView::Shows::card);
    first->continueTour();
    first->continueTour();
    // Two steps on from welcome, by way of around, so a second sheet that kept the old state would
    // show it.
    EXPECT_EQ(first->tour().step(), OnboardingTour::Step::dictation);

    world.workspace.setShowTour(false);
    DialogsWorld::settle();
    EXPECT_TRUE(first.isNull());
    world.workspace.setShowTour(true);
    FirstRunView *second = world.dialogs->tourView();
    ASSERT_NE(second, nullptr);
    // Compares the whole tour with a new one, not just the step.
    EXPECT_EQ(second->tour(), OnboardingTour(OnboardingTour::Mode::replay, OnboardingTour::Step::welcome));
    EXPECT_EQ(world.dialogs->tourSheet()->objectName(), u"tour-sheet"_s);

    world.workspace.setShowFirstRun(false);
    world.workspace.setShowTour(false);
    // No events are processed between the tour going and the first run coming, so opening must not
    // depend on that.
    world.workspace.setShowFirstRun(true);
    FirstRunView *firstRun = world.dialogs->firstRunView();
    ASSERT_NE(firstRun, nullptr);
    EXPECT_TRUE(firstRun->openingPlaying()) << "the opening plays again";
    EXPECT_FALSE(firstRun->tour().dictationAnswer().has_value());
}

TEST(WorkspaceDialogsTest, ASheetTheSystemClosesTurnsItsFlagOff)
{
    DialogsWorld world;
    world.workspace.setShowTour(true);
    QPointer<QDialog> sheet(world.dialogs->tourSheet());
    ASSERT_FALSE(sheet.isNull());
    // QDialog also ends up in reject when its window is closed, so this takes the same route.
    sheet->reject();
    DialogsWorld::settle();
    EXPECT_FALSE(world.workspace.showTour());
    EXPECT_TRUE(sheet.isNull());
}

TEST(WorkspaceDialogsTest, AFirstRunSheetGoingWithItsWindowRecordsDismissed)
{
    DialogsWorld world;
    world.workspace.setShowFirstRun(true);
    world.window.hide();
    DialogsWorld::settle();
    EXPECT_FALSE(world.workspace.showFirstRun());
    // Losing the window counts as an answer and is recorded, unlike an opening that ends or is
    // skipped.
    EXPECT_EQ(FirstLaunch::recorded(*world.defaults), OnboardingOutcome::dismissed);
    EXPECT_EQ(world.dialogs->firstRunSheet(), nullptr);
}

TEST(WorkspaceDialogsTest, ReducedMotionIsAskedWhenTheSheetOpens)
{
    DialogsWorld world;
    // Set after the dialogs were built but before the sheet opens, which shows that the preference
    // is not read once and kept.
    world.reduceMotion = true;
    world.workspace.setShowFirstRun(true);
    FirstRunView *view = world.dialogs->firstRunView();
    ASSERT_NE(view, nullptr);
    // With reduced motion the view goes straight to closing, yet it still exists until events are
    // processed; the flag drops after settle.
    EXPECT_EQ(view->shows(), FirstRunView::Shows::closing);
    DialogsWorld::settle();
    EXPECT_FALSE(world.workspace.showFirstRun());
    EXPECT_EQ(world.defaults->changes(), 0);
}

TEST(WorkspaceDialogsTest, EscapeOnTheSheetMeansWhatTheSheetSays)
{
    DialogsWorld world;
    world.workspace.setShowFirstRun(true);
    // Sent while the opening is still playing; the same key on the tour further down closes a card
    // instead.
    QTest::keyClick(world.dialogs->firstRunSheet(), Qt::Key_Escape);
    DialogsWorld::settle();
    EXPECT_FALSE(world.workspace.showFirstRun());
    EXPECT_EQ(world.defaults->changes(), 0) << "Escape skips the opening; it does not dismiss the first run";

    world.workspace.setShowTour(true);
    FirstRunView *tour = world.dialogs->tourView();
    ASSERT_NE(tour, nullptr);
    // Return moves the tour from welcome to around, which shows that keys sent to the sheet reach
    // the view inside it.
    QTest::keyClick(world.dialogs->tourSheet(), Qt::Key_Return);
    EXPECT_EQ(tour->tour().step(), OnboardingTour::Step::around);
    // A key the sheet has no use for goes nowhere, and changes nothing.
    QTest::keyClick(world.dialogs->tourSheet(), Qt::Key_A);
    EXPECT_TRUE(world.workspace.showTour());
    QTest::keyClick(world.dialogs->tourSheet(), Qt::Key_Escape);
    DialogsWorld::settle();
    EXPECT_FALSE(world.workspace.showTour());
    EXPECT_EQ(world.dialogs->tourSheet(), nullptr);
}
