#include "Shell/Teams/Lines/LinesLayer.h"

#include "Board/BoardCanvasWords.h"
#include "Board/BoardZoom.h"
#include "Board/LineRouting.h"
#include "Platform/PlatformAgent.h"
#include "Shell/Board/Canvas/CanvasSurface.h"
#include "Shell/Board/Canvas/PanProbe.h"
#include "Shell/Board/Canvas/CanvasSurfaceModel.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Teams/Lines/BoardLinesModel.h"
#include "Shell/Teams/BoardOpenTasks.h"
#include "Shell/Teams/BoardTaskListing.h"
#include "Shell/Teams/Lines/ConnectDrawing.h"
#include "Shell/Teams/Lines/CurvedLines.h"
#include "Shell/Teams/Lines/DashedLines.h"
#include "Shell/Teams/Lines/LineAccessible.h"
#include "Shell/Teams/Lines/LineArrow.h"
#include "Board/LinesGeometry.h"
#include "Support/ActionTimer.h"
#include "Support/Clock.h"

#include <QFontMetricsF>
#include <QLineF>
#include <QPolygonF>
#include <QTransform>
#include <QGraphicsScene>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// Far beyond any board shown: the layer paints in viewport points wherever the view looks.
constexpr double layerReach = 1e7;

// Every layer alive (main thread only), for restAll().
QSet<LinesLayer *> &livingLinesLayers()
{
    static QSet<LinesLayer *> layers;
    return layers;
}

// The part of a busy line's path that comes within `area`, as one polyline from the first of
// its flattened segments that reaches the area to the last, and how far along the path it
// starts (so its dashes keep their places); none when no part of it does. A path of several
// subpaths (each starts the pattern afresh) is kept whole.
std::optional<std::pair<QPainterPath, double>> busyCut(const QPainterPath &path, const QRectF &area)
{
    // Flattened to a tenth of a point: well under a pixel at every zoom the board allows.
    constexpr double up = 0.5 / 0.1;
    const QList<QPolygonF> scaled = path.toSubpathPolygons(QTransform::fromScale(up, up));
    if (scaled.size() != 1)
        return std::pair { path, 0.0 };
    const QPolygonF polygon = QTransform::fromScale(1 / up, 1 / up).map(scaled.first());
    double along = 0;
    double start = 0;
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype n = 1; n < polygon.size(); ++n) {
        if (DashedLines::within(polygon.at(n - 1), polygon.at(n), area)) {
            if (first < 0) {
                first = n - 1;
                start = along;
            }
            last = n;
        }
        along += QLineF(polygon.at(n - 1), polygon.at(n)).length();
    }
    if (first < 0)
        return std::nullopt;
    QPainterPath cut(polygon.at(first));
    for (qsizetype n = first + 1; n <= last; ++n)
        cut.lineTo(polygon.at(n));
    return std::pair { cut, start };
}

// The route moved by (dx, dy) everywhere.
LineRoute linesMoved(LineRoute route, double dx, double dy)
{
    const auto by = [dx, dy](CanvasPoint &p) {
        p.x += dx;
        p.y += dy;
    };
    by(route.start);
    for (LineRoute::Piece &piece : route.pieces) {
        by(piece.to);
        if (piece.kind == LineRoute::Piece::Kind::cubic) {
            by(piece.c1);
            by(piece.c2);
        }
    }
    return route;
}

struct LinesChip
{
    QRectF box;
    QString text;
};

QFont linesChipFont()
{
    return WorkspaceFont::font(11.5, QFont::Medium);
}

LinesChip linesChip(const QString &text, QPointF centre)
{
    const QFontMetricsF metrics(linesChipFont());
    const double width = 9 + 6 + 6 + metrics.horizontalAdvance(text) + 9;
    const double height = std::max(metrics.height(), 6.0) + 8;
    return { QRectF(centre.x() - width / 2, centre.y() - height / 2, width, height), text };
}

} // namespace

