/*
 * Exercises the lines between agent cards on a board, from plain geometry and pen values up to a
 * LinesLayer living on a canvas surface. Most tests build a LayerWorld, feed it edges and open
 * tasks, and read back routes, counters, pixels or the BoardLinesModel that the layer shares with
 * the surface callbacks. Time comes from a test clock and painting happens in render, so a test
 * advances the clock, processes events and renders in the order it wants to observe. Counters read
 * before a step and compared after it show how much routing and stroking the step caused. The
 * later groups cover reuse of painted pictures, routing answers that arrive late, and finished
 * renders in both appearances.
 */
#include "Shell/Teams/Lines/LinesLayer.h"

#include "Board/BoardLines.h"
#include "Board/LineRouting.h"
#include "Design/Appearance.h"
#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Platform/PlatformAgent.h"
#include "Shell/Board/Canvas/CanvasSurface.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Teams/Lines/BoardLinesModel.h"
#include "Shell/Teams/Lines/CurvedLines.h"
#include "Shell/Teams/Lines/DashedLines.h"
#include "Shell/Teams/Lines/LineRouteCache.h"
#include "Shell/Teams/Lines/LineSprites.h"
#include "Shell/Teams/Lines/LineStrokes.h"
#include "Board/LinesGeometry.h"

#include "Quenby/Shell/Board/CanvasSurfaceFixture.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPromise>
#include <QShortcut>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Tasks together with messages give a solid line, messages alone a dashed one, so choosing between
// these two sets also chooses the stroke a test expects.
const QSet<LinePermission> kLayerBoth { LinePermission::delegateTask, LinePermission::sendMessage };
const QSet<LinePermission> kLayerMessages { LinePermission::sendMessage };

// Takes the id from a fixture card, so edges, tasks, agents and cards built from the same number
// refer to the same agent. The empty frame does not matter, as just the id is read.
QString layerAgent(uint n)
{
    return canvasCard(n, {}).agent;
}

// An edge is one direction. A two-way line takes a second edge with the ends swapped, and the
// layer then draws the two as one pair whose back part is set.
BoardEdge layerEdge(uint from, uint to, QSet<LinePermission> may = kLayerBoth)
{
    return BoardEdge { layerAgent(from), layerAgent(to), std::move(may), {} };
}

PlatformAgent layerPlatformAgent(uint n, QString name, PlatformAgentState state = PlatformAgentState::running)
{
    PlatformAgent agent;
    agent.id = layerAgent(n);
    agent.name = std::move(name);
    agent.state = state;
    return agent;
}

// Six agent cards in two rows of three and a terminal card between the rows' ends.
QList<BoardCard> layerCards()
{
    QList<BoardCard> cards;
    // Column is (n - 1) % 3 and row is (n - 1) / 3 in whole numbers. Card 5 gives column 1 and row
    // 1, so it sits at x = 40 + 420 = 460 and y = 60 + 320 = 380. With cards of 300 x 160 this
    // leaves gaps of 120 between columns and 160 between rows for the lines to run in.
    for (uint n = 1; n <= 6; ++n)
        cards.append(canvasCard(n, { 40.0 + ((n - 1) % 3) * 420, 60.0 + ((n - 1) / 3) * 320, 300, 160 }));
    return cards;
}

// The canvas fixture with a lines model of its board, named agents and the layer wired as the
// board page wires it, its busy frames and motion under the test's control.
class LayerWorld
{
public:
    // Takes the routing seam last so that most tests can leave it out, while the routing tests
    // pass one that holds its answers or runs on threads.
    explicit LayerWorld(
        QList<BoardCard> cards = layerCards(), QSize size = { 1300, 640 }, LineRouter::Route route = {})
        : f(std::move(cards), size)
        , lines(CanvasSurfaceFixture::boardId, &f.platform)
    {
        // The names are what the accessible texts are built from, and agent 4 is the terminated
        // one whose line the render test expects to be faded. Changing either here changes what
        // those tests must look for.
        PlatformModel::Context(f.platform)
            .publishAgents({ layerPlatformAgent(1, u"Planner"_s), layerPlatformAgent(2, u"Builder"_s),
                layerPlatformAgent(3, u"Tester"_s), layerPlatformAgent(4, u"Old hand"_s, PlatformAgentState::terminated),
                layerPlatformAgent(5, u"Writer"_s), layerPlatformAgent(6, u"Reviewer"_s) });
        // The callbacks capture this, so a LayerWorld has to stay at one address for as long as
        // the layer can call them. The clock is an aliasing shared_ptr built from an empty one: it
        // points at the fixture's clock but owns nothing, so releasing the last copy does not
        // delete a member of f.
        layer = new LinesLayer(*f.surface, lines, &f.platform,
            { .timer = [this] { return f.time.timer(); },
                .clock = std::shared_ptr<Clock>(std::shared_ptr<Clock>(), &f.time.clock()),
                .motion = [this] { return motion; },
                .openTasks = [this](const QSet<QString> &ids) {
                    // A task passes only when both its ends are in the set asked for. With ids 1
                    // and 2, a task from 1 to 2 is kept and one from 1 to 3 is dropped before the
                    // layer sees it.
                    QList<BoardTasks::Open> kept;
                    for (const BoardTasks::Open &task : open) {
                        if (ids.contains(task.from) && ids.contains(task.to))
                            kept.append(task);
                    }
                    return kept;
                },
                .route = std::move(route) });
        // Starts from the props the surface already has and replaces the line callbacks alone, so
        // whatever else the fixture set up stays in place.
        CanvasSurface::Props props = f.surface->props();
        // A QPointer turns null when the layer is deleted, so a callback that the surface runs
        // after that answers false or an empty list instead of reaching a dead object.
        const QPointer<LinesLayer> guarded(layer);
        // The result tells the canvas whether the lines used the key. On false the canvas goes on
        // to handle Escape itself, which is how the card selection gets cleared on the third press
        // in the Escape test.
        props.escape = [guarded] { return guarded && guarded->escape(); };
        props.boardTap = [guarded](CanvasPoint at) { return guarded && guarded->tap(at); };
        props.boardHover = [guarded](std::optional<CanvasPoint> at) {
            if (guarded)
                guarded->hover(at);
        };
        props.accessibleExtras = [guarded] { return guarded ? guarded->accessibleLines() : QList<QAccessibleInterface *>(); };
        f.surface->setProps(std::move(props));
    }

    // Hands the model a whole new board, so the list replaces the earlier one and an edge left out
    // is a line removed. To change one line, a test repeats the others.
    void setEdges(QList<BoardEdge> edges)
    {
        PlatformBoard board(CanvasSurfaceFixture::boardId, u"Canvas"_s);
        board.edges = std::move(edges);
        // The version is 1 at each call, so tests that set edges several times also rely on the
        // model taking a board whose version has not grown.
        board.edgesVersion = 1;
        lines.received(board);
    }

    // The open list is a plain member that signals nothing, so the layer has to be told to
    // evaluate, and that is when it asks for the tasks again.
    void setOpen(QList<BoardTasks::Open> tasks)
    {
        open = std::move(tasks);
        layer->evaluate();
    }

    // Gives a reference into the layer's own list, so use it before the next step that may rebuild
    // that list. An unknown key records a test failure and falls back to the first line, which
    // lets the test run on but needs a list with at least one line.
    [[nodiscard]] const LinesLayer::Drawn &drawn(const LineKey &key) const
    {
        for (const LinesLayer::Drawn &line : layer->drawn()) {
            if (line.pair.id() == key)
                return line;
        }
        ADD_FAILURE() << "no such line";
        return layer->drawn().front();
    }

    // A point on the drawn line, `at` of the way along, in viewport points.
    [[nodiscard]] QPointF along(const LineKey &key, double at) const
    {
        const QList<CanvasPoint> samples = drawn(key).route.samples(2);
        // The fraction is turned into an index over the samples, so `at` has to lie between 0 and
        // 1. With 61 samples, 0.5 gives round(0.5 * 60) = 30, the middle one, and 1 gives 60, the
        // last.
        const CanvasPoint p = samples.at(qsizetype(std::round(at * double(samples.size() - 1))));
        // Mapped with the view the layer last pictured, not the one most recently set. After
        // setView a test therefore renders first and asks for points afterwards.
        return LinesGeometry::map(layer->pictured(), p);
    }

    [[nodiscard]] QImage render(qreal ratio = 1)
    {
        return RenderSheet::grab(f.window, ratio);
    }

    // Declared before the lines model because that model is constructed with a pointer to f's
    // platform, and members are built in the order they are declared.
    CanvasSurfaceFixture f;
    BoardLinesModel lines;
    // Owned by the canvas's scene.
    LinesLayer *layer = nullptr;
    // Read by the layer through a callback. Flipping it announces nothing, so it takes effect at
    // the next busy frame, paint or evaluation.
    bool motion = true;
    QList<BoardTasks::Open> open;
};

BoardTasks::Open layerTask(uint from, uint to, QString id)
{
    // Stamped 11:57, three minutes before the noon at which the dash test sets its clock, so the
    // task already lies in the past there.
    return BoardTasks::Open { std::move(id), layerAgent(from), layerAgent(to), u"Write the release notes"_s,
        QDateTime(QDate(2026, 1, 1), QTime(11, 57), Qt::UTC) };
}

} // namespace

