/*
 * Sends synthetic mouse events to the ConnectCatcher that lies over the board's viewport while
 * connecting, and checks what they leave in the lines model, the popover, the canvas view and the
 * layer. Where the press lands and how far the pointer then moves decide the outcome: a drag from
 * one card to another draws a line, a drag from empty board pans, and a press that moves less than
 * three points is a click that selects or clears. Each test builds its own LineEditWorld and
 * switches connecting on before it sends a gesture.
 */
#include "Shell/Teams/Lines/ConnectCatcher.h"

#include "Shell/Teams/Lines/BoardLinePopover.h"
#include "Shell/Teams/Lines/LineEditPieces.h"

#include "Quenby/Shell/Teams/LineEditFixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Matches by direction, so an edge from 1 to 2 does not answer a search for 2 to 1. A miss returns
// a default edge, so callers tell it from a hit by `found`, which is written on both ways out and
// must not be null.
BoardEdge catcherFind(const QList<BoardEdge> &edges, uint from, uint to, bool *found)
{
    for (const BoardEdge &edge : edges) {
        if (edge.from == editAgent(from) && edge.to == editAgent(to)) {
            *found = true;
            return edge;
        }
    }
    *found = false;
    return {};
}

// Empty board: left of the first card, above the terminal card.
constexpr QPointF catcherEmpty { 20, 320 };

} // namespace

TEST(ConnectCatcherTest, ItCoversTheViewExactlyWhileConnecting)
{
    LineEditWorld w;
    ConnectCatcher &catcher = w.pieces->catcher();
    EXPECT_FALSE(catcher.isVisible());
    w.lines.setConnecting(true);
    EXPECT_TRUE(catcher.isVisible());
    EXPECT_EQ(catcher.geometry(), w.viewport()->rect());
    w.f.window.resize(1200, 600);
    // Lets the events that follow the resize be delivered before the geometry is read.
    QApplication::processEvents();
    EXPECT_EQ(catcher.geometry(), w.viewport()->rect()) << "it follows the view's size";
    w.lines.setConnecting(false);
    EXPECT_FALSE(catcher.isVisible());
}

// Cards are half-open areas: a frame from x = 100 to x = 300 takes a point at 100 but not one at
// 300. QRectF::contains counts all four edges as inside, so it alone would not pass here.
TEST(ConnectCatcherTest, CardsAreFoundWithTheirLeftAndTopEdgesInside)
{
    LineEditWorld w;
    const QRectF first = w.layer->frames().value(editAgent(1));
    ConnectCatcher &catcher = w.pieces->catcher();
    EXPECT_EQ(catcher.cardAt(first.topLeft()), editAgent(1));
    EXPECT_EQ(catcher.cardAt(first.center()), editAgent(1));
    EXPECT_EQ(catcher.cardAt(QPointF(first.right(), first.center().y())), std::nullopt);
    EXPECT_EQ(catcher.cardAt(QPointF(first.center().x(), first.bottom())), std::nullopt);
    EXPECT_EQ(catcher.cardAt(QPointF(60, 500)), std::nullopt) << "cards of other kinds are no line ends";
}