LinesLayer::LinesLayer(CanvasSurface &surface, BoardLinesModel &lines, PlatformModel *platform, Services services)
    : m_surface(&surface)
    , m_model(&surface.model())
    , m_lines(&lines)
    , m_platform(platform)
    , m_services(std::move(services))
    , m_router(std::make_unique<LineRouter>(m_services.route))
{
    if (!m_services.clock)
        m_services.clock = m_platform && m_platform->services().clock ? m_platform->services().clock : Clock::system();
    m_timer = m_services.timer ? m_services.timer() : ActionTimer::eventLoop();
    m_zoomRest = m_services.timer ? m_services.timer() : ActionTimer::eventLoop();
    m_moveRest = m_services.timer ? m_services.timer() : ActionTimer::eventLoop();
    livingLinesLayers().insert(this);
    if (!m_services.openTasks && m_platform) {
        m_openTasks = std::make_unique<BoardOpenTasks>(*m_platform, m_services.clock);
        m_listing = new BoardTaskListing(*m_platform, lines, this);
        connect(m_listing, &BoardTaskListing::listedTasksChanged, this, &LinesLayer::evaluate);
    }
    // Pointer events pass through to the canvas, whose handlers test the hit pieces.
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    setFlag(QGraphicsItem::ItemIsFocusable, false);
    followZ();
    surface.scene()->addItem(this);
    // The long lines' picture stroked afresh on another thread shows from the next paint. The
    // sprites wait for that stroking before they go, so the layer is still there to post to.
    m_sprites.setReady([this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_sprites.takeShared())
                    update();
            },
            Qt::QueuedConnection);
    });

    const auto again = [this] { evaluate(); };
    connect(&lines, &BoardLinesModel::edgesChanged, this, [this] {
        m_pairs.reset();
        evaluate();
    });
    connect(&lines, &BoardLinesModel::selectedChanged, this, again);
    connect(&lines, &BoardLinesModel::hoveringChanged, this, again);
    connect(&lines, &BoardLinesModel::connectingChanged, this, [this] {
        // The outlines come and go with the mode; the lines' pictures stay as they are.
        update();
        evaluate();
    });
    connect(&lines, &BoardLinesModel::dragChanged, this, &LinesLayer::dragMoved);
    connect(m_router.get(), &LineRouter::routed, this, again);
    CanvasSurfaceModel &model = surface.model();
    connect(&model, &CanvasSurfaceModel::layoutChanged, this, [this] {
        followZ();
        evaluate();
    });
    connect(&model, &CanvasSurfaceModel::viewChanged, this, &LinesLayer::viewMoved);
    connect(&model, &CanvasSurfaceModel::sizeChanged, this, &LinesLayer::viewMoved);
    // A pan or pinch step moves the pictures drawn; it routes and strokes nothing.
    // A live step moves the lines with the view's mapping: they are painted again, never
    // worked out again.
    connect(&surface, &CanvasSurface::liveChanged, this, [this] {
        PanProbe::count(PanProbe::linesMoved);
        update();
    });
    if (m_platform) {
        connect(m_platform, &PlatformModel::agentsChanged, this, [this] {
            indexAgents();
            evaluate();
        });
    }
    indexAgents();
    if (m_listing)
        m_listing->show();
    evaluate();
}

LinesLayer::~LinesLayer()
{
    m_timer->stop();
    m_zoomRest->stop();
    m_moveRest->stop();
    livingLinesLayers().remove(this);
    dropAccessible({});
}

QRectF LinesLayer::boundingRect() const
{
    return QRectF(-layerReach, -layerReach, 2 * layerReach, 2 * layerReach);
}

// ---- Evaluation --------------------------------------------------------------------------------

CanvasView LinesLayer::committed() const
{
    CanvasView view = m_model ? m_model->view() : CanvasView {};
    view.zoom = BoardZoom::clamp(view.zoom);
    return view;
}

QList<BoardTasks::Open> LinesLayer::openTasks(const QSet<QString> &ids)
{
    if (m_services.openTasks)
        return m_services.openTasks(ids);
    if (!m_openTasks)
        return {};
    if (m_listing) {
        m_listing->delivered(m_openTasks->deliveredCount(ids));
        if (m_listing->listedTasks())
            return BoardOpenTasks::onBoard(*m_listing->listedTasks(), ids);
    }
    return m_openTasks->openTasks(ids);
}

void LinesLayer::evaluate()
{
    ++m_evaluations;
    if (!m_surface || !m_model || !m_lines)
        return;
    PanProbe::count(PanProbe::linesBuilt);
    evaluateLines();
    evaluateView();
    updateTimer();
    Q_EMIT evaluated();
}

CanvasView LinesLayer::shownView() const
{
    CanvasView shown = m_surface->live();
    shown.zoom = BoardZoom::clamp(shown.zoom);
    return shown;
}

