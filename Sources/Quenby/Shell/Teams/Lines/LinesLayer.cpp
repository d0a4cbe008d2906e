#include "Shell/Teams/Lines/LinesLayer.h"

#include "Board/BoardCanvasWords.h"
#include "Board/BoardZoom.h"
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
#include "Shell/Teams/Lines/LineAccessible.h"
#include "Shell/Teams/Lines/LineArrow.h"
#include "Shell/Teams/Lines/LinesGeometry.h"
#include "Support/ActionTimer.h"
#include "Support/Clock.h"

#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// Far beyond any board shown: the layer paints in viewport points wherever the view looks.
constexpr double layerReach = 1e7;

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
{
    if (!m_services.clock)
        m_services.clock = m_platform && m_platform->services().clock ? m_platform->services().clock : Clock::system();
    m_timer = m_services.timer ? m_services.timer() : ActionTimer::eventLoop();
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

    const auto again = [this] { evaluate(); };
    connect(&lines, &BoardLinesModel::edgesChanged, this, again);
    connect(&lines, &BoardLinesModel::selectedChanged, this, again);
    connect(&lines, &BoardLinesModel::hoveringChanged, this, again);
    connect(&lines, &BoardLinesModel::connectingChanged, this, [this] {
        // The outlines come and go with the mode; the lines' pictures stay as they are.
        update();
        evaluate();
    });
    connect(&lines, &BoardLinesModel::dragChanged, this, &LinesLayer::dragMoved);
    CanvasSurfaceModel &model = surface.model();
    connect(&model, &CanvasSurfaceModel::layoutChanged, this, [this] {
        followZ();
        evaluate();
    });
    connect(&model, &CanvasSurfaceModel::viewChanged, this, again);
    connect(&model, &CanvasSurfaceModel::sizeChanged, this, again);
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
    const QList<BoardCard> &cards = m_model->surfaceCards();
    const CanvasView view = committed();
    m_frames = LinesGeometry::frames(cards, view);
    const QList<LinePair> pairs = BoardLines::pairs(m_lines->edges());
    m_routes = m_routeCache.routes(pairs, LinesGeometry::routingFrames(cards), LinesGeometry::obstacles(cards));
    QSet<QString> ids;
    ids.reserve(m_frames.size());
    for (auto it = m_frames.cbegin(); it != m_frames.cend(); ++it)
        ids.insert(it.key());
    const QList<BoardTasks::Open> open = openTasks(ids);
    m_lines->setHitSegments(LinesGeometry::segments(m_routes, view));

    Look look;
    look.view = view;
    look.routings = m_routeCache.routings();
    look.selected = m_lines->selected();
    look.hovering = m_lines->hovering();
    look.stroke = CurvedLines::stroke().rgba();
    look.coral = WorkspaceTheme::coral().rgba();
    look.surface = WorkspaceTheme::surface().rgba();
    const QDateTime now = m_services.clock->now();
    QList<Drawn> drawn;
    drawn.reserve(pairs.size());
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
        keys.insert(pair.id());
        drawn.append(std::move(line));
    }
    look.pairs = pairs;
    m_drawn = std::move(drawn);
    dropAccessible(keys);
    if (!(look == m_look)) {
        m_look = std::move(look);
        m_view = view;
        m_dirty = true;
        m_busyPaths.clear();
        m_busyArea = {};
        const CurvedLines::Map map = [&view](const CanvasPoint &p) { return LinesGeometry::map(view, p); };
        for (const Drawn &line : std::as_const(m_drawn)) {
            if (line.tasks.isEmpty())
                continue;
            m_busyPaths.append(CurvedLines::path(line.route, map));
            m_busyArea |= m_busyPaths.last().boundingRect().adjusted(-2, -2, 2, 2);
        }
        update();
    }
    updateTimer();
    Q_EMIT evaluated();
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

