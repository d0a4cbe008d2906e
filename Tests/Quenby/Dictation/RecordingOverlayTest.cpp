/*
 * Drives a RecordingOverlay through apply() and refresh() and checks which piece hud() holds, how
 * large the window is, where it stands and what its buttons call. The tests build a state with
 * overlayAt(), hand it over and, where a replaced piece has to be gone, call settle() before
 * looking. ActionLog plays the owner and keeps the calls in order. The pointer comes from a
 * function, so a test can move it without a mouse. Tests that read levels pin KitMotion, because
 * with motion on the bars reach a new level only over time.
 */
#include "Dictation/RecordingOverlay.h"

#include "Dictation/DictationErrorIndicator.h"
#include "Dictation/LidWarningHUD.h"
#include "Dictation/OverlayCloseButton.h"
#include "Dictation/OverlayLinkButton.h"
#include "Dictation/RecordingHUD.h"
#include "Dictation/RecordingIndicator.h"
#include "Shell/Kit/KitMotion.h"
#include "Support/WidgetProbe.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QVariantAnimation>

#include <limits>

#include <gtest/gtest.h>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;

namespace {

using Phase = CaptureGate::Phase;
using Piece = RecordingOverlayState::Piece;

// Leaves showOverlay, forBox and installingUpdate at the state's own defaults, with which a
// recording shows its indicator. A test that needs them otherwise sets them on the result.
RecordingOverlayState overlayAt(Phase phase, std::optional<QString> error = std::nullopt, bool lid = false)
{
    RecordingOverlayState state;
    state.phase = phase;
    state.error = std::move(error);
    state.lidWarningVisible = lid;
    return state;
}

// What the buttons asked for, in order.
struct ActionLog
{
    QStringList calls;

    // The callbacks hold a pointer to this log, so the log must stay in place and outlive the
    // overlay. The tests declare it before the overlay, which makes it the later of the two to be
    // destroyed.
    RecordingOverlayActions actions()
    {
        return { .toggleDictation = [this] { calls.append(u"toggle"_s); },
            .dismissLidWarning = [this] { calls.append(u"dismissLid"_s); },
            .showDictationSettings = [this] { calls.append(u"settings"_s); },
            .clearError = [this] { calls.append(u"clearError"_s); } };
    }
};

QPoint pointerOnPrimary()
{
    return QGuiApplication::primaryScreen()->geometry().center();
}

// Deletions queued with deleteLater() are sent explicitly, since processEvents() does not deliver
// them. Without that step a replaced piece could still be found among the window's children.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

} // namespace

TEST(RecordingOverlayTest, WindowSizeAndVisibilityFollowTheState)
{
    ActionLog log;
    RecordingOverlay overlay(log.actions(), pointerOnPrimary);
    const struct
    {
        const char *name;
        RecordingOverlayState state;
        Piece piece;
    } cases[] = {
        { "idle", overlayAt(Phase::idle), Piece::none },
        { "recording", overlayAt(Phase::recording), Piece::indicator },
        { "error", overlayAt(Phase::idle, u"The connection was lost."_s), Piece::error },
        { "lid", overlayAt(Phase::recording, std::nullopt, true), Piece::lidWarning },
        { "finishing", overlayAt(Phase::finishing), Piece::indicator },
        { "idle again", overlayAt(Phase::idle), Piece::none },
    };
    // One overlay goes through all the rows, so each row also tests the change from the row before
    // it: the error replaces the indicator, the lid warning replaces the error, and so on.
    // Reordering the rows changes which transitions are covered.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        overlay.apply(c.state);
        settle();
        EXPECT_EQ(overlay.isVisible(), c.piece != Piece::none);
        EXPECT_EQ(overlay.hud()->piece(), c.piece == Piece::none ? Piece::none : c.piece);
        if (c.piece == Piece::none)
            continue;
        // The margin lies on both sides of the piece and so counts twice in each dimension: with a
        // margin of m, the 72 by 28 indicator needs a window of 72 + 2m by 28 + 2m.
        const QSize content = RecordingOverlayState::size(c.piece);
        EXPECT_EQ(overlay.hud()->size(), content);
        EXPECT_EQ(overlay.size(), content + QSize(2, 2) * RecordingOverlay::shadowMargin);
        // Exactly one piece under the window: the old one is gone.
        const int pieces = int(overlay.findChildren<RecordingIndicator *>().size()
            + overlay.findChildren<DictationErrorIndicator *>().size()
            + overlay.findChildren<LidWarningHUD *>().size());
        EXPECT_EQ(pieces, 1);
    }

    // The preference off and the reply box hide the indicator.
    RecordingOverlayState quiet = overlayAt(Phase::recording, u"x"_s);
    // An error is set as well, and it must not take the place of the indicator that the preference
    // hides.
    quiet.showOverlay = false;
    overlay.apply(quiet);
    // Visibility is read without settle(), so apply() has to hide the window before it returns.
    EXPECT_FALSE(overlay.isVisible());
    RecordingOverlayState box = overlayAt(Phase::recording);
    box.forBox = true;
    overlay.apply(box);
    EXPECT_FALSE(overlay.isVisible());
}

