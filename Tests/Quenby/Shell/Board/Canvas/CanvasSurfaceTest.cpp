/*
 * Checks how a canvas of cards answers pans, wheels, pinches, drags, keys, commands and changes
 * made to its board from outside. Each test builds its own CanvasSurfaceFixture: the surface holds
 * the live view, the board holds the committed one, and many checks are about when the first is
 * written into the second. Wheel, pinch and key events are built by hand and sent with
 * QApplication::sendEvent, so the application's event filters see them before the widget does.
 * PanProbe's counts are static, so the tests that read them reset them before and after. The later
 * tests use a grid of a hundred cards to check which widgets are kept and that a changed label
 * reaches the painted pixels.
 */
#include "Shell/Board/Canvas/CanvasSurface.h"

#include "Board/Canvas.h"
#include "Shell/Board/Canvas/CanvasCardItem.h"
#include "Shell/Board/Canvas/CanvasOverlays.h"
#include "Shell/Board/Canvas/CanvasShortcutsHelp.h"
#include "Shell/Board/Canvas/CanvasZoomBar.h"
#include "Shell/Board/Canvas/PanProbe.h"
#include "Shell/Board/Canvas/ZoomKeys.h"

#include "Quenby/Shell/Board/CanvasSurfaceFixture.h"

#include <QAccessible>
#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPointer>
#include <QPointingDevice>
#include <QShortcut>
#include <QStyleHints>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Four cards: two side by side at the top left, one far right, one far below.
QList<BoardCard> canvasTestCards()
{
    // Tests below rely on these numbers: cards 1 and 2 end at y 228, so a point such as (500, 650)
    // at zoom 1 is bare background, and card 3 starts 300 points past the right edge of a
    // 1000-wide view.
    return { canvasCard(1, { 40, 40, 400, 188 }), canvasCard(2, { 480, 40, 400, 188 }),
        canvasCard(3, { 1300, 40, 400, 188 }), canvasCard(4, { 40, 2000, 400, 188 }) };
}

// Counts the wheel events that reach a widget past the application's filters.
class CanvasWheelsReaching final : public QObject
{
public:
    // Qt runs the application's filters before a widget's own, so an event one of them consumes is
    // not counted here. The filter is removed when this object is destroyed, so a counter can live
    // for a single send.
    explicit CanvasWheelsReaching(QWidget &widget) { widget.installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Wheel)
            ++count;
        // False lets the event go on to the widget, so counting does not change what the event
        // does.
        return false;
    }
};

// Counts the pinch events that reach a widget past the application's filters.
class CanvasGesturesReaching final : public QObject
{
public:
    explicit CanvasGesturesReaching(QWidget &widget) { widget.installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::NativeGesture)
            ++count;
        return false;
    }
};

// Sends a wheel event to the canvas the way the window system delivers it: to the widget under
// the pointer, through the application's filters. True when the canvas took it (it never
// reached the widget).
bool canvasSendWheel(CanvasSurfaceFixture &f, QPointF at, QPoint pixel, QPoint angle,
    Qt::KeyboardModifiers modifiers = {}, Qt::ScrollPhase phase = Qt::NoScrollPhase, QWidget *to = nullptr)
{
    // Without a receiver the point is in the canvas's coordinates and goes to the viewport; with
    // one it is in that widget's own coordinates. Both become a global point first, so the local
    // and global positions in the event agree.
    QWidget *receiver = to ? to : f.surface->viewport();
    const QPointF global = to ? to->mapToGlobal(at) : f.global(at);
    QWheelEvent event(receiver->mapFromGlobal(global), global, pixel, angle, Qt::NoButton, modifiers, phase, false);
    // Has to be installed before the send. Qt calls the filter installed last first, so the event
    // is counted even if another filter on the same widget then consumes it.
    CanvasWheelsReaching reaching(*receiver);
    QApplication::sendEvent(receiver, &event);
    return reaching.count == 0;
}

// Fills in the native scan code, which QTest's key helpers do not take, and leaves the native
// virtual key and native modifiers at 0. The key and the text can therefore disagree with the scan
// code, as they do on a non-US layout.
QKeyEvent canvasScanKey(
    QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, quint32 scanCode, const QString &text)
{
    return QKeyEvent(type, key, modifiers, scanCode, 0, 0, text);
}

void canvasExpectNear(QPointF seen, QPointF expected)
{
    // The axes are compared apart with a small tolerance, because mapping through the zoom and
    // back leaves rounding in the last digits of a double.
    EXPECT_NEAR(seen.x(), expected.x(), 1e-6);
    EXPECT_NEAR(seen.y(), expected.y(), 1e-6);
}

} // namespace

// The mapping is surface = offset + zoom × board on each axis. With offset (120.3, -40.7) and zoom
// 0.58, board point (40, 40) lands at (120.3 + 23.2, -40.7 + 23.2) = (143.5, -17.5), and toBoard
// has to undo that.
TEST(CanvasSurfaceTest, BoardPointsMapToSurfacePointsAndBackThroughTheViewTransform)
{
    CanvasSurfaceFixture f(canvasTestCards());
    // Fractional and negative offsets show that nothing is rounded to whole points; 0.25 and 1.5
    // are the two ends of the zoom range.
    const struct
    {
        CanvasView view;
    } cases[] = {
        { { { 0, 0 }, 1 } },
        { { { 120.3, -40.7 }, 0.58 } },
        { { { -133.25, 17.5 }, 0.25 } },
        { { { 0.5, 0.5 }, 1.5 } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.view.zoom);
        f.setView(c.view);
        ASSERT_EQ(f.surface->live(), c.view);
        for (const CanvasPoint b : { CanvasPoint { 0, 0 }, CanvasPoint { 40, 40 }, CanvasPoint { -17.25, 903.5 } }) {
            const QPointF seen = f.surface->toSurface(b);
            canvasExpectNear(seen, QPointF(c.view.offset.x + c.view.zoom * b.x, c.view.offset.y + c.view.zoom * b.y));
            const CanvasPoint back = f.surface->toBoard(seen);
            EXPECT_NEAR(back.x, b.x, 1e-6);
            EXPECT_NEAR(back.y, b.y, 1e-6);
        }
        // The card item sits at its frame in board units: the scene is the board.
        QGraphicsProxyWidget *first = f.surface->cardItem(canvasCardId(1));
        // Asserted, not expected, because the next line dereferences it; a card too far from the
        // view has no item.
        ASSERT_NE(first, nullptr);
        canvasExpectNear(f.surface->viewportTransform().map(first->mapToScene(QPointF(0, 0))),
            QPointF(c.view.offset.x + c.view.zoom * 40, c.view.offset.y + c.view.zoom * 40));
    }
}