// ---- Geometry ------------------------------------------------------------------------------------

TEST(LinesLayerTest, FramesAreAgentCardsInViewPointsTheLaterCardOfAnAgentWinning)
{
    QList<BoardCard> cards { canvasCard(1, { 0, 0, 100, 50 }), canvasCard(2, { 200, 0, 100, 50 }, u"terminal"_s),
        canvasCard(3, { 0, 100, 100, 50 }) };
    BoardCard again = canvasCard(1, { 400, 400, 80, 40 });
    // Same agent as the first card but a card id of its own, so the list now holds two cards of
    // one agent at different places.
    again.id = canvasCardId(9);
    cards.append(again);
    // A frame is the position times the zoom plus the offset, and the size times the zoom. At zoom
    // 0.5 with offset (10, -20) the card at (400, 400) lands at 400 * 0.5 + 10 = 210 and 400 * 0.5
    // - 20 = 180, and its 80 x 40 becomes 40 x 20.
    const struct
    {
        const char *name;
        CanvasView view;
        QRectF first;
        QRectF third;
    } cases[] = {
        { "identity", { { 0, 0 }, 1 }, { 400, 400, 80, 40 }, { 0, 100, 100, 50 } },
        { "offset and zoom 0.5", { { 10, -20 }, 0.5 }, { 210, 180, 40, 20 }, { 10, 30, 50, 25 } },
        { "zoom 1.5", { { 0, 0 }, 1.5 }, { 600, 600, 120, 60 }, { 0, 150, 150, 75 } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QHash<QString, QRectF> frames = LinesGeometry::frames(cards, c.view);
        // Four cards give two frames: agent 1 counts once for its two cards and agent 3 counts
        // once.
        EXPECT_EQ(frames.size(), 2) << "the terminal card is no agent card";
        EXPECT_EQ(frames.value(cards[0].agent), c.first);
        EXPECT_EQ(frames.value(cards[2].agent), c.third);
    }
    // Routing works in board units and takes no view, so x stays 400 whatever the zoom. Unlike the
    // agent frames, the obstacles keep both cards of agent 1 and the terminal card, since a line
    // must go round whatever lies on the board.
    EXPECT_EQ(LinesGeometry::routingFrames(cards).value(cards[0].agent).x, 400);
    EXPECT_EQ(LinesGeometry::obstacles(cards).size(), 4) << "every card is an obstacle";
}

TEST(LinesLayerTest, HitPiecesFollowTheRouteAndStayShortOnScreen)
{
    const LineKey key(u"agt-000000000001"_s, u"agt-000000000002"_s);
    LineRoute straight;
    straight.start = { 0, 0 };
    straight.pieces = { LineRoute::Piece::line({ 120, 0 }) };
    // The longest allowed piece is six board points times the zoom, so 3 at 0.5 and 9 at 1.5.
    // Pieces are cut in board units and mapped afterwards, which is why the limit grows with the
    // zoom.
    const struct
    {
        const char *name;
        CanvasView view;
        double longest;
    } cases[] = {
        { "zoom 0.5", { { 5, 5 }, 0.5 }, 3 },
        { "zoom 1", { { 0, 0 }, 1 }, 6 },
        { "zoom 1.5", { { -30, 0 }, 1.5 }, 9 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<BoardLines::Piece> pieces = LinesGeometry::segments({ { key, straight } }, c.view);
        // A run of n sample points bounds n - 1 pieces. With a step of 6, the 120 long line would
        // have 21 points and 20 pieces.
        ASSERT_EQ(pieces.size(), straight.samples(LinesGeometry::sampleStep).size() - 1);
        for (const BoardLines::Piece &piece : pieces) {
            EXPECT_EQ(piece.key, key);
            EXPECT_LE(std::hypot(piece.end.x - piece.start.x, piece.end.y - piece.start.y), c.longest + 1e-9);
        }
        // The route starts at the board's origin, so its first point shows exactly at the view's
        // offset. For offset -30 and zoom 1.5 the line runs from -30 to -30 + 180 = 150.
        EXPECT_DOUBLE_EQ(pieces.front().start.x, c.view.offset.x);
        EXPECT_DOUBLE_EQ(pieces.back().end.x, c.view.offset.x + 120 * c.view.zoom);
        // A click 5 points off the line hits it, 7 points off does not.
        const double midX = c.view.offset.x + 60 * c.view.zoom;
        const double y = c.view.offset.y;
        // The distance is added after mapping, so the reach is measured on the screen. At zoom 0.5
        // the 5 points are 10 board units and still hit, while at zoom 1.5 the 7 points are under
        // 5 board units and miss.
        EXPECT_EQ(BoardLines::hit({ midX, y + 5 }, pieces), std::optional<LineKey>(key));
        EXPECT_EQ(BoardLines::hit({ midX, y + 7 }, pieces), std::nullopt);
    }
}

// ---- Strokes -------------------------------------------------------------------------------------

TEST(LinesLayerTest, DashesAndOffsetsAreInPenWidths)
{
    // QPen counts dash lengths in pen widths, so lengths in points are divided by the width: 6 and
    // 5 at width 2 become 3 and 2.5, and 3 and 3 at width 1.5 become 2 and 2. Passing points
    // straight to the pen would make the dashes longer as the line gets thicker.
    const struct
    {
        double on, off, width;
        QList<qreal> pattern;
    } cases[] = {
        { 6, 5, 2, { 3, 2.5 } },
        { 3, 3, 1.5, { 2, 2 } },
        { 3, 3, 2, { 1.5, 1.5 } },
    };
    for (const auto &c : cases)
        EXPECT_EQ(LineStrokes::dashes(c.on, c.off, c.width), c.pattern) << c.width;

    const QPen busy = LineStrokes::busy(-5.5);
    EXPECT_EQ(busy.dashPattern(), (QList<qreal> { 3, 2.5 }));
    EXPECT_DOUBLE_EQ(busy.dashOffset(), -2.75) << "the offset is halved at 2 points";
    // Flat caps keep a busy dash at its 6 points. Round caps would add half the pen width at both
    // ends, 1 point each here, and shrink the 5 point gap to 3.
    EXPECT_EQ(busy.capStyle(), Qt::FlatCap);
    EXPECT_EQ(busy.joinStyle(), Qt::RoundJoin);
    EXPECT_DOUBLE_EQ(busy.widthF(), 2);

    // The last member holds what the reverse direction may do, and nullopt means there is no edge
    // back.
    const LinePair messages { u"a"_s, u"b"_s, kLayerMessages, std::nullopt };
    const QPen resting = LineStrokes::ordinary(LineStrokes::look(messages, false, false));
    // The resting width is 1.5, so a dash and a gap of 3 points each come out as 2 pen widths.
    EXPECT_EQ(resting.dashPattern(), (QList<qreal> { 2, 2 }));
    EXPECT_DOUBLE_EQ(resting.dashOffset(), 0);
    EXPECT_EQ(resting.capStyle(), Qt::RoundCap);
    const LinePair solid { u"a"_s, u"b"_s, kLayerBoth, std::nullopt };
    EXPECT_EQ(LineStrokes::ordinary(LineStrokes::look(solid, false, false)).style(), Qt::SolidLine);
}

TEST(LinesLayerTest, ALinesLookFollowsSelectionHoverAndPermissions)
{
    // Theme colours depend on the appearance. It is pinned before the table below is built so that
    // the expected colours and the ones look returns come from the same palette.
    const ScopedAppearance pinned(Appearance::light);
    const LinePair messages { u"a"_s, u"b"_s, kLayerMessages, std::nullopt };
    const LinePair messagesBack { u"a"_s, u"b"_s, kLayerMessages, kLayerMessages };
    const LinePair tasksBack { u"a"_s, u"b"_s, kLayerMessages, kLayerBoth };
    // Selection is settled before hover, so a line with both set takes the coral look of width 2.
    // Dashes need both directions to be messages alone: tasksBack may only message forward but may
    // give tasks on the way back, and is therefore solid.
    const struct
    {
        const char *name;
        LinePair pair;
        bool selected;
        bool hovered;
        LineStrokes::Look look;
    } cases[] = {
        { "resting messages", messages, false, false, { CurvedLines::stroke(), 1.5, true, false } },
        { "hovered", messages, false, true, { WorkspaceTheme::outline(), 1.75, true, false } },
        { "selected wins over hover", messages, true, true, { WorkspaceTheme::coral(), 2, true, true } },
        { "both ways messages", messagesBack, false, false, { CurvedLines::stroke(), 1.5, true, false } },
        { "tasks one way back is solid", tasksBack, false, false, { CurvedLines::stroke(), 1.5, false, false } },
    };
    for (const auto &c : cases)
        EXPECT_EQ(LineStrokes::look(c.pair, c.selected, c.hovered), c.look) << c.name;
}

TEST(LinesLayerTest, TheBusyPhaseIsMinusElevenTimesTheFractionOfTheSecond)
{
    // A busy dash of 6 and a gap of 5 repeat after 11 points. Moving by exactly one period a
    // second makes the jump from almost -11 back to 0 at the full second invisible, since the
    // pattern looks the same at both.
    const QDateTime base(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    // The phase uses the fraction of the second alone: 750 ms gives -11 * 0.75 = -8.25 however
    // many years have passed. Before 1970 the fraction is negative, so -250 ms gives -11 * -0.25 =
    // 2.75 and not the -8.25 that a fraction wrapped into 0 to 1 would give.
    const struct
    {
        const char *name;
        QDateTime at;
        double phase;
    } cases[] = {
        { "2001 exactly", base, 0 },
        { "a quarter second on", base.addMSecs(250), -2.75 },
        { "1970 shares the fraction", QDateTime::fromMSecsSinceEpoch(500, Qt::UTC), -5.5 },
        { "before 1970 the sign stays", QDateTime::fromMSecsSinceEpoch(-250, Qt::UTC), 2.75 },
        { "years later", base.addYears(25).addMSecs(750), -8.25 },
    };
    for (const auto &c : cases)
        EXPECT_NEAR(LineStrokes::phase(c.at), c.phase, 1e-9) << c.name;
}

// ---- The layer on a canvas ---------------------------------------------------------------------

TEST(LinesLayerTest, ALinePairWithoutBothCardsGivesNothingAndRoutesAreNotRedoneForNothing)
{
    LayerWorld w;
    // Four edges make three pairs, because 1 to 2 and 2 to 1 share a key. The pair with the absent
    // agent is then left out, so two lines are drawn.
    w.setEdges({ layerEdge(1, 2), layerEdge(2, 1, kLayerMessages), layerEdge(2, 3),
        BoardEdge { layerAgent(1), u"agt-0000000000ff"_s, kLayerBoth, {} } });
    ASSERT_EQ(w.layer->drawn().size(), 2) << "the pair with an agent off the board is not drawn";
    EXPECT_TRUE(w.layer->drawn().front().pair.back.has_value());
    QSet<LineKey> keys;
    // The layer leaves its clickable pieces in the model, and a line has many of them, so the keys
    // are gathered in a set to see which lines can be hit.
    for (const BoardLines::Piece &piece : w.lines.hitSegments())
        keys.insert(piece.key);
    EXPECT_EQ(keys, (QSet<LineKey> { LineKey(layerAgent(1), layerAgent(2)), LineKey(layerAgent(2), layerAgent(3)) }));

    const int routings = w.layer->router().routings();
    const int strokings = w.layer->strokings();
    // Evaluated before the first render on purpose: an evaluation must leave stroking to the
    // paint, or the bound checked after the render would be exceeded.
    w.layer->evaluate();
    w.layer->evaluate();
    (void)w.render();
    EXPECT_EQ(w.layer->router().routings(), routings);
    EXPECT_LE(w.layer->strokings(), strokings + w.layer->drawn().size())
        << "an evaluation that changes nothing strokes nothing; the first paint strokes each line once";
    const int afterPaint = w.layer->strokings();
    w.layer->evaluate();
    (void)w.render();
    EXPECT_EQ(w.layer->strokings(), afterPaint);

    // A hover changes the look, not the routes.
    w.lines.setHovering(LineKey(layerAgent(2), layerAgent(3)));
    (void)w.render();
    EXPECT_EQ(w.layer->router().routings(), routings);
    // Hovering changes the width and colour of one line, so exactly one more stroke is expected. A
    // higher count would mean that its neighbour was stroked along with it.
    EXPECT_EQ(w.layer->strokings(), afterPaint + 1);
}

TEST(LinesLayerTest, AClickOnEmptyBoardSelectsTheLineWithinSixPointsOrClearsTheSelection)
{
    LayerWorld w;
    w.setEdges({ layerEdge(1, 2), layerEdge(4, 5) });
    const LineKey key(layerAgent(1), layerAgent(2));
    QWidget *viewport = w.f.surface->viewport();
    const QPointF on = w.along(key, 0.5);
    // Set once before the loop. It has to be gone after the last case, the one that hits nothing.
    w.lines.setChosenRun(u"run-1"_s);

    const struct
    {
        const char *name;
        QPointF offset;
        bool selects;
    } cases[] = {
        { "on the line", { 0, 0 }, true },
        { "five points off", { 0, 5 }, true },
        { "eight points off", { 0, 8 }, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts with no selection, so a line left selected by the case before cannot
        // make this one pass.
        w.lines.setSelected(std::nullopt);
        // Rounding to a whole pixel can shift the point by up to half a point. Offsets of 5 and 8
        // stay clear of the limit of 6 even then, at 5.5 at most and 7.5 at least.
        const QPoint at = (on + c.offset).toPoint();
        QTest::mousePress(viewport, Qt::LeftButton, {}, at);
        // Moved by less than a drag: still a click.
        QMouseEvent move(QEvent::MouseMove, QPointF(at) + QPointF(1, 0), viewport->mapToGlobal(QPointF(at) + QPointF(1, 0)),
            Qt::NoButton, Qt::LeftButton, {});
        // Delivered at once rather than queued, so the surface sees press, move and release in
        // that order.
        QApplication::sendEvent(viewport, &move);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at + QPoint(1, 0));
        EXPECT_EQ(w.lines.selected().has_value(), c.selects);
        if (c.selects) {
            EXPECT_EQ(*w.lines.selected(), key);
            EXPECT_FALSE(w.lines.reversed());
        } else {
            EXPECT_FALSE(w.lines.chosenRun().has_value()) << "a click on empty board clears the chosen run";
        }
    }

    // Hovers find the same line.
    w.layer->hover(CanvasPoint { on.x(), on.y() + 4 });
    EXPECT_EQ(w.lines.hovering(), std::optional<LineKey>(key));
    w.layer->hover(std::nullopt);
    EXPECT_EQ(w.lines.hovering(), std::nullopt);

    // The six points are on the screen, whatever the zoom: zoomed in, eight points off find
    // nothing; zoomed out, five points off still find the line.
    const struct
    {
        const char *name;
        double zoom;
        double off;
        bool finds;
    } zooms[] = {
        { "zoom 1.5, eight points off", 1.5, 8, false },
        { "zoom 1.5, five points off", 1.5, 5, true },
        { "zoom 0.5, five points off", 0.5, 5, true },
        { "zoom 0.5, seven points off", 0.5, 7, false },
    };
    // The table tells screen points from board units. At zoom 1.5, 8 points are about 5.3 board
    // units, which a limit of six board units would wrongly accept, and at zoom 0.5, 5 points are
    // 10 board units, which it would wrongly refuse.
    for (const auto &z : zooms) {
        SCOPED_TRACE(z.name);
        w.f.setView({ { 0, 0 }, z.zoom });
        (void)w.render();
        // The point below is computed through the pictured view. If the render had not taken up
        // the new zoom, the hover would be aimed at where the line used to be.
        ASSERT_DOUBLE_EQ(w.layer->pictured().zoom, z.zoom);
        const QPointF middle = w.along(key, 0.5);
        w.layer->hover(CanvasPoint { middle.x(), middle.y() + z.off });
        EXPECT_EQ(w.lines.hovering(), z.finds ? std::optional<LineKey>(key) : std::nullopt);
        // Clears the hover so that the next case cannot pass on a value left from this one.
        w.layer->hover(std::nullopt);
    }
}

TEST(LinesLayerTest, EscapeClosesTheLineFirstThenEndsConnectingThenReachesTheCanvas)
{
    LayerWorld w;
    w.setEdges({ layerEdge(1, 2) });
    const LineKey key(layerAgent(1), layerAgent(2));
    // A card selection, a connection with its drag and a selected line are all open at once, so
    // each press of Escape can be seen to undo one of them and leave the rest.
    w.f.board->setSelection({ canvasCardId(3) });
    w.lines.setConnecting(true);
    w.lines.setDrag(BoardLinesModel::Drag { layerAgent(1), { 10, 10 }, std::nullopt });
    w.lines.setSelected(key);
    QShortcut *escape = w.f.surface->escapeShortcut();
    // The signal is emitted by hand below, which would work on a disabled shortcut too, so that
    // the key would really get through has to be checked here.
    ASSERT_TRUE(escape->isEnabled());

    Q_EMIT escape->activated();
    EXPECT_FALSE(w.lines.selected().has_value());
    EXPECT_TRUE(w.lines.connecting()) << "closing the line leaves connecting as it was";
    EXPECT_TRUE(w.lines.drag().has_value());
    EXPECT_FALSE(w.f.board->selection().isEmpty());

    Q_EMIT escape->activated();
    EXPECT_FALSE(w.lines.connecting());
    EXPECT_FALSE(w.lines.drag().has_value());
    EXPECT_FALSE(w.f.board->selection().isEmpty()) << "the lines took the key";

    Q_EMIT escape->activated();
    EXPECT_TRUE(w.f.board->selection().isEmpty()) << "with nothing of the lines open, the canvas has it";

    // A selection of a line no longer drawn is still cleared.
    w.lines.setSelected(LineKey(layerAgent(5), u"agt-0000000000ff"_s));
    // The selection lives in the model and not in the list of drawn lines, so it can name a line
    // that is not drawn. Escape reports true for clearing it and false on the next call, when
    // there is nothing left to close.
    EXPECT_TRUE(w.layer->escape());
    EXPECT_FALSE(w.lines.selected().has_value());
    EXPECT_FALSE(w.layer->escape());
}

TEST(LinesLayerTest, EveryDrawnLineIsAnAccessibleButtonWhosePressSelectsIt)
{
    LayerWorld w;
    w.setEdges({ layerEdge(1, 2, kLayerMessages), layerEdge(2, 3), layerEdge(3, 2, kLayerMessages),
        BoardEdge { layerAgent(6), u"agt-0000000000ff"_s, kLayerBoth, {} } });
    QAccessibleInterface *canvas = QAccessible::queryAccessibleInterface(w.f.surface);
    ASSERT_NE(canvas, nullptr);
    QStringList names;
    QList<QAccessibleInterface *> lineElements;
    // The canvas has other children besides the lines, so these are picked out by their role and
    // the ending of their name. The index check holds for all children: looking a child up must
    // lead back to the position it was read from.
    for (int i = 0; i < canvas->childCount(); ++i) {
        QAccessibleInterface *child = canvas->child(i);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(canvas->indexOfChild(child), i);
        if (child->role() == QAccessible::Button && child->text(QAccessible::Name).endsWith(u" line"_s)) {
            names.append(child->text(QAccessible::Name));
            lineElements.append(child);
        }
    }
    EXPECT_EQ(names,
        (QStringList { u"Planner can message Builder. line"_s,
            u"Builder can message Tester and give it tasks. Answers to a task always come back. line"_s }))
        << "a two-way line speaks of its forward direction; a line off the board has none";
    ASSERT_EQ(lineElements.size(), 2);
    EXPECT_EQ(lineElements[0]->parent(), canvas);
    EXPECT_FALSE(lineElements[0]->rect().isEmpty());

    auto *action = lineElements[1]->actionInterface();
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->actionNames(), QStringList { QAccessibleActionInterface::pressAction() });
    // Turned on beforehand, so that the press can be seen to put the direction back to forward and
    // not merely leave it alone.
    w.lines.setReversed(true);
    action->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(w.lines.selected(), std::optional<LineKey>(LineKey(layerAgent(2), layerAgent(3))));
    EXPECT_FALSE(w.lines.reversed());

    // While connecting the catcher stands in for the lines; a line taken away leaves no element.
    w.lines.setConnecting(true);
    EXPECT_TRUE(w.layer->accessibleLines().isEmpty());
    w.lines.setConnecting(false);
    w.setEdges({ layerEdge(2, 3) });
    // Concerns the element of the line that remains, 2 to 3. It may report itself invalid or keep
    // its name, but must not claim to be valid with an empty one.
    EXPECT_FALSE(lineElements[1]->isValid() && lineElements[1]->text(QAccessible::Name).isEmpty());
    EXPECT_EQ(w.layer->accessibleLines().size(), 1);
}

TEST(LinesLayerTest, TheBusyTimerRunsOnlyWhileABusyLineShowsAndMotionIsAllowed)
{
    LayerWorld w;
    // Two lines in different rows, of which just the first gets a task, so the busy area can be
    // checked to cover one and leave out the other.
    w.setEdges({ layerEdge(1, 2), layerEdge(4, 5) });
    (void)w.render();
    EXPECT_FALSE(w.layer->animating()) << "no busy line";

    w.setOpen({ layerTask(1, 2, u"tsk-1"_s) });
    EXPECT_TRUE(w.layer->animating());
    (void)w.render();
    // Read after a render, so the strokes caused by the line turning busy are already counted and
    // the later comparison sees the busy frames alone.
    const int strokings = w.layer->strokings();
    const QRectF busy = w.layer->busyArea();
    EXPECT_TRUE(busy.contains(w.along(LineKey(layerAgent(1), layerAgent(2)), 0.5)));
    EXPECT_FALSE(busy.contains(w.along(LineKey(layerAgent(4), layerAgent(5)), 0.5))) << "only busy lines repaint";

    int ticked = 0;
    QObject::connect(w.layer, &LinesLayer::ticked, w.layer, [&ticked] { ++ticked; });
    // Advancing 330 ms in one go has to deliver each of the ten frames due within it, not a single
    // one for the whole span.
    w.f.time.advance(std::chrono::milliseconds(33 * 10));
    EXPECT_EQ(ticked, 10) << "one frame per 33 ms";
    (void)w.render();
    EXPECT_EQ(w.layer->strokings(), strokings) << "a busy frame strokes nothing but the busy lines";

    // Reduced motion stills the dashes: the next frame finds it and stops.
    w.motion = false;
    // The timer still fires once after motion is switched off. That frame reads the setting, stops
    // the timer and sends no tick, so the count stays at 10.
    w.f.time.advance(std::chrono::milliseconds(33));
    EXPECT_FALSE(w.layer->animating());
    // A second would hold some 30 more frames if the timer were still running.
    w.f.time.advance(std::chrono::milliseconds(1000));
    EXPECT_EQ(ticked, 10);
    w.motion = true;
    // With the timer stopped, nothing reads the motion setting any more, so it takes an evaluation
    // to start the frames again.
    w.layer->evaluate();
    EXPECT_TRUE(w.layer->animating());

    // Off screen nothing moves; back on, it moves again.
    w.layer->setShown(false);
    EXPECT_FALSE(w.layer->animating());
    w.layer->setShown(true);
    EXPECT_TRUE(w.layer->animating());

    // A task whose receiver has no card is on no line; the last task gone, the line rests.
    w.setOpen({ BoardTasks::Open { u"tsk-2"_s, layerAgent(1), u"agt-0000000000ff"_s, std::nullopt, {} } });
    // The receiver is not among the agents the layer asks about, so openTasks filters the task
    // out. As setOpen also replaced the earlier task, no line is busy any longer.
    EXPECT_FALSE(w.layer->animating());
    EXPECT_TRUE(w.layer->busyArea().isEmpty());
}

TEST(LinesLayerTest, BusyDashesMarchFromTheStartAndStandStillWithoutMotion)
{
    const ScopedAppearance pinned(Appearance::light);
    LayerWorld w;
    // The line from the upper card down to the lower one: long enough to show past its chip.
    w.setEdges({ layerEdge(1, 4) });
    w.setOpen({ layerTask(1, 4, u"tsk-1"_s) });
    const LineKey key(layerAgent(1), layerAgent(4));
    // A tenth of the way along stays clear of the chip on the line's middle, which would cover the
    // dashes.
    const QPointF a = w.along(key, 0.1);
    const auto coralAt = [&](const QImage &image) {
        QList<bool> column;
        // Reads 22 pixels downwards along the line, two full periods of 11, so both dashes and
        // gaps fall into the column whatever the phase is.
        for (int dy = 0; dy < 22; ++dy)
            column.append(
                sameColor(image.pixelColor(int(std::round(a.x())), int(a.y()) + dy), WorkspaceTheme::coral(), 60));
        return column;
    };
    w.f.time.clock().setNow(QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC));
    const QList<bool> first = coralAt(w.render());
    // A full second has phase 0 and half a second has 0.5 * -11 = -5.5. That is half a period, so
    // dashes come to lie about where the gaps were and the two columns differ clearly.
    w.f.time.clock().setNow(QDateTime(QDate(2026, 1, 1), QTime(12, 0, 0, 500), Qt::UTC));
    const QList<bool> later = coralAt(w.render());
    EXPECT_NE(first, later) << "half a second moves the dashes 5.5 points";
    EXPECT_TRUE(first.contains(true));
    // The clock still stands at half a second. Matching the first column therefore shows that the
    // phase is held at 0, and not just frozen at the -5.5 last painted.
    w.motion = false;
    const QList<bool> still = coralAt(w.render());
    EXPECT_EQ(still, first) << "without motion the phase is 0";
}

TEST(LinesLayerTest, ABusyLineFarLargerThanTheViewWalksOnlyTheDashesInView)
{
    const KitMotion::Pin moving(true);
    // Two cards far apart either side of the view, at zoom 1.5: the busy line between them is
    // some 150,000 points long and crosses a view of 1300 x 640.
    LayerWorld w({ canvasCard(1, { -40000, -30000, 300, 160 }), canvasCard(2, { 40000, 30000, 300, 160 }) });
    w.setEdges({ layerEdge(1, 2) });
    // Puts the board's origin at the centre of the view. The point halfway between the two cards
    // is board (150, 80), which at zoom 1.5 shows near (875, 440), so the middle of the line is in
    // view while both its ends are far outside.
    w.f.setView({ { 650, 320 }, 1.5 });
    w.setOpen({ layerTask(1, 2, u"tsk-1"_s) });
    (void)w.render();
    // The order matters: let the routing finish, let its answer be delivered, then paint again, so
    // that the steps and pixels checked below belong to the settled route.
    LineRouter::settleAll();
    QApplication::processEvents();
    const QImage shown = w.render();
    const LineKey key(layerAgent(1), layerAgent(2));

    // The same line walked whole, as each frame walked it before.
    const CanvasView view = w.layer->pictured();
    const QPainterPath whole = CurvedLines::path(
        w.drawn(key).route, [&view](const CanvasPoint &p) { return LinesGeometry::map(view, p); });
    // The drawing itself is thrown away, as just the number of steps that stroke returns is
    // wanted. A tiny image is enough for that.
    QImage scratch(8, 8, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&scratch);
    const qsizetype wholeSteps = DashedLines::stroke(painter, whole, LineStrokes::busy(0));

    // The view's diagonal is 1449 points, and the curve's part in view (with a period either
    // side of it, where the walk comes near) is no longer than twice that: at two steps a
    // period of 11 points, 527 steps at most.
    const qsizetype steps = w.layer->busySteps();
    EXPECT_GT(steps, 0) << "the part in view is drawn";
    // In whole numbers this is 5796 / 11 = 526.
    EXPECT_LE(steps, 2 * 2 * 1449 / 11);
    // Two steps per 11 points over some 150,000 points make about 27,000 steps, which exceeds 40
    // times even the largest count allowed above, 21,040.
    EXPECT_GT(wholeSteps, 40 * steps) << "the walk of the whole line is far longer";

    // What is in view is still drawn: its dashes, in the busy colour, on the line a little
    // before its middle (where its chip sits), 150 to 225 points from it.
    int inView = 0;
    int coral = 0;
    for (const double at : { 0.4985, 0.49875, 0.499 }) {
        const QPoint point = w.along(key, at).toPoint();
        // The margin of 3 keeps the patch searched around the point inside the image, so
        // pixelColor is not asked for a pixel beyond its edge.
        if (!shown.rect().adjusted(3, 3, -3, -3).contains(point))
            continue;
        ++inView;
        bool found = false;
        // A single pixel could fall into the 5 point gap between two dashes, so a patch of 7 x 7
        // around the point is searched. For the same reason two hits out of three points are
        // enough below.
        for (int dy = -3; dy <= 3 && !found; ++dy) {
            for (int dx = -3; dx <= 3 && !found; ++dx)
                found = sameColor(shown.pixelColor(point + QPoint(dx, dy)), WorkspaceTheme::coral(), 60);
        }
        coral += found ? 1 : 0;
    }
    EXPECT_EQ(inView, 3);
    EXPECT_GE(coral, 2);
}

// ---- Pan and pinch -------------------------------------------------------------------------------

TEST(LinesLayerTest, ALivePanMovesTheLastPictureAndTheCommitKeepsIt)
{
    const ScopedAppearance pinned(Appearance::light);
    const KitMotion::Pin still(false);
    LayerWorld w;
    w.setEdges({ layerEdge(1, 2) });
    // Selecting the line makes it coral and 2 points wide, which is easier to find in a pixel than
    // the thin resting stroke.
    w.lines.setSelected(LineKey(layerAgent(1), layerAgent(2)));
    const QPointF on = w.along(LineKey(layerAgent(1), layerAgent(2)), 0.5);
    QImage image = w.render();
    EXPECT_TRUE(sameColor(image.pixelColor(on.toPoint()), WorkspaceTheme::coral(), 40));
    const int routings = w.layer->router().routings();
    const int strokings = w.layer->strokings();
    const int evaluations = w.layer->evaluations();

    // `on` was taken before the pan, so the shift is added to it by hand in the checks that
    // follow. The step moves the picture already painted, which is why even the number of
    // evaluations has to stay the same.
    w.f.surface->pan({ { 37, 19 }, 1 });
    image = w.render();
    EXPECT_TRUE(sameColor(image.pixelColor((on + QPointF(37, 19)).toPoint()), WorkspaceTheme::coral(), 40));
    EXPECT_EQ(w.layer->router().routings(), routings);
    EXPECT_EQ(w.layer->strokings(), strokings) << "a pan step strokes nothing";
    EXPECT_EQ(w.layer->evaluations(), evaluations);
    // A click during the pan, before it commits, still finds the line where it shows.
    w.lines.setSelected(std::nullopt);
    // The selection was cleared just before, so a true answer means that the tap found the line at
    // its shifted place and not where it was last evaluated.
    EXPECT_TRUE(w.layer->tap({ on.x() + 37, on.y() + 19 }));
    image = w.render();
    // Counted afresh because clearing and restoring the selection may stroke the line again. The
    // commit is compared with this number and not with the one from before the pan.
    const int selected = w.layer->strokings();

    w.f.surface->commitPan();
    image = w.render();
    EXPECT_EQ(w.layer->strokings(), selected) << "the lines' pictures are in board units";
    EXPECT_EQ(w.layer->router().routings(), routings) << "the routes are in board units";
    // After the commit the pictured view includes the pan, so the point is asked for again and
    // needs no shift added.
    EXPECT_TRUE(sameColor(image.pixelColor(w.along(LineKey(layerAgent(1), layerAgent(2)), 0.5).toPoint()),
        WorkspaceTheme::coral(), 40));
}

// ---- The lines' pictures ------------------------------------------------------------------------

namespace {

// The stroke lists in the tests below are read by position in this list, so reordering it changes
// what each expected list means. Its keys have to name the same five pairs as the edges in
// setPictureLines.
const QList<LineKey> kPictureLines { LineKey(layerAgent(1), layerAgent(2)), LineKey(layerAgent(2), layerAgent(3)),
    LineKey(layerAgent(4), layerAgent(5)), LineKey(layerAgent(5), layerAgent(6)),
    LineKey(layerAgent(1), layerAgent(4)) };

void setPictureLines(LayerWorld &w)
{
    w.setEdges({ layerEdge(1, 2), layerEdge(2, 3), layerEdge(4, 5), layerEdge(5, 6), layerEdge(1, 4) });
}

// How many times each of the lines' pictures was stroked, in kPictureLines' order.
QList<int> pictureStrokes(const LayerWorld &w)
{
    // A line whose picture has been dropped counts as 0, which the test that removes a line relies
    // on.
    QList<int> strokes;
    for (const LineKey &key : kPictureLines)
        strokes.append(w.layer->sprites().strokesOf(key));
    return strokes;
}

} // namespace

TEST(LinesLayerTest, AMovedCardStrokesItsOwnLinesAgainAndNoOther)
{
    const KitMotion::Pin still(false);
    LayerWorld w;
    setPictureLines(w);
    (void)w.render();
    ASSERT_EQ(pictureStrokes(w), QList<int>(5, 1)) << "each line is stroked once when it first shows";

    // Builder's card a little lower: Planner → Builder and Builder → Tester follow it.
    const BoardCard builder = layerCards().at(1);
    // The change is made on a copy of the frame, so the card's first place stays at hand for
    // moving it back later.
    CanvasRect frame = builder.frame;
    frame.y += 30;
    // What a click finds follows the moved lines and keeps the others as they were.
    const auto hitPieces = [&w] {
        // Groups the pieces by line, so that each line can be compared with itself before and
        // after the move whatever order the pieces come in.
        QHash<LineKey, QList<std::pair<QPointF, QPointF>>> found;
        for (const BoardLines::Piece &piece : w.lines.hitSegments())
            found[piece.key].append({ QPointF(piece.start.x, piece.start.y), QPointF(piece.end.x, piece.end.y) });
        return found;
    };
    const auto before = hitPieces();
    w.f.board->move(builder.id, frame);
    // Lets the work that the move queued run before painting. Without this turn the render could
    // still show the old routes.
    QApplication::processEvents();
    (void)w.render();
    // The first two lines end at Builder and get a second stroke. The other three do not touch
    // that card and stay at one.
    EXPECT_EQ(pictureStrokes(w), (QList<int> { 2, 2, 1, 1, 1 }));
    const auto after = hitPieces();
    EXPECT_EQ(after.keys().size(), before.keys().size());
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        const bool follows = it.key() == LineKey(layerAgent(1), layerAgent(2))
            || it.key() == LineKey(layerAgent(2), layerAgent(3));
        // Checks both ways at once: the pieces of a line on the moved card must differ, and those
        // of the other lines must be exactly equal.
        EXPECT_EQ(it.value() != before.value(it.key()), follows) << it.key().a.toStdString() << it.key().b.toStdString();
        // Each line's pieces begin where it is drawn.
        ASSERT_FALSE(it.value().isEmpty());
        const QPointF start = w.along(it.key(), 0);
        EXPECT_NEAR(it.value().first().first.x(), start.x(), 0.5);
        EXPECT_NEAR(it.value().first().first.y(), start.y(), 0.5);
    }

    // Back where it was, and a render that changes nothing.
    w.f.board->move(builder.id, builder.frame);
    QApplication::processEvents();
    (void)w.render();
    (void)w.render();
    // Moving back is one more change, hence 3, although two renders followed it. The second render
    // finds nothing to do.
    EXPECT_EQ(pictureStrokes(w), (QList<int> { 3, 3, 1, 1, 1 }));
    EXPECT_EQ(w.layer->sprites().scaledDraws(), 0);
}

