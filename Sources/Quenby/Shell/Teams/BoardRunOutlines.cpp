/*
 * Draws a coloured halo behind each agent card that belongs to a team run on the shown board.
 * Changes in the surface, the lines or the auras lead to evaluate, which works out the list of
 * halos and asks for a repaint only when that list or the zoom differs. paint then places one
 * cached pixmap per exposed halo, and picture renders those it lacks. Halo frames are kept in
 * board units and become device sizes only while painting. The static functions at the top give
 * run lists and geometry without needing an item.
 */
#include "Shell/Teams/BoardRunOutlines.h"

#include "Board/BoardCard.h"
#include "Board/BoardZoom.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Board/Canvas/CanvasSurface.h"
#include "Shell/Board/Canvas/CanvasSurfaceModel.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Teams/Lines/BoardLinesModel.h"
#include "Shell/Teams/TeamAuras.h"

#include <QGraphicsScene>
#include <QPainter>
#include <QPen>
#include <QSet>
#include <QStyleOptionGraphicsItem>

#include <algorithm>
#include <cmath>

namespace quenby {

QList<TeamRun> BoardRunOutlines::runs(const BoardLinesModel &lines)
{
    QList<TeamRun> out;
    for (const TeamRun &run : lines.runs()) {
        if (run.board == lines.board())
            out.append(run);
    }
    return out;
}

QStringList BoardRunOutlines::ids(const QList<TeamRun> &runs)
{
    QStringList out;
    out.reserve(runs.size());
    for (const TeamRun &run : runs)
        out.append(run.id);
    return out;
}

// Agents without a frame are skipped, and the answer is none when no agent of the run has one, so
// a caller can tell that from an empty box.
std::optional<QRectF> BoardRunOutlines::box(const TeamRun &run, const QHash<QString, QRectF> &frames)
{
    std::optional<QRectF> united;
    for (const QString &agent : run.agents) {
        const auto found = frames.constFind(agent);
        if (found == frames.cend())
            continue;
        united = united ? united->united(*found) : *found;
    }
    if (!united)
        return std::nullopt;
    return united->adjusted(-boxGrow, -boxGrow, boxGrow, boxGrow);
}

BoardRunOutlines::Halo BoardRunOutlines::halo(const CanvasRect &frame, const CanvasView &view)
{
    const double zoom = view.zoom;
    const double w = (frame.w + 2 * grow) * zoom;
    const double h = (frame.h + 2 * grow) * zoom;
    const QPointF centre(
        view.offset.x + zoom * frame.x + zoom * frame.w / 2, view.offset.y + zoom * frame.y + zoom * frame.h / 2);
    return Halo { QRectF(centre.x() - w / 2, centre.y() - h / 2, w, h), cornerRadius * zoom,
        std::max(1.5 * zoom, 1.0) };
}

BoardRunOutlines::BoardRunOutlines(CanvasSurface &surface, BoardLinesModel &lines, TeamAuras &auras)
    : m_model(&surface.model())
    , m_lines(&lines)
    , m_auras(&auras)
{
    // The item covers much of the board, so it takes no clicks, hovers or focus that are meant for
    // other items.
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    setFlag(QGraphicsItem::ItemIsFocusable, false);
    // The halos spread over the whole board: each paint draws only those in the part exposed.
    setFlag(QGraphicsItem::ItemUsesExtendedStyleOption, true);
    setZValue(CanvasSurface::underlayZ());
    // The scene owns the item from here on.
    surface.scene()->addItem(this);
    const auto again = [this] { evaluate(); };
    CanvasSurfaceModel &model = surface.model();
    connect(&model, &CanvasSurfaceModel::layoutChanged, this, again);
    connect(&model, &CanvasSurfaceModel::viewChanged, this, again);
    connect(&lines, &BoardLinesModel::runsChanged, this, again);
    connect(&lines, &BoardLinesModel::chosenRunChanged, this, again);
    connect(&auras, &TeamAuras::changed, this, again);
    // The signals report only later changes, so the present state is read once here.
    evaluate();
}

BoardRunOutlines::~BoardRunOutlines() = default;

void BoardRunOutlines::evaluate()
{
    if (!m_model || !m_lines || !m_auras)
        return;
    const QList<TeamRun> shown = runs(*m_lines);
    // A run's colour is chosen among the runs shown here, so the whole id list goes along with
    // each lookup.
    const QStringList among = ids(shown);
    const qsizetype palette = WorkspaceTheme::teamAuras().size();
    const QList<BoardCard> &cards = m_model->surfaceCards();
    QList<Drawn> drawn;
    for (const TeamRun &run : shown) {
        const std::optional<int> index = m_auras->index(run.id, among);
        // A run with no index, or one beyond the palette, gets no halo instead of borrowing
        // another run's colour.
        if (!index || *index >= palette)
            continue;
        const QSet<QString> members(run.agents.cbegin(), run.agents.cend());
        const bool chosen = m_lines->chosenRun() == run.id;
        for (const BoardCard &card : cards) {
            // A card whose agent is in two runs gets two halos, the later run's painted on top.
            if (card.kind == BoardCard::agentKind && members.contains(card.agent))
                drawn.append(Drawn { card.id, card.frame, *index, chosen });
        }
    }
    const double zoom = BoardZoom::clamp(m_model->view().zoom);
    // Panning changes neither the cards nor the zoom, so it ends here without a repaint.
    if (drawn == m_drawn && zoom == m_zoom)
        return;
    ++m_redraws;
    // Qt needs this call before boundingRect changes, or the scene's index keeps the old bounds.
    prepareGeometryChange();
    m_drawn = std::move(drawn);
    // The zoom is part of each picture's key, so pictures of the old zoom would only take up room.
    if (zoom != m_zoom)
        m_pictures.clear();
    m_zoom = zoom;
    QRectF bounds;
    for (const Drawn &halo : std::as_const(m_drawn))
        bounds |= QRectF(halo.frame.x, halo.frame.y, halo.frame.w, halo.frame.h)
                      .adjusted(-grow - 1, -grow - 1, grow + 1, grow + 1);
    m_bounds = bounds;
    update();
}

QRectF BoardRunOutlines::boundingRect() const
{
    return m_bounds;
}

// The key holds all that shapes the picture but not its position, so cards of equal size in the
// same run share one. The reference points into m_pictures, so use it before the table changes
// again.
const QPixmap &BoardRunOutlines::picture(const Drawn &drawn, double scale, double ratio)
{
    const QList<QColor> palette = WorkspaceTheme::teamAuras();
    const QColor colour = palette.value(drawn.colour);
    const QString key = QStringLiteral("%1/%2/%3x%4/%5/%6/%7")
                            .arg(colour.rgba())
                            .arg(int(drawn.chosen))
                            .arg(drawn.frame.w)
                            .arg(drawn.frame.h)
                            .arg(scale)
                            .arg(m_zoom)
                            .arg(ratio);
    if (const auto found = m_pictures.constFind(key); found != m_pictures.cend())
        return *found;
    // Drawn in device pixels: the halo's points are its board units times the zoom.
    const QSizeF size((drawn.frame.w + 2 * grow) * scale, (drawn.frame.h + 2 * grow) * scale);
    // Rounding up keeps the last partial pixel: 110.4 points at a ratio of 2 need 220.8 pixels and
    // get 221.
    QPixmap pixmap(QSize(int(std::ceil(size.width() * ratio)), int(std::ceil(size.height() * ratio))));
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap's content is undefined until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF rect(QPointF(0, 0), size);
    // Turns view points into painted points. When the painter's scale equals the zoom this is 1;
    // painting at scale 1 with a zoom of 0.5 gives 2, so a border of 1 becomes 2 and keeps its
    // proportion to the card.
    const double unit = scale / std::max(m_zoom, 0.01);
    const double width = std::max(1.5 * m_zoom, 1.0) * unit;
    QColor fill = colour;
    fill.setAlphaF(float(fillOpacity(drawn.chosen)));
    painter.fillPath(KitShape::roundedRect(rect, cornerRadius * scale), fill);
    QColor border = colour;
    border.setAlphaF(float(borderOpacity(drawn.chosen)));
    QPen pen(border, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    // A pen is centred on its path. Moving the path in by half the width, and taking the same from
    // the radius, keeps the border's outer edge on the edge of the fill.
    const double half = width / 2;
    painter.drawPath(KitShape::roundedRect(rect.adjusted(half, half, -half, -half), cornerRadius * scale - half));
    painter.end();
    return *m_pictures.insert(key, pixmap);
}

void BoardRunOutlines::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *)
{
    const QRectF exposed = option ? option->exposedRect : m_bounds;
    const QTransform world = painter->worldTransform();
    // The view only scales and moves the scene; anything else draws nothing rather than wrong.
    if (world.isRotating() || world.m11() <= 0)
        return;
    const double scale = world.m11();
    const double ratio = painter->device() ? std::max(painter->device()->devicePixelRatioF(), 1.0) : 1.0;
    // A new zoom or appearance makes new pictures; the old ones go.
    if (m_pictures.size() > 64)
        m_pictures.clear();
    painter->save();
    // The pictures are already at device scale, so they are drawn without the transform, which
    // would scale them twice. Only their corner is mapped through it.
    painter->resetTransform();
    for (const Drawn &drawn : std::as_const(m_drawn)) {
        const QRectF rect(
            drawn.frame.x - grow, drawn.frame.y - grow, drawn.frame.w + 2 * grow, drawn.frame.h + 2 * grow);
        if (!exposed.intersects(rect))
            continue;
        painter->drawPixmap(world.map(rect.topLeft()), picture(drawn, scale, ratio));
    }
    painter->restore();
}

} // namespace quenby