TEST(CanvasSurfaceTest, OnlyCardsWithinTheMarginAreBuiltAndTheLaterCardDrawsAbove)
{
    // Card 3 starts 300 points right of a 1000-wide view: outside, but within 200 / zoom at
    // zoom 1? No: 300 > 200, so it waits; at offset -150 it is 150 away and is built.
    CanvasSurfaceFixture f(canvasTestCards());
    QList<QUuid> built = f.surface->builtCards();
    // Sorted on both sides of the comparison by id, so the check is about which cards are built
    // and not about the order builtCards gives them in.
    std::sort(built.begin(), built.end());
    EXPECT_EQ(built, (QList<QUuid> { canvasCardId(1), canvasCardId(2) }));
    f.setView({ { -150, 0 }, 1 });
    EXPECT_NE(f.surface->cardItem(canvasCardId(3)), nullptr);
    EXPECT_EQ(f.surface->cardItem(canvasCardId(4)), nullptr);
    EXPECT_LT(f.surface->cardItem(canvasCardId(1))->zValue(), f.surface->cardItem(canvasCardId(2))->zValue());
}

// During a live pan the model, the built cards and the probe's counts all stay as they were, and
// only toSurface follows. The commit then writes the view to the board, builds what came near and
// keeps the widgets of cards still there.
TEST(CanvasSurfaceTest, ALivePanMovesTheMappingOnlyAndTheCommitDiffsTheCardsById)
{
    CanvasSurfaceFixture f(canvasTestCards());
    QWidget *kept = f.surface->cardWidget(canvasCardId(1));
    // Clears what building the fixture may have counted, so the numbers below belong to the pan
    // alone.
    PanProbe::reset();
    PanProbe::setOn(true);
    f.surface->pan({ { -200, 0 }, 1 });
    EXPECT_EQ(f.board->view(), (CanvasView { { 0, 0 }, 1 })) << "a live pan leaves the model alone";
    EXPECT_EQ(PanProbe::countOf(PanProbe::handedOver), 0);
    EXPECT_EQ(PanProbe::countOf(PanProbe::surface), 0);
    EXPECT_EQ(f.surface->cardItem(canvasCardId(3)), nullptr) << "nothing is built during a live pan";
    // Board x 40 with an offset of -200 is seen at -160, while y is untouched.
    canvasExpectNear(f.surface->toSurface({ 40, 40 }), QPointF(-160, 40));
    f.surface->commitPan();
    EXPECT_EQ(f.board->view(), (CanvasView { { -200, 0 }, 1 }));
    EXPECT_EQ(f.surface->cardWidget(canvasCardId(1)), kept) << "a card still in view keeps its widget";
    // At offset -200 card 3 starts at 1300 - 200 = 1100, which is 100 past the edge and inside the
    // 200-point margin. It is the one card newly handed over, hence the count of 1 below.
    EXPECT_NE(f.surface->cardItem(canvasCardId(3)), nullptr);
    EXPECT_EQ(PanProbe::countOf(PanProbe::handedOver), 1);
    EXPECT_GE(f.surface->unsharpened(), 1);
    // Sharpening waits for the event loop: right after the commit at least one card is
    // unsharpened, and one call here finishes them.
    QApplication::processEvents();
    EXPECT_EQ(f.surface->unsharpened(), 0);
    EXPECT_GE(PanProbe::countOf(PanProbe::sharpen), 1);
    PanProbe::reset();
}