void LinesLayer::viewMoved()
{
    ++m_evaluations;
    if (!m_surface || !m_model || !m_lines)
        return;
    // The routes, pictures and hit pieces are in board units: a new view only maps them.
    evaluateView();
    Q_EMIT evaluated();
}

bool LinesLayer::moveResting() const
{
    return m_moveRest->isActive();
}

void LinesLayer::restAll()
{
    const QSet<LinesLayer *> layers = livingLinesLayers();
    for (LinesLayer *layer : layers) {
        if (!livingLinesLayers().contains(layer) || !layer->m_moveRest->isActive())
            continue;
        layer->m_moveRest->stop();
        layer->m_moveRested = true;
        layer->evaluate();
        layer->m_moveRested = false;
    }
}

void LinesLayer::evaluateLines()
{
    const QList<BoardCard> &cards = m_model->surfaceCards();
    if (!m_pairs)
        m_pairs = BoardLines::pairs(m_lines->edges());
    const QList<LinePair> &pairs = *m_pairs;
    QHash<QString, CanvasRect> frames = LinesGeometry::routingFrames(cards);
    LineRouteAsk ask { 0, pairs, frames, LinesGeometry::obstacles(cards) };
    // While cards move, every step would route again each line the move passes anywhere near
    // (the lines across the whole board among them), several times the step's own work on the
    // routing threads: lines the move keeps clear of keep their routes until the cards rest.
    if (const LineRouteAsk *asked = m_router->asked()) {
        if (ask.movedFrom(*asked)) {
            ask.moving = true;
            m_moveRest->start(moveRest, [this] {
                m_moveRested = true;
                evaluate();
                m_moveRested = false;
            });
        } else {
            ask.moving = asked->moving && !m_moveRested && ask.sameInputs(*asked);
        }
    }
    m_router->ask(std::move(ask));
    QHash<LineKey, LineRoute> routes = shownRoutes(pairs, frames);
    if (routes != m_routes) {
        // Only the lines whose route changed are sampled again.
        // The lines model gathers them only when a hover or click asks: a card drag changes
        // the routes at every step, and gathering every line's pieces (thousands for a line
        // across the board) at each step cost more than the rest of the step.
        QHash<LineKey, QList<BoardLines::Piece>> pieces;
        pieces.reserve(routes.size());
        for (auto it = routes.cbegin(); it != routes.cend(); ++it) {
            const auto was = m_routes.constFind(it.key());
            const auto kept = m_linePieces.constFind(it.key());
            pieces.insert(it.key(),
                was != m_routes.cend() && kept != m_linePieces.cend() && *was == *it
                    ? *kept
                    : LinesGeometry::segments(it.key(), *it));
        }
        m_linePieces = std::move(pieces);
        m_routes = std::move(routes);
        m_piecesView.reset();
    }
    QSet<QString> ids;
    ids.reserve(cards.size());
    for (const BoardCard &card : cards) {
        if (card.kind == BoardCard::agentKind)
            ids.insert(card.agent);
    }
    const QList<BoardTasks::Open> open = openTasks(ids);

    LinesLook look;
    look.routings = m_router->routings();
    look.selected = m_lines->selected();
    look.hovering = m_lines->hovering();
    look.stroke = CurvedLines::stroke().rgba();
    look.coral = WorkspaceTheme::coral().rgba();
    look.surface = WorkspaceTheme::surface().rgba();
    const QDateTime now = m_services.clock->now();
    QList<Drawn> drawn;
    drawn.reserve(pairs.size());
    // Only elements handed out can be left over.
    const bool accessible = !m_accessible.isEmpty();
    QSet<LineKey> keys;
    for (const LinePair &pair : pairs) {
        const auto route = m_routes.constFind(pair.id());
        if (route == m_routes.cend())
            continue;
        Drawn line { pair, *route, open.isEmpty() ? QList<BoardTasks::Open>() : BoardOpenTasks::tasks(open, pair), {} };
        if (!line.tasks.isEmpty())
            line.chip = BoardTasks::chip(line.tasks, now);
        look.chips.append(line.chip);
        for (const QString &agent : { pair.from, pair.to }) {
            if (ended(agent))
                look.ended.insert(agent);
        }
        if (accessible)
            keys.insert(route.key());
        drawn.append(std::move(line));
    }
    look.pairs = pairs;
    m_drawn = std::move(drawn);
    if (accessible)
        dropAccessible(keys);
    QList<LineSprites::Line> ordinary;
    ordinary.reserve(m_drawn.size());
    const QRgb halo = LineStrokes::halo().color().rgba();
    for (const Drawn &line : std::as_const(m_drawn)) {
        if (!line.tasks.isEmpty())
            continue;
        const LineKey key = line.pair.id();
        ordinary.append({ key, line.route,
            LineStrokes::look(line.pair, look.selected == key, look.hovering == key), line.pair.back.has_value(),
            look.ended.contains(line.pair.from) || look.ended.contains(line.pair.to), halo });
    }
    m_sprites.setLines(ordinary);
    m_frames = LinesGeometry::frames(cards, m_view);
    if (!(look == m_linesLook)) {
        m_linesLook = std::move(look);
        m_linesChanged = true;
    }
}