TEST(LinesLayerTest, DraggingEveryCardTogetherStrokesNoLineAgain)
{
    const KitMotion::Pin still(false);
    LayerWorld w;
    setPictureLines(w);
    (void)w.render();
    ASSERT_EQ(pictureStrokes(w), QList<int>(5, 1));

    QHash<QUuid, CanvasRect> starts;
    for (const BoardCard &card : layerCards())
        starts.insert(card.id, card.frame);
    for (const double step : { 15.0, 40.0, 80.0 }) {
        // The same starting frames are passed every time, so a step is the whole distance from the
        // start and not an addition to the last one. The cards end 80 right and 40 down.
        w.f.board->move(starts, step, step / 2);
        QApplication::processEvents();
        const QImage image = w.render();
        QApplication::processEvents();
        EXPECT_EQ(pictureStrokes(w), QList<int>(5, 1)) << "moved " << step;
        const QPointF on = w.along(kPictureLines.front(), 0.5);
        // Asks merely that the pixel is not the board's own colour. A resting line is thin and
        // blends with what lies below, so its exact colour would be a brittle thing to expect.
        EXPECT_FALSE(sameColor(image.pixelColor(on.toPoint()), WorkspaceTheme::board(), 8))
            << "the line shows where its cards went";
    }
}

TEST(LinesLayerTest, AZoomShowsThePicturesScaledAndStrokesThemAfreshOnlyWhenItsBucketChanges)
{
    const KitMotion::Pin still(false);
    LayerWorld w;
    setPictureLines(w);
    (void)w.render();
    ASSERT_EQ(pictureStrokes(w), QList<int>(5, 1));
    const int routings = w.layer->router().routings();

    // A zoom too small to tell keeps the bucket: nothing is stroked or scaled.
    w.f.setView({ { 0, 0 }, 1.0 + 1e-5 });
    (void)w.render();
    QApplication::processEvents();
    // Pictures are kept per bucket of zoom, and 1.00001 falls into the same one as 1. Neither a
    // fresh stroke nor a scaled draw is therefore due.
    EXPECT_EQ(pictureStrokes(w), QList<int>(5, 1));
    EXPECT_EQ(w.layer->sprites().scaledDraws(), 0);

    // A zoom step: the frame that shows it draws the pictures it has, scaled.
    w.f.setView({ { 40, 30 }, 0.8 });
    const QImage scaled = w.render();
    EXPECT_EQ(pictureStrokes(w), QList<int>(5, 1));
    const int scaledDraws = w.layer->sprites().scaledDraws();
    EXPECT_GE(scaledDraws, 5) << "every line shows, scaled";
    // All five pictures still belong to zoom 1 and are queued to be stroked again. Drawing them
    // scaled must not take them off that queue.
    EXPECT_EQ(w.layer->sprites().waiting(), 5);
    const QPointF on = w.along(kPictureLines.front(), 0.5);
    EXPECT_FALSE(sameColor(scaled.pixelColor(on.toPoint()), WorkspaceTheme::board(), 8)) << "scaled, where it belongs";

    // While the zoom may go on (a wheel turned notch after notch), the turns after leave them
    // scaled, and each notch starts the rest afresh.
    QApplication::processEvents();
    EXPECT_EQ(w.layer->sprites().waiting(), 5);
    EXPECT_EQ(pictureStrokes(w), QList<int>(5, 1));
    // Stops one millisecond short of the rest, so the next notch arrives at the last moment at
    // which it can still put the strokes off.
    w.f.time.advance(LinesLayer::zoomRest - std::chrono::milliseconds(1));
    QApplication::processEvents();
    EXPECT_EQ(pictureStrokes(w), QList<int>(5, 1)) << "the zoom has not rested yet";
    w.f.setView({ { 50, 36 }, 0.75 });
    (void)w.render();
    // This millisecond would complete the rest begun at zoom 0.8. Since the notch to 0.75 started
    // the wait anew, still nothing may be stroked.
    w.f.time.advance(std::chrono::milliseconds(1));
    QApplication::processEvents();
    EXPECT_EQ(pictureStrokes(w), QList<int>(5, 1)) << "another notch came";
    EXPECT_GT(w.layer->sprites().scaledDraws(), scaledDraws);

    // Once it has rested, they are stroked sharp at the zoom reached, once.
    w.f.time.advance(LinesLayer::zoomRest);
    QApplication::processEvents();
    EXPECT_EQ(w.layer->sprites().waiting(), 0);
    // Two strokes per line in all: one at zoom 1 and one at 0.75. The zoom of 0.8 passed on the
    // way never got pictures of its own.
    EXPECT_EQ(pictureStrokes(w), QList<int>(5, 2));
    for (const LineKey &key : kPictureLines)
        EXPECT_EQ(w.layer->sprites().bucketOf(key), LineSprites::bucket(0.75));
    const int sharpDraws = w.layer->sprites().scaledDraws();
    (void)w.render();
    EXPECT_EQ(w.layer->sprites().scaledDraws(), sharpDraws) << "sharp pictures are copied, not scaled";
    EXPECT_EQ(w.layer->router().routings(), routings) << "a zoom routes nothing";

    // A pan afterwards strokes nothing.
    w.f.setView({ { 90, 10 }, 0.75 });
    (void)w.render();
    QApplication::processEvents();
    EXPECT_EQ(pictureStrokes(w), QList<int>(5, 2));
}