TEST(RecordingOverlayTest, PlacementCentresThePieceAboveTheBottomOfTheFreeArea)
{
    const struct
    {
        QSize size;
        QRect available;
        QRect frame;
    } cases[] = {
        { { 72, 28 }, { 0, 0, 1440, 900 }, { 684, 848, 72, 28 } },
        { { 336, 88 }, { 0, 0, 1440, 900 }, { 552, 788, 336, 88 } },
        // A second screen to the right, with a panel taking its top 32 rows.
        { { 336, 80 }, { 1440, 32, 1920, 1048 }, { 2232, 976, 336, 80 } },
        // A screen left of the primary has negative coordinates.
        { { 72, 28 }, { -1280, 0, 1280, 1024 }, { -676, 972, 72, 28 } },
    };
    // In the first row x is (1440 - 72) / 2 = 684 and y is 900 - 28 - 24 = 848, with 24 as the gap
    // below. On another screen the area's origin is added: 1440 + (1920 - 336) / 2 = 2232, and
    // -1280 + (1280 - 72) / 2 = -676.
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.available.x() << "," << c.available.y());
        const QRect frame = RecordingOverlay::placement(c.size, c.available);
        EXPECT_EQ(frame, c.frame);
        EXPECT_EQ(frame.center().x() - c.available.center().x(), 0);
        // The gap counts from the bottom of the free area, not from its height alone: for the
        // second screen 32 + 1048 - (976 + 80) = 24.
        EXPECT_EQ(c.available.y() + c.available.height() - (frame.y() + frame.height()), RecordingOverlay::bottomGap);
    }
}

TEST(RecordingOverlayTest, ItGoesToTheScreenUnderThePointerEachTimeItShows)
{
    QScreen *primary = QGuiApplication::primaryScreen();
    // The rest of the test dereferences this pointer, so a missing screen has to end it here.
    ASSERT_NE(primary, nullptr);
    EXPECT_EQ(RecordingOverlay::screenFor(primary->geometry().center()), primary);
    // A pointer on no screen falls back to the primary one.
    EXPECT_EQ(RecordingOverlay::screenFor(QPoint(-100000, -100000)), primary);

    ActionLog log;
    QPoint pointer = primary->geometry().center();
    // The lambda reads the variable by reference, so assigning to `pointer` moves the pointer
    // without telling the overlay.
    RecordingOverlay overlay(log.actions(), [&pointer] { return pointer; });
    overlay.apply(overlayAt(Phase::recording));
    const QRect expected = RecordingOverlay::placement({ 72, 28 }, primary->availableGeometry());
    EXPECT_EQ(overlay.contentGeometry(), expected);
    // pos() is the corner of the window with its shadow, one margin up and left of the corner of
    // the piece.
    EXPECT_EQ(overlay.pos(), expected.topLeft() - QPoint(1, 1) * RecordingOverlay::shadowMargin);

    // It does not follow the pointer between states; a new state places it again.
    pointer = QPoint(-100000, -100000);
    overlay.move(3, 3);
    EXPECT_EQ(overlay.pos(), QPoint(3, 3));
    // The pointer is on no screen by now, so this placement also relies on the fallback to the
    // primary one.
    overlay.apply(overlayAt(Phase::idle, u"Lost."_s));
    EXPECT_EQ(overlay.contentGeometry(), RecordingOverlay::placement({ 336, 80 }, primary->availableGeometry()));
}