QHash<LineKey, LineRoute> LinesLayer::shownRoutes(
    const QList<LinePair> &pairs, const QHash<QString, CanvasRect> &frames) const
{
    const QHash<LineKey, LineRoute> &routed = m_router->routes();
    const QHash<QString, CanvasRect> &routedFrames = m_router->routedFrames();
    // Until the routes come: a line whose two cards moved alike (a move of every card, or of
    // both its ends) shows its route moved with them, whose picture it keeps; any other shows
    // a direct curve.
    const auto direct = [&frames, &routed, &routedFrames](const LinePair &pair) -> std::optional<LineRoute> {
        const auto from = frames.constFind(pair.from);
        const auto to = frames.constFind(pair.to);
        if (from == frames.cend() || to == frames.cend())
            return std::nullopt;
        const auto route = routed.constFind(pair.id());
        const auto wasFrom = routedFrames.constFind(pair.from);
        const auto wasTo = routedFrames.constFind(pair.to);
        if (route != routed.cend() && wasFrom != routedFrames.cend() && wasTo != routedFrames.cend()) {
            const double dx = from->x - wasFrom->x, dy = from->y - wasFrom->y;
            if (from->w == wasFrom->w && from->h == wasFrom->h && to->w == wasTo->w && to->h == wasTo->h
                && std::abs(to->x - wasTo->x - dx) <= 1e-6 && std::abs(to->y - wasTo->y - dy) <= 1e-6)
                return linesMoved(*route, dx, dy);
        }
        return LineRouting::route(*from, *to, {});
    };
    // The cards that moved since the newest routes were worked out (a drag: one or a few).
    QSet<QString> moved;
    bool sameCards = frames.size() == routedFrames.size();
    for (auto it = frames.cbegin(); sameCards && it != frames.cend(); ++it) {
        const auto was = routedFrames.constFind(it.key());
        if (was == routedFrames.cend())
            sameCards = false;
        else if (!(*was == *it))
            moved.insert(it.key());
    }
    if (sameCards && routed.size() == pairs.size()) {
        // The routed lines are these lines: only the moved cards' lines show direct curves.
        QHash<LineKey, LineRoute> shown = routed;
        bool every = true;
        for (const LinePair &pair : pairs) {
            const LineKey key = pair.id();
            if (!routed.contains(key)) {
                every = false;
                break;
            }
            if (moved.contains(pair.from) || moved.contains(pair.to)) {
                if (const std::optional<LineRoute> curve = direct(pair))
                    shown.insert(key, *curve);
            }
        }
        if (every)
            return shown;
    }
    const auto still = [&](const QString &agent, const CanvasRect &frame) {
        const auto was = routedFrames.constFind(agent);
        return was != routedFrames.cend() && *was == frame;
    };
    QHash<LineKey, LineRoute> shown;
    shown.reserve(pairs.size());
    for (const LinePair &pair : pairs) {
        const auto from = frames.constFind(pair.from);
        const auto to = frames.constFind(pair.to);
        if (from == frames.cend() || to == frames.cend())
            continue;
        const LineKey key = pair.id();
        const auto route = routed.constFind(key);
        if (route != routed.cend() && still(pair.from, *from) && still(pair.to, *to))
            shown.insert(key, *route);
        else if (const std::optional<LineRoute> curve = direct(pair))
            shown.insert(key, *curve);
    }
    return shown;
}

