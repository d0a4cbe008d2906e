#include "Shell/Teams/Lines/LineSprites.h"

#include "Shell/Teams/Lines/CurvedLines.h"
#include "Shell/Teams/Lines/DashedLines.h"
#include "Shell/Teams/Lines/LineArrow.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSemaphore>
#include <QSet>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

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

// Threads of Qt's global pool a paint draws its pictures on at once.
constexpr int spritePoolThreads = 4;
// Device rows of a picture of lines stroked where they show below which one thread strokes it whole.
constexpr int spriteBandRows = 64;

std::function<QPointF(const CanvasPoint &)> zoomMap(double zoom)
{
    return [zoom](const CanvasPoint &p) { return QPointF(p.x * zoom, p.y * zoom); };
}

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
    settle();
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
    settle();
    for (Kept &kept : m_kept) {
        kept.picture = QImage();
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

bool LineSprites::stroke(Kept &kept, double zoom, qreal ratio, const QRectF &window, double &room)
{
    ++m_strokes;
    ++kept.strokes;
    kept.zoom = zoom;
    kept.bucket = bucket(zoom);
    kept.ratio = ratio;
    QRectF area = CurvedLines::path(kept.line.route, zoomMap(zoom))
                      .boundingRect()
                      .adjusted(-spriteEndsReach, -spriteEndsReach, spriteEndsReach, spriteEndsReach);
    kept.cut = !window.isEmpty() && !window.contains(area);
    if (kept.cut)
        area &= window;
    // Whole device pixels, so a picture shown at its own zoom is copied pixel for pixel.
    const QRect device = QRectF(area.topLeft() * ratio, area.size() * ratio).toAlignedRect();
    room += double(kept.picture.width()) * double(kept.picture.height());
    kept.picture = QImage();
    const double pixels = double(device.width()) * double(device.height());
    kept.direct = device.isEmpty() || pixels > largestPicture || pixels > room;
    if (kept.direct) {
        kept.cut = false;
        return false;
    }
    room -= pixels;
    kept.at = QPointF(device.topLeft()) / ratio;
    kept.picture = QImage(device.size(), QImage::Format_ARGB32_Premultiplied);
    kept.picture.setDevicePixelRatio(ratio);
    return true;
}

void LineSprites::drawPicture(Kept &kept)
{
    kept.picture.fill(Qt::transparent);
    QPainter on(&kept.picture);
    on.translate(-kept.at);
    const QRectF held(kept.at, kept.picture.deviceIndependentSize());
    strokeLine(on, kept.line, zoomMap(kept.zoom),
        held.adjusted(-spriteEndsReach, -spriteEndsReach, spriteEndsReach, spriteEndsReach));
}

// The lines stroked where they show go into pictures of the part of the area they reach.
// Those of one look are stroked together, into one picture shown where the first of them is:
// they overlap alike in any order (pictures of a few groups, drawn side by side, cost more to
// show than they save). A faded line is a group of its own, so its parts overlap without
// darkening.
struct LineSprites::Frame
{
    struct Group
    {
        QList<const Line *> lines;
        QRect shown;
        QImage picture;
    };

    Shown shown;
    std::vector<Group> groups;
    // What the paint draws, in drawing order: a kept picture (no group) or a group's.
    QList<std::pair<qsizetype, std::optional<std::size_t>>> drawn;
    // The drawing the paint waits for.
    std::shared_ptr<Batch> batch;
    // The pictures that show scaled or are missing, nearest the middle of the view first.
    QList<qsizetype> waiting;
};

class LineSprites::Batch : public std::enable_shared_from_this<LineSprites::Batch>
{
public:
    explicit Batch(QList<std::function<void()>> jobs)
        : m_jobs(std::move(jobs))
    {
    }

    // Runs jobs until none is left, from as many threads as like.
    void work()
    {
        for (qsizetype n = m_next++; n < m_jobs.size(); n = m_next++)
            m_jobs.at(n)();
    }

    void start(QThreadPool &pool, int threads)
    {
        m_threads = threads;
        for (int t = 0; t < threads; ++t) {
            pool.reserveThread();
            // The batch stays alive until its last thread lets go of it.
            pool.startOnReservedThread([self = shared_from_this()] {
                self->work();
                self->m_done.release();
            });
        }
    }

    void wait()
    {
        if (m_threads > 0)
            m_done.acquire(std::exchange(m_threads, 0));
    }

private:
    QList<std::function<void()>> m_jobs;
    std::atomic<qsizetype> m_next { 0 };
    QSemaphore m_done;
    int m_threads = 0;
};

LineSprites::LineSprites() = default;

LineSprites::~LineSprites()
{
    settle();
}

void LineSprites::settle()
{
    if (m_ready)
        m_ready->batch->wait();
    m_ready.reset();
}

void LineSprites::prepare(const CanvasView &live, double sharp, const QRectF &area, qreal ratio)
{
    if (m_ready)
        return;
    m_ready = plan({ live, sharp, area, ratio });
}

void LineSprites::paint(QPainter &painter, const CanvasView &live, double sharp, const QRectF &area, qreal ratio)
{
    const Shown shown { live, sharp, area, ratio };
    if (m_ready && !(m_ready->shown == shown))
        settle();
    const std::unique_ptr<Frame> frame = m_ready ? std::move(m_ready) : plan(shown);
    frame->batch->wait();
    draw(painter, *frame);
    m_painted = shown;
    m_waiting = std::move(frame->waiting);
}

std::unique_ptr<LineSprites::Frame> LineSprites::plan(const Shown &shown)
{
    auto frame = std::make_unique<Frame>();
    frame->shown = shown;
    const CanvasView &live = shown.live;
    const double sharp = shown.sharp;
    const QRectF &area = shown.area;
    const qreal ratio = shown.ratio;
    // With how far each waiting picture is from the middle of the view.
    QList<std::pair<double, qsizetype>> waiting;
    const QPointF centre = area.center();
    const int sharpBucket = bucket(sharp);
    double room = mostPictured - picturedPixels();
    int strokes = strokesPerPaint;
    const QRectF sharpWindow = window(live, sharp, area);
    std::vector<Frame::Group> &groups = frame->groups;
    std::optional<std::size_t> together;
    QList<std::function<void()>> jobs;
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
            if (stroke(kept, sharp, ratio, sharpWindow, room))
                jobs.append([&kept] { drawPicture(kept); });
        } else if (stale || later) {
            const QPointF d = reached.center() - centre;
            waiting.append({ d.x() * d.x() + d.y() * d.y(), n });
        }
        if (!kept.direct && !later) {
            frame->drawn.append({ n, std::nullopt });
            continue;
        }
        if (kept.line.faded || !together) {
            groups.push_back({});
            if (!kept.line.faded)
                together = groups.size() - 1;
        }
        const std::size_t into = kept.line.faded ? groups.size() - 1 : *together;
        groups[into].lines.append(&kept.line);
        groups[into].shown |= (reached & area).toAlignedRect();
        frame->drawn.append({ n, into });
    }
    const auto map = [live](const CanvasPoint &p) {
        return QPointF(live.offset.x + p.x * live.zoom, live.offset.y + p.y * live.zoom);
    };
    for (Frame::Group &group : groups) {
        if (group.shown.isEmpty())
            continue;
        group.picture = QImage(group.shown.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        group.picture.setDevicePixelRatio(ratio);
        // A tall picture (lines across the view) is stroked a band of rows on each thread, each
        // band stroking only the pieces of the lines that reach it.
        const int height = group.picture.height();
        const int bands = height >= spriteBandRows * spritePoolThreads ? spritePoolThreads : 1;
        uchar *const bits = group.picture.bits();
        for (int band = 0; band < bands; ++band) {
            const int first = height * band / bands;
            const Rows rows { bits + qsizetype(first) * group.picture.bytesPerLine(), group.picture.width(),
                first, height * (band + 1) / bands - first, group.picture.bytesPerLine() };
            jobs.append([&group, map, ratio, rows] { strokeTogether(rows, group.lines, map, group.shown, ratio); });
        }
    }
    frame->batch = onPoolThreads(std::move(jobs));
    // The middle of the view first: that is where the person looks.
    std::stable_sort(waiting.begin(), waiting.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    frame->waiting.reserve(waiting.size());
    for (const auto &[distance, n] : std::as_const(waiting))
        frame->waiting.append(n);
    return frame;
}

void LineSprites::draw(QPainter &painter, Frame &frame)
{
    const CanvasView &live = frame.shown.live;
    const int liveBucket = bucket(live.zoom);
    QSet<std::size_t> shownGroups;
    painter.save();
    // Only pictures of another zoom are scaled, and then without smoothing: they are stroked
    // sharp again a few turns later.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QTransform shifted = QTransform::fromTranslate(live.offset.x, live.offset.y);
    for (const auto &[n, into] : std::as_const(frame.drawn)) {
        const Kept &kept = m_kept.at(n);
        painter.setOpacity(kept.line.faded ? LineStrokes::endedOpacity : 1.0);
        if (into) {
            const Frame::Group &group = frame.groups[*into];
            if (!shownGroups.contains(*into) && !group.picture.isNull()) {
                painter.setTransform(QTransform());
                painter.drawImage(group.shown.topLeft(), group.picture);
            }
            shownGroups.insert(*into);
            continue;
        }
        if (kept.bucket == liveBucket) {
            painter.setTransform(shifted);
        } else {
            const double scale = live.zoom / kept.zoom;
            painter.setTransform(QTransform(scale, 0, 0, scale, live.offset.x, live.offset.y));
            ++m_scaledDraws;
        }
        painter.drawImage(kept.at, kept.picture);
    }
    painter.restore();
}

void LineSprites::strokeTogether(const Rows &rows, const QList<const Line *> &lines,
    const std::function<QPointF(const CanvasPoint &)> &map, const QRect &shown, qreal ratio)
{
    QImage band(rows.bits, rows.width, rows.count, rows.bytesPerLine, QImage::Format_ARGB32_Premultiplied);
    band.setDevicePixelRatio(ratio);
    band.fill(Qt::transparent);
    QPainter on(&band);
    const QPointF at(shown.x(), shown.y() + rows.first / ratio);
    on.translate(-at);
    const QRectF within = QRectF(at, QSizeF(shown.width(), rows.count / ratio))
                              .adjusted(-spriteEndsReach, -spriteEndsReach, spriteEndsReach, spriteEndsReach);
    for (const Line *line : lines)
        strokeLine(on, *line, map, within);
}

std::shared_ptr<LineSprites::Batch> LineSprites::onPoolThreads(QList<std::function<void()>> jobs)
{
    const qsizetype count = jobs.size();
    auto batch = std::make_shared<Batch>(std::move(jobs));
    if (count == 0)
        return batch;
    // Qt's raster engine, painting on a thread outside its global pool, hands the blending of a
    // fill of many spans to that pool's threads piece by piece, and for a thin translucent line
    // the handing over costs several times the blending (a line across a view of 1,200 points:
    // eight times). On one of the pool's own threads it blends where it is; and the pictures,
    // each its own, are drawn side by side. The threads are reserved, so a pool busy routing
    // lines does not hold the paint up.
    QThreadPool *pool = QThreadPool::globalInstance();
    if (pool->contains(QThread::currentThread())) {
        batch->work();
        return batch;
    }
    batch->start(*pool, int(std::min<qsizetype>(count, spritePoolThreads)));
    return batch;
}

QRectF LineSprites::sharpen(int count)
{
    QRectF done;
    if (m_ready) {
        // The view moved since the last paint, and the next one's pictures are being made:
        // pictures for the zoom the last paint showed would show scaled at the next, which
        // lists what it waits for afresh.
        m_waiting.clear();
        return done;
    }
    const qsizetype taken = std::min<qsizetype>(count, m_waiting.size());
    double room = mostPictured - picturedPixels();
    const QRectF sharpWindow = window(m_painted.live, m_painted.sharp, m_painted.area);
    QList<std::function<void()>> jobs;
    for (qsizetype n = 0; n < taken; ++n) {
        Kept &kept = m_kept[m_waiting.at(n)];
        if (stroke(kept, m_painted.sharp, m_painted.ratio, sharpWindow, room))
            jobs.append([&kept] { drawPicture(kept); });
        done |= reach(kept, m_painted.live);
    }
    onPoolThreads(std::move(jobs))->wait();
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