// The limit is 40% of the view on either axis: 400 points across and 280 down for a 1000 by 700
// view. A move of 399 stays pending and 401 is committed within the same pan call; the negative
// heights show that direction does not matter.
TEST(CanvasSurfaceTest, ALivePanCommitsOnceItStraysFortyPercent)
{
    const struct
    {
        const char *name;
        CanvasPoint by;
        bool commits;
    } cases[] = {
        { "within the width", { 399, 0 }, false },
        { "past the width", { 401, 0 }, true },
        { "within the height", { 0, -279 }, false },
        { "past the height", { 0, -281 }, true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CanvasSurfaceFixture f(canvasTestCards());
        const CanvasView to { { c.by.x, c.by.y }, 1 };
        f.surface->pan(to);
        EXPECT_EQ(f.surface->pendingPan().has_value(), !c.commits);
        EXPECT_EQ(f.board->view(), (c.commits ? to : CanvasView { { 0, 0 }, 1 }));
        // Committed or not, the live view is where the pan asked for, so a commit causes no jump
        // on screen.
        EXPECT_EQ(f.surface->live(), to);
    }
}

// A pixel delta moves the canvas by exactly that many points. An angle delta counts 120 as one
// notch, and a notch moves 8 points for each scroll line: with 3 lines a notch is 24 points and
// half a notch 12.
TEST(CanvasSurfaceTest, WheelNotchesPanByLinesAndTouchpadsByPointsCommittingAfterTheQuiet)
{
    // Read from the application because the line count follows the platform's setting; a fixed 3
    // would fail on a machine set otherwise.
    const int lines = QApplication::wheelScrollLines();
    const struct
    {
        const char *name;
        QPoint pixel;
        QPoint angle;
        CanvasPoint moved;
    } cases[] = {
        { "pixel delta", { 10, -4 }, { 0, 0 }, { 10, -4 } },
        { "one notch down", { 0, 0 }, { 0, -120 }, { 0, -8.0 * lines } },
        { "a notch sideways", { 0, 0 }, { 120, 0 }, { 8.0 * lines, 0 } },
        { "half a notch from a touchpad", { 0, 0 }, { 0, 60 }, { 0, 0.5 * lines * 8 } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CanvasSurfaceFixture f(canvasTestCards());
        // Below the cards' zoom so the wheel pans wherever it is.
        EXPECT_TRUE(canvasSendWheel(f, { 500, 650 }, c.pixel, c.angle));
        // Asserted before the offsets are read: the wheel has to leave a pan pending, not write
        // straight to the model.
        ASSERT_TRUE(f.surface->pendingPan().has_value());
        EXPECT_NEAR(f.surface->live().offset.x, c.moved.x, 1e-9);
        EXPECT_NEAR(f.surface->live().offset.y, c.moved.y, 1e-9);
        // The quiet time is 150 ms: after 149 the pan is still pending, and the next millisecond
        // of the fixture's clock commits it.
        f.time.advance(149ms);
        EXPECT_TRUE(f.surface->pendingPan().has_value()) << "X11 sends no phases: the quiet ends the scroll";
        f.time.advance(1ms);
        EXPECT_FALSE(f.surface->pendingPan().has_value());
        EXPECT_NEAR(f.board->view().offset.y, c.moved.y, 1e-9);
    }
}

// The event that ends the scroll still counts its own movement before the commit: 20 from the
// update plus 5 from the end gives 25. No time is advanced, so the quiet timer plays no part.
TEST(CanvasSurfaceTest, AScrollEndPhaseCommitsAtOnce)
{
    CanvasSurfaceFixture f(canvasTestCards());
    EXPECT_TRUE(canvasSendWheel(f, { 500, 650 }, { 0, 20 }, { 0, 0 }, {}, Qt::ScrollUpdate));
    EXPECT_TRUE(f.surface->pendingPan().has_value());
    EXPECT_TRUE(canvasSendWheel(f, { 500, 650 }, { 0, 5 }, { 0, 0 }, {}, Qt::ScrollEnd));
    EXPECT_FALSE(f.surface->pendingPan().has_value());
    EXPECT_EQ(f.board->view().offset.y, 25);
}

// Wheels are taken but ignored for 600 ms after the swipe, the end excluded: at 599 ms nothing
// pans and at 600 ms the pan goes through. In both cases the canvas takes the event, so it never
// reaches the widget.
TEST(CanvasSurfaceTest, ScrollsJustAfterAPageSwipeAreSwallowed)
{
    const struct
    {
        std::chrono::milliseconds since;
        bool pans;
    } cases[] = { { 100ms, false }, { 599ms, false }, { 600ms, true }, { 2000ms, true } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.since.count());
        CanvasSurfaceFixture f(canvasTestCards());
        // Moves the clock further than the longest gap tried, 2 s, so each swipe time falls after
        // the fixture was built.
        f.time.advance(5s);
        f.swipedAt = f.time.clock().monotonic() - c.since;
        EXPECT_TRUE(canvasSendWheel(f, { 500, 650 }, { 0, 30 }, { 0, 0 }));
        EXPECT_EQ(f.surface->pendingPan().has_value(), c.pans);
    }
}

// From zoom 0.6 up, a plain wheel over a card is left to that card and reaches the viewport; below
// it, at 0.55, the canvas pans even over a card. Ctrl with the wheel zooms the canvas in either
// case.
TEST(CanvasSurfaceTest, OverACardTheWheelIsTheCardsFromZoomPointSixAndCtrlZoomsAtThePointer)
{
    const struct
    {
        double zoom;
        bool cardScrolls;
    } cases[] = { { 0.55, false }, { 0.6, true }, { 1, true } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.zoom);
        CanvasSurfaceFixture f(canvasTestCards());
        f.setView({ { 0, 0 }, c.zoom });
        // Board point (100, 100), which lies inside card 1, seen at the case's zoom. It works
        // unshifted because the offset is (0, 0).
        const QPointF overFirst(100 * c.zoom, 100 * c.zoom);
        EXPECT_TRUE(f.surface->overCard({ overFirst.x(), overFirst.y() }) == c.cardScrolls);
        const bool taken = canvasSendWheel(f, overFirst, { 0, 30 }, { 0, 0 });
        EXPECT_EQ(f.surface->pendingPan().has_value(), !c.cardScrolls);
        EXPECT_EQ(taken, !c.cardScrolls);
        // Settles the pan that the 0.55 case left pending, so the board's view read next is the
        // one on screen. In the other cases nothing is pending.
        f.surface->commitPan();

        // Ctrl zooms the canvas over cards too, keeping the board point under the pointer.
        const CanvasView before = f.board->view();
        const CanvasPoint under = before.toCanvas({ overFirst.x(), overFirst.y() });
        EXPECT_TRUE(canvasSendWheel(f, overFirst, { 0, 0 }, { 0, 120 }, Qt::ControlModifier));
        const CanvasView after = f.board->view();
        // One notch multiplies the zoom by e^(lines × 0.04), held between 0.25 and 1.5. With 3
        // lines the factor is about 1.1275, so 0.6 becomes about 0.676.
        EXPECT_NEAR(
            after.zoom, std::clamp(before.zoom * std::exp(QApplication::wheelScrollLines() * 0.04), 0.25, 1.5), 1e-9);
        const CanvasPoint still = after.toScreen(under);
        EXPECT_NEAR(still.x, overFirst.x(), 1e-6);
        EXPECT_NEAR(still.y, overFirst.y(), 1e-6);
        // The wheel zoom is written to the model at once and leaves no pending pan behind.
        EXPECT_FALSE(f.surface->pendingPan().has_value());
    }
}

// In each of the three cases the event has to get through to its widget, which canvasSendWheel
// reports as false. The last two use a background point where a wheel pans an active, uncovered
// canvas.
TEST(CanvasSurfaceTest, OtherWindowsCoveredBoardsAndInactiveCanvasesLeaveTheWheelAlone)
{
    CanvasSurfaceFixture f(canvasTestCards());
    QWidget other;
    // Lets the window count as shown and take events without appearing on the screen.
    other.setAttribute(Qt::WA_DontShowOnScreen);
    other.resize(300, 300);
    other.show();
    EXPECT_FALSE(canvasSendWheel(f, { 50, 50 }, { 0, 30 }, { 0, 0 }, {}, Qt::NoScrollPhase, &other));
    EXPECT_FALSE(f.surface->pendingPan().has_value());

    f.board->setCovered(true);
    EXPECT_FALSE(canvasSendWheel(f, { 500, 650 }, { 0, 30 }, { 0, 0 }));
    EXPECT_FALSE(f.surface->pendingPan().has_value());
    f.board->setCovered(false);

    // Copies the current props and changes one, so the surface keeps the rest of what the fixture
    // gave it.
    CanvasSurface::Props off = f.surface->props();
    off.active = false;
    f.surface->setProps(off);
    EXPECT_FALSE(canvasSendWheel(f, { 500, 650 }, { 0, 30 }, { 0, 0 }));
    EXPECT_FALSE(f.surface->boardPoint(f.global({ 500, 650 })).has_value());
}