void LinesLayer::evaluateView()
{
    const CanvasView view = committed();
    if (m_piecesView != view) {
        m_lines->setHitSegments(m_linePieces, view);
        m_piecesView = view;
    }
    if (m_view == view && !m_linesChanged)
        return;
    if (m_view != view)
        m_frames = LinesGeometry::frames(m_model->surfaceCards(), view);
    if (m_view.zoom != view.zoom) {
        m_sprites.setZooming(true);
        m_zoomRest->start(zoomRest, [this] {
            m_sprites.setZooming(false);
            queueSharpen();
            // The long lines' shared picture is stroked afresh from the paint.
            update();
        });
    }
    m_view = view;
    m_linesChanged = false;
    m_dirty = true;
    m_busyPaths.clear();
    m_busyStarts.clear();
    m_busyArea = {};
    const CurvedLines::Map map = [&view](const CanvasPoint &p) { return LinesGeometry::map(view, p); };
    // Each busy line is cut to the view once here, not walked whole at each frame: widened by
    // a view's size on every side, so a live pan or pinch until the next commit still finds
    // its dashes.
    const QSizeF seen = m_surface ? QSizeF(m_surface->viewport()->size()) : QSizeF();
    const QRectF reach = QRectF(QPointF(0, 0), seen).adjusted(-seen.width(), -seen.height(), seen.width(), seen.height());
    for (const Drawn &line : std::as_const(m_drawn)) {
        if (line.tasks.isEmpty())
            continue;
        const QPainterPath whole = CurvedLines::path(line.route, map);
        const std::optional<std::pair<QPainterPath, double>> cut
            = seen.isEmpty() ? std::pair { whole, 0.0 } : busyCut(whole, reach);
        if (!cut)
            continue;
        m_busyPaths.append(cut->first);
        m_busyStarts.append(cut->second);
        m_busyArea |= cut->first.boundingRect().adjusted(-2, -2, 2, 2);
    }
    update();
    // The lines the coming paint strokes are stroked on other threads from now, while the cards
    // under them paint.
    if (m_shown && isVisible() && m_picturedRatio > 0 && m_surface)
        m_sprites.prepare(shownView(), m_view.zoom, QRectF(QPointF(0, 0), QSizeF(m_surface->viewport()->size())), m_picturedRatio);
}

void LinesLayer::setShown(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    if (m_listing) {
        if (shown)
            m_listing->show();
        else
            m_listing->hide();
    }
    updateTimer();
}

void LinesLayer::indexAgents()
{
    m_agentIndex.clear();
    if (!m_platform)
        return;
    const QList<PlatformAgent> &agents = m_platform->agents();
    m_agentIndex.reserve(agents.size());
    // The first record of an id is the one that counts.
    for (qsizetype i = 0; i < agents.size(); ++i)
        if (!m_agentIndex.contains(agents[i].id))
            m_agentIndex.insert(agents[i].id, i);
}

QString LinesLayer::name(const QString &agent) const
{
    const auto found = m_agentIndex.constFind(agent);
    if (!m_platform || found == m_agentIndex.cend() || *found >= m_platform->agents().size())
        return u"Agent"_s;
    return m_platform->agents().at(*found).name;
}

bool LinesLayer::ended(const QString &agent) const
{
    const auto found = m_agentIndex.constFind(agent);
    if (!m_platform || found == m_agentIndex.cend() || *found >= m_platform->agents().size())
        return false;
    return m_platform->agents().at(*found).state.isEnded();
}

QString LinesLayer::label(const LineKey &key) const
{
    for (const Drawn &line : m_drawn) {
        if (line.pair.id() == key)
            return BoardCanvasWords::LineWords::sentence(name(line.pair.from), name(line.pair.to), line.pair.forward)
                + u" line"_s;
    }
    return {};
}

std::optional<QRectF> LinesLayer::area(const LineKey &key) const
{
    for (const Drawn &line : m_drawn) {
        if (line.pair.id() != key)
            continue;
        const CanvasView view = m_view;
        const QPainterPath path
            = CurvedLines::path(line.route, [&view](const CanvasPoint &p) { return LinesGeometry::map(view, p); });
        // The element is the stroke 12 points wide.
        return toLive().mapRect(path.boundingRect().adjusted(-6, -6, 6, 6));
    }
    return std::nullopt;
}

// ---- Painting ----------------------------------------------------------------------------------

QTransform LinesLayer::toLive() const
{
    if (!m_surface)
        return {};
    CanvasView live = m_surface->live();
    live.zoom = BoardZoom::clamp(live.zoom);
    const double scale = m_view.zoom > 0 ? live.zoom / m_view.zoom : 1;
    return QTransform(scale, 0, 0, scale, live.offset.x - m_view.offset.x * scale,
        live.offset.y - m_view.offset.y * scale);
}

