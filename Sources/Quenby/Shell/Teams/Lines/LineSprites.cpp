#include "Shell/Teams/Lines/LineSprites.h"

#include "Shell/Teams/Lines/CurvedLines.h"
#include "Shell/Teams/Lines/DashedLines.h"
#include "Shell/Teams/Lines/LineArrow.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <climits>
#include <cmath>

namespace quenby {

namespace {

// Halo, arrowheads and dots stay within this many points of the path.
constexpr double spriteEndsReach = 8;
// Board units within which two routes' points count as moved alike.
constexpr double spriteMoveTolerance = 1e-4;
// Of the view's width and height, the margin a picture of a line reaching past the view holds
// on each side.
constexpr double spriteWindowMargin = 0.25;
// Points a cut picture may fall short of the part shown by rounding alone.
constexpr double spriteCoverSlack = 1e-6;

bool spriteMovedBy(const CanvasPoint &was, const CanvasPoint &now, const CanvasPoint &by)
{
    return std::abs(now.x - was.x - by.x) <= spriteMoveTolerance && std::abs(now.y - was.y - by.y) <= spriteMoveTolerance;
}

} // namespace

int LineSprites::bucket(double zoom)
{
    if (!(zoom > 0) || !std::isfinite(zoom))
        return INT_MIN;
    return int(std::lround(std::log2(zoom) * bucketsPerOctave));
}

void LineSprites::strokeLine(
    QPainter &painter, const Line &line, const std::function<QPointF(const CanvasPoint &)> &map, const QRectF &within)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    const QPainterPath shown = CurvedLines::path(line.route, map, within);
    if (line.look.halo) {
        QPen halo = LineStrokes::halo();
        halo.setColor(QColor::fromRgba(line.halo));
        painter.setPen(halo);
        painter.drawPath(shown);
    }
    // Dashes run on from the line's start: a dashed line is walked whole, and only the dashes
    // that reach `within` are drawn.
    if (line.look.dashed)
        DashedLines::stroke(painter, CurvedLines::path(line.route, map), LineStrokes::ordinary(line.look), within);
    else
        DashedLines::stroke(painter, shown, LineStrokes::ordinary(line.look));
    painter.setPen(Qt::NoPen);
    painter.setBrush(line.look.colour);
    painter.drawPath(LineArrow { map(line.route.end()), map(line.route.beforeEnd()), LineStrokes::arrowLength }.path());
    if (line.twoWay) {
        painter.drawPath(
            LineArrow { map(line.route.start), map(line.route.afterStart()), LineStrokes::arrowLength }.path());
    } else {
        const double r = LineStrokes::dotSize / 2;
        painter.drawEllipse(map(line.route.start), r, r);
    }
}

void LineSprites::setLines(const QList<Line> &lines)
{
    if (sameKeys(lines)) {
        // The same lines in the same order (a card moved, a line selected): only the lines
        // that changed lose their pictures.
        for (qsizetype n = 0; n < lines.size(); ++n) {
            Kept &kept = m_kept[n];
            if (kept.line == lines.at(n) || moved(kept, lines.at(n)))
                continue;
            kept = fresh(lines.at(n), kept.strokes);
            m_waiting.removeAll(n);
        }
        return;
    }
    QList<LineKey> waited;
    waited.reserve(m_waiting.size());
    for (const qsizetype n : std::as_const(m_waiting))
        waited.append(m_kept.at(n).line.key);
    QList<Kept> kept;
    kept.reserve(lines.size());
    QHash<LineKey, qsizetype> index;
    index.reserve(lines.size());
    for (const Line &line : lines) {
        const auto found = m_index.constFind(line.key);
        Kept *before = found != m_index.cend() ? &m_kept[*found] : nullptr;
        if (index.contains(line.key))
            continue;
        index.insert(line.key, kept.size());
        if (before && (before->line == line || moved(*before, line))) {
            kept.append(std::move(*before));
            continue;
        }
        kept.append(fresh(line, before ? before->strokes : 0));
    }
    QList<qsizetype> waiting;
    waiting.reserve(m_waiting.size());
    for (const LineKey &key : std::as_const(waited)) {
        const auto now = index.constFind(key);
        if (now != index.cend() && !kept.at(*now).picture.isNull())
            waiting.append(*now);
    }
    m_kept = std::move(kept);
    m_index = std::move(index);
    m_waiting = std::move(waiting);
}