// A gesture's value is a relative step, so each event multiplies the zoom by 1 + value. While the
// result stays inside the band only the surface's pinch state changes; reaching the edge, or the
// end of the gesture, commits it to the board.
TEST(CanvasSurfaceTest, PinchesScaleTheDrawnCardsUntilTheZoomLeavesTheBand)
{
    CanvasSurfaceFixture f(canvasTestCards());
    const QPointF at(400, 300);
    // Sends one two-finger gesture event to the viewport and reports, as canvasSendWheel does for
    // wheels, whether it was taken before reaching the widget.
    const auto pinchBy = [&](Qt::NativeGestureType type, double value) {
        QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2,
            f.surface->viewport()->mapFromGlobal(f.global(at)), at, f.global(at), value, QPointF());
        CanvasGesturesReaching reaching(*f.surface->viewport());
        QApplication::sendEvent(f.surface->viewport(), &event);
        return reaching.count == 0;
    };
    EXPECT_TRUE(pinchBy(Qt::ZoomNativeGesture, 0.2));
    ASSERT_TRUE(f.surface->pinching().has_value());
    EXPECT_NEAR(f.surface->pinching()->zoom, 1.2, 1e-9);
    EXPECT_EQ(f.board->view().zoom, 1) << "a pinch within the band leaves the model alone";
    // The pinch started at zoom 1 with no offset, where surface and board points are equal, so the
    // point under the fingers still has to read (400, 300).
    const CanvasPoint anchor = f.surface->toBoard(at);
    EXPECT_NEAR(anchor.x, at.x(), 1e-6);
    EXPECT_NEAR(anchor.y, at.y(), 1e-6);
    EXPECT_EQ(f.surface->overlays().zoomBar().keys().zoomText(), u"120%"_s) << "the bar follows the fingers";
    // 1.2 × 1.25 = 1.5: the band's edge, drawn afresh.
    EXPECT_TRUE(pinchBy(Qt::ZoomNativeGesture, 0.25));
    EXPECT_FALSE(f.surface->pinching().has_value());
    EXPECT_NEAR(f.board->view().zoom, 1.5, 1e-9);
    const CanvasPoint kept = f.board->view().toCanvas({ at.x(), at.y() });
    EXPECT_NEAR(kept.x, at.x(), 1e-6);
    // A new pinch starts from the committed 1.5: 1.5 × 0.9 = 1.35. It is inside the band again, so
    // it stays pending until the end event.
    EXPECT_TRUE(pinchBy(Qt::ZoomNativeGesture, -0.1));
    EXPECT_TRUE(f.surface->pinching().has_value());
    EXPECT_TRUE(pinchBy(Qt::EndNativeGesture, 0));
    EXPECT_FALSE(f.surface->pinching().has_value());
    EXPECT_NEAR(f.board->view().zoom, 1.35, 1e-9);
}

// Drags are given in surface points and lassoes are kept in board points. At zoom 0.5 the drag
// from (100, 100) to (300, 200) becomes the rectangle from (200, 200) to (600, 400).
TEST(CanvasSurfaceTest, AShiftDragLassoesCardsAtHalfZoomAndAPlainDragPans)
{
    // Board rectangle (200, 200)-(600, 400): card 5 overlaps it, card 6 only touches its edge.
    QList<BoardCard> cards { canvasCard(5, { 500, 300, 400, 188 }), canvasCard(6, { 600, 100, 240, 160 }),
        canvasCard(7, { 0, 0, 240, 160 }) };
    CanvasSurfaceFixture f(cards);
    f.setView({ { 0, 0 }, 0.5 });
    f.board->setSelection({ canvasCardId(7) });
    QWidget *viewport = f.surface->viewport();
    // At zoom 0.5 this is board point (300, 660), below all three cards. Press and release at one
    // place make a click, which clears the selection even with Shift held.
    QTest::mousePress(viewport, Qt::LeftButton, Qt::ShiftModifier, QPoint(150, 330));
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::ShiftModifier, QPoint(150, 330));
    EXPECT_TRUE(f.board->selection().isEmpty()) << "a click on the background clears the selection";
    f.board->setSelection({ canvasCardId(7) });

    QTest::mousePress(viewport, Qt::LeftButton, Qt::ShiftModifier, QPoint(100, 100));
    // QTest::mouseMove has no argument for modifiers, so the event is made by hand to carry both
    // the held left button and Shift.
    QMouseEvent move(
        QEvent::MouseMove, QPointF(300, 200), f.global({ 300, 200 }), Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(viewport, &move);
    ASSERT_TRUE(f.surface->lasso().has_value());
    EXPECT_EQ(f.surface->lasso()->from, (CanvasPoint { 200, 200 }));
    EXPECT_EQ(f.surface->lasso()->to, (CanvasPoint { 600, 400 }));
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::ShiftModifier, QPoint(300, 200));
    EXPECT_FALSE(f.surface->lasso().has_value());
    // Card 7 ends at y 160, above the lasso, and is still selected: a Shift lasso adds to the
    // selection and does not replace it.
    EXPECT_EQ(f.board->selection(), (QSet<QUuid> { canvasCardId(5), canvasCardId(7) }));

    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(700, 600));
    QMouseEvent drag(QEvent::MouseMove, QPointF(650, 580), f.global({ 650, 580 }), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &drag);
    // A pan moves the offset by surface points, not divided by the zoom: the pointer went 50 left
    // and 20 up, so the offset is (-50, -20). That is far below the 40% limit, so the model waits
    // for the release.
    EXPECT_EQ(f.surface->live().offset, (CanvasPoint { -50, -20 }));
    EXPECT_EQ(f.board->view().offset, (CanvasPoint { 0, 0 }));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(650, 580));
    EXPECT_EQ(f.board->view().offset, (CanvasPoint { -50, -20 }));
    EXPECT_EQ(f.board->selection().size(), 2) << "a drag is not a click";
}

