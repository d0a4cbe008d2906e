#pragma once

#include "Board/BoardLines.h"
#include "Board/CanvasPoint.h"
#include "Board/CanvasView.h"
#include "Board/LineKey.h"
#include "Board/LinePair.h"
#include "Board/LineRoute.h"
#include "Board/TeamRun.h"
#include "Conversation/BoardTasks.h"
#include "Shell/Teams/Lines/LineRouter.h"
#include "Shell/Teams/Lines/LineSprites.h"
#include "Shell/Teams/Lines/LineStrokes.h"

#include <QGraphicsObject>
#include <QHash>
#include <QList>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QTransform>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QAccessibleInterface;

namespace quenby {

class ActionTimer;
class BoardLinesModel;
class BoardOpenTasks;
class BoardTaskListing;
class CanvasSurface;
class CanvasSurfaceModel;
class Clock;
class PlatformModel;

// The lines between a board's agent cards: one scene item just above the top card that
// paints every line, busy line, arrowhead and start dot in the canvas's viewport points.
//
// An evaluation (after any change of the lines, cards, committed view, agents or open tasks)
// works out the card rectangles, the routes and the hit pieces the page's clicks and hovers
// use, and repaints only when what is drawn changed. Routing runs on another thread (through
// one route cache there, so unchanged inputs never route again): until the newest routes
// arrive, a line keeps its last route while both its cards stay where they were, and shows
// a direct curve between them otherwise. Each ordinary line is kept as its own picture in board units
// (LineSprites): a pan, live or committed, draws them elsewhere; a card that moves strokes only
// its own lines again; a move of every card keeps every picture, drawn moved; a zoom shows them
// scaled and strokes them sharp a few per turn after, and lines that need new pictures all at
// once (a layout that changed everywhere) get them the same way, a few per turn.
// The busy lines' arrowheads and chips are one picture of the committed view, moved and scaled
// by a live pan or pinch and drawn afresh at the commit. Only the busy lines' marching strokes are
// drawn at each paint: one 33 ms timer runs while a busy line shows and motion is allowed, and
// each tick repaints the busy lines' area alone.
//
// Main thread only.
class LinesLayer final : public QGraphicsObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds busyFrame { 33 };
    // Line pictures stroked sharp again, or made, per turn of the event loop after a zoom or a
    // change of many lines.
    static constexpr int sharpenPerTurn = 48;
    // Pictures a zoom shows scaled are stroked sharp once the zoom has rested this long: a wheel
    // turned notch after notch would have them stroked afresh at each notch, for a zoom the next
    // notch leaves at once, while the notches wait for it. Lines without a picture get theirs meanwhile.
    static constexpr std::chrono::milliseconds zoomRest { 150 };
    // Lines a moving card (a drag) does not come near keep their routes while it moves; once no
    // card has moved for this long, every line is routed exactly for where the cards rest.
    static constexpr std::chrono::milliseconds moveRest { 150 };

    struct Services
    {
        // The busy lines' frame wait and the zoom's and moves' rests; empty takes the event
        // loop's timers.
        std::function<std::unique_ptr<ActionTimer>()> timer;
        // The busy phase and the chips' ages; null takes the platform model's (or the system's).
        std::shared_ptr<Clock> clock;
        // Whether things may move; empty asks KitMotion.
        std::function<bool()> motion;
        // The open tasks among the agents with a card; empty reads the board's listing and,
        // where the platform has none, the agents' conversations.
        std::function<QList<BoardTasks::Open>(const QSet<QString> &agents)> openTasks;
        // Routes the lines away from the main thread; empty takes the shared routing threads.
        LineRouter::Route route;
    };

    // One line as drawn.
    struct Drawn
    {
        LinePair pair;
        LineRoute route;
        // Empty: an ordinary line.
        QList<BoardTasks::Open> tasks;
        // The busy line's chip as the evaluation found it.
        QString chip;
    };

    LinesLayer(CanvasSurface &surface, BoardLinesModel &lines, PlatformModel *platform, Services services = {});
    ~LinesLayer() override;

    [[nodiscard]] QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // ---- Evaluation ----------------------------------------------------------------------------

    void evaluate();
    // On screen: the listing reads and busy lines move; off: both stop.
    void setShown(bool shown);
    [[nodiscard]] bool shown() const { return m_shown; }