bool LineSprites::sameKeys(const QList<Line> &lines) const
{
    if (lines.size() != m_kept.size())
        return false;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        if (!(lines.at(n).key == m_kept.at(n).line.key))
            return false;
    }
    return true;
}

bool LineSprites::moved(Kept &kept, const Line &now)
{
    const Line &was = kept.line;
    if (!(was.key == now.key) || !(was.look == now.look) || was.twoWay != now.twoWay || was.faded != now.faded
        || was.halo != now.halo || was.route.pieces.size() != now.route.pieces.size()
        || was.route.startSide != now.route.startSide || was.route.endSide != now.route.endSide
        || was.route.detoured != now.route.detoured)
        return false;
    const CanvasPoint by { now.route.start.x - was.route.start.x, now.route.start.y - was.route.start.y };
    if (!std::isfinite(by.x) || !std::isfinite(by.y))
        return false;
    for (qsizetype n = 0; n < now.route.pieces.size(); ++n) {
        const LineRoute::Piece &a = was.route.pieces.at(n);
        const LineRoute::Piece &b = now.route.pieces.at(n);
        if (a.kind != b.kind || !spriteMovedBy(a.to, b.to, by))
            return false;
        if (a.kind == LineRoute::Piece::Kind::cubic && (!spriteMovedBy(a.c1, b.c1, by) || !spriteMovedBy(a.c2, b.c2, by)))
            return false;
    }
    // Drawn where the move puts it, as a pan draws it: the picture is the same one.
    kept.line = now;
    kept.bounds.translate(by.x, by.y);
    kept.at += QPointF(by.x, by.y) * kept.zoom;
    return true;
}

LineSprites::Kept LineSprites::fresh(const Line &line, int strokes)
{
    Kept made;
    made.line = line;
    made.bounds = CurvedLines::path(line.route, [](const CanvasPoint &p) { return QPointF(p.x, p.y); }).boundingRect();
    // Counted across pictures of the same line, so a test can tell which were stroked.
    made.strokes = strokes;
    return made;
}

void LineSprites::clear()
{
    for (Kept &kept : m_kept) {
        kept.picture = QPixmap();
        kept.direct = false;
        kept.cut = false;
        kept.ratio = 0;
    }
    m_waiting.clear();
}

QRectF LineSprites::reach(const Kept &kept, const CanvasView &view)
{
    const QRectF &b = kept.bounds;
    return QRectF(view.offset.x + b.x() * view.zoom, view.offset.y + b.y() * view.zoom, b.width() * view.zoom,
        b.height() * view.zoom)
        .adjusted(-spriteEndsReach, -spriteEndsReach, spriteEndsReach, spriteEndsReach);
}

double LineSprites::picturedPixels() const
{
    double pixels = 0;
    for (const Kept &kept : m_kept)
        pixels += double(kept.picture.width()) * double(kept.picture.height());
    return pixels;
}

QRectF LineSprites::window(const CanvasView &view, double zoom, const QRectF &area)
{
    if (!(view.zoom > 0))
        return {};
    const double scale = zoom / view.zoom;
    const QRectF shown((area.x() - view.offset.x) * scale, (area.y() - view.offset.y) * scale, area.width() * scale,
        area.height() * scale);
    // A pan of a quarter of the view either way before such a picture is stroked again.
    return shown.adjusted(-shown.width() * spriteWindowMargin, -shown.height() * spriteWindowMargin,
        shown.width() * spriteWindowMargin, shown.height() * spriteWindowMargin);
}