TEST(LinesLayerTest, ALongLinesSharedPictureShowsScaledWhileTheZoomGoesOnAndIsStrokedAfreshOnceItRests)
{
    const KitMotion::Pin still(false);
    // Two cards far apart either side of the view: the line between them crosses it.
    LayerWorld w({ canvasCard(1, { -4000, -3000, 300, 160 }), canvasCard(2, { 4000, 3000, 300, 160 }) });
    w.setEdges({ layerEdge(1, 2) });
    w.f.setView({ { 650, 320 }, 1.0 });
    (void)w.render();
    LineRouter::settleAll();
    QApplication::processEvents();
    // Brings the picture up to date for zoom 1 before the baseline is read, so a stroke still owed
    // from setting up is not mistaken for one caused by the notches.
    w.layer->sharpenAll();
    (void)w.render();
    const LineKey key(layerAgent(1), layerAgent(2));
    // The counts below are of shared strokes, which say something about this line just as long as
    // its picture is the shared one.
    ASSERT_TRUE(w.layer->sprites().shared(key));
    const int strokes = w.layer->sprites().sharedStrokes();

    // Notches in: shown scaled, and not stroked afresh for each.
    for (const double zoom : { 1.1, 1.2 }) {
        // The clock is not advanced between the notches, so the zoom cannot come to rest here,
        // however many event turns pass.
        w.f.setView({ { 650, 320 }, zoom });
        (void)w.render();
        QApplication::processEvents();
    }
    EXPECT_EQ(w.layer->sprites().sharedStrokes(), strokes);
    EXPECT_GT(w.layer->sprites().scaledDraws(), 0);

    // Once the zoom rests, the layer paints again and the picture is stroked for the zoom reached.
    w.f.time.advance(LinesLayer::zoomRest);
    // Advancing the clock ends the rest, this turn lets the layer react, and the render after it
    // strokes the picture. One stroke more is expected, for zoom 1.2, and none for 1.1.
    QApplication::processEvents();
    (void)w.render();
    EXPECT_EQ(w.layer->sprites().sharedStrokes(), strokes + 1);
}

