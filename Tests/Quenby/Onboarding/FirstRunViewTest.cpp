/*
 * Drives the first-run sheet through its opening, its cards and its ways of closing, and checks
 * what each leaves behind in the workspace flags, the stored outcome, the dictation preference and
 * the registered shortcut. Each test that needs a sheet builds a FirstRunWorld, whose clock, wait,
 * defaults and hot key stand in for the real ones, and makes the sheet from it. Tests of what is
 * on screen call presentSheet first, then send keys and clicks through the helpers, which flush
 * events before returning. Tests of the recorded outcome can call finish() on a sheet that was
 * never shown.
 */
#include "Onboarding/FirstRunView.h"

#include "FirstRunFixture.h"
#include "Lifecycle/FirstLaunch.h"
#include "Onboarding/FirstRunCard.h"
#include "Onboarding/FirstRunOpeningScene.h"
#include "Onboarding/FirstRunStepCounter.h"
#include "Onboarding/TourOpening.h"
#include "Design/ScopedAppearance.h"
#include "Shell/Kit/KitButton.h"
#include "Support/RunTask.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceTheme.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;
using namespace std::chrono_literals;

namespace {

using OnboardingMode = OnboardingTour::Mode;
using OnboardingStep = OnboardingTour::Step;

// The sheet as a window would show it.
void presentSheet(FirstRunView &sheet)
{
    // Show events and layout still run with this attribute, but no window appears on the desktop.
    // It has to be set before show().
    sheet.setAttribute(Qt::WA_DontShowOnScreen);
    sheet.resize(FirstRunView::sheetSize);
    sheet.show();
    QApplication::processEvents();
    // processEvents() leaves deleteLater() requests pending when no event loop is running, so they
    // are delivered by hand. Without this, a replaced card could still be found by its
    // identifiers.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The identifiers of the footer buttons on show, left to right.
QStringList sheetFooterButtons(const FirstRunView &sheet)
{
    QList<KitButton *> shown;
    // findChildren() also returns hidden buttons, and in child order. Hence the shownIn() filter
    // here and the sort by x below, which compares positions relative to the parent.
    for (KitButton *button : sheet.card()->findChildren<KitButton *>()) {
        if (button->objectName() == u"first-run-skip"_s || button->objectName() == u"first-run-back"_s
            || button->objectName() == u"first-run-continue"_s || button->objectName() == u"first-run-done"_s)
            if (shownIn(sheet, button))
                shown.append(button);
    }
    std::sort(shown.begin(), shown.end(), [](KitButton *a, KitButton *b) { return a->x() < b->x(); });
    // Each entry joins identifier and title, as in "first-run-back=Back", so a single list
    // comparison checks presence, order and wording.
    QStringList names;
    for (KitButton *button : shown)
        names.append(button->objectName() + u'=' + button->props().title);
    return names;
}

// The key goes to the sheet itself and not to whichever child has the focus, so this exercises the
// sheet's own key handling. Events are flushed afterwards because a step change may replace the
// card.
void pressOnSheet(FirstRunView &sheet, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(&sheet, Qt::Key(key), modifiers);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void clickOnSheet(FirstRunView &sheet, const QString &identifier)
{
    auto *button = byIdentifier<QAbstractButton>(*sheet.card(), identifier);
    // A fatal assertion returns from this helper only. The failure is recorded, but the calling
    // test carries on with its next line.
    ASSERT_NE(button, nullptr) << identifier.toStdString();
    button->click();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// The skip button is missing on the last card in both modes, and the back button on the first. A
// replay changes the wording only: "Skip tour" becomes "Close" and the last button reads "Done".
TEST(FirstRunViewTest, FooterButtonsPerStepAndMode)
{
    struct Row
    {
        OnboardingMode mode;
        OnboardingStep step;
        QStringList buttons;
    };
    const QList<Row> rows {
        { OnboardingMode::firstRun, OnboardingStep::welcome,
            { u"first-run-skip=Skip tour"_s, u"first-run-continue=Continue"_s } },
        { OnboardingMode::firstRun, OnboardingStep::around,
            { u"first-run-skip=Skip tour"_s, u"first-run-back=Back"_s, u"first-run-continue=Continue"_s } },
        { OnboardingMode::firstRun, OnboardingStep::finish,
            { u"first-run-back=Back"_s, u"first-run-done=Start using Larkwell"_s } },
        { OnboardingMode::replay, OnboardingStep::welcome,
            { u"first-run-skip=Close"_s, u"first-run-continue=Continue"_s } },
        { OnboardingMode::replay, OnboardingStep::dictation,
            { u"first-run-skip=Close"_s, u"first-run-back=Back"_s, u"first-run-continue=Continue"_s } },
        { OnboardingMode::replay, OnboardingStep::finish, { u"first-run-back=Back"_s, u"first-run-done=Done"_s } },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(
            OnboardingTour::raw(row.step).toStdString() + (row.mode == OnboardingMode::replay ? " replay" : ""));
        // A new world for each row keeps flags and defaults set by one sheet from reaching the
        // next.
        FirstRunWorld world;
        // A first run shows its card only in a render.
        const auto sheet = world.sheet(OnboardingTour(row.mode, row.step), row.mode == OnboardingMode::firstRun);
        presentSheet(*sheet);
        // Fatal, because the footer lookup goes through card() and means nothing while an opening
        // is showing.
        ASSERT_EQ(sheet->shows(), FirstRunView::Shows::card);
        EXPECT_EQ(sheetFooterButtons(*sheet), row.buttons);
    }
}

// Checks the third card's content and its geometry inside the sheet, with all frames taken in the
// sheet's coordinates.
TEST(FirstRunViewTest, CardRowsAndCounterOnTheDictationStep)
{
    FirstRunWorld world;
    const auto sheet = world.sheet(OnboardingTour(OnboardingMode::replay, OnboardingStep::dictation));
    presentSheet(*sheet);
    auto *counter = byIdentifier<FirstRunStepCounter>(*sheet, u"first-run-progress"_s);
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->accessibleName(), u"Step 3 of 4"_s);
    EXPECT_EQ(byIdentifier<QLabel>(*sheet, u"first-run-title"_s)->text(), u"Dictate anywhere"_s);
    // No hint on this card: the gap above the footer is at least 12 points.
    EXPECT_EQ(byIdentifier<QLabel>(*sheet, u"first-run-hint"_s), nullptr);
    const QWidget *settings = byIdentifier(*sheet, u"first-run-dictation-settings"_s);
    const QWidget *next = byIdentifier(*sheet, u"first-run-continue"_s);
    // Both pointers are dereferenced in the frame checks below, so a missing widget has to end the
    // test here.
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(next, nullptr);
    EXPECT_GE(frameIn(*sheet, *next).top() - frameIn(*sheet, *settings).bottom(), 12 + 14);
    // The card fills the 600 x 520 frame, inset 28 at the sides and 20 at the bottom.
    EXPECT_EQ(frameIn(*sheet, *next).right(), 600 - 28 - 1);
    // QRect edges name the last pixel inside, hence the extra 1: the button's right edge is 600 -
    // 28 - 1 = 571 and its bottom edge 520 - 20 - 1 = 499.
    EXPECT_EQ(frameIn(*sheet, *next).bottom(), 520 - 20 - 1);
}

// Mixes buttons and keys so that both routes are seen to move the same tour: a click to around,
// Return to dictation, Ctrl+[ back to around, and a click back to welcome.
TEST(FirstRunViewTest, ContinueBackAndKeysWalkTheReplay)
{
    FirstRunWorld world;
    world.workspace.setShowTour(true);
    const auto sheet = world.sheet(OnboardingTour(OnboardingMode::replay, OnboardingStep::welcome));
    presentSheet(*sheet);
    clickOnSheet(*sheet, u"first-run-continue"_s);
    EXPECT_EQ(sheet->tour().step(), OnboardingStep::around);
    pressOnSheet(*sheet, Qt::Key_Return);
    EXPECT_EQ(sheet->tour().step(), OnboardingStep::dictation);
    pressOnSheet(*sheet, Qt::Key_BracketLeft, Qt::ControlModifier);
    EXPECT_EQ(sheet->tour().step(), OnboardingStep::around);
    clickOnSheet(*sheet, u"first-run-back"_s);
    EXPECT_EQ(sheet->tour().step(), OnboardingStep::welcome);
    // Ctrl+[ on the first card changes nothing.
    pressOnSheet(*sheet, Qt::Key_BracketLeft, Qt::ControlModifier);
    EXPECT_EQ(sheet->tour().step(), OnboardingStep::welcome);
    EXPECT_TRUE(world.workspace.showTour());
    // The walk reached the dictation card but left it backwards, and that stores no answer.
    EXPECT_FALSE(sheet->tour().dictationAnswer().has_value());
}

// Escape has to work without a skip button to stand behind it, since the last card has none.
TEST(FirstRunViewTest, EscapeOnTheLastCardStillCloses)
{
    FirstRunWorld world;
    world.workspace.setShowTour(true);
    const auto sheet = world.sheet(OnboardingTour(OnboardingMode::replay, OnboardingStep::finish));
    presentSheet(*sheet);
    EXPECT_EQ(byIdentifier(*sheet, u"first-run-skip"_s), nullptr);
    pressOnSheet(*sheet, Qt::Key_Escape);
    EXPECT_TRUE(sheet->answered());
    EXPECT_FALSE(world.workspace.showTour());
    // The workspace flag goes down, yet the defaults stay untouched: only a first run has an
    // outcome to store.
    EXPECT_EQ(world.defaults->changes(), 0) << "a replay records nothing";
}

// Return means Continue on the earlier cards, but here there is no next step, so it finishes the
// tour and lowers the flag.
TEST(FirstRunViewTest, ReturnOnTheLastCardFinishes)
{
    FirstRunWorld world;
    world.workspace.setShowTour(true);
    const auto sheet = world.sheet(OnboardingTour(OnboardingMode::replay, OnboardingStep::finish));
    presentSheet(*sheet);
    pressOnSheet(*sheet, Qt::Key_Return);
    EXPECT_TRUE(sheet->answered());
    EXPECT_FALSE(world.workspace.showTour());
}

// The stored outcome, the preference and the shortcut registration all have to follow from one
// finish() call, even on a sheet that was never presented.
TEST(FirstRunViewTest, AFirstRunFinishedAfterYesRecordsAcceptedAndTurnsDictationOn)
{
    FirstRunWorld world;
    // Starts from off, so that the enabled preference checked below can only come from finishing.
    world.preferences->setDictationEnabled(false);
    world.workspace.setShowFirstRun(true);
    const auto sheet = world.sheet(walkedTour(OnboardingMode::firstRun, OnboardingStep::finish, true));
    sheet->finish();
    EXPECT_EQ(FirstLaunch::recorded(*world.defaults), OnboardingOutcome::accepted);
    EXPECT_TRUE(world.preferences->dictationEnabled());
    EXPECT_EQ(world.hotKey.registered, world.preferences->shortcut());
    EXPECT_TRUE(world.state->shortcutsPermitted());
    EXPECT_FALSE(world.workspace.showFirstRun());
}

// The same yes is passed to walkedTour(), but the tour stops at around, before the question is
// put. The outcome is therefore dismissed, dictation stays off and no shortcut is registered.
TEST(FirstRunViewTest, AFirstRunFinishedBeforeTheDictationCardRecordsDismissed)
{
    FirstRunWorld world;
    world.workspace.setShowFirstRun(true);
    const auto sheet = world.sheet(walkedTour(OnboardingMode::firstRun, OnboardingStep::around, true));
    sheet->finish();
    EXPECT_EQ(FirstLaunch::recorded(*world.defaults), OnboardingOutcome::dismissed);
    EXPECT_FALSE(world.preferences->dictationEnabled());
    EXPECT_FALSE(world.hotKey.registered.has_value());
}

// A sheet can be finished and then also told that it disappeared. The first call decides the
// outcome, here declined, and the second must neither write nor close anything.
TEST(FirstRunViewTest, FinishingTwiceRecordsOnce)
{
    FirstRunWorld world;
    world.workspace.setShowFirstRun(true);
    const auto sheet = world.sheet(walkedTour(OnboardingMode::firstRun, OnboardingStep::finish, false));
    sheet->finish();
    EXPECT_EQ(FirstLaunch::recorded(*world.defaults), OnboardingOutcome::declined);
    const int changes = world.defaults->changes();
    // Raised again by hand, since finish() has just lowered it. If disappeared() closed the sheet
    // a second time, the flag would drop and the last check would fail.
    world.workspace.setShowFirstRun(true);
    sheet->disappeared();
    EXPECT_EQ(world.defaults->changes(), changes);
    EXPECT_TRUE(world.workspace.showFirstRun()) << "the second finish changes nothing";
}

// While a shortcut is being recorded the hot key is not registered. Going back leaves the
// recording running, whereas Continue and finish end it and register the preferred shortcut again.
TEST(FirstRunViewTest, ACaptureIsStoppedByContinueAndFinishButNotBack)
{
    FirstRunWorld world;
    world.state->resolveFirstRun(true, std::nullopt);
    world.workspace.setShowTour(true);
    const auto sheet = world.sheet(OnboardingTour(OnboardingMode::replay, OnboardingStep::dictation));
    presentSheet(*sheet);

    world.state->setShortcutRecording(true);
    // Emptied so that a value found later must come from a new registration and not from an
    // earlier one.
    world.hotKey.registered.reset();
    clickOnSheet(*sheet, u"first-run-back"_s);
    EXPECT_TRUE(world.state->shortcutRecording());
    EXPECT_FALSE(world.hotKey.registered.has_value());

    // The sheet is on the around card by now, so Continue stops a recording from there too and not
    // just from the dictation card.
    clickOnSheet(*sheet, u"first-run-continue"_s);
    EXPECT_FALSE(world.state->shortcutRecording());
    EXPECT_EQ(world.hotKey.registered, world.preferences->shortcut()) << "registered again";

    // Set up afresh, because Continue has already ended the first recording and finish() needs one
    // of its own to stop.
    world.state->setShortcutRecording(true);
    world.hotKey.registered.reset();
    sheet->finish();
    EXPECT_FALSE(world.state->shortcutRecording());
    EXPECT_EQ(world.hotKey.registered, world.preferences->shortcut());
}

// A sheet made as a render ignores the skip button, Escape and disappeared() alike. Both workspace
// flags are raised first, so that closing either one would be noticed.
TEST(FirstRunViewTest, FinishingARenderDoesNothing)
{
    FirstRunWorld world;
    world.workspace.setShowFirstRun(true);
    world.workspace.setShowTour(true);
    const auto sheet = world.sheet(OnboardingTour(OnboardingMode::firstRun, OnboardingStep::welcome), true);
    presentSheet(*sheet);
    clickOnSheet(*sheet, u"first-run-skip"_s);
    pressOnSheet(*sheet, Qt::Key_Escape);
    sheet->disappeared();
    EXPECT_FALSE(sheet->answered());
    EXPECT_TRUE(world.workspace.showFirstRun());
    EXPECT_TRUE(world.workspace.showTour());
    EXPECT_EQ(world.defaults->changes(), 0);
}

// When a first run's opening plays to its end the sheet closes and counts as answered, but no
// outcome is written, so the defaults must still be unchanged after disappeared().
TEST(FirstRunViewTest, TheOpeningClosesAFirstRunAfterItsLengthWithoutRecording)
{
    FirstRunWorld world;
    world.workspace.setShowFirstRun(true);
    const auto sheet = world.sheet(OnboardingTour(OnboardingMode::firstRun, OnboardingStep::welcome), false, true);
    presentSheet(*sheet);
    ASSERT_EQ(sheet->shows(), FirstRunView::Shows::opening);
    ASSERT_NE(sheet->scene(), nullptr);
    // The sheet asks for a single wait of the whole opening length. The test holds that wait and
    // decides when it ends, so no real time passes.
    ASSERT_EQ(world.wait->wait, FirstRunView::openingLength);

    world.clock->advance(1500ms);
    // 1500 ms on the clock reads as 1.5 seconds. The fallback of -1 turns a missing time into an
    // ordinary mismatch.
    EXPECT_DOUBLE_EQ(sheet->openingSeconds().value_or(-1), 1.5);
    EXPECT_TRUE(world.workspace.showFirstRun());

    world.clock->advance(1800ms);
    // Advancing the clock moves only the picture's time, 1500 + 1800 = 3300 ms in all. The close
    // comes from firing the wait, which must still be pending here.
    ASSERT_TRUE(world.wait->fire());
    EXPECT_FALSE(sheet->openingPlaying());
    EXPECT_TRUE(sheet->answered());
    EXPECT_FALSE(world.workspace.showFirstRun());
    // Because the sheet is already answered, its removal is not taken for a dismissal. Compare the
    // test where it is taken away while the opening still plays.
    sheet->disappeared();
    EXPECT_EQ(world.defaults->changes(), 0);
}

namespace {

// The opening's "Skip" as assistive technology finds and presses it.
void pressSkipOfOpening(FirstRunView &sheet)
{
    auto *skip = sheet.scene()->findChild<QAbstractButton *>(u"first-run-skip-opening"_s);
    ASSERT_NE(skip, nullptr);
    // Going through the accessible interface checks the role, the name and the press action
    // together, which a plain click() would leave untested.
    QAccessibleInterface *button = QAccessible::queryAccessibleInterface(skip);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->role(), QAccessible::Button);
    EXPECT_EQ(button->text(QAccessible::Name), u"Skip"_s);
    ASSERT_NE(button->actionInterface(), nullptr);
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // A press through assistive technology is an animated click, delivered a moment later.
    EXPECT_TRUE(spinFor([&sheet] { return !sheet.openingPlaying(); }));
}

} // namespace

// Each way of cutting the opening short has to close the sheet, cancel the pending wait and leave
// the defaults alone. Ending an opening early is not recorded as a dismissal.
TEST(FirstRunViewTest, EscapeReturnOrAClickEndTheOpeningAtOnce)
{
    for (const QString &way : { u"escape"_s, u"return"_s, u"click"_s, u"skip"_s }) {
        SCOPED_TRACE(way.toStdString());
        FirstRunWorld world;
        world.workspace.setShowFirstRun(true);
        const auto sheet = world.sheet(OnboardingTour(OnboardingMode::firstRun, OnboardingStep::welcome), false, true);
        presentSheet(*sheet);
        // 400 ms is well before the end, so the close that follows is caused by the input and not
        // by the opening running out.
        world.clock->advance(400ms);
        if (way == u"escape"_s)
            pressOnSheet(*sheet, Qt::Key_Escape);
        else if (way == u"return"_s)
            pressOnSheet(*sheet, Qt::Key_Return);
        else if (way == u"click"_s)
            QTest::mouseClick(sheet->scene(), Qt::LeftButton, {}, QPoint(300, 260));
        else
            pressSkipOfOpening(*sheet);
        EXPECT_FALSE(world.workspace.showFirstRun());
        EXPECT_FALSE(world.wait->wait.has_value()) << "the timer is stopped";
        // The timer firing later changes nothing.
        world.workspace.setShowFirstRun(true);
        // The flag was raised again just above, so a cancelled wait that still reached the sheet
        // would lower it and be caught.
        world.wait->fire();
        EXPECT_TRUE(world.workspace.showFirstRun());
        EXPECT_EQ(world.defaults->changes(), 0);
    }
}

// Here the sheet goes away without the user ending the opening or the wait firing. That does count
// as an outcome, unlike a skipped or completed opening, and playback has to stop as well.
TEST(FirstRunViewTest, AFirstRunTakenAwayDuringItsOpeningRecordsDismissed)
{
    FirstRunWorld world;
    world.workspace.setShowFirstRun(true);
    const auto sheet = world.sheet(OnboardingTour(OnboardingMode::firstRun, OnboardingStep::welcome), false, true);
    presentSheet(*sheet);
    sheet->disappeared();
    EXPECT_EQ(FirstLaunch::recorded(*world.defaults), OnboardingOutcome::dismissed);
    EXPECT_FALSE(world.preferences->dictationEnabled());
    EXPECT_FALSE(world.workspace.showFirstRun());
    EXPECT_FALSE(sheet->openingPlaying());
}

// With reduced motion the opening is replaced by an immediate close. The state is already closing
// after construction, but the flag may drop only once the sheet is shown, so the checks before and
// after presentSheet() must keep their order.
TEST(FirstRunViewTest, WithReducedMotionAFirstRunClosesAsSoonAsShown)
{
    FirstRunWorld world;
    world.workspace.setShowFirstRun(true);
    const auto sheet
        = world.sheet(OnboardingTour(OnboardingMode::firstRun, OnboardingStep::welcome), false, true, true);
    EXPECT_EQ(sheet->shows(), FirstRunView::Shows::closing);
    EXPECT_EQ(sheet->scene(), nullptr) << "no canvas is drawn";
    EXPECT_TRUE(world.workspace.showFirstRun()) << "not before it is on screen";
    presentSheet(*sheet);
    EXPECT_FALSE(world.workspace.showFirstRun());
    EXPECT_TRUE(sheet->answered());
    sheet->disappeared();
    EXPECT_EQ(world.defaults->changes(), 0);
}

// Reduced motion closes a first run but not a replay, which skips the opening, goes straight to
// its card and keeps its flag.
TEST(FirstRunViewTest, WithReducedMotionAReplayShowsItsCardAtOnce)
{
    FirstRunWorld world;
    world.workspace.setShowTour(true);
    const auto sheet = world.sheet(OnboardingTour(OnboardingMode::replay, OnboardingStep::welcome), false, true, true);
    presentSheet(*sheet);
    EXPECT_EQ(sheet->shows(), FirstRunView::Shows::card);
    EXPECT_TRUE(world.workspace.showTour());
}

// The end of the opening means different things by mode: a first run closes, while a replay moves
// on to its first card and stays unanswered.
TEST(FirstRunViewTest, AReplayWithAnOpeningGivesWayToTheCard)
{
    FirstRunWorld world;
    world.workspace.setShowTour(true);
    const auto sheet = world.sheet(OnboardingTour(OnboardingMode::replay, OnboardingStep::welcome), false, true);
    presentSheet(*sheet);
    ASSERT_EQ(sheet->shows(), FirstRunView::Shows::opening);
    world.wait->fire();
    EXPECT_EQ(sheet->shows(), FirstRunView::Shows::card);
    EXPECT_NE(sheet->card(), nullptr);
    EXPECT_TRUE(world.workspace.showTour());
    EXPECT_FALSE(sheet->answered());
}

// A fixed opening time turns the sheet into a still picture: no wait is started, and Escape,
// Return and a click all leave it as it is.
TEST(FirstRunViewTest, AStillMomentShowsThatSecondAndNeverCloses)
{
    FirstRunWorld world;
    world.workspace.setShowFirstRun(true);
    FirstRunView::Props props = world.props(OnboardingTour(OnboardingMode::firstRun, OnboardingStep::welcome), true);
    // The moment is part of the props and is read when the sheet is built, so it is set before
    // they are moved in.
    props.openingTime = 1.0;
    FirstRunView sheet(std::move(props), world.services());
    presentSheet(sheet);
    ASSERT_EQ(sheet.shows(), FirstRunView::Shows::stillOpening);
    ASSERT_NE(sheet.scene(), nullptr);
    EXPECT_EQ(sheet.scene()->time(), 1.0);
    // The expected opacity is computed for the same second and the same 600 x 520 size as the
    // sheet, so the scene must match it exactly.
    const double opacity = TourOpening::frame(1.0, 600, 520, false).contentOpacity;
    EXPECT_EQ(sheet.scene()->contentOpacity(), opacity);
    EXPECT_FALSE(world.wait->wait.has_value()) << "nothing plays";
    pressOnSheet(sheet, Qt::Key_Escape);
    pressOnSheet(sheet, Qt::Key_Return);
    QTest::mouseClick(sheet.scene(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(sheet.shows(), FirstRunView::Shows::stillOpening);
    EXPECT_TRUE(world.workspace.showFirstRun());
}

// The scale runs linearly from 0.97 to 1: halfway it is 0.97 + 0.03 * 0.5 = 0.985.
TEST(FirstRunViewTest, TheCardUnderTheOpeningFadesAndGrows)
{
    EXPECT_DOUBLE_EQ(FirstRunOpeningScene::cardScale(0), 0.97);
    EXPECT_DOUBLE_EQ(FirstRunOpeningScene::cardScale(0.5), 0.985);
    EXPECT_DOUBLE_EQ(FirstRunOpeningScene::cardScale(1), 1.0);
}

// A change of appearance replaces the card instead of recolouring it, and the tour's step has to
// survive that.
TEST(FirstRunViewTest, ANewAppearanceDrawsTheCardAgainInItsColours)
{
    FirstRunWorld world;
    const ScopedAppearance light(Appearance::light);
    const auto sheet = world.sheet(OnboardingTour(OnboardingMode::replay, OnboardingStep::around));
    presentSheet(*sheet);
    // QPointer becomes null when the card is destroyed, which lets the test see the replacement
    // without touching a dead object.
    QPointer<FirstRunCard> before(sheet->card());
    // Looks the label up on every call, since the one found before the change is deleted along
    // with its card.
    const auto titleColour
        = [&] { return byIdentifier<QLabel>(*sheet, u"first-run-title"_s)->palette().color(QPalette::WindowText); };
    EXPECT_EQ(titleColour(), WorkspaceTheme::text());
    // Kept as a value, because text() gives the dark colour once the appearance has changed.
    const QColor lightText = WorkspaceTheme::text();

    {
        const ScopedAppearance dark(Appearance::dark);
        world.workspace.setAppearance(AppAppearance::dark);
        QApplication::processEvents();
        // The old card goes through deferred deletion, so it has to be flushed before the check
        // that it is gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(before.isNull()) << "the card is made anew";
        ASSERT_NE(sheet->card(), nullptr);
        EXPECT_EQ(sheet->tour().step(), OnboardingStep::around) << "the tour stays where it was";
        EXPECT_EQ(titleColour(), WorkspaceTheme::text());
        EXPECT_NE(titleColour(), lightText);
    }
    // Lets whatever was posted when the dark scope ended be handled while the sheet and its world
    // still exist.
    QApplication::processEvents();
}