// While the same piece stays on show, refresh() passes the new values to the existing widget and
// leaves the window where it is. When the piece changes, it has to do the full work of apply().
TEST(RecordingOverlayTest, ANewLevelRedrawsInPlaceAndANewPieceIsPlacedAgain)
{
    // With motion off, the level of 0.8 set below is shown at once instead of being eased in.
    const KitMotion::Pin still(false);
    QScreen *primary = QGuiApplication::primaryScreen();
    ActionLog log;
    QPoint pointer = primary->geometry().center();
    RecordingOverlay overlay(log.actions(), [&pointer] { return pointer; });
    RecordingOverlayState state = overlayAt(Phase::recording);
    overlay.apply(state);
    RecordingIndicator *indicator = overlay.hud()->indicator();
    // A spot that placement would not choose, so a window that was placed again would give itself
    // away.
    overlay.move(5, 5);

    state.level = 0.8f;
    state.appearance = Appearance::dark;
    overlay.refresh(state);
    EXPECT_EQ(overlay.pos(), QPoint(5, 5)) << "the level does not move the window";
    EXPECT_EQ(overlay.hud()->indicator(), indicator);
    EXPECT_FLOAT_EQ(indicator->shownLevel(), 0.8f);
    EXPECT_EQ(indicator->props().appearance, Appearance::dark);

    // Another piece is a full re-evaluation: sized and placed again.
    state.phase = Phase::idle;
    // The phase has to be idle for this to show, as the indicator goes before an error while
    // recording.
    state.error = u"Lost."_s;
    overlay.refresh(state);
    EXPECT_EQ(overlay.hud()->piece(), Piece::error);
    EXPECT_EQ(overlay.contentGeometry(), RecordingOverlay::placement({ 336, 80 }, primary->availableGeometry()));
    // And a hidden overlay stays hidden for a state that shows nothing.
    state.error.reset();
    overlay.refresh(state);
    EXPECT_FALSE(overlay.isVisible());
    // The first refresh hid the window; this one starts from a window that is already hidden.
    overlay.refresh(state);
    EXPECT_FALSE(overlay.isVisible());
}

TEST(RecordingOverlayTest, TheWindowIsAFramelessToolThatAsksForNoFocus)
{
    // The offscreen platform activates every window it shows, so whether the focus really
    // stays where it was is tested on a real X server (RecordingOverlayRealFocusTest); here,
    // what the window asks of the platform.
    ActionLog log;
    RecordingOverlay overlay(log.actions(), pointerOnPrimary);
    const Qt::WindowFlags flags = overlay.windowFlags();
    // windowType() leaves out the hint flags, which is why it can equal Qt::Tool exactly while the
    // hints are tested one by one.
    EXPECT_EQ(overlay.windowType(), Qt::Tool);
    for (const Qt::WindowType flag : { Qt::FramelessWindowHint, Qt::WindowStaysOnTopHint, Qt::WindowDoesNotAcceptFocus,
             Qt::X11BypassWindowManagerHint })
        EXPECT_TRUE(flags.testFlag(flag)) << flag;
    for (const Qt::WidgetAttribute attribute :
        { Qt::WA_ShowWithoutActivating, Qt::WA_TranslucentBackground, Qt::WA_X11DoNotAcceptFocus })
        EXPECT_TRUE(overlay.testAttribute(attribute)) << attribute;

    // Buttons come and go with their piece, so the focus policy is checked once for the indicator,
    // once for the error card and once for the lid warning. The empty braces in the last state
    // mean no error.
    for (const RecordingOverlayState &state :
        { overlayAt(Phase::recording), overlayAt(Phase::idle, u"x"_s), overlayAt(Phase::idle, {}, true) }) {
        overlay.apply(state);
        settle();
        // None of its buttons can take the keyboard either.
        for (QWidget *child : overlay.findChildren<QWidget *>())
            EXPECT_EQ(child->focusPolicy(), Qt::NoFocus) << child->objectName().toStdString();
    }
}