TEST(LinesLayerTest, ALineEditedSelectedOrAddedStrokesThatLineAlone)
{
    const KitMotion::Pin still(false);
    LayerWorld w;
    setPictureLines(w);
    (void)w.render();
    ASSERT_EQ(pictureStrokes(w), QList<int>(5, 1));

    // Builder → Tester may only send messages now: dashed.
    w.setEdges({ layerEdge(1, 2), layerEdge(2, 3, kLayerMessages), layerEdge(4, 5), layerEdge(5, 6), layerEdge(1, 4) });
    (void)w.render();
    EXPECT_EQ(pictureStrokes(w), (QList<int> { 1, 2, 1, 1, 1 }));

    // Index 3 is the line from Writer to Reviewer. The stroke changes with the selection, so the
    // fourth count alone goes up.
    w.lines.setSelected(kPictureLines.at(3));
    (void)w.render();
    EXPECT_EQ(pictureStrokes(w), (QList<int> { 1, 2, 1, 2, 1 }));

    // A new line from Writer to Tester; Planner → Builder removed. The new line takes room on
    // its cards' sides, so a line beside it may be routed anew: only those are stroked again.
    const QHash<LineKey, LineRoute> before = w.layer->routes();
    // Read before the edit, because the removed line's count is lost together with its picture.
    const QList<int> strokes = pictureStrokes(w);
    w.setEdges({ layerEdge(2, 3, kLayerMessages), layerEdge(4, 5), layerEdge(5, 6), layerEdge(1, 4), layerEdge(5, 3) });
    (void)w.render();
    EXPECT_EQ(w.layer->sprites().size(), 5);
    EXPECT_FALSE(w.layer->sprites().pictured(kPictureLines.at(0))) << "a line gone is forgotten";
    EXPECT_EQ(w.layer->sprites().strokesOf(LineKey(layerAgent(5), layerAgent(3))), 1);
    // The first line is gone and counts 0. For the others the expected count is worked out from
    // their routes: one more than before if the route changed, the same if not.
    QList<int> expected { 0 };
    for (qsizetype n = 1; n < kPictureLines.size(); ++n) {
        const LineKey &key = kPictureLines.at(n);
        // A line that had 2 strokes and got a new route is expected at 3. This keeps the test from
        // depending on which neighbours the router chooses to shift.
        expected.append(strokes.at(n) + (w.layer->routes().value(key) == before.value(key) ? 0 : 1));
    }
    EXPECT_EQ(pictureStrokes(w), expected);
    // These two lines had one stroke each before the edit, so a sum of 2 means that neither was
    // routed anew. Without this check, routing everything again would also satisfy the comparison
    // above.
    EXPECT_EQ(expected.at(2) + expected.at(4), 2) << "lines far from the new one keep their pictures";
}

