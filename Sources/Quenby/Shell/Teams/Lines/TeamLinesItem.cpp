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

// Below this many lines a share of the stroking is not worth a thread.
constexpr int kTeamLinesPerShare = 12;
constexpr int kTeamLinesMostShares = 4;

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
    for (const Line &line : std::as_const(m_lines)) {
        m_drawn.append({ line.pair.id(), LineStrokes::look(line.pair, line.selected, false), line.pair.back.has_value(),
            line.route, CurvedLines::path(line.route, teamLinesPoint), std::nullopt });
    }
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

void TeamLinesItem::strokeLines(QPainter &painter, qsizetype from, qsizetype to, const QPen &halo) const
{
    for (qsizetype index = from; index < to; ++index) {
        const Drawn &drawn = m_drawn.at(index);
        painter.setBrush(Qt::NoBrush);
        if (drawn.look.halo) {
            painter.setPen(halo);
            painter.drawPath(drawn.path);
        }
        DashedLines::stroke(painter, drawn.path, LineStrokes::ordinary(drawn.look));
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

void TeamLinesItem::makePicture(qreal ratio)
{
    QRectF reach;
    for (const Drawn &drawn : std::as_const(m_drawn)) {
        reach = reach.united(drawn.path.boundingRect());
        // A path keeps its bounds once asked: asked here, the threads below only read them.
        (void)drawn.path.controlPointRect();
    }
    // Room for the halo, the arrows and the dots around the paths.
    reach = reach.adjusted(
        -LineStrokes::haloWidth, -LineStrokes::haloWidth, LineStrokes::haloWidth, LineStrokes::haloWidth);
    const QRect whole = reach.toAlignedRect();
    m_pictureAt = whole.topLeft();
    m_pictureRatio = ratio;
    m_pictureColours
        = { CurvedLines::stroke().rgba(), WorkspaceTheme::coral().rgba(), WorkspaceTheme::accentRing().rgba() };
    m_pictureStale = false;
    ++m_strokings;
    if (m_drawn.isEmpty() || whole.isEmpty()) {
        m_picture = QPixmap();
        return;
    }
    // Antialiased strokes of long curves cost the rasteriser most of a settling frame: the
    // lines are shared out in runs, each run stroked into a picture of its own on a thread,
    // and the pictures laid over each other in the lines' order, which is what stroking them
    // one after the other onto one picture makes.
    const qsizetype count = m_drawn.size();
    const int shares = int(std::clamp<qsizetype>(
        std::min<qsizetype>(count / kTeamLinesPerShare, QThread::idealThreadCount()), 1, kTeamLinesMostShares));
    const QSize pixels = (QSizeF(whole.size()) * ratio).toSize();
    QList<QImage> pictures(shares);
    QList<int> order(shares);
    std::iota(order.begin(), order.end(), 0);
    const QPen halo = LineStrokes::halo();
    const auto strokeShare = [&](int share) {
        QImage &picture = pictures[share];
        picture = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(-m_pictureAt);
        strokeLines(painter, count * share / shares, count * (share + 1) / shares, halo);
    };
    if (shares == 1)
        strokeShare(0);
    else
        QtConcurrent::blockingMap(order, strokeShare);
    QImage &bottom = pictures.first();
    if (shares > 1) {
        QPainter painter(&bottom);
        painter.resetTransform();
        for (int share = 1; share < shares; ++share)
            painter.drawImage(QPointF(0, 0), pictures.at(share));
    }
    m_picture = QPixmap::fromImage(std::move(bottom));
}

void TeamLinesItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->save();
    painter->setClipRect(boundingRect());
    const qreal ratio = painter->device()->devicePixelRatioF();
    const QList<QRgb> colours { CurvedLines::stroke().rgba(), WorkspaceTheme::coral().rgba(),
        WorkspaceTheme::accentRing().rgba() };
    if (m_pictureStale || ratio != m_pictureRatio || colours != m_pictureColours)
        makePicture(ratio);
    if (!m_picture.isNull() && m_scale != 1) {
        // Scaled only while zoom steps wait, and then without smoothing: a filtered scale of a
        // viewport-sized picture costs several times as much, and the lines are stroked sharp
        // again when the steps pause.
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter->translate(m_offset);
        painter->scale(m_scale, m_scale);
        painter->drawPixmap(m_pictureAt, m_picture);
        painter->restore();
    } else if (!m_picture.isNull()) {
        // On whole device pixels, so the picture is copied, not resampled.
        const QPointF at = m_offset + m_pictureAt;
        painter->drawPixmap(QPointF(std::round(at.x() * ratio) / ratio, std::round(at.y() * ratio) / ratio), m_picture);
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