bool LineSprites::covers(const Kept &kept, const CanvasView &view, const QRectF &area)
{
    const QRectF shown = reach(kept, view) & area;
    if (shown.isEmpty() || !(view.zoom > 0))
        return true;
    const double scale = kept.zoom / view.zoom;
    const QRectF wanted((shown.x() - view.offset.x) * scale, (shown.y() - view.offset.y) * scale,
        shown.width() * scale, shown.height() * scale);
    const QRectF held(kept.at, kept.picture.deviceIndependentSize());
    return held.adjusted(-spriteCoverSlack, -spriteCoverSlack, spriteCoverSlack, spriteCoverSlack).contains(wanted);
}

void LineSprites::stroke(Kept &kept, double zoom, qreal ratio, const QRectF &window, double &room)
{
    ++m_strokes;
    ++kept.strokes;
    kept.zoom = zoom;
    kept.bucket = bucket(zoom);
    kept.ratio = ratio;
    const auto map = [zoom](const CanvasPoint &p) { return QPointF(p.x * zoom, p.y * zoom); };
    QRectF area = CurvedLines::path(kept.line.route, map)
                      .boundingRect()
                      .adjusted(-spriteEndsReach, -spriteEndsReach, spriteEndsReach, spriteEndsReach);
    kept.cut = !window.isEmpty() && !window.contains(area);
    if (kept.cut)
        area &= window;
    // Whole device pixels, so a picture shown at its own zoom is copied pixel for pixel.
    const QRect device = QRectF(area.topLeft() * ratio, area.size() * ratio).toAlignedRect();
    room += double(kept.picture.width()) * double(kept.picture.height());
    kept.picture = QPixmap();
    const double pixels = double(device.width()) * double(device.height());
    kept.direct = device.isEmpty() || pixels > largestPicture || pixels > room;
    if (kept.direct) {
        kept.cut = false;
        return;
    }
    room -= pixels;
    kept.at = QPointF(device.topLeft()) / ratio;
    QPixmap picture(device.size());
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    {
        QPainter on(&picture);
        on.translate(-kept.at);
        const QRectF held(kept.at, QSizeF(device.size()) / ratio);
        strokeLine(on, kept.line, map,
            held.adjusted(-spriteEndsReach, -spriteEndsReach, spriteEndsReach, spriteEndsReach));
    }
    kept.picture = std::move(picture);
}