TEST(RecordingOverlayTest, TheButtonsCallTheOwnersActions)
{
    const KitMotion::Pin still(false);
    ActionLog log;
    RecordingOverlay overlay(log.actions(), pointerOnPrimary);

    overlay.apply(overlayAt(Phase::recording));
    RecordingIndicator *indicator = overlay.hud()->indicator();
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(indicator->accessibleName(), u"Finish dictation"_s);
    EXPECT_EQ(indicator->accessibleDescription(), u"Microphone active"_s);
    // The capsule's rounded end leaves its corner outside the hit area.
    // (QTest aims a null point at the middle, so the corner is (1, 1).)
    QTest::mouseClick(indicator, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_TRUE(log.calls.isEmpty());
    // The middle of the capsule is inside the hit area, and this click is the first to reach the
    // log.
    QTest::mouseClick(indicator, Qt::LeftButton, {}, indicator->rect().center());
    EXPECT_EQ(log.calls, QStringList { u"toggle"_s });

    // The accessible name follows the phase: a click finishes a running recording but cancels one
    // that is being prepared or finished. The widget is kept across these phases, so the pointer
    // taken above stays valid.
    for (const Phase phase : { Phase::preparing, Phase::finishing }) {
        overlay.apply(overlayAt(phase));
        EXPECT_EQ(overlay.hud()->indicator(), indicator) << "the same indicator moves on";
        EXPECT_EQ(indicator->accessibleName(), u"Cancel dictation"_s);
        EXPECT_TRUE(indicator->accessibleDescription().isEmpty());
        EXPECT_FALSE(indicator->props().active);
    }

    // Cleared before the next piece, so the comparisons that follow see only the clicks made on
    // it.
    log.calls.clear();
    overlay.apply(overlayAt(Phase::idle, u"The microphone stopped."_s));
    settle();
    auto *dismissError = test::byIdentifier<OverlayCloseButton>(overlay, u"dictation-error-dismiss"_s);
    ASSERT_NE(dismissError, nullptr);
    EXPECT_EQ(dismissError->accessibleName(), u"Dismiss dictation error"_s);
    EXPECT_EQ(dismissError->size(), QSize(18, 18));
    // The whole circle is the hit area, its corner is not.
    QTest::mouseClick(dismissError, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_TRUE(log.calls.isEmpty());
    // The button is 18 wide with its middle at (9, 9). This point is 7 away from it and inside the
    // radius of 9, while (1, 1) is about 11.3 away and outside.
    QTest::mouseClick(dismissError, Qt::LeftButton, {}, QPoint(9, 2));
    EXPECT_EQ(log.calls, QStringList { u"clearError"_s });
    EXPECT_EQ(overlay.hud()->errorCard()->accessibleName(), u"The microphone stopped."_s);

    log.calls.clear();
    overlay.apply(overlayAt(Phase::idle, std::nullopt, true));
    settle();
    auto *dismissLid = test::byIdentifier<OverlayCloseButton>(overlay, u"lid-warning-dismiss"_s);
    ASSERT_NE(dismissLid, nullptr);
    EXPECT_EQ(dismissLid->accessibleName(), u"Dismiss microphone warning"_s);
    // The whole square is the hit area.
    QTest::mouseClick(dismissLid, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(log.calls, QStringList { u"dismissLid"_s });
    auto *choose = test::byIdentifier<OverlayLinkButton>(overlay, u"lid-warning-choose-microphone"_s);
    ASSERT_NE(choose, nullptr);
    EXPECT_EQ(choose->accessibleName(), u"Choose microphone"_s);
    // The dismissal logged just before must not count towards the two calls that this single click
    // has to make.
    log.calls.clear();
    QTest::mouseClick(choose, Qt::LeftButton, {}, choose->rect().center());
    // The warning goes before the settings open.
    EXPECT_EQ(log.calls, (QStringList { u"dismissLid"_s, u"settings"_s }));
}

TEST(RecordingOverlayTest, AButtonWhoseActionReplacesItsOwnPieceSurvivesTheClick)
{
    // The owner may answer a click at once: closing the error card clears the error and the
    // overlay is given the new state while the close button is still inside its click.
    RecordingOverlay *overlay = nullptr;
    ActionLog log;
    RecordingOverlayActions actions = log.actions();
    // The new state shows nothing, so the card that holds the clicked button is dropped from
    // within the button's own handler.
    actions.clearError = [&overlay] { overlay->apply(overlayAt(Phase::idle)); };
    actions.dismissLidWarning = [&overlay] { overlay->apply(overlayAt(Phase::idle, u"The lid is closed."_s)); };
    actions.showDictationSettings = [&log] { log.calls.append(u"settings"_s); };
    RecordingOverlay window(actions, pointerOnPrimary);
    // The actions are needed to construct the window, so they refer to this pointer and not to the
    // window. It must be set before the first click, because the callbacks dereference it.
    overlay = &window;

    window.apply(overlayAt(Phase::idle, u"Lost."_s));
    QTest::mouseClick(window.hud()->errorCard()->closeButton(), Qt::LeftButton, {}, QPoint(9, 9));
    // A deletion that was put off during the click takes place here, when the click has already
    // returned.
    settle();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.hud()->piece(), Piece::none);

    window.apply(overlayAt(Phase::idle, std::nullopt, true));
    OverlayLinkButton *choose = window.hud()->lidWarning()->settingsButton();
    // This click runs two actions, and the first already replaces the warning that the button
    // belongs to. The second must still run afterwards, which the log entry below proves.
    QTest::mouseClick(choose, Qt::LeftButton, {}, choose->rect().center());
    settle();
    // Closing the warning uncovered the error it was raised with; the settings still opened.
    EXPECT_EQ(window.hud()->piece(), Piece::error);
    EXPECT_EQ(window.hud()->errorCard()->props().message, u"The lid is closed."_s);
    EXPECT_EQ(log.calls, QStringList { u"settings"_s });
    // Looked up after settle(), so the old warning must be deleted and not merely hidden.
    EXPECT_EQ(test::byIdentifier(window, u"lid-warning"_s), nullptr);
}

// The limit applies to the painted lines alone; the accessible name keeps the full sentence, so a
// screen reader loses nothing to the cut.
TEST(RecordingOverlayTest, ALongErrorIsCutAtThreeLinesAndReadOutWhole)
{
    ActionLog log;
    RecordingOverlay overlay(log.actions(), pointerOnPrimary);
    const QString sentence = u"Dictation could not keep up with the connection, and then the connection was lost "
                             u"altogether while the last words were on their way, so only the confirmed text is "
                             u"kept in Copy Last Transcript for you to paste wherever you like."_s;
    overlay.apply(overlayAt(Phase::idle, sentence));
    const DictationErrorIndicator *card = overlay.hud()->errorCard();
    ASSERT_NE(card, nullptr);
    const QStringList lines = card->shownLines();
    // Stops the test on a wrong count, since last() must not be called on an empty list.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines.last().endsWith(u'…'));
    EXPECT_EQ(card->accessibleName(), sentence);

    overlay.apply(overlayAt(Phase::idle, u"Short."_s));
    EXPECT_EQ(overlay.hud()->errorCard(), card) << "the card is updated in place";
    EXPECT_EQ(card->shownLines(), QStringList { u"Short."_s });
    // An error that is present but empty keeps the card on screen with no line to paint.
    overlay.apply(overlayAt(Phase::idle, QString()));
    EXPECT_TRUE(overlay.isVisible());
    EXPECT_TRUE(card->shownLines().isEmpty());
}

TEST(RecordingOverlayTest, TheIndicatorEasesTowardsANewLevel)
{
    ActionLog log;
    RecordingOverlay overlay(log.actions(), pointerOnPrimary);
    RecordingOverlayState state = overlayAt(Phase::recording);
    {
        // With motion off the bars stand at the new level at once.
        const KitMotion::Pin still(false);
        // Shows the indicator first, so the level of 0.5 arrives as a change to a piece that
        // already exists.
        overlay.apply(state);
        state.level = 0.5f;
        overlay.apply(state);
        EXPECT_FLOAT_EQ(overlay.hud()->indicator()->shownLevel(), 0.5f);
    }
    // The other pin ended with its block, so the two settings do not overlap. The bars now stand
    // at 0.5, which is where the animation has to start.
    const KitMotion::Pin moving(true);
    RecordingIndicator *indicator = overlay.hud()->indicator();
    state.level = 1;
    overlay.apply(state);
    // Still the old level right after apply(): the animation has been set up but has covered no
    // distance yet.
    EXPECT_FLOAT_EQ(indicator->shownLevel(), 0.5f);
    auto *animation = indicator->findChild<QVariantAnimation *>();
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->duration(), 100);
    EXPECT_EQ(animation->easingCurve(), KitMotion::easeOut());
    // Driven by hand to its half and its end, not waited for.
    animation->setCurrentTime(50);
    // Half the distance from 0.5 to 1 is 0.75, which a linear animation would show at 50 of its
    // 100 milliseconds.
    EXPECT_GT(indicator->shownLevel(), 0.75f) << "an ease-out covers more than half the way in half the time";
    EXPECT_LT(indicator->shownLevel(), 1.f);
    animation->setCurrentTime(100);
    EXPECT_FLOAT_EQ(indicator->shownLevel(), 1.f);

    // A level that is not a number eases to silence.
    state.level = std::numeric_limits<float>::quiet_NaN();
    overlay.apply(state);
    // Looked up again, so the test does not depend on the earlier animation being reused.
    auto *towardsSilence = indicator->findChild<QVariantAnimation *>();
    ASSERT_NE(towardsSilence, nullptr);
    towardsSilence->setCurrentTime(towardsSilence->duration());
    EXPECT_FLOAT_EQ(indicator->shownLevel(), 0.f);
}

TEST(RecordingOverlayTest, AssistiveTechnologyReachesTheButtonsAndTheSentenceButNotTheBars)
{
    ActionLog log;
    RecordingOverlay overlay(log.actions(), pointerOnPrimary);
    // Collects names in the order of the accessible tree, so the comparisons below check the
    // reading order too. Objects that are not widgets and widgets without a name are left out.
    const auto names = [&overlay] {
        QStringList found;
        for (QObject *object : test::accessibleTree(overlay)) {
            if (auto *widget = qobject_cast<QWidget *>(object); widget && !widget->accessibleName().isEmpty())
                found.append(widget->accessibleName());
        }
        return found;
    };
    overlay.apply(overlayAt(Phase::recording));
    // Removes the pieces that were replaced, whose names could otherwise still turn up in the
    // tree.
    settle();
    EXPECT_EQ(names(), QStringList { u"Finish dictation"_s });
    // The bars are painted by the indicator: nothing under it for a screen reader to stop at.
    EXPECT_TRUE(overlay.hud()->indicator()->findChildren<QWidget *>().isEmpty());

    overlay.apply(overlayAt(Phase::idle, u"The microphone stopped."_s));
    settle();
    // The sentence comes before the button that dismisses it, so a listener hears what the button
    // refers to.
    EXPECT_EQ(names(), (QStringList { u"The microphone stopped."_s, u"Dismiss dictation error"_s }));

    overlay.apply(overlayAt(Phase::idle, std::nullopt, true));
    settle();
    EXPECT_EQ(names(),
        (QStringList { u"Lid closed \u00B7 built-in mic unavailable"_s, u"Choose microphone"_s,
            u"Dismiss microphone warning"_s }));
}