// ---- Routing away from the main thread ------------------------------------------------------------

namespace {

// A routing seam that holds every answer until the test gives it.
struct HeldRouting
{
    // Entry n here belongs to entry n in promises, which is how answer finds the generation to
    // reply with.
    QList<LineRouteAsk> asks;
    // Held here until the test answers, since a QPromise destroyed before it is finished cancels
    // its future.
    std::vector<std::shared_ptr<QPromise<LineRouter::Answer>>> promises;

    LineRouter::Route route()
    {
        // The function captures this, so the HeldRouting has to outlive the router that calls it.
        // The test declares it before its LayerWorld, which is then destroyed first.
        return [this](LineRouteAsk ask) {
            asks.append(std::move(ask));
            auto promise = std::make_shared<QPromise<LineRouter::Answer>>();
            promise->start();
            promises.push_back(promise);
            return promise->future();
        };
    }

    void answer(qsizetype n, QHash<LineKey, LineRoute> routes)
    {
        // Replies with the generation of the ask it answers, so an answer given late still carries
        // the old number and the router can tell it from a current one. The result has to be added
        // before finish, because a finished future takes no more.
        promises.at(size_t(n))->addResult(LineRouter::Answer { asks.at(n).generation, std::move(routes), int(n) + 1 });
        promises.at(size_t(n))->finish();
        // The answer reaches the layer through the event loop. With the turn taken here, a test
        // can check the routes as soon as answer returns.
        QApplication::processEvents();
    }
};

// A route no router would find: a straight run along y = `y`, told apart at a glance.
LineRoute heldRoute(double y)
{
    LineRoute route;
    route.start = { 10, y };
    route.pieces = { LineRoute::Piece::line({ 900, y }) };
    return route;
}

LineRoute directRoute(const LayerWorld &w, uint from, uint to)
{
    // Reads the cards as they are on the board now, so after a move the direct route expected is
    // the one from the card's new place.
    const QList<BoardCard> &cards = w.f.board->surfaceCards();
    const auto frame = [&](uint n) {
        for (const BoardCard &card : cards) {
            if (card.agent == layerAgent(n))
                return card.frame;
        }
        return CanvasRect {};
    };
    return LineRouting::route(frame(from), frame(to), {});
}

} // namespace