TEST(ConnectCatcherTest, ADragFromCardToCardDrawsItsPreviewAndAddsTheLine)
{
    const struct
    {
        const char *name;
        QList<BoardEdge> before;
        uint from;
        uint to;
        // The lines after: (from, to) pairs with both permissions, unless messages-only.
        QList<std::pair<uint, uint>> after;
        // The selection after the release. A newly added line is not selected; a line that was
        // there already is.
        std::optional<LineKey> selected;
        // Both directions between two cards share one LineKey, so this flag tells which end the
        // drag began from: from 2 to 1 selects the key (1, 2) with the flag set.
        bool reversed;
    } cases[] = {
        { "no line yet: one each way", {}, 1, 2, { { 1, 2 }, { 2, 1 } }, std::nullopt, false },
        { "only the reverse line: this direction is added", { editEdge(2, 1, kEditMessages) }, 1, 2,
            { { 2, 1 }, { 1, 2 } }, std::nullopt, false },
        { "the line exists: it is selected, forward", { editEdge(1, 2) }, 1, 2, { { 1, 2 } },
            LineKey(editAgent(1), editAgent(2)), false },
        { "the line exists from the second end: selected, reversed", { editEdge(1, 2), editEdge(2, 1) }, 2, 1,
            { { 1, 2 }, { 2, 1 } }, LineKey(editAgent(1), editAgent(2)), true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, as edges, selection and an open popover would carry over into
        // the next one.
        LineEditWorld w;
        w.setEdges(c.before);
        w.lines.setConnecting(true);
        QWidget *catcher = &w.pieces->catcher();
        const QPointF start = w.cardCentre(c.from);
        const QPointF end = w.cardCentre(c.to);

        QMouseEvent press(
            QEvent::MouseButtonPress, start, catcher->mapToGlobal(start), Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(catcher, &press);
        for (const QPointF &at : LineEditWorld::steps(start, end)) {
            // A move names no button of its own and reports the left one as held. The release
            // below is the other way round: it names the left button, and none is held any more.
            QMouseEvent move(QEvent::MouseMove, at, catcher->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
            QApplication::sendEvent(catcher, &move);
        }
        // Stops here when no drag began, since the checks below dereference the optional.
        ASSERT_TRUE(w.lines.drag().has_value());
        EXPECT_EQ(w.lines.drag()->from, editAgent(c.from));
        EXPECT_EQ(w.lines.drag()->at, end);
        EXPECT_EQ(w.lines.drag()->target, editAgent(c.to));
        QMouseEvent release(
            QEvent::MouseButtonRelease, end, catcher->mapToGlobal(end), Qt::LeftButton, Qt::NoButton, {});
        QApplication::sendEvent(catcher, &release);

        EXPECT_FALSE(w.lines.drag().has_value()) << "the preview goes whatever the outcome";
        // With the count equal and every distinct pair found below, the edges are exactly the
        // expected ones, with no duplicate from drawing over a line that exists.
        ASSERT_EQ(w.lines.edges().size(), c.after.size());
        for (const auto &[from, to] : c.after) {
            bool found = false;
            const BoardEdge edge = catcherFind(w.lines.edges(), from, to, &found);
            EXPECT_TRUE(found) << from << " to " << to;
            // A pair that was there before the drag keeps its own permissions, so it is left out
            // of the check below. In the second case 2 to 1 is skipped and 1 to 2 must allow both.
            const bool untouched = std::any_of(c.before.cbegin(), c.before.cend(),
                [&](const BoardEdge &e) { return e.from == edge.from && e.to == edge.to; });
            if (!untouched) {
                EXPECT_EQ(edge.may, kEditBoth) << "a drawn line allows both";
            }
        }
        // Holds for the second case alone, where one edge becomes two, which is why 2 and 1 can be
        // written out here.
        if (!c.before.isEmpty() && c.after.size() > c.before.size()) {
            bool found = false;
            EXPECT_EQ(catcherFind(w.lines.edges(), 2, 1, &found).may, kEditMessages)
                << "the reverse line stays as it was";
        }
        EXPECT_EQ(w.lines.selected(), c.selected);
        EXPECT_EQ(w.lines.reversed(), c.reversed);
        EXPECT_EQ(w.pieces->popover().isVisible(), c.selected.has_value()) << "an existing line opens its popover";
    }
}

// Each path crosses card 2 first, so a target found on the way must be dropped again once the
// pointer leaves that card. The cases can share one world because neither leaves a drag or an edge
// behind.
TEST(ConnectCatcherTest, AReleaseOffAnotherCardAddsNothingAndTheSourceIsNeverATarget)
{
    LineEditWorld w;
    w.lines.setConnecting(true);
    QWidget *catcher = &w.pieces->catcher();
    const QPointF start = w.cardCentre(1);
    const struct
    {
        const char *name;
        QList<QPointF> path;
    } cases[] = {
        { "over another card and back onto the source", { w.cardCentre(2), start + QPointF(30, 10) } },
        { "over another card and off to empty board", { w.cardCentre(2), catcherEmpty } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QMouseEvent press(
            QEvent::MouseButtonPress, start, catcher->mapToGlobal(start), Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(catcher, &press);
        for (const QPointF &at : c.path) {
            QMouseEvent move(QEvent::MouseMove, at, catcher->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
            QApplication::sendEvent(catcher, &move);
        }
        ASSERT_TRUE(w.lines.drag().has_value());
        EXPECT_EQ(w.lines.drag()->target, std::nullopt) << "no target: no pill and no ring";
        QMouseEvent release(QEvent::MouseButtonRelease, c.path.last(), catcher->mapToGlobal(c.path.last()),
            Qt::LeftButton, Qt::NoButton, {});
        QApplication::sendEvent(catcher, &release);
        EXPECT_FALSE(w.lines.drag().has_value());
        EXPECT_TRUE(w.lines.edges().isEmpty());
    }
}

TEST(ConnectCatcherTest, ADragFromEmptyBoardPansOneToOneForItsWholeLength)
{
    LineEditWorld w;
    w.lines.setConnecting(true);
    const CanvasView before = w.f.surface->model().view();
    // Set up after connecting is switched on, so it counts just the signals of the gesture itself.
    QSignalSpy drags(&w.lines, &BoardLinesModel::dragChanged);
    QWidget *catcher = &w.pieces->catcher();
    // Across the first card and on: still a pan.
    const QPointF to = catcherEmpty + QPointF(260, -120);
    QMouseEvent press(
        QEvent::MouseButtonPress, catcherEmpty, catcher->mapToGlobal(catcherEmpty), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(catcher, &press);
    for (const QPointF &at : LineEditWorld::steps(catcherEmpty, to)) {
        QMouseEvent move(QEvent::MouseMove, at, catcher->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(catcher, &move);
        // During the drag the pan is read from the surface's live view; the model's view is
        // compared after the release.
        const CanvasView live = w.f.surface->live();
        // Measured from the press and not from where the move became a drag, so the board does not
        // lag behind the pointer by the first three points.
        EXPECT_DOUBLE_EQ(live.offset.x - before.offset.x, at.x() - catcherEmpty.x());
        EXPECT_DOUBLE_EQ(live.offset.y - before.offset.y, at.y() - catcherEmpty.y());
    }
    QMouseEvent release(QEvent::MouseButtonRelease, to, catcher->mapToGlobal(to), Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(catcher, &release);
    const CanvasView after = w.f.surface->model().view();
    EXPECT_DOUBLE_EQ(after.offset.x - before.offset.x, 260);
    EXPECT_DOUBLE_EQ(after.offset.y - before.offset.y, -120);
    EXPECT_DOUBLE_EQ(after.zoom, before.zoom);
    EXPECT_EQ(drags.count(), 0) << "a pan never draws a line";
    EXPECT_TRUE(w.lines.edges().isEmpty());
}

// The limit is on the straight distance from the press: 2.05 each way is about 2.9 points and
// still a click, although the two parts add up to 4.1.
TEST(ConnectCatcherTest, APressThatMovesLessThanThreePointsIsAClickOnTheLine)
{
    LineEditWorld w;
    w.setEdges({ editEdge(1, 2), editEdge(3, 4) });
    const LineKey first(editAgent(1), editAgent(2));
    const LineKey other(editAgent(3), editAgent(4));
    w.lines.setConnecting(true);
    const QPointF on = w.along(first, 0.5);
    const CanvasView view = w.f.surface->model().view();
    const struct
    {
        const char *name;
        // How far below the line's middle the press lands. Five points still hit the line and
        // eight miss it, so the reach ends somewhere between.
        QPointF offset;
        QPointF wobble;
        std::optional<LineKey> selected;
    } cases[] = {
        { "on the line, still", { 0, 0 }, { 0, 0 }, first },
        { "on the line, moved 2.5 points (the canvas would have panned)", { 0, 0 }, { 2.5, 0 }, first },
        { "on the line, moved 2.9 points on the diagonal", { 0, 0 }, { 2.05, 2.05 }, first },
        { "five points off the line", { 0, 5 }, { 1, 1 }, first },
        { "eight points off the line: clears", { 0, 8 }, { 0, 0 }, std::nullopt },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from another line and a set direction, so an expected selection has to come from
        // the click, and an empty one from clearing.
        w.lines.setSelected(other);
        w.lines.setReversed(true);
        const QPointF at = on + c.offset;
        LineEditWorld::gesture(&w.pieces->catcher(), at, { at + c.wobble });
        EXPECT_EQ(w.lines.selected(), c.selected);
        EXPECT_TRUE(w.lines.reversed()) << "a click while connecting leaves the direction";
        EXPECT_EQ(w.f.surface->model().view(), view) << "a click never pans";
        EXPECT_FALSE(w.f.surface->pendingPan().has_value());
        EXPECT_FALSE(w.lines.drag().has_value()) << "a click never starts a line";
    }

    // Three points is a drag: from the line (empty board) it pans and selects nothing.
    w.lines.setSelected(other);
    // Exactly three points already count as a drag. The view saved at the top is still the one to
    // compare with, since none of the clicks moved it.
    LineEditWorld::gesture(&w.pieces->catcher(), on, { on + QPointF(3, 0) });
    EXPECT_EQ(w.lines.selected(), other);
    EXPECT_DOUBLE_EQ(w.f.surface->model().view().offset.x, view.offset.x + 3);
}

TEST(ConnectCatcherTest, ThePreviewRepaintsOnlyItsOwnAreaAndNeverStrokesTheLinesAgain)
{
    LineEditWorld w;
    w.setEdges({ editEdge(3, 4) });
    w.lines.setConnecting(true);
    (void)w.render();
    // Counted after a first render, so the work of showing the lines initially is not put down to
    // the drag.
    const int strokings = w.layer->strokings();
    const int evaluations = w.layer->evaluations();
    QWidget *catcher = &w.pieces->catcher();
    const QPointF start = w.cardCentre(1);
    QMouseEvent press(QEvent::MouseButtonPress, start, catcher->mapToGlobal(start), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(catcher, &press);
    std::optional<QPointF> previous;
    for (const QPointF &at : LineEditWorld::steps(start, start + QPointF(400, 30), 6)) {
        QMouseEvent move(QEvent::MouseMove, at, catcher->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(catcher, &move);
        // The area must hold both the new and the last position of the dot; without the last one
        // the old dot would stay on screen.
        const QRectF asked = w.layer->dragRepaint();
        EXPECT_TRUE(asked.contains(at)) << "the pointer's dot";
        if (previous) {
            EXPECT_TRUE(asked.contains(*previous)) << "where the dot was";
        }
        // Less than a quarter of the view: in one of 1200 by 600 points, under 180,000 of its
        // 720,000 square points.
        EXPECT_LT(asked.width() * asked.height(), 0.25 * w.viewport()->width() * w.viewport()->height());
        previous = at;
    }
    (void)w.render();
    // No release was sent, so the render just above took place with the drag still under way.
    EXPECT_EQ(w.layer->strokings(), strokings) << "the lines' pictures stay as they were";
    EXPECT_EQ(w.layer->evaluations(), evaluations) << "a drag step routes nothing";
}