void LinesLayer::paintBusyMarks(QPainter &painter, const Drawn &line) const
{
    const CanvasView view = m_view;
    const CurvedLines::Map map = [&view](const CanvasPoint &p) { return LinesGeometry::map(view, p); };
    const QColor coral = WorkspaceTheme::coral();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(coral);
    painter.drawPath(LineArrow { map(line.route.end()), map(line.route.beforeEnd()), LineStrokes::arrowLength }.path());
    if (line.pair.back)
        painter.drawPath(
            LineArrow { map(line.route.start), map(line.route.afterStart()), LineStrokes::arrowLength }.path());

    const LinesChip chip = linesChip(line.chip, map(line.route.middle()));
    const double radius = chip.box.height() / 2;
    QPainterPath capsule;
    capsule.addRoundedRect(chip.box, radius, radius);
    painter.fillPath(capsule, WorkspaceTheme::surface());
    painter.setPen(QPen(WorkspaceTheme::line(), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(chip.box.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(coral);
    painter.drawEllipse(QPointF(chip.box.left() + 9 + 3, chip.box.center().y()), 3, 3);
    painter.setFont(linesChipFont());
    painter.setPen(WorkspaceTheme::ink());
    const QRectF text(chip.box.left() + 9 + 6 + 6, chip.box.top(), chip.box.width() - 30, chip.box.height());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, chip.text);
}

void LinesLayer::stroke(QSize size, qreal ratio)
{
    m_dirty = false;
    m_picturedSize = size;
    m_picturedRatio = ratio;
    const QRectF shown(QPointF(0, 0), QSizeF(size));
    const CanvasView view = m_view;
    const CurvedLines::Map map = [&view](const CanvasPoint &p) { return LinesGeometry::map(view, p); };
    QRectF over;
    for (const Drawn &line : std::as_const(m_drawn)) {
        if (line.tasks.isEmpty())
            continue;
        // Arrowheads stay within 8 points of the path.
        const QRectF reach = CurvedLines::path(line.route, map).boundingRect().adjusted(-8, -8, 8, 8);
        over |= reach | linesChip(line.chip, map(line.route.middle())).box.adjusted(-1, -1, 1, 1);
    }
    const QRect whole = (over & shown).toAlignedRect();
    m_overAt = whole.topLeft();
    m_over = QPixmap();
    if (whole.isEmpty())
        return;
    ++m_strokings;
    m_over = QPixmap(whole.size() * ratio);
    m_over.setDevicePixelRatio(ratio);
    m_over.fill(Qt::transparent);
    QPainter painter(&m_over);
    painter.translate(-m_overAt);
    for (const Drawn &line : std::as_const(m_drawn)) {
        if (!line.tasks.isEmpty())
            paintBusyMarks(painter, line);
    }
}

void LinesLayer::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!m_surface)
        return;
    const QSize size = m_surface->viewport()->size();
    const qreal ratio = painter->device()->devicePixelRatioF();
    if (m_dirty || m_picturedRatio != ratio || m_picturedSize != size)
        stroke(size, ratio);
    painter->save();
    painter->resetTransform();
    const QTransform live = toLive();
    painter->setTransform(live);
    // Scaled only during a pinch, and then without smoothing: a smooth scale of a viewport-sized
    // picture costs about four times as much, and the commit strokes the pictures sharp again.
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (m_lines && m_lines->connecting())
        paintOutlines(*painter);
    painter->resetTransform();
    m_sprites.paint(*painter, shownView(), m_view.zoom, QRectF(QPointF(0, 0), QSizeF(size)), ratio);
    painter->setTransform(live);
    if (!m_busyPaths.isEmpty()) {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setBrush(Qt::NoBrush);
        const QPen busy = LineStrokes::busy(motion() ? LineStrokes::phase(m_services.clock->now()) : 0);
        // Only the dashes in view are drawn, each where it stands on its whole line: a busy
        // line across the board would otherwise be walked and stroked whole at every frame.
        // The view is widened by the pen's reach, in the committed view's points the paths are in.
        const double reach = LineStrokes::busyWidth;
        const QRectF seen = live.inverted()
                                .mapRect(QRectF(QPointF(0, 0), QSizeF(size)))
                                .adjusted(-reach, -reach, reach, reach);
        m_busySteps = 0;
        for (qsizetype n = 0; n < m_busyPaths.size(); ++n) {
            const QPainterPath &path = m_busyPaths.at(n);
            if (!path.controlPointRect().adjusted(-reach, -reach, reach, reach).intersects(seen))
                continue;
            // A cut line's dashes begin as far into the pattern as its cut lies along the line.
            QPen pen = busy;
            pen.setDashOffset(busy.dashOffset() + m_busyStarts.at(n) / busy.widthF());
            m_busySteps += DashedLines::stroke(*painter, path, pen, seen);
        }
        if (!m_over.isNull())
            painter->drawPixmap(m_overAt, m_over);
    }
    painter->restore();
    paintPreview(*painter);
    queueSharpen();
}