// The canvas goes by the scan code, so Key_Ampersand with the scan code of the 1 key works as 1.
// The three blocks run in order on one fixture: the Shift+2 step needs the selection that Ctrl+1
// made.
TEST(CanvasSurfaceTest, KeysAreReadByTheirPlaceOnTheKeyboard)
{
    CanvasSurfaceFixture f(canvasTestCards());
    f.surface->setFocus();
    // The main-row 1 and 2 on a French layout type & and é; / is the key that types : there.
    const struct
    {
        const char *name;
        int key;
        Qt::KeyboardModifiers modifiers;
        quint32 scanCode;
        QString text;
    } cases[] = {
        { "Ctrl with the 1 key", Qt::Key_Ampersand, Qt::ControlModifier, 10, u"&"_s },
        { "Shift with the 2 key", Qt::Key_2, Qt::ShiftModifier, 11, u"2"_s },
        { "Shift with the / key", Qt::Key_Colon, Qt::ShiftModifier, 61, u":"_s },
    };
    // Ctrl+1 shows (and selects) the first card in reading order.
    {
        SCOPED_TRACE(cases[0].name);
        QKeyEvent press
            = canvasScanKey(QEvent::KeyPress, cases[0].key, cases[0].modifiers, cases[0].scanCode, cases[0].text);
        QApplication::sendEvent(f.surface, &press);
        EXPECT_EQ(f.board->selection(), (QSet<QUuid> { canvasCardId(1) }));
    }
    // Shift+2 fits the selection: the first card.
    {
        SCOPED_TRACE(cases[1].name);
        // Puts card 1 out of sight first, with its left edge at -900 + 0.25 × 40 = -890, so it can
        // be fully shown afterwards only if the key moved the view.
        f.setView({ { -900, -900 }, 0.25 });
        QKeyEvent press
            = canvasScanKey(QEvent::KeyPress, cases[1].key, cases[1].modifiers, cases[1].scanCode, cases[1].text);
        QApplication::sendEvent(f.surface, &press);
        EXPECT_TRUE(f.board->fullyShown(canvasTestCards()[0].frame));
    }
    // Shift+/ ("?") turns the shortcuts over.
    {
        SCOPED_TRACE(cases[2].name);
        QKeyEvent press
            = canvasScanKey(QEvent::KeyPress, cases[2].key, cases[2].modifiers, cases[2].scanCode, cases[2].text);
        QApplication::sendEvent(f.surface, &press);
        EXPECT_TRUE(f.surface->showHelp());
        // The same press sent again closes the help: the key is a toggle.
        QApplication::sendEvent(f.surface, &press);
        EXPECT_FALSE(f.surface->showHelp());
    }
    // A shortcut override for a canvas key is taken, so no window shortcut fires first.
    QKeyEvent override = canvasScanKey(QEvent::ShortcutOverride, Qt::Key_T, {}, 28, u"t"_s);
    // Starts unaccepted, so an accepted event afterwards is the canvas's doing.
    override.setAccepted(false);
    QApplication::sendEvent(f.surface, &override);
    EXPECT_TRUE(override.isAccepted());
    QKeyEvent other = canvasScanKey(QEvent::ShortcutOverride, Qt::Key_K, Qt::ControlModifier, 45, u"k"_s);
    other.setAccepted(false);
    QApplication::sendEvent(f.surface, &other);
    EXPECT_FALSE(other.isAccepted()) << "a key the canvas does not know stays the window's";
}

// Sends the same zoom key to two fields, one beside the canvas and one inside a card. The first
// leaves the board's view alone; the second makes its card the selection.
TEST(CanvasSurfaceTest, KeysTypedIntoAFieldStayThereButZoomKeysInACardZoomThatCard)
{
    CanvasSurface::Props props;
    // Gives each card its own field under a shared object name, which the test later uses to find
    // the one in card 1.
    props.card = [](const BoardCard &) -> QWidget * {
        auto *card = new QWidget;
        auto *field = new QLineEdit(card);
        field->setObjectName(u"card-field"_s);
        return card;
    };
    CanvasSurfaceFixture f(canvasTestCards(), { 1000, 700 }, props);
    auto *outside = new QLineEdit(&f.window);
    outside->show();
    outside->setFocus();
    QApplication::processEvents();
    // Selects a card other than the one typed in later, so the last check can tell a replaced
    // selection from an added one.
    f.board->setSelection({ canvasCardId(2) });
    QKeyEvent tidy = canvasScanKey(QEvent::KeyPress, Qt::Key_T, {}, 28, u"t"_s);
    tidy.setAccepted(false);
    QApplication::sendEvent(outside, &tidy);
    EXPECT_EQ(outside->text(), u"t"_s) << "the letter reaches the field";
    QKeyEvent zoomIn = canvasScanKey(QEvent::KeyPress, Qt::Key_Equal, Qt::ControlModifier, 21, u"="_s);
    QApplication::sendEvent(outside, &zoomIn);
    EXPECT_EQ(f.board->view().zoom, 1) << "outside every card the zoom key is the field's";

    QWidget *card = f.surface->cardWidget(canvasCardId(1));
    ASSERT_NE(card, nullptr);
    auto *inCard = card->findChild<QLineEdit *>(u"card-field"_s);
    // Three levels of focus are set from the outside in: the surface in the window, the card's
    // item in the scene, then the field in the card's widget. The two asserts confirm they joined
    // up before a key is sent.
    f.surface->setFocus();
    f.surface->scene()->setFocusItem(f.surface->cardItem(canvasCardId(1)));
    inCard->setFocus();
    ASSERT_EQ(f.surface->keyboardWidget(), inCard);
    ASSERT_EQ(f.surface->focusedCard(), canvasCardId(1));
    QKeyEvent zoomCard = canvasScanKey(QEvent::KeyPress, Qt::Key_Equal, Qt::ControlModifier, 21, u"="_s);
    // Keys for a card arrive at the canvas, which has the window's focus, and go on to the card.
    QApplication::sendEvent(f.surface, &zoomCard);
    EXPECT_EQ(f.board->selection(), (QSet<QUuid> { canvasCardId(1) })) << "the card becomes the only selection";
}