void LineSprites::paint(QPainter &painter, const CanvasView &live, double sharp, const QRectF &area, qreal ratio)
{
    m_paintedView = live;
    m_paintedArea = area;
    m_paintedSharp = sharp;
    m_paintedRatio = ratio;
    m_waiting.clear();
    // With how far each waiting picture is from the middle of the view.
    QList<std::pair<double, qsizetype>> waiting;
    const QPointF centre = area.center();
    const int sharpBucket = bucket(sharp);
    const int liveBucket = bucket(live.zoom);
    const QTransform shifted = QTransform::fromTranslate(live.offset.x, live.offset.y);
    double room = mostPictured - picturedPixels();
    int strokes = strokesPerPaint;
    const QRectF sharpWindow = window(live, sharp, area);
    // Ink from a line's part off the area reaches this far into it.
    const QRectF within = area.adjusted(-spriteEndsReach, -spriteEndsReach, spriteEndsReach, spriteEndsReach);
    painter.save();
    // Only pictures of another zoom are scaled, and then without smoothing: they are stroked
    // sharp again a few turns later.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (qsizetype n = 0; n < m_kept.size(); ++n) {
        Kept &kept = m_kept[n];
        const QRectF reached = reach(kept, live);
        if (!reached.intersects(area))
            continue;
        const bool stale = kept.bucket != sharpBucket;
        // A picture cut to part of its line whose shown part left it (a pan) is made again.
        const bool uncovered = kept.cut && !kept.picture.isNull() && !covers(kept, live, area);
        const bool missing
            = (kept.picture.isNull() && !kept.direct) || kept.ratio != ratio || (kept.direct && stale) || uncovered;
        // Past this paint's strokes a line is stroked where it shows, and waits for its picture.
        const bool later = missing && strokes == 0;
        if (missing && !later) {
            --strokes;
            stroke(kept, sharp, ratio, sharpWindow, room);
        } else if (stale || later) {
            const QPointF d = reached.center() - centre;
            waiting.append({ d.x() * d.x() + d.y() * d.y(), n });
        }
        painter.setOpacity(kept.line.faded ? LineStrokes::endedOpacity : 1.0);
        if (kept.direct || later) {
            // Stroked where it shows; a faded one as one group, so its parts overlap without
            // darkening.
            painter.setTransform(QTransform());
            const auto map = [&live](const CanvasPoint &p) {
                return QPointF(live.offset.x + p.x * live.zoom, live.offset.y + p.y * live.zoom);
            };
            if (!kept.line.faded) {
                strokeLine(painter, kept.line, map, within);
                continue;
            }
            const QRect shown = (reached & area).toAlignedRect();
            if (shown.isEmpty())
                continue;
            QPixmap group(shown.size() * ratio);
            group.setDevicePixelRatio(ratio);
            group.fill(Qt::transparent);
            {
                QPainter on(&group);
                on.translate(-shown.topLeft());
                strokeLine(on, kept.line, map,
                    QRectF(shown).adjusted(-spriteEndsReach, -spriteEndsReach, spriteEndsReach, spriteEndsReach));
            }
            painter.drawPixmap(shown.topLeft(), group);
            continue;
        }
        if (kept.bucket == liveBucket) {
            painter.setTransform(shifted);
        } else {
            const double scale = live.zoom / kept.zoom;
            painter.setTransform(QTransform(scale, 0, 0, scale, live.offset.x, live.offset.y));
            ++m_scaledDraws;
        }
        painter.drawPixmap(kept.at, kept.picture);
    }
    painter.restore();
    // The middle of the view first: that is where the person looks.
    std::stable_sort(waiting.begin(), waiting.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    m_waiting.reserve(waiting.size());
    for (const auto &[distance, n] : std::as_const(waiting))
        m_waiting.append(n);
}

QRectF LineSprites::sharpen(int count)
{
    QRectF done;
    const qsizetype taken = std::min<qsizetype>(count, m_waiting.size());
    double room = mostPictured - picturedPixels();
    const QRectF sharpWindow = window(m_paintedView, m_paintedSharp, m_paintedArea);
    for (qsizetype n = 0; n < taken; ++n) {
        Kept &kept = m_kept[m_waiting.at(n)];
        stroke(kept, m_paintedSharp, m_paintedRatio, sharpWindow, room);
        done |= reach(kept, m_paintedView);
    }
    m_waiting.remove(0, taken);
    return done;
}

const LineSprites::Kept *LineSprites::find(const LineKey &key) const
{
    const auto found = m_index.constFind(key);
    return found != m_index.cend() ? &m_kept.at(*found) : nullptr;
}

bool LineSprites::pictured(const LineKey &key) const
{
    const Kept *kept = find(key);
    return kept && (!kept->picture.isNull() || kept->direct);
}

int LineSprites::bucketOf(const LineKey &key) const
{
    const Kept *kept = find(key);
    return kept && pictured(key) ? kept->bucket : INT_MIN;
}

bool LineSprites::cut(const LineKey &key) const
{
    const Kept *kept = find(key);
    return kept && !kept->picture.isNull() && kept->cut;
}

QRectF LineSprites::picturedArea(const LineKey &key) const
{
    const Kept *kept = find(key);
    return kept && !kept->picture.isNull() ? QRectF(kept->at, kept->picture.deviceIndependentSize()) : QRectF();
}

int LineSprites::strokesOf(const LineKey &key) const
{
    const Kept *kept = find(key);
    return kept ? kept->strokes : 0;
}

} // namespace quenby