void LinesLayer::queueSharpen()
{
    if (m_sharpenQueued || m_sprites.waiting() == 0)
        return;
    m_sharpenQueued = true;
    QTimer::singleShot(0, this, &LinesLayer::sharpenSome);
}

void LinesLayer::sharpenSome()
{
    m_sharpenQueued = false;
    // Lines sharpened during a pinch would be stroked again at every step; the pinch's end
    // paints them at the zoom it reached, and that paint asks again.
    if (!m_surface || m_surface->pinching())
        return;
    // While the zoom may go on, only the lines without a picture: the scaled ones wait for
    // the rest, which asks again.
    const bool resting = m_zoomRest->isActive();
    const int waited = m_sprites.waiting();
    const QRectF done
        = m_sprites.sharpen(sharpenPerTurn, resting ? LineSprites::Sharpening::missing : LineSprites::Sharpening::all);
    if (!done.isEmpty())
        update(m_surface->mapToScene(done.toAlignedRect()).boundingRect());
    if (!resting || m_sprites.waiting() < waited)
        queueSharpen();
}

void LinesLayer::sharpenAll()
{
    while (m_sprites.waiting() > 0)
        (void)m_sprites.sharpen(m_sprites.waiting());
    m_sprites.sharpenShared();
    update();
}

// ---- Connecting --------------------------------------------------------------------------------

void LinesLayer::paintOutlines(QPainter &painter) const
{
    const std::optional<QString> target = m_lines->drag() ? m_lines->drag()->target : std::nullopt;
    QList<QString> ids = m_frames.keys();
    std::sort(ids.begin(), ids.end());
    for (const QString &id : std::as_const(ids))
        ConnectDrawing::outline(painter, m_frames.value(id), target == id);
}

void LinesLayer::paintPreview(QPainter &painter) const
{
    if (!m_lines || !m_lines->connecting() || !m_lines->drag())
        return;
    const BoardLinesModel::Drag &drag = *m_lines->drag();
    const auto from = m_frames.constFind(drag.from);
    if (from == m_frames.cend())
        return;
    const QString pill
        = drag.target ? BoardCanvasWords::LineWords::pill(name(drag.from), name(*drag.target)) : QString();
    painter.save();
    painter.resetTransform();
    ConnectDrawing::paint(painter, ConnectDrawing::preview(toLive().mapRect(*from), drag.at, pill));
    painter.restore();
}

QRectF LinesLayer::dragArea() const
{
    if (!m_lines || !m_lines->connecting() || !m_lines->drag())
        return {};
    const BoardLinesModel::Drag &drag = *m_lines->drag();
    const QTransform live = toLive();
    QRectF area;
    if (drag.target) {
        if (const auto target = m_frames.constFind(*drag.target); target != m_frames.cend())
            area |= ConnectDrawing::outlineArea(live.mapRect(*target), true);
    }
    const auto from = m_frames.constFind(drag.from);
    if (from == m_frames.cend())
        return area;
    const QString pill
        = drag.target ? BoardCanvasWords::LineWords::pill(name(drag.from), name(*drag.target)) : QString();
    return area | ConnectDrawing::area(ConnectDrawing::preview(live.mapRect(*from), drag.at, pill));
}

void LinesLayer::dragMoved()
{
    // Each pointer move repaints what the preview (and a target's ring) left and what it now
    // covers; the lines' pictures are not stroked again.
    const QRectF now = dragArea();
    m_dragRepaint = m_dragArea | now;
    m_dragArea = now;
    if (m_surface && !m_dragRepaint.isEmpty())
        update(m_surface->mapToScene(m_dragRepaint.toAlignedRect()).boundingRect());
}