TEST(LinesLayerTest, WhileRoutingIsPendingTheBoardAnswersAndLinesShowDirectUntilTheirRoutesArrive)
{
    const KitMotion::Pin still(false);
    HeldRouting held;
    LayerWorld w(layerCards(), { 1300, 640 }, held.route());
    const LineKey planned(layerAgent(1), layerAgent(2));
    const LineKey tested(layerAgent(2), layerAgent(3));
    const LineKey written(layerAgent(4), layerAgent(5));
    w.setEdges({ layerEdge(1, 2), layerEdge(2, 3), layerEdge(4, 5) });
    // The layer existed before it had edges, so a single ask also shows that building it asked for
    // nothing.
    ASSERT_EQ(held.asks.size(), 1) << "a board without lines asks for no routing";
    EXPECT_EQ(held.asks.last().pairs.size(), 3);
    EXPECT_TRUE(w.layer->router().pending());
    ASSERT_EQ(w.layer->drawn().size(), 3) << "the lines show before they are routed";
    // Until an answer arrives, a line takes the direct curve between its two cards, so it can be
    // seen and clicked at once.
    EXPECT_EQ(w.layer->routes().value(planned), directRoute(w, 1, 2));
    EXPECT_FALSE(w.lines.hitSegments().isEmpty()) << "and can be clicked";

    held.answer(0, { { planned, heldRoute(300) }, { tested, heldRoute(310) }, { written, heldRoute(320) } });
    EXPECT_FALSE(w.layer->router().pending());
    EXPECT_EQ(w.layer->routes().value(planned), heldRoute(300)) << "the routes arrived and show";
    EXPECT_EQ(w.layer->routes().value(written), heldRoute(320));
    EXPECT_EQ(w.layer->router().routings(), 1);
    EXPECT_EQ(w.layer->router().dropped(), 0);

    // A move of Builder while its routing is held: the move is applied at once, Builder's
    // lines follow it as direct curves, and the line between the other cards keeps its route.
    const BoardCard builder = layerCards().at(1);
    CanvasRect moved = builder.frame;
    moved.y += 40;
    w.f.board->move(builder.id, moved);
    QApplication::processEvents();
    ASSERT_EQ(held.asks.size(), 2);
    EXPECT_TRUE(w.layer->router().pending());
    // Just the top edge is compared, so the x given to map can be anything. Builder's top is now
    // 60 + 40 = 100 in board units, mapped through the pictured view.
    EXPECT_EQ(w.layer->frames().value(layerAgent(2)).top(), LinesGeometry::map(w.layer->pictured(), { 0, moved.y }).y());
    EXPECT_EQ(w.layer->routes().value(planned), directRoute(w, 1, 2));
    EXPECT_EQ(w.layer->routes().value(tested), directRoute(w, 2, 3));
    EXPECT_EQ(w.layer->routes().value(written), heldRoute(320));

    // Two more steps of the move before the first answers: only the newest waits, and the late
    // answer for the first step is ignored.
    moved.y += 20;
    // Builder goes from y = 100 to 120 here and to 140 with the next move, while the ask for 100
    // is still unanswered. Neither step may send an ask of its own.
    w.f.board->move(builder.id, moved);
    moved.y += 20;
    w.f.board->move(builder.id, moved);
    QApplication::processEvents();
    EXPECT_EQ(held.asks.size(), 2) << "one routing at a time";
    // This answers the ask made for y = 100, but the card is already at 140. The router drops the
    // answer, keeps the direct curves and sends the third ask.
    held.answer(1, { { planned, heldRoute(400) }, { tested, heldRoute(410) }, { written, heldRoute(420) } });
    EXPECT_EQ(w.layer->router().dropped(), 1);
    EXPECT_EQ(w.layer->routes().value(planned), directRoute(w, 1, 2)) << "a stale answer never shows";
    EXPECT_EQ(w.layer->routes().value(written), heldRoute(320));
    ASSERT_EQ(held.asks.size(), 3) << "the newest step is routed next";
    // The third ask carries the frame at y = 140. The place at 120 was overtaken while waiting and
    // is not routed at all.
    EXPECT_EQ(held.asks.last().frames.value(layerAgent(2)), moved);
    held.answer(2, { { planned, heldRoute(500) }, { tested, heldRoute(510) }, { written, heldRoute(520) } });
    EXPECT_EQ(w.layer->routes().value(planned), heldRoute(500));
    EXPECT_EQ(w.layer->routes().value(written), heldRoute(520));
    EXPECT_FALSE(w.layer->router().pending());

    // A change that routes nothing new asks nothing.
    w.lines.setSelected(planned);
    EXPECT_EQ(held.asks.size(), 3);

    // Every line removed while a move is being routed: the late answer brings none back.
    moved.y += 20;
    w.f.board->move(builder.id, moved);
    QApplication::processEvents();
    ASSERT_EQ(held.asks.size(), 4);
    w.setEdges({});
    EXPECT_TRUE(w.layer->drawn().isEmpty());
    EXPECT_FALSE(w.layer->router().pending()) << "no lines: nothing waits";
    // Removing the edges made this fourth ask outdated, so its answer is counted as dropped, the
    // second after the stale one above, and changes neither the lines nor their clickable pieces.
    held.answer(3, { { planned, heldRoute(600) }, { tested, heldRoute(610) }, { written, heldRoute(620) } });
    EXPECT_EQ(w.layer->router().dropped(), 2);
    EXPECT_TRUE(w.layer->drawn().isEmpty());
    EXPECT_TRUE(w.lines.hitSegments().isEmpty());
}