    [[nodiscard]] const QHash<QString, QRectF> &frames() const { return m_frames; }
    [[nodiscard]] const QHash<LineKey, LineRoute> &routes() const { return m_routes; }
    // Pairs with a route, in pairs order.
    [[nodiscard]] const QList<Drawn> &drawn() const { return m_drawn; }
    [[nodiscard]] const CanvasView &pictured() const { return m_view; }
    // Agent name, "Agent" for one the platform does not know.
    [[nodiscard]] QString name(const QString &agent) const;
    // Known to the platform and ended.
    [[nodiscard]] bool ended(const QString &agent) const;
    // The accessible name of a drawn line.
    [[nodiscard]] QString label(const LineKey &key) const;
    // A drawn line's area in viewport points, as shown now; none for a line not drawn.
    [[nodiscard]] std::optional<QRectF> area(const LineKey &key) const;

    // ---- Input -----------------------------------------------------------------------------------

    // A click on empty board at a viewport point: selects the line within 6 points and answers
    // true, or clears the selected line and the chosen run and answers false.
    bool tap(CanvasPoint at);
    // The line within 6 points of a viewport point as shown now, or none.
    [[nodiscard]] std::optional<LineKey> lineAt(CanvasPoint at) const;
    // A viewport point as shown now, in the points of the committed view that `frames()` and
    // the hit pieces are in (they differ while a pan waits to commit).
    [[nodiscard]] QPointF committedPoint(QPointF live) const;
    void hover(std::optional<CanvasPoint> at);
    // Escape's first taker: clears the selected line, else ends connecting; false when there
    // was neither.
    bool escape();
    // Whether escape() has something to do: a selected line or a line being drawn.
    [[nodiscard]] bool escapes() const;
    // The screen reader's press of a line: selects it, forward.
    void press(const LineKey &key);
    // One element per drawn line (none while connecting), made when first asked.
    [[nodiscard]] QList<QAccessibleInterface *> accessibleLines();

    // ---- The team run questions and sheets ------------------------------------------------------

    // Each names the run it is about, or none. The pill's menu opens them; each question or
    // sheet closes its own, and the pieces over the view show one while it is set.
    struct RunAsks
    {
        std::optional<TeamRun> ending;
        std::optional<TeamRun> removing;
        std::optional<TeamRun> addingMembers;
        std::optional<TeamRun> removingMembers;

        friend bool operator==(const RunAsks &, const RunAsks &) = default;
    };
    [[nodiscard]] const RunAsks &asks() const { return m_asks; }
    void setAsks(RunAsks asks);

    // ---- For tests and figures ------------------------------------------------------------------

    [[nodiscard]] bool animating() const;
    [[nodiscard]] int evaluations() const { return m_evaluations; }
    // Pictures stroked: one for each line's own, one for the busy marks' of the committed view.
    [[nodiscard]] int strokings() const { return m_strokings + m_sprites.strokes(); }
    [[nodiscard]] const LineSprites &sprites() const { return m_sprites; }
    // Strokes every line picture still shown scaled (renders and tests).
    void sharpenAll();
    [[nodiscard]] int ticks() const { return m_ticks; }
    // The dash pattern's elements the busy lines' marching strokes stepped through at the last
    // paint: those near the view, however far the lines run past it.
    [[nodiscard]] qsizetype busySteps() const { return m_busySteps; }
    // The busy lines' area in viewport points of the committed view.
    [[nodiscard]] const QRectF &busyArea() const { return m_busyArea; }
    [[nodiscard]] const LineRouter &router() const { return *m_router; }
    // Cards moved less than moveRest ago: some lines may show stand-in routes until it passes.
    [[nodiscard]] bool moveResting() const;
    // Ends every layer's wait for its cards to rest at once, routing exactly what it shows
    // (renders, whose pictures show the lines as a board at rest has them).
    static void restAll();
    // What the last change of the line being drawn asked to repaint, in viewport points: the
    // preview and outlines it left and the ones it drew.
    [[nodiscard]] const QRectF &dragRepaint() const { return m_dragRepaint; }

Q_SIGNALS:
    // A busy frame came due (after its repaint was asked for).
    void ticked();
    void asksChanged();
    // An evaluation ended: frames, routes and drawn lines are current.
    void evaluated();

private:
    // What the lines show in board units: equal looks draw the same pixels at one view.
    struct LinesLook
    {
        int routings = -1;
        QList<LinePair> pairs;
        std::optional<LineKey> selected;
        std::optional<LineKey> hovering;
        QSet<QString> ended;
        QList<QString> chips;
        QRgb stroke = 0;
        QRgb coral = 0;
        QRgb surface = 0;