// ---- Busy frames -------------------------------------------------------------------------------

bool LinesLayer::motion() const
{
    return m_services.motion ? m_services.motion() : KitMotion::allowed();
}

bool LinesLayer::animating() const
{
    return m_timer->isActive();
}

void LinesLayer::updateTimer()
{
    const bool needed = m_shown && !m_busyPaths.isEmpty() && motion();
    if (!needed) {
        m_timer->stop();
        return;
    }
    if (!m_timer->isActive())
        m_timer->start(busyFrame, [this] { tick(); });
}

void LinesLayer::tick()
{
    ++m_ticks;
    if (!m_surface || !m_shown || m_busyPaths.isEmpty() || !motion())
        return;
    // Only the busy lines' area is asked for: nothing else changed.
    const QRectF area = toLive().mapRect(m_busyArea);
    update(m_surface->mapToScene(area.toAlignedRect()).boundingRect());
    Q_EMIT ticked();
    m_timer->start(busyFrame, [this] { tick(); });
}

// ---- Input -------------------------------------------------------------------------------------

QPointF LinesLayer::committedPoint(QPointF live) const
{
    return toLive().inverted().map(live);
}

std::optional<LineKey> LinesLayer::lineAt(CanvasPoint at) const
{
    if (!m_lines)
        return std::nullopt;
    // The pieces are in the committed view's points; a pan may still be waiting to commit.
    const QPointF committedAt = committedPoint(QPointF(at.x, at.y));
    return BoardLines::hit({ committedAt.x(), committedAt.y() }, m_lines->hitSegments());
}

bool LinesLayer::tap(CanvasPoint at)
{
    if (!m_lines)
        return false;
    if (const std::optional<LineKey> hit = lineAt(at)) {
        m_lines->setSelected(*hit);
        m_lines->setReversed(false);
        return true;
    }
    m_lines->setSelected(std::nullopt);
    m_lines->setChosenRun(std::nullopt);
    return false;
}

void LinesLayer::hover(std::optional<CanvasPoint> at)
{
    if (!m_lines)
        return;
    if (!at) {
        m_lines->setHovering(std::nullopt);
        return;
    }
    const QPointF committedAt = toLive().inverted().map(QPointF(at->x, at->y));
    m_lines->setHovering(BoardLines::hit({ committedAt.x(), committedAt.y() }, m_lines->hitSegments()));
}

bool LinesLayer::escape()
{
    if (!m_lines)
        return false;
    if (m_lines->selected()) {
        m_lines->setSelected(std::nullopt);
        return true;
    }
    if (m_lines->connecting()) {
        m_lines->setConnecting(false);
        m_lines->setDrag(std::nullopt);
        return true;
    }
    return false;
}

bool LinesLayer::escapes() const
{
    return m_lines && (m_lines->selected().has_value() || m_lines->connecting());
}

void LinesLayer::press(const LineKey &key)
{
    if (!m_lines)
        return;
    m_lines->setSelected(key);
    m_lines->setReversed(false);
}

QList<QAccessibleInterface *> LinesLayer::accessibleLines()
{
    QList<QAccessibleInterface *> found;
    if (!m_surface || !m_lines || m_lines->connecting())
        return found;
    for (const Drawn &line : std::as_const(m_drawn)) {
        const LineKey key = line.pair.id();
        auto id = m_accessible.constFind(key);
        if (id == m_accessible.cend())
            id = m_accessible.insert(key, QAccessible::registerAccessibleInterface(new LineAccessible(*this, *m_surface, key)));
        if (QAccessibleInterface *element = QAccessible::accessibleInterface(*id))
            found.append(element);
    }
    return found;
}

void LinesLayer::dropAccessible(const QSet<LineKey> &keep)
{
    for (auto it = m_accessible.begin(); it != m_accessible.end();) {
        if (keep.contains(it.key())) {
            ++it;
            continue;
        }
        QAccessible::deleteAccessibleInterface(it.value());
        it = m_accessible.erase(it);
    }
}

void LinesLayer::followZ()
{
    if (m_surface)
        setZValue(m_surface->linesZ());
}

void LinesLayer::setAsks(RunAsks asks)
{
    if (asks == m_asks)
        return;
    m_asks = std::move(asks);
    Q_EMIT asksChanged();
}

} // namespace quenby