// One activation undoes one thing: the help goes first and leaves the selection, and the next
// clears the selection. The shortcut is enabled only while there is something to undo and the
// board is not covered.
TEST(CanvasSurfaceTest, EscapeClosesTheHelpFirstThenClearsTheSelectionAndIsOffWhileCovered)
{
    CanvasSurfaceFixture f(canvasTestCards());
    QShortcut *escape = f.surface->escapeShortcut();
    EXPECT_FALSE(escape->isEnabled()) << "nothing to clear and no help";
    f.board->setSelection({ canvasCardId(1) });
    f.surface->setShowHelp(true);
    ASSERT_TRUE(escape->isEnabled());
    // Emitting the signal runs the handler even when the shortcut is disabled, so the enabled
    // state is checked on its own.
    Q_EMIT escape->activated();
    EXPECT_FALSE(f.surface->showHelp());
    EXPECT_EQ(f.board->selection().size(), 1);
    Q_EMIT escape->activated();
    EXPECT_TRUE(f.board->selection().isEmpty());
    EXPECT_FALSE(escape->isEnabled());
    f.board->setSelection({ canvasCardId(2) });
    f.board->setCovered(true);
    EXPECT_FALSE(escape->isEnabled());
}

// props.escapes answers whether there is something to close and props.escape does the closing.
// Setting the second alone does not enable the shortcut.
TEST(CanvasSurfaceTest, AnEscapeTakerTurnsEscapeOnOnlyWhileItHasSomethingToClose)
{
    CanvasSurfaceFixture f(canvasTestCards());
    QShortcut *escape = f.surface->escapeShortcut();
    ASSERT_FALSE(escape->isEnabled());
    int asked = 0;
    bool something = false;
    CanvasSurface::Props props = f.surface->props();
    props.escape = [&asked] {
        ++asked;
        return true;
    };
    props.escapes = [&something] { return something; };
    f.surface->setProps(props);
    EXPECT_FALSE(escape->isEnabled()) << "the taker has nothing to close yet";
    something = true;
    // The lambda reads a plain bool, whose change sends no signal, so the surface has to be told
    // to ask again.
    f.surface->updateEscape();
    EXPECT_TRUE(escape->isEnabled()) << "the taker has something to close";
    Q_EMIT escape->activated();
    EXPECT_EQ(asked, 1);
    // Being covered wins over the taker, which still says it has something to close.
    f.board->setCovered(true);
    EXPECT_FALSE(escape->isEnabled());
}

// liveShift is the transform from the committed view to the live one: a translation by (30, -20)
// while the pan is pending, and the identity once the commit has moved that difference into the
// board's offset.
TEST(CanvasSurfaceTest, APanUnderWayShiftsTheCardsAndItsEndPutsThemBack)
{
    CanvasSurfaceFixture f(canvasTestCards());
    f.setView({ { 0, 0 }, 1 });
    EXPECT_TRUE(f.surface->liveShift().isIdentity());
    f.surface->pan(CanvasView { .offset = { 30, -20 }, .zoom = 1 });
    // A pan of a small share of the canvas stays live until it ends.
    ASSERT_TRUE(f.surface->pendingPan().has_value());
    EXPECT_EQ(f.surface->liveShift(), QTransform::fromTranslate(30, -20));
    f.surface->commitPan();
    EXPECT_TRUE(f.surface->liveShift().isIdentity());
    EXPECT_DOUBLE_EQ(f.board->view().offset.x, 30);
}

TEST(CanvasSurfaceTest, CommandsReachTheModel)
{
    CanvasSurfaceFixture f(canvasTestCards());
    std::optional<QUuid> opened;
    CanvasSurface::Props props = f.surface->props();
    props.open = [&](const BoardCard &card) { opened = card.id; };
    f.surface->setProps(props);

    f.setView({ { 0, 0 }, 0.5 });
    f.surface->perform(CanvasCommand(CanvasCommand::Kind::actualSize));
    EXPECT_NEAR(f.board->view().zoom, 1, 1e-9);
    f.surface->perform(CanvasCommand(CanvasCommand::Kind::zoomOut));
    EXPECT_NEAR(f.board->view().zoom, 0.8, 1e-9);
    f.surface->perform(CanvasCommand(CanvasCommand::Kind::selectAll));
    EXPECT_EQ(f.board->selection().size(), 4);
    f.surface->perform(CanvasCommand(CanvasCommand::Kind::open));
    EXPECT_FALSE(opened.has_value()) << "open needs exactly one card";
    f.board->setSelection({ canvasCardId(2) });
    f.surface->perform(CanvasCommand(CanvasCommand::Kind::open));
    EXPECT_EQ(opened, canvasCardId(2));
    f.surface->perform(CanvasCommand::nudge(20, 0));
    // Card 2 starts at x 480, so a nudge of 20 brings it to 500. The nudge acts on the selected
    // card.
    EXPECT_EQ(f.board->card(canvasCardId(2))->frame.x, 500);
    f.surface->perform(CanvasCommand(CanvasCommand::Kind::help));
    EXPECT_TRUE(f.surface->showHelp());
    EXPECT_TRUE(f.surface->overlays().help().isVisibleTo(&f.window));
}

// The board's own view wins: fit() replaces it, the pending pan is discarded and not committed on
// top, and the live view is the board's again.
TEST(CanvasSurfaceTest, AViewSetElsewhereDropsAPendingPan)
{
    CanvasSurfaceFixture f(canvasTestCards());
    f.surface->pan({ { -100, 0 }, 1 });
    ASSERT_TRUE(f.surface->pendingPan().has_value());
    f.board->fit();
    EXPECT_FALSE(f.surface->pendingPan().has_value());
    EXPECT_EQ(f.surface->live(), f.board->view());
}

// Cards 3 and 4 are outside the build margin, so the first two children are cards 1 and 2, each
// answering with its card's widget. A card's accessible name is its agent.
TEST(CanvasSurfaceTest, AssistiveTechnologyReadsTheBuiltCardsInDrawingOrder)
{
    CanvasSurfaceFixture f(canvasTestCards());
    QAccessibleInterface *canvas = QAccessible::queryAccessibleInterface(f.surface);
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->role(), QAccessible::Grouping);
    // Guards the child(0) and child(1) calls below, whose results are dereferenced unchecked.
    ASSERT_GE(canvas->childCount(), 2);
    EXPECT_EQ(canvas->child(0)->object(), f.surface->cardWidget(canvasCardId(1)));
    EXPECT_EQ(canvas->child(1)->object(), f.surface->cardWidget(canvasCardId(2)));
    EXPECT_EQ(canvas->indexOfChild(canvas->child(1)), 1);
    EXPECT_EQ(canvas->child(0)->text(QAccessible::Name), canvasTestCards()[0].agent);
    // The zoom bar floats over the cards and is read after them.
    bool zoomBar = false;
    // Starts after the two cards, so a zoom bar read before them would not be found.
    for (int i = 2; i < canvas->childCount(); ++i)
        zoomBar = zoomBar || canvas->child(i)->object()->objectName() == u"board-zoom"_s;
    EXPECT_TRUE(zoomBar);
}