void LinesLayer::paintOrdinary(QPainter &painter, const Drawn &line) const
{
    const CanvasView view = m_view;
    const CurvedLines::Map map = [&view](const CanvasPoint &p) { return LinesGeometry::map(view, p); };
    const LineKey key = line.pair.id();
    const LineStrokes::Look look = LineStrokes::look(line.pair, m_lines && m_lines->selected() == key,
        m_lines && m_lines->hovering() == key);
    const QPainterPath path = CurvedLines::path(line.route, map);
    const auto draw = [&](QPainter &on) {
        on.setRenderHint(QPainter::Antialiasing);
        on.setBrush(Qt::NoBrush);
        if (look.halo) {
            on.setPen(LineStrokes::halo());
            on.drawPath(path);
        }
        on.setPen(LineStrokes::ordinary(look));
        on.drawPath(path);
        on.setPen(Qt::NoPen);
        on.setBrush(look.colour);
        on.drawPath(LineArrow { map(line.route.end()), map(line.route.beforeEnd()), LineStrokes::arrowLength }.path());
        if (line.pair.back) {
            on.drawPath(
                LineArrow { map(line.route.start), map(line.route.afterStart()), LineStrokes::arrowLength }.path());
        } else {
            const double r = LineStrokes::dotSize / 2;
            on.drawEllipse(map(line.route.start), r, r);
        }
    };
    if (!m_look.ended.contains(line.pair.from) && !m_look.ended.contains(line.pair.to)) {
        draw(painter);
        return;
    }
    // The faded line is one group: its halo, stroke and ends overlap without darkening.
    const QRect area = path.boundingRect().adjusted(-8, -8, 8, 8).toAlignedRect();
    const qreal ratio = painter.device()->devicePixelRatioF();
    QPixmap group(area.size() * ratio);
    group.setDevicePixelRatio(ratio);
    group.fill(Qt::transparent);
    {
        QPainter on(&group);
        on.translate(-area.topLeft());
        draw(on);
    }
    painter.save();
    painter.setOpacity(LineStrokes::endedOpacity);
    painter.drawPixmap(area.topLeft(), group);
    painter.restore();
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
    ++m_strokings;
    m_dirty = false;
    m_picturedSize = size;
    m_picturedRatio = ratio;
    const QRectF shown(QPointF(0, 0), QSizeF(size));
    const CanvasView view = m_view;
    const CurvedLines::Map map = [&view](const CanvasPoint &p) { return LinesGeometry::map(view, p); };
    QRectF under;
    QRectF over;
    for (const Drawn &line : std::as_const(m_drawn)) {
        // Halo, arrowheads and dots stay within 8 points of the path.
        const QRectF reach = CurvedLines::path(line.route, map).boundingRect().adjusted(-8, -8, 8, 8);
        if (line.tasks.isEmpty()) {
            under |= reach;
            continue;
        }
        over |= reach | linesChip(line.chip, map(line.route.middle())).box.adjusted(-1, -1, 1, 1);
    }
    const auto picture = [ratio](const QRectF &area, QPointF &at) {
        const QRect whole = area.toAlignedRect();
        at = whole.topLeft();
        if (whole.isEmpty())
            return QPixmap();
        QPixmap drawn(whole.size() * ratio);
        drawn.setDevicePixelRatio(ratio);
        drawn.fill(Qt::transparent);
        return drawn;
    };
    m_under = picture(under & shown, m_underAt);
    if (!m_under.isNull()) {
        QPainter painter(&m_under);
        painter.translate(-m_underAt);
        for (const Drawn &line : std::as_const(m_drawn)) {
            if (line.tasks.isEmpty())
                paintOrdinary(painter, line);
        }
    }
    m_over = picture(over & shown, m_overAt);
    if (!m_over.isNull()) {
        QPainter painter(&m_over);
        painter.translate(-m_overAt);
        for (const Drawn &line : std::as_const(m_drawn)) {
            if (!line.tasks.isEmpty())
                paintBusyMarks(painter, line);
        }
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
    if (!m_under.isNull())
        painter->drawPixmap(m_underAt, m_under);
    if (!m_busyPaths.isEmpty()) {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setBrush(Qt::NoBrush);
        painter->setPen(LineStrokes::busy(motion() ? LineStrokes::phase(m_services.clock->now()) : 0));
        for (const QPainterPath &path : std::as_const(m_busyPaths))
            painter->drawPath(path);
        if (!m_over.isNull())
            painter->drawPixmap(m_overAt, m_over);
    }
    painter->restore();
    paintPreview(*painter);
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
