#include "Shell/Teams/Lines/TeamLinesItem.h"

#include "Design/WorkspaceTheme.h"
#include "Shell/Teams/Lines/CurvedLines.h"
#include "Shell/Teams/Lines/DashedLines.h"
#include "Shell/Teams/Lines/LineArrow.h"

#include <QImage>
#include <QPainter>
#include <QPainterPathStroker>
#include <QThread>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace quenby {
namespace {

QPointF teamLinesPoint(const CanvasPoint &point)
{
    return { point.x, point.y };
}

// Below this many lines a band of the picture is not worth a thread of its own.
constexpr int kTeamLinesPerBand = 12;
constexpr int kTeamLinesMostBands = 4;
// Of the view's width and height, the margin a picture of lines reaching past the view holds
// on each side: a pan that far, or a zoom step out, shows what it holds.
constexpr double kTeamLinesWindowMargin = 0.125;

} // namespace

TeamLinesItem::TeamLinesItem()
{
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
}

void TeamLinesItem::setArea(QSizeF area)
{
    if (area == m_area)
        return;
    prepareGeometryChange();
    m_area = area;
}

void TeamLinesItem::setLines(QList<Line> lines)
{
    if (lines == m_lines)
        return;
    m_lines = std::move(lines);
    m_drawn.clear();
    m_drawn.reserve(m_lines.size());
    m_reach = QRectF();
    for (const Line &line : std::as_const(m_lines)) {
        m_drawn.append({ line.pair.id(), LineStrokes::look(line.pair, line.selected, false), line.pair.back.has_value(),
            line.route, CurvedLines::path(line.route, teamLinesPoint), std::nullopt });
        m_reach = m_reach.united(m_drawn.last().path.boundingRect());
        // A path keeps its bounds once asked: asked here, the threads that stroke only read them.
        (void)m_drawn.last().path.controlPointRect();
    }
    // Room for the halo, the arrows and the dots around the paths.
    m_reach = m_reach.adjusted(
        -LineStrokes::haloWidth, -LineStrokes::haloWidth, LineStrokes::haloWidth, LineStrokes::haloWidth);
    m_pictureStale = true;
    update();
}

void TeamLinesItem::setOffset(QPointF offset)
{
    if (offset == m_offset)
        return;
    m_offset = offset;
    update();
}

void TeamLinesItem::setScale(double scale)
{
    if (!(scale > 0) || scale == m_scale)
        return;
    m_scale = scale;
    update();
}

void TeamLinesItem::setPreview(std::optional<LineRoute> route)
{
    if (!route && !m_preview)
        return;
    m_preview = route ? std::optional(CurvedLines::path(*route, teamLinesPoint)) : std::nullopt;
    update();
}

std::optional<LineKey> TeamLinesItem::lineAt(QPointF point) const
{
    const QPointF local = (point - m_offset) / m_scale;
    for (auto drawn = m_drawn.crbegin(); drawn != m_drawn.crend(); ++drawn) {
        const double reach = hitWidth / 2;
        if (!drawn->path.controlPointRect().adjusted(-reach, -reach, reach, reach).contains(local))
            continue;
        if (!drawn->hit) {
            QPainterPathStroker stroker;
            stroker.setWidth(hitWidth);
            stroker.setCapStyle(Qt::RoundCap);
            stroker.setJoinStyle(Qt::RoundJoin);
            drawn->hit = stroker.createStroke(drawn->path);
        }
        if (drawn->hit->contains(local))
            return drawn->key;
    }
    return std::nullopt;
}

QRectF TeamLinesItem::boundingRect() const
{
    return { QPointF(0, 0), m_area };
}