namespace {

// Ten by ten cards, 300 apart across and 250 down: the whole board fits the view at a quarter.
QList<BoardCard> canvasGridCards()
{
    // Ids run row by row from 1 to 100, so card 50 ends the fifth row and card 100 is the last.
    // The grid ends at (2980, 2450); at zoom 0.25 and offset (100, 30) that is (845, 642.5),
    // inside a 1000 by 700 view.
    QList<BoardCard> cards;
    for (uint row = 0; row < 10; ++row) {
        for (uint column = 0; column < 10; ++column)
            cards.append(canvasCard(1 + row * 10 + column, { column * 300.0, row * 250.0, 280, 200 }));
    }
    return cards;
}

} // namespace

// Unseen cards are kept as long as no more are built than the view has once shown. The fit showed
// all 100, so zooming in drops none, and zooming back out finds the same widgets.
TEST(CanvasSurfaceTest, ZoomingInAndBackOutOfAFittedBoardKeepsEveryCardItBuilt)
{
    CanvasSurfaceFixture f(canvasGridCards());
    f.setView({ { 100, 30 }, 0.25 });
    ASSERT_EQ(f.surface->builtCards().size(), 100) << "the fitted board shows every card";
    // Remembers the widgets by address, because a card dropped and built again would have the same
    // id but could be another widget.
    QHash<QUuid, QWidget *> widgets;
    for (const QUuid &id : f.surface->builtCards())
        widgets.insert(id, f.surface->cardWidget(id));
    PanProbe::reset();
    PanProbe::setOn(true);
    // In on the middle, far enough that the corners are neither seen nor near, then back out.
    f.setView({ { -1000, -900 }, 1 });
    f.setView({ { -1750, -1525 }, 1.5 });
    f.surface->sharpenAll();
    EXPECT_EQ(f.surface->builtCards().size(), 100) << "no more cards than the fit showed, so none goes";
    // No event loop turn passes between this and the checks, so the cards still waiting to be
    // sharpened can be counted.
    f.board->setView({ { 100, 30 }, 0.25 });
    EXPECT_EQ(PanProbe::countOf(PanProbe::handedOver), 0) << "the zoom back out builds no card anew";
    for (auto it = widgets.cbegin(); it != widgets.cend(); ++it)
        EXPECT_EQ(f.surface->cardWidget(it.key()), it.value());
    // The cards kept unseen wait to be drawn at the zoom they come back at.
    EXPECT_GT(f.surface->unsharpened(), 0);
    f.surface->sharpenAll();
    EXPECT_EQ(f.surface->unsharpened(), 0);
    PanProbe::reset();
}

// The other half of the keeping rule: a view that never showed the whole board may not gather all
// of it. A card that leaves the board, or is moved far off, goes however few are built.
TEST(CanvasSurfaceTest, CardsLeftBehindGoOnceMoreAreBuiltThanTheViewEverShowedAndGoneCardsGoAtOnce)
{
    CanvasSurfaceFixture f(canvasGridCards());
    f.setView({ { 0, 0 }, 1 });
    ASSERT_GT(f.surface->builtCards().size(), 0);
    // Across and down the board at full size, a view at a time: what lies behind goes, so the
    // built cards stay a few views' worth, never the board.
    for (int step = 1; step <= 4; ++step) {
        // Each step moves 500 of the 1000 points across and 450 down, so neighbouring views
        // overlap. The fourth shows the board from (2000, 1800), which takes in card 100 at (2700,
        // 2250).
        f.setView({ { -500.0 * step, -450.0 * step }, 1 });
        EXPECT_LT(f.surface->builtCards().size(), 50) << step;
    }
    EXPECT_EQ(f.surface->cardItem(canvasCardId(1)), nullptr) << "the first card, farthest behind, went";
    EXPECT_NE(f.surface->cardItem(canvasCardId(100)), nullptr) << "the last card, now in view, is built";

    // A card taken off the board, or moved where the view never was, goes even when few are built.
    f.setView({ { 100, 30 }, 0.25 });
    ASSERT_NE(f.surface->cardItem(canvasCardId(50)), nullptr);
    ASSERT_NE(f.surface->cardItem(canvasCardId(60)), nullptr);
    // At zoom 0.25 the card's new place is 100 + 0.25 × 30000 = 7600 points across, far beyond the
    // view and its margin.
    f.board->move(canvasCardId(60), CanvasRect { 30000, 30000, 280, 200 });
    QApplication::processEvents();
    EXPECT_EQ(f.surface->cardItem(canvasCardId(60)), nullptr);
    EXPECT_EQ(f.surface->builtCards().size(), 99);
    // This layout has card 60 at its first place and lacks card 50, so the count is 99 again with
    // a different card missing.
    BoardLayout layout;
    layout.cards = canvasGridCards();
    layout.cards.removeIf([](const BoardCard &card) { return card.id == canvasCardId(50); });
    f.board->received(PlatformBoard(CanvasSurfaceFixture::boardId, u"Canvas"_s, 1, layout, 0), f.time.clock().now());
    QApplication::processEvents();
    EXPECT_EQ(f.surface->cardItem(canvasCardId(50)), nullptr);
    EXPECT_EQ(f.surface->builtCards().size(), 99) << "the one moved came back with the layout";
}