        friend bool operator==(const LinesLook &, const LinesLook &) = default;
    };

    [[nodiscard]] QList<BoardTasks::Open> openTasks(const QSet<QString> &ids);
    [[nodiscard]] CanvasView committed() const;
    // The live view the lines show at, its zoom within the board's range.
    [[nodiscard]] CanvasView shownView() const;
    // From the committed view's points to the live view's.
    [[nodiscard]] QTransform toLive() const;
    // The lines in board units: routes, what each shows, their pictures and hit pieces.
    void evaluateLines();
    // What depends on the committed view: card frames, hit pieces and busy marks in its points.
    void evaluateView();
    void viewMoved();
    // Each pair's route as it can show now: the last routed one, or a direct curve.
    [[nodiscard]] QHash<LineKey, LineRoute> shownRoutes(
        const QList<LinePair> &pairs, const QHash<QString, CanvasRect> &frames) const;
    void stroke(QSize size, qreal ratio);
    void queueSharpen();
    void sharpenSome();
    void paintBusyMarks(QPainter &painter, const Drawn &line) const;
    void updateTimer();
    void tick();
    [[nodiscard]] bool motion() const;
    void dropAccessible(const QSet<LineKey> &keep);
    void followZ();
    void indexAgents();
    // Connecting mode's outlines (under the lines) and the preview of the line being drawn
    // (over them), both in live points.
    void paintOutlines(QPainter &painter) const;
    void paintPreview(QPainter &painter) const;
    // What connecting mode paints for the model's drag now, in live points.
    [[nodiscard]] QRectF dragArea() const;
    void dragMoved();

    QPointer<CanvasSurface> m_surface;
    QPointer<CanvasSurfaceModel> m_model;
    QPointer<BoardLinesModel> m_lines;
    QPointer<PlatformModel> m_platform;
    Services m_services;
    std::unique_ptr<ActionTimer> m_timer;
    // Runs from each change of the committed zoom until it rested for zoomRest.
    std::unique_ptr<ActionTimer> m_zoomRest;
    // Runs from each move of a card until the cards rested for moveRest.
    std::unique_ptr<ActionTimer> m_moveRest;
    bool m_moveRested = false;
    std::unique_ptr<BoardOpenTasks> m_openTasks;
    BoardTaskListing *m_listing = nullptr;

    std::unique_ptr<LineRouter> m_router;
    QHash<QString, QRectF> m_frames;
    QHash<LineKey, LineRoute> m_routes;
    // Agent id to its first record in the platform model's list.
    QHash<QString, qsizetype> m_agentIndex;
    QList<Drawn> m_drawn;
    // Every route's hit pieces in board units, and the view they were last shown at.
    QHash<LineKey, QList<BoardLines::Piece>> m_linePieces;
    // The pairs of the lines model's edges, worked out again when they change.
    std::optional<QList<LinePair>> m_pairs;
    std::optional<CanvasView> m_piecesView;
    CanvasView m_view;
    LinesLook m_linesLook;
    // The lines' look changed since the view's part was last worked out.
    bool m_linesChanged = true;
    bool m_dirty = true;
    bool m_shown = true;

    LineSprites m_sprites;
    bool m_sharpenQueued = false;
    // Covers only the part of the viewport the busy lines reach.
    QPixmap m_over;
    QPointF m_overAt;
    QSize m_picturedSize;
    qreal m_picturedRatio = 0;
    // The busy lines cut to the view's reach, and how far along its line each cut starts.
    QList<QPainterPath> m_busyPaths;
    QList<double> m_busyStarts;
    QRectF m_busyArea;

    // The elements handed to assistive technology, by line (ids of its cache).
    QHash<LineKey, uint> m_accessible;

    RunAsks m_asks;
    // The area the drawn line's preview and target ring covered at the last paint request.
    QRectF m_dragArea;
    QRectF m_dragRepaint;
    int m_evaluations = 0;
    int m_strokings = 0;
    int m_ticks = 0;
    qsizetype m_busySteps = 0;
};

} // namespace quenby