void TeamLinesItem::strokeLines(QPainter &painter, const QRectF &reach, const QRectF &within, const QPen &halo) const
{
    // The halo, the arrowheads and the dots stay within the halo's width of the path.
    const double margin = LineStrokes::haloWidth;
    for (qsizetype index = 0; index < m_drawn.size(); ++index) {
        const Drawn &drawn = m_drawn.at(index);
        // Widened first: a level line's box has no height, and QRectF::intersects passes it by.
        if (!drawn.path.controlPointRect().adjusted(-margin, -margin, margin, margin).intersects(reach))
            continue;
        // Each stroke takes a path of its own: bands on threads stroke the same line at once,
        // and a path makes the form the paint engine reads lazily, inside its shared data,
        // unguarded (two threads making that form at once can leave one stroking for good).
        // Only the part of the line that reaches the picture is stroked, alike in every band
        // (a curve cut at each band's edge would be drawn a shade apart on either side of it);
        // a dashed line is walked whole, so its dashes keep their places.
        const QPainterPath part = CurvedLines::path(drawn.route, teamLinesPoint, within);
        painter.setBrush(Qt::NoBrush);
        if (drawn.look.halo) {
            painter.setPen(halo);
            painter.drawPath(part);
        }
        if (drawn.look.dashed) {
            QPainterPath whole;
            whole.addPath(drawn.path);
            DashedLines::stroke(painter, whole, LineStrokes::ordinary(drawn.look), within);
        } else {
            DashedLines::stroke(painter, part, LineStrokes::ordinary(drawn.look));
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(drawn.look.colour);
        const LineArrow end { teamLinesPoint(drawn.route.end()), teamLinesPoint(drawn.route.beforeEnd()),
            LineStrokes::arrowLength };
        painter.drawPath(end.path());
        if (drawn.twoWay) {
            const LineArrow start { teamLinesPoint(drawn.route.start), teamLinesPoint(drawn.route.afterStart()),
                LineStrokes::arrowLength };
            painter.drawPath(start.path());
        } else {
            const double r = LineStrokes::dotSize / 2;
            painter.drawEllipse(teamLinesPoint(drawn.route.start), r, r);
        }
    }
}

QRectF TeamLinesItem::shown() const
{
    return { -m_offset / m_scale, m_area / m_scale };
}

QRectF TeamLinesItem::pictured() const
{
    if (m_picture.isNull())
        return {};
    return { m_pictureAt, m_picture.deviceIndependentSize() };
}

void TeamLinesItem::makePicture(qreal ratio)
{
    // Lines reaching well past the view are pictured in it and a margin round it alone.
    const QRectF view = shown();
    const QRectF window = m_area.isEmpty() ? QRectF()
                                           : view.adjusted(-view.width() * kTeamLinesWindowMargin,
                                                 -view.height() * kTeamLinesWindowMargin,
                                                 view.width() * kTeamLinesWindowMargin,
                                                 view.height() * kTeamLinesWindowMargin);
    m_pictureCut = !window.isEmpty() && !window.contains(m_reach);
    const QRect whole = (m_pictureCut ? m_reach & window : m_reach).toAlignedRect();
    m_pictureAt = whole.topLeft();
    m_pictureRatio = ratio;
    m_pictureColours
        = { CurvedLines::stroke().rgba(), WorkspaceTheme::coral().rgba(), WorkspaceTheme::accentRing().rgba() };
    m_pictureStale = false;
    ++m_strokings;
    if (m_drawn.isEmpty() || whole.isEmpty()) {
        m_picture = QImage();
        return;
    }
    // Antialiased strokes of long curves cost the rasteriser most of a settling frame: the
    // picture is cut into bands of whole pixel rows, each band stroked on a thread straight
    // into its rows of the one picture, with every line that reaches it in the lines' order.
    // A line is stroked alike in each band it crosses (the bands are whole pixels apart), so
    // the bands meet without a seam, and nothing is laid over anything afterwards.
    const qsizetype count = m_drawn.size();
    const QSize pixels = (QSizeF(whole.size()) * ratio).toSize();
    const int bands = int(std::clamp<qsizetype>(
        std::min<qsizetype>({ count / kTeamLinesPerBand, QThread::idealThreadCount(), pixels.height() }), 1,
        kTeamLinesMostBands));
    // The last picture's pixels serve again when the size is the same (a settle at a zoom whose
    // lines reach past the view): each band clears its own rows.
    if (m_picture.size() != pixels || m_picture.format() != QImage::Format_ARGB32_Premultiplied)
        m_picture = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    if (m_picture.isNull())
        return;
    m_picture.setDevicePixelRatio(ratio);
    uchar *const bits = m_picture.bits();
    const qsizetype stride = m_picture.bytesPerLine();
    QList<int> order(bands);
    std::iota(order.begin(), order.end(), 0);
    const QPen halo = LineStrokes::halo();
    const double margin = LineStrokes::haloWidth;
    const QRectF within = QRectF(whole).adjusted(-margin, -margin, margin, margin);
    const auto strokeBand = [&](int band) {
        const int top = pixels.height() * band / bands;
        const int bottom = pixels.height() * (band + 1) / bands;
        // The band's rows of the picture, shared, not copied.
        QImage rows(bits + top * stride, pixels.width(), bottom - top, stride, QImage::Format_ARGB32_Premultiplied);
        rows.setDevicePixelRatio(ratio);
        rows.fill(Qt::transparent);
        const QRectF reach(m_pictureAt + QPointF(0, top / ratio), QSizeF(pixels.width(), bottom - top) / ratio);
        QPainter painter(&rows);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(-reach.topLeft());
        strokeLines(painter, reach, within, halo);
    };
    if (bands == 1)
        strokeBand(0);
    else
        QtConcurrent::blockingMap(order, strokeBand);
}

void TeamLinesItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->save();
    painter->setClipRect(boundingRect());
    const qreal ratio = painter->device()->devicePixelRatioF();
    const QList<QRgb> colours { CurvedLines::stroke().rgba(), WorkspaceTheme::coral().rgba(),
        WorkspaceTheme::accentRing().rgba() };
    // A cut picture is made again when the view shows lines past it (a pan, a zoom step out).
    const bool uncovered = m_pictureCut && !pictured().contains(m_reach & shown());
    if (m_pictureStale || ratio != m_pictureRatio || colours != m_pictureColours || uncovered)
        makePicture(ratio);
    if (!m_picture.isNull() && m_scale != 1) {
        // Scaled only while zoom steps wait, and then without smoothing: a filtered scale of a
        // viewport-sized picture costs several times as much, and the lines are stroked sharp
        // again when the steps pause.
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter->translate(m_offset);
        painter->scale(m_scale, m_scale);
        painter->drawImage(m_pictureAt, m_picture);
        painter->restore();
    } else if (!m_picture.isNull()) {
        // On whole device pixels, so the picture is copied, not resampled.
        const QPointF at = m_offset + m_pictureAt;
        painter->drawImage(QPointF(std::round(at.x() * ratio) / ratio, std::round(at.y() * ratio) / ratio), m_picture);
    }
    if (m_preview) {
        painter->setRenderHint(QPainter::Antialiasing);
        QPen pen(WorkspaceTheme::coral(), previewWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        pen.setDashPattern(LineStrokes::dashes(6, 4, previewWidth));
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(*m_preview);
    }
    painter->restore();
}

} // namespace quenby