TEST(LinesLayerTest, TheRoutingThreadsAnswerWhatRoutingInPlaceDoes)
{
    const KitMotion::Pin still(false);
    // Both worlds have the same cards and size and differ in the routing seam alone, so a
    // difference in the routes can come from nowhere else.
    LayerWorld threaded(layerCards(), { 1300, 640 }, LineRouter::pooled());
    LayerWorld inPlace(layerCards(), { 1300, 640 }, LineRouter::inPlace());
    const QList<BoardEdge> edges { layerEdge(1, 2), layerEdge(2, 3), layerEdge(4, 5), layerEdge(5, 6), layerEdge(1, 5),
        layerEdge(6, 1) };
    threaded.setEdges(edges);
    inPlace.setEdges(edges);
    // Six edges between six different pairs, so none merge. The in-place router has already
    // answered, with no wait and no event turn.
    ASSERT_EQ(inPlace.layer->routes().size(), 6);
    // No events are processed between this call and the check of pending, so by the time it
    // returns the threaded router must have taken in its answer.
    LineRouter::settleAll();
    EXPECT_FALSE(threaded.layer->router().pending());
    EXPECT_EQ(threaded.layer->routes(), inPlace.layer->routes());

    // A card moved on both: the same again once the threads answered.
    for (LayerWorld *w : { &threaded, &inPlace }) {
        const BoardCard writer = layerCards().at(4);
        CanvasRect frame = writer.frame;
        frame.x += 60;
        w->f.board->move(writer.id, frame);
    }
    // The moves have to turn into asks before there is anything to settle. Settling first could
    // return while the new routing had not even started.
    QApplication::processEvents();
    LineRouter::settleAll();
    EXPECT_EQ(threaded.layer->routes(), inPlace.layer->routes());
    EXPECT_EQ(threaded.layer->router().routings(), inPlace.layer->router().routings());
}

TEST(LinesLayerTest, ADragRoutesOnTheMoveAndOnceTheCardRestsShowsWhatAFreshRoutingGives)
{
    const KitMotion::Pin still(false);
    // The rest comes with time, or at once when a render asks every layer to rest.
    for (const bool byTime : { true, false }) {
        SCOPED_TRACE(byTime ? "rested by time" : "rested for a render");
        LayerWorld w;
        w.setEdges({ layerEdge(1, 3), layerEdge(4, 5), layerEdge(5, 6) });
        const LineKey across(layerAgent(1), layerAgent(3));
        ASSERT_TRUE(w.layer->routes().contains(across));
        const LineRoute before = w.layer->routes().value(across);
        // The routing of the first edges is not a move, so no rest is awaited before the drag
        // begins.
        EXPECT_FALSE(w.layer->moveResting());

        // The bottom right card dragged in steps: each step asks on the move, and the line
        // across the top row, far from it, keeps its route.
        const BoardCard dragged = layerCards().at(5);
        // The frames at the start of the drag, passed unchanged at every step. Step 5 thus puts
        // the card 45 right and 20 down of where it began.
        const QHash<QUuid, CanvasRect> starts { { dragged.id, dragged.frame } };
        for (int step = 1; step <= 5; ++step) {
            w.f.board->move(starts, 9.0 * step, 4.0 * step);
            QApplication::processEvents();
            ASSERT_NE(w.layer->router().asked(), nullptr);
            EXPECT_TRUE(w.layer->router().asked()->moving) << "step " << step;
            EXPECT_TRUE(w.layer->moveResting()) << "step " << step;
            EXPECT_EQ(w.layer->routes().value(across), before) << "step " << step;
        }
        // A selection while the card is held routes nothing and ends no rest.
        const int routings = w.layer->router().routings();
        w.lines.setSelected(across);
        // Measured during the drag and used again below: the selection must leave it as it is, and
        // coming to rest must raise it by exactly one.
        EXPECT_EQ(w.layer->router().routings(), routings);
        EXPECT_TRUE(w.layer->router().asked()->moving);

        if (byTime) {
            // One millisecond before the limit the card still counts as moving, and the next one
            // ends it, so the boundary itself is tested. Selecting the line in between must not
            // have started the wait over.
            w.f.time.advance(LinesLayer::moveRest - std::chrono::milliseconds(1));
            EXPECT_TRUE(w.layer->moveResting());
            w.f.time.advance(std::chrono::milliseconds(1));
        } else {
            LinesLayer::restAll();
        }
        QApplication::processEvents();
        EXPECT_FALSE(w.layer->moveResting());
        EXPECT_FALSE(w.layer->router().asked()->moving);
        EXPECT_EQ(w.layer->router().routings(), routings + 1) << "routed once more, at rest";
        const QList<BoardCard> &cards = w.f.board->surfaceCards();
        // A new cache knows nothing of the steps of the drag. Equal routes therefore show that the
        // result at rest depends on where the cards lie and not on the way they took there.
        LineRouteCache fresh;
        EXPECT_EQ(w.layer->routes(),
            fresh.routes(w.layer->router().asked()->pairs, LinesGeometry::routingFrames(cards), LinesGeometry::obstacles(cards)));
    }
}

// ---- Renders -------------------------------------------------------------------------------------

TEST(LinesLayerTest, ABoardWithLinesRendersInBothAppearancesNarrowAndWide)
{
    WorkspaceFont::registerUnbundled();
    const KitMotion::Pin still(false);
    const struct
    {
        const char *name;
        QSize size;
        CanvasView view;
    } cases[] = {
        { "wide", { 1440, 900 }, { { 0, 0 }, 1 } },
        { "narrow", { 720, 560 }, { { 10, 20 }, 0.55 } },
    };
    for (const auto &c : cases) {
        for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(appearance == Appearance::light ? "light" : "dark");
            const ScopedAppearance pinned(appearance);
            LayerWorld w(layerCards(), c.size);
            // Without motion the busy dashes stand at phase 0, so the saved pictures do not depend
            // on the moment they were taken.
            w.motion = false;
            w.f.setView(c.view);
            // Planner → Builder selected; Builder ⇄ Tester busy; Old hand (ended) → Writer; a
            // message-only line from Writer to Reviewer; Planner → Old hand round the others.
            w.setEdges({ layerEdge(1, 2), layerEdge(2, 3), layerEdge(3, 2, kLayerMessages), layerEdge(4, 5),
                layerEdge(5, 6, kLayerMessages), layerEdge(1, 4) });
            w.lines.setSelected(LineKey(layerAgent(1), layerAgent(2)));
            // One task each way between the same two agents. Both belong to the one line that the
            // pair shares.
            w.setOpen({ layerTask(2, 3, u"tsk-1"_s), layerTask(3, 2, u"tsk-2"_s) });
            w.f.surface->sharpenAll();
            QApplication::processEvents();
            for (const qreal ratio : { 1.0, 2.0 }) {
                (void)w.render(ratio);
                // The render before this is thrown away and serves to show the layer at the ratio
                // in question. Sharpening comes after it, so that the picture saved is not one
                // scaled from another ratio.
                w.f.surface->sharpenAll();
                const QImage image = w.render(ratio);
                // The name joins case, appearance and ratio, for example
                // board-lines-wide-light@1x, so no picture overwrites another of the same run.
                RenderSheet::save(image,
                    u"board-lines-%1-%2@%3x"_s
                        .arg(QString::fromLatin1(c.name), appearance == Appearance::light ? u"light"_s : u"dark"_s)
                        .arg(int(ratio)));
                // The checks below use view points directly as pixel positions, which holds at
                // ratio 1 alone. At ratio 2 the point (100, 50) would be the pixel (200, 100).
                if (ratio != 1.0)
                    continue;
                const QColor board = WorkspaceTheme::board();
                // The selected line in coral over its halo.
                const LineKey selected(layerAgent(1), layerAgent(2));
                const QPointF on = w.along(selected, 0.5);
                EXPECT_TRUE(sameColor(image.pixelColor(on.toPoint()), WorkspaceTheme::coral(), 40));
                // The selected line is 2 points wide and so reaches 1 point from its middle. At
                // 3.5 points the pixel lies beside it, where the ring colour shows blended over
                // the board.
                const QPointF beside = on + QPointF(0, 3.5);
                EXPECT_TRUE(sameColor(image.pixelColor(beside.toPoint()), over(WorkspaceTheme::accentRing(), board), 40))
                    << "the halo";
                // The ended agent's line at 0.4.
                const QPointF faded = w.along(LineKey(layerAgent(4), layerAgent(5)), 0.5);
                QColor resting = CurvedLines::stroke();
                // The ended line fades by its opacity on top of the alpha the stroke already has,
                // so the two are multiplied. The result is then blended over the board to get the
                // colour a pixel really shows.
                resting.setAlphaF(resting.alphaF() * LineStrokes::endedOpacity);
                EXPECT_TRUE(sameColor(image.pixelColor(faded.toPoint()), over(resting, board), 30))
                    << image.pixelColor(faded.toPoint()).name().toStdString() << " vs "
                    << over(resting, board).name().toStdString();
                // The busy line's chip sits on its middle.
                const QPointF chip = w.along(LineKey(layerAgent(2), layerAgent(3)), 0.5);
                // Seven points below the chip's centre may meet either its fill or its border,
                // depending on the zoom and on rounding, so both colours are accepted.
                EXPECT_TRUE(sameColor(image.pixelColor((chip + QPointF(0, 7)).toPoint()), WorkspaceTheme::surface(), 40)
                    || sameColor(image.pixelColor((chip + QPointF(0, 7)).toPoint()), WorkspaceTheme::line(), 60));
            }
        }
    }
}