namespace {

// Cards of a label each, the labels kept by card so a test can change what one says.
struct CanvasLabelCards
{
    // The builder captures this object, so it must outlive the surface that is given the props and
    // must not be copied or moved meanwhile. The tests declare it before the fixture for that
    // order of destruction.
    CanvasSurface::Props props()
    {
        CanvasSurface::Props made;
        made.card = [this](const BoardCard &card) -> QWidget * {
            auto *widget = new QWidget;
            // With its own background, colours and font size set, a card looks the same in two
            // canvases whatever the platform's theme, which the pixel comparisons need.
            widget->setAutoFillBackground(true);
            QPalette palette = widget->palette();
            palette.setColor(QPalette::Window, QColor(235, 240, 250));
            palette.setColor(QPalette::WindowText, QColor(20, 20, 40));
            widget->setPalette(palette);
            // The text is read once, when the card is built. An entry in texts therefore has to be
            // there before the fixture is made; a later change goes through labels.
            auto *label = new QLabel(texts.value(card.id, u"Waiting"_s), widget);
            QFont font = label->font();
            font.setPixelSize(14);
            font.setBold(true);
            label->setFont(font);
            label->setAlignment(Qt::AlignCenter);
            auto *column = new QVBoxLayout(widget);
            column->setContentsMargins(2, 2, 2, 2);
            column->addWidget(label);
            labels.insert(card.id, label);
            return widget;
        };
        return made;
    }

    QHash<QUuid, QString> texts;
    // QPointer, because the canvas owns the card widgets and may delete them; the entry then reads
    // as null and does not dangle.
    QHash<QUuid, QPointer<QLabel>> labels;
};

// The canvas as its viewport paints it now, at one device pixel a point.
QImage canvasViewportImage(CanvasSurfaceFixture &f)
{
    // Rendering paints at once into an image of the viewport's size. The transparent fill gives
    // pixels that nothing paints a fixed value, so two images can be compared whole.
    QImage image(f.surface->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    f.surface->viewport()->render(&image);
    return image;
}

// The pixels of a card's drawn rectangle, an edge pixel inside so the border's rounding never
// decides.
QImage canvasCardPixels(const QImage &viewport, CanvasSurfaceFixture &f, const CanvasRect &frame)
{
    // Maps the frame's corners through the live view, widens to whole pixels and takes one off
    // each side. The first grid card at zoom 0.5 and offset (20, 20) spans (20, 20) to (160, 120),
    // so 138 by 98 pixels are compared.
    const QPointF from = f.surface->toSurface({ frame.x, frame.y });
    const QPointF to = f.surface->toSurface({ frame.x + frame.w, frame.y + frame.h });
    return viewport.copy(QRectF(from, to).toAlignedRect().adjusted(1, 1, -1, -1));
}

} // namespace

// Runs at zoom 0.5 and 0.25, both below the 0.6 at which cards start to take the wheel. A label's
// change has to show at the next paint without any sharpening, and to match a canvas that had the
// text from the start.
TEST(CanvasSurfaceTest, ZoomedOutCardsAreLiveAndAChangeOnOneShowsAtTheNextPaint)
{
    const CanvasRect first = canvasGridCards().first().frame;
    const CanvasRect second = canvasGridCards().at(1).frame;
    for (const CanvasView view : { CanvasView { { 20, 20 }, 0.5 }, CanvasView { { 100, 30 }, 0.25 } }) {
        SCOPED_TRACE(view.zoom);
        CanvasLabelCards cards;
        CanvasSurfaceFixture f(canvasGridCards(), { 1000, 700 }, cards.props());
        // Zoomed out from a readable zoom, as a person does: the cards are shown scaled, then
        // sharpened in their turns.
        f.setView({ { 0, 0 }, 1 });
        (void)canvasViewportImage(f);
        f.surface->sharpenAll();
        f.board->setView(view);
        ASSERT_GT(f.surface->unsharpened(), 0);
        // Sharpening is spread over turns of the event loop, so the loop and the painting are run
        // until none is left. The limit of 100 turns makes a stuck queue fail at the assert below
        // and not hang.
        for (int turn = 0; turn < 100 && f.surface->unsharpened() > 0; ++turn) {
            QApplication::processEvents();
            (void)canvasViewportImage(f);
        }
        ASSERT_EQ(f.surface->unsharpened(), 0);
        const CanvasRect seen = view.shown(f.model->size());
        int inView = 0;
        for (const BoardCard &card : canvasGridCards()) {
            // Cards outside the view need not be built or sharp, so they are not checked.
            if (!card.frame.intersects(seen))
                continue;
            ++inView;
            const CanvasCardItem *item = f.surface->cardItem(card.id);
            ASSERT_NE(item, nullptr) << card.agent.toStdString();
            EXPECT_EQ(item->mode(), CanvasCardItem::Mode::live) << card.agent.toStdString();
        }
        // Keeps the loop from passing with nothing checked. At zoom 0.5 the view takes in 7
        // columns and 6 rows, 42 cards, and at 0.25 all 100.
        EXPECT_GE(inView, 20);

        // One card's label changes: its next paint shows it, with no time passing for any
        // timer of the canvas and nothing queued to be drawn again.
        const QImage before = canvasViewportImage(f);
        PanProbe::reset();
        PanProbe::setOn(true);
        // Fails here if card 1's label has been deleted, before the next line calls through it.
        ASSERT_TRUE(cards.labels.value(canvasCardId(1)));
        cards.labels.value(canvasCardId(1))->setText(u"Changed!"_s);
        QApplication::processEvents();
        const QImage after = canvasViewportImage(f);
        // Read before the reset, which would clear it.
        const qint64 sharpened = PanProbe::countOf(PanProbe::sharpen);
        PanProbe::setOn(false);
        PanProbe::reset();
        EXPECT_EQ(sharpened, 0);
        EXPECT_EQ(f.surface->unsharpened(), 0);
        EXPECT_NE(canvasCardPixels(before, f, first), canvasCardPixels(after, f, first)) << "the change shows";
        // The neighbour's pixels show that the difference comes from the changed label and not
        // from the whole canvas being drawn differently.
        EXPECT_EQ(canvasCardPixels(before, f, second), canvasCardPixels(after, f, second)) << "its neighbour stays";

        // And it shows as a canvas opened with that label draws it.
        CanvasLabelCards opened;
        opened.texts.insert(canvasCardId(1), u"Changed!"_s);
        CanvasSurfaceFixture fresh(canvasGridCards(), { 1000, 700 }, opened.props());
        // This canvas goes straight to the view without first being drawn at zoom 1, so equal
        // pixels mean the way a card got to this zoom leaves no trace in it.
        fresh.setView(view);
        (void)canvasViewportImage(fresh);
        fresh.surface->sharpenAll();
        EXPECT_EQ(canvasCardPixels(after, f, first), canvasCardPixels(canvasViewportImage(fresh), fresh, first));
    }
}
