#include "Shell/Teams/Lines/LineSprites.h"

#include "Shell/Teams/Lines/CurvedLines.h"
#include "Shell/Teams/Lines/DashedLines.h"
#include "Shell/Teams/Lines/LineArrow.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRegion>
#include <QSemaphore>
#include <QSet>
#include <QThread>
#include <QThreadPool>
#include <QTransform>

#include <algorithm>
#include <atomic>
#include <climits>
#include <limits>
#include <cmath>
#include <cstring>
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
// Device pixels of a side of the tiles of the long lines' shared picture that a paint draws
// only where they hold ink. Drawn scaled (a zoom step), such a picture costs by the pixel, and
// a thin line inks a few of a tile's: tiles of 64 had a paint scale nearly the whole view for
// the lines across it, while tiles much smaller cost more in drawings than they save.
constexpr int spriteTile = 16;
// Plans a long line stays apart from the shared picture after it changed: a line whose card is
// dragged changes at each frame, and a frame may plan twice (made ready, then painted) or be
// missed, while a line that joins the shared picture too early has it stroked again at once.
constexpr int spriteRestPlans = 6;
// What a paint draws at the place of the first long line: the shared picture, not a group's.
constexpr std::size_t spriteSharedGroup = std::numeric_limits<std::size_t>::max();
// What a paint strokes where it draws it.
constexpr std::size_t spriteStrokedHere = spriteSharedGroup - 1;
// Pixels of pictures of lines stroked where they show kept from one paint for the next.
constexpr qsizetype spriteGroupSpares = 4;

std::function<QPointF(const CanvasPoint &)> zoomMap(double zoom)
{
    return [zoom](const CanvasPoint &p) { return QPointF(p.x * zoom, p.y * zoom); };
}

// Clears the parts of a picture's pixels its lines may reach, before they are stroked there.
void clearSpriteParts(QImage &image, const QList<QRect> &parts)
{
    const qsizetype line = image.bytesPerLine();
    uchar *const bits = image.bits();
    for (const QRect &inked : parts) {
        const QRect part = inked & image.rect();
        for (int y = part.top(); y <= part.bottom(); ++y)
            std::memset(bits + qsizetype(y) * line + qsizetype(part.left()) * 4, 0, qsizetype(part.width()) * 4);
    }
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
            if (kept.line == lines.at(n))
                continue;
            if (!moved(kept, lines.at(n))) {
                kept = fresh(lines.at(n), kept.strokes);
                m_waiting.removeAll(n);
            }
            kept.changed = m_plans;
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
        if (before && before->line == line) {
            kept.append(std::move(*before));
            continue;
        }
        if (before && moved(*before, line)) {
            before->changed = m_plans;
            kept.append(std::move(*before));
            continue;
        }
        kept.append(fresh(line, before ? before->strokes : 0));
        if (before)
            kept.last().changed = m_plans;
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

QRectF LineSprites::reach(const Kept &kept, const CanvasView &view)
{
    return reach(kept.bounds, view);
}

QRectF LineSprites::reach(const QRectF &b, const CanvasView &view)
{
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
    kept.wide = !device.isEmpty() && pixels > sharedFrom;
    kept.direct = device.isEmpty() || kept.wide || pixels > room;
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
        // The pixels `picture` is drawn on (maybe larger, an earlier paint's), and the picture.
        QImage pixels;
        QImage picture;
        // Its parts the lines may reach, in its pixels, each band's apart: only they are
        // cleared, stroked and shown.
        std::vector<QList<QRect>> inked;
    };

    Shown shown;
    std::vector<Group> groups;
    // What the paint draws, in drawing order: a kept picture (no group) or a group's.
    QList<std::pair<qsizetype, std::optional<std::size_t>>> drawn;
    // The parts of the view (viewport points) past the shared picture drawn scaled, where its
    // lines (indexes into m_kept) are stroked at the paint until its fresh picture is ready.
    QList<QRect> past;
    QList<qsizetype> pastLines;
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

    // `done` is called on the thread that finishes the last job, before wait() lets its caller
    // go: what it reaches (the owner it tells) is still there.
    void start(QThreadPool &pool, int threads, std::function<void()> done = {})
    {
        m_threads = threads;
        m_left = threads;
        m_after = std::move(done);
        for (int t = 0; t < threads; ++t) {
            pool.reserveThread();
            // The batch stays alive until its last thread lets go of it.
            pool.startOnReservedThread([self = shared_from_this()] {
                self->work();
                if (--self->m_left == 0 && self->m_after)
                    self->m_after();
                self->m_done.release();
            });
        }
    }

    void wait()
    {
        if (m_threads > 0)
            m_done.acquire(std::exchange(m_threads, 0));
    }

    // Whether every job is done, waiting only for the threads that did them to let go (and the
    // last to have told `done`, which may be what asks).
    [[nodiscard]] bool finished()
    {
        if (m_threads > 0 && m_left == 0)
            wait();
        return m_threads == 0;
    }

private:
    QList<std::function<void()>> m_jobs;
    std::atomic<qsizetype> m_next { 0 };
    std::atomic<int> m_left { 0 };
    std::function<void()> m_after;
    QSemaphore m_done;
    int m_threads = 0;
};

LineSprites::LineSprites() = default;

LineSprites::~LineSprites()
{
    settle();
    if (m_sharedBatch)
        m_sharedBatch->wait();
}

void LineSprites::clear()
{
    settle();
    if (m_sharedBatch)
        m_sharedBatch->wait();
    m_sharedBatch.reset();
    m_sharedNext.reset();
    m_shared = {};
    m_spare = QImage();
    m_groupSpares.clear();
    for (Kept &kept : m_kept) {
        kept.picture = QImage();
        kept.direct = false;
        kept.wide = false;
        kept.cut = false;
        kept.ratio = 0;
    }
    m_waiting.clear();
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
    if (frame->groups.empty())
        m_groupSpares.clear();
    for (Frame::Group &group : frame->groups) {
        if (!group.pixels.isNull())
            m_groupSpares.append(std::move(group.pixels));
    }
    while (m_groupSpares.size() > spriteGroupSpares)
        m_groupSpares.removeFirst();
}

std::unique_ptr<LineSprites::Frame> LineSprites::plan(const Shown &shown)
{
    auto frame = std::make_unique<Frame>();
    frame->shown = shown;
    ++m_plans;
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
    // The long lines in view, for the shared picture, shown where the first of them is.
    QList<qsizetype> wide;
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
        if (kept.wide && !later) {
            if (wide.isEmpty())
                frame->drawn.append({ n, spriteSharedGroup });
            wide.append(n);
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
    // The long lines a paint strokes where they show: those the shared picture lacks, and those
    // that moved since the last paint (a card being dragged), which a fresh shared picture
    // leaves out until they rest.
    QList<qsizetype> apart;
    if (!wide.isEmpty()) {
        const bool keep = shows(m_shared, wide, live, area, ratio, true);
        // A zoom out or a pan that outran the picture's margin: the picture still shows where
        // it reaches, its lines are stroked only past it, and the fresh one is stroked elsewhere,
        // so the paint never waits for a whole stroking. A paint asked to show every line
        // sharp strokes it afresh instead.
        const bool partly = !keep && !m_exact && shows(m_shared, wide, live, area, ratio, false);
        QList<qsizetype> still;
        for (const qsizetype n : std::as_const(wide)) {
            const bool restless = m_kept.at(n).changed >= m_plans - spriteRestPlans;
            if (!restless)
                still.append(n);
            if (restless || ((keep || partly) && !m_shared.index.contains(m_kept.at(n).line.key)))
                apart.append(n);
            else if (partly)
                frame->pastLines.append(n);
        }
        if (partly) {
            frame->past = pastShared(live, area);
            startShared(still, live, sharp, area, ratio);
        } else if (!keep) {
            // Stroked now, with the rest of this paint; a picture being stroked elsewhere is older.
            ++m_sharedGeneration;
            retire(m_shared);
            if (!still.isEmpty()
                && layShared(m_shared, still, sharp, ratio, sharedWindow(live, sharp, area, ratio), live.offset)) {
                ++m_sharedStrokes;
                jobs.append([shared = &m_shared] { strokeShared(*shared); });
            } else {
                // Too large even for the shared picture.
                m_shared = {};
                apart = wide;
            }
        } else {
            startShared(still, live, sharp, area, ratio);
        }
    }
    for (const qsizetype n : std::as_const(apart)) {
        const Kept &kept = m_kept.at(n);
        // Stroked onto the paint itself: a picture the size of the view for one or two lines
        // costs more to fill and lay on than the strokes. A faded one needs its picture.
        if (!kept.line.faded) {
            frame->drawn.append({ n, spriteStrokedHere });
            continue;
        }
        if (kept.line.faded || !together) {
            groups.push_back({});
            if (!kept.line.faded)
                together = groups.size() - 1;
            frame->drawn.append({ n, groups.size() - 1 });
        }
        const std::size_t into = kept.line.faded ? groups.size() - 1 : *together;
        groups[into].lines.append(&kept.line);
        groups[into].shown |= (reach(kept, live) & area).toAlignedRect();
    }
    const auto map = [live](const CanvasPoint &p) {
        return QPointF(live.offset.x + p.x * live.zoom, live.offset.y + p.y * live.zoom);
    };
    for (Frame::Group &group : groups) {
        if (group.shown.isEmpty())
            continue;
        m_directStrokes += int(group.lines.size());
        const QSize size = group.shown.size() * ratio;
        const auto spare = std::find_if(m_groupSpares.begin(), m_groupSpares.end(), [&size](const QImage &pixels) {
            return pixels.width() >= size.width() && pixels.height() >= size.height();
        });
        if (spare != m_groupSpares.end()) {
            group.pixels = std::move(*spare);
            m_groupSpares.erase(spare);
        } else {
            // Made the size of the view, so that it serves the next paints' pictures however
            // the lines move; only the pages the strokes reach are ever touched.
            group.pixels = QImage(size.expandedTo(area.toAlignedRect().size() * ratio), QImage::Format_ARGB32_Premultiplied);
        }
        group.picture = QImage(group.pixels.bits(), size.width(), size.height(), group.pixels.bytesPerLine(),
            QImage::Format_ARGB32_Premultiplied);
        group.picture.setDevicePixelRatio(ratio);
        // A tall picture (lines across the view) is stroked a band of rows on each thread, each
        // band stroking only the pieces of the lines that reach it.
        const int height = group.picture.height();
        const int bands = height >= spriteBandRows * spritePoolThreads ? spritePoolThreads : 1;
        uchar *const bits = group.picture.bits();
        group.inked.resize(std::size_t(bands));
        for (int band = 0; band < bands; ++band) {
            const int first = height * band / bands;
            const Rows rows { bits + qsizetype(first) * group.picture.bytesPerLine(), group.picture.width(),
                first, height * (band + 1) / bands - first, group.picture.bytesPerLine() };
            QList<QRect> *const inked = &group.inked[std::size_t(band)];
            jobs.append([&group, map, ratio, rows, inked] {
                strokeTogether(rows, group.lines, map, group.shown, ratio, *inked);
            });
        }
    }
    m_exact = false;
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
    // A paint draws dozens of small pictures: the painter's transform and opacity are set only
    // when they change, each setting costing more than drawing such a picture.
    const QTransform shifted = QTransform::fromTranslate(live.offset.x, live.offset.y);
    // The scale the transform was last set for; not a number once something else set it.
    constexpr double unplaced = std::numeric_limits<double>::quiet_NaN();
    double placed = unplaced;
    const auto place = [&](double zoom, int bucketOf) {
        const double scale = bucketOf == liveBucket ? 1.0 : live.zoom / zoom;
        if (placed == scale)
            return;
        placed = scale;
        painter.setTransform(scale == 1.0 ? shifted : QTransform(scale, 0, 0, scale, live.offset.x, live.offset.y));
    };
    const auto map = [live](const CanvasPoint &p) {
        return QPointF(live.offset.x + p.x * live.zoom, live.offset.y + p.y * live.zoom);
    };
    std::optional<double> opacity;
    const auto fade = [&](double to) {
        if (opacity != to)
            painter.setOpacity(to);
        opacity = to;
    };
    for (const auto &[n, into] : std::as_const(frame.drawn)) {
        const Kept &kept = m_kept.at(n);
        if (into && *into == spriteSharedGroup) {
            fade(1.0);
            place(m_shared.zoom, m_shared.bucket);
            if (m_shared.bucket != liveBucket)
                ++m_scaledDraws;
            // Only its parts with ink: most of a picture of lines across the view is clear.
            const qreal ratio = m_shared.picture.devicePixelRatio();
            // Past its edge, when it shows a view it was not stroked for, its lines are stroked
            // onto the paint: each clipped to its part, so that no pixel gets both.
            const auto clipped = [&](const QRect &to) {
                painter.save();
                placed = unplaced;
                painter.setTransform(QTransform());
                painter.setClipRect(to, Qt::IntersectClip);
            };
            const auto unclipped = [&] {
                painter.restore();
                placed = unplaced;
            };
            if (!frame.past.isEmpty()) {
                clipped(sharedInView(live));
                place(m_shared.zoom, m_shared.bucket);
            }
            // Of those, only the ones the area shows: the picture holds a margin round the view,
            // and a drawing clipped away whole still costs its call.
            const double scale = m_shared.bucket == liveBucket ? 1.0 : live.zoom / m_shared.zoom;
            for (const QRect &inked : std::as_const(m_shared.inked)) {
                const QRectF at(m_shared.at + QPointF(inked.topLeft()) / ratio, QSizeF(inked.size()) / ratio);
                const QRectF shown(
                    live.offset.x + at.x() * scale, live.offset.y + at.y() * scale, at.width() * scale, at.height() * scale);
                if (shown.intersects(frame.shown.area))
                    painter.drawImage(at, m_shared.picture, QRectF(inked));
            }
            if (frame.past.isEmpty())
                continue;
            unclipped();
            for (const QRect &past : std::as_const(frame.past)) {
                clipped(past);
                const QRectF within = QRectF(past).adjusted(-spriteEndsReach, -spriteEndsReach, spriteEndsReach, spriteEndsReach);
                for (const qsizetype held : std::as_const(frame.pastLines))
                    strokeLine(painter, m_kept.at(held).line, map, within);
                unclipped();
            }
            m_directStrokes += int(frame.pastLines.size());
            continue;
        }
        if (into && *into == spriteStrokedHere) {
            fade(1.0);
            placed = unplaced;
            painter.setTransform(QTransform());
            strokeLine(painter, kept.line, map,
                frame.shown.area.adjusted(-spriteEndsReach, -spriteEndsReach, spriteEndsReach, spriteEndsReach));
            ++m_directStrokes;
            continue;
        }
        fade(kept.line.faded ? LineStrokes::endedOpacity : 1.0);
        if (into) {
            const Frame::Group &group = frame.groups[*into];
            if (!shownGroups.contains(*into) && !group.picture.isNull()) {
                placed = unplaced;
                painter.setTransform(QTransform());
                // Only its parts the lines reach: the rest is not cleared, and a line across
                // the view inks a few of its pixels.
                const qreal ratio = group.picture.devicePixelRatio();
                const QPointF at(group.shown.topLeft());
                for (const QList<QRect> &band : group.inked) {
                    for (const QRect &part : band) {
                        painter.drawImage(QRectF(at + QPointF(part.topLeft()) / ratio, QSizeF(part.size()) / ratio),
                            group.picture, QRectF(part));
                    }
                }
            }
            shownGroups.insert(*into);
            continue;
        }
        place(kept.zoom, kept.bucket);
        if (kept.bucket != liveBucket)
            ++m_scaledDraws;
        painter.drawImage(kept.at, kept.picture);
    }
    painter.restore();
}

void LineSprites::strokeTogether(const Rows &rows, const QList<const Line *> &lines,
    const std::function<QPointF(const CanvasPoint &)> &map, const QRect &shown, qreal ratio, QList<QRect> &inked)
{
    QImage band(rows.bits, rows.width, rows.count, rows.bytesPerLine, QImage::Format_ARGB32_Premultiplied);
    band.setDevicePixelRatio(ratio);
    const QPointF at(shown.x(), shown.y() + rows.first / ratio);
    // A line across the view reaches a few of the band's tiles: clearing the whole band cost
    // more than the strokes.
    inked = inkedTiles(lines, map, at, band.size(), ratio);
    clearSpriteParts(band, inked);
    {
        QPainter on(&band);
        on.translate(-at);
        const QRectF within = QRectF(at, QSizeF(shown.width(), rows.count / ratio))
                                  .adjusted(-spriteEndsReach, -spriteEndsReach, spriteEndsReach, spriteEndsReach);
        for (const Line *line : lines)
            strokeLine(on, *line, map, within);
    }
    for (QRect &part : inked)
        part.translate(0, rows.first);
}

std::shared_ptr<LineSprites::Batch> LineSprites::onPoolThreads(QList<std::function<void()>> jobs, std::function<void()> done)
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
        if (done)
            done();
        return batch;
    }
    batch->start(*pool, int(std::min<qsizetype>(count, spritePoolThreads)), std::move(done));
    return batch;
}

// ---- The long lines' shared picture ------------------------------------------------------------

void LineSprites::setReady(std::function<void()> ready)
{
    m_sharedReady = std::move(ready);
}

std::pair<QRectF, QRectF> LineSprites::sharedWindow(const CanvasView &view, double zoom, const QRectF &area, qreal ratio)
{
    if (!(view.zoom > 0))
        return {};
    const double scale = zoom / view.zoom;
    const QRectF shown((area.x() - view.offset.x) * scale, (area.y() - view.offset.y) * scale, area.width() * scale,
        area.height() * scale);
    // The margin of the pictures cut to the view, less where the picture would pass its bound
    // (by a little more, for the rounding out to whole pixels).
    const double pixels = (shown.width() + 2) * (shown.height() + 2) * ratio * ratio;
    const double fits = pixels > 0 ? (std::sqrt(largestShared / pixels) - 1) / 2 : 0;
    const double margin = std::clamp(fits, 0.0, spriteWindowMargin);
    const auto widened = [&shown](double by) {
        return shown.adjusted(-shown.width() * by, -shown.height() * by, shown.width() * by, shown.height() * by);
    };
    // Half the margin either way before it is stroked afresh where the view went.
    return { widened(margin), widened(margin / 2) };
}

bool LineSprites::layShared(Shared &shared, const QList<qsizetype> &wide, double zoom, qreal ratio,
    const std::pair<QRectF, QRectF> &windows, const CanvasPoint &offset)
{
    const auto &[window, inner] = windows;
    QRectF area;
    QList<Shared::Held> held;
    held.reserve(wide.size());
    for (const qsizetype n : wide) {
        const Kept &kept = m_kept.at(n);
        const QRectF &b = kept.bounds;
        area |= QRectF(b.x() * zoom, b.y() * zoom, b.width() * zoom, b.height() * zoom)
                    .adjusted(-spriteEndsReach, -spriteEndsReach, spriteEndsReach, spriteEndsReach);
        held.append({ kept.line, kept.bounds });
    }
    area &= window;
    // Its pixels on the view's own (an offset of a fraction of a pixel, after a zoom at a
    // point), so shown at its zoom it is copied pixel for pixel, the lines where strokes at the
    // paint would put them, and stays so through pans of whole pixels.
    const QPointF phase(offset.x * ratio - std::floor(offset.x * ratio), offset.y * ratio - std::floor(offset.y * ratio));
    const QRect device = QRectF(area.topLeft() * ratio + phase, area.size() * ratio).toAlignedRect();
    shared = {};
    if (device.isEmpty() || double(device.width()) * double(device.height()) > largestShared)
        return false;
    shared.at = (QPointF(device.topLeft()) - phase) / ratio;
    shared.zoom = zoom;
    shared.bucket = bucket(zoom);
    shared.ratio = ratio;
    shared.held = std::move(held);
    for (qsizetype n = 0; n < shared.held.size(); ++n)
        shared.index.insert(shared.held.at(n).line.key, n);
    shared.inner = inner;
    // The lines' bounds change as a card moves: the pixels of an earlier picture serve any as
    // large or smaller.
    if (m_spare.width() >= device.width() && m_spare.height() >= device.height())
        shared.pixels = std::exchange(m_spare, QImage());
    else
        shared.pixels = QImage(device.size().expandedTo(m_spare.size()), QImage::Format_ARGB32_Premultiplied);
    m_spare = QImage();
    shared.picture = QImage(shared.pixels.bits(), device.width(), device.height(), shared.pixels.bytesPerLine(),
        QImage::Format_ARGB32_Premultiplied);
    shared.picture.setDevicePixelRatio(ratio);
    return true;
}

void LineSprites::retire(Shared &shared)
{
    if (!shared.pixels.isNull())
        m_spare = std::move(shared.pixels);
    shared = {};
}

void LineSprites::strokeShared(Shared &shared)
{
    QList<const Line *> lines;
    lines.reserve(shared.held.size());
    for (const Shared::Held &held : std::as_const(shared.held))
        lines.append(&held.line);
    // Only the parts its lines reach are shown, so only they are cleared: an earlier picture's
    // ink elsewhere on the same pixels never shows, and pixels fresh from the system are
    // touched only along the lines.
    shared.inked = inkedTiles(lines, zoomMap(shared.zoom), shared.at, shared.picture.size(), shared.ratio);
    clearSpriteParts(shared.picture, shared.inked);
    QPainter on(&shared.picture);
    on.translate(-shared.at);
    const QRectF within = QRectF(shared.at, shared.picture.deviceIndependentSize())
                              .adjusted(-spriteEndsReach, -spriteEndsReach, spriteEndsReach, spriteEndsReach);
    QImage faded;
    for (const Shared::Held &held : std::as_const(shared.held)) {
        if (!held.line.faded) {
            strokeLine(on, held.line, zoomMap(shared.zoom), within);
            continue;
        }
        // A faded line's parts overlap without darkening: stroked apart, then laid on faded.
        const QRectF &b = held.bounds;
        const QRectF reached = QRectF(b.x() * shared.zoom, b.y() * shared.zoom, b.width() * shared.zoom,
            b.height() * shared.zoom)
                                   .adjusted(-spriteEndsReach, -spriteEndsReach, spriteEndsReach, spriteEndsReach);
        const QRect device
            = QRectF((reached.topLeft() - shared.at) * shared.ratio, reached.size() * shared.ratio).toAlignedRect()
            & shared.picture.rect();
        if (device.isEmpty())
            continue;
        if (faded.width() < device.width() || faded.height() < device.height())
            faded = QImage(device.size().expandedTo(faded.size()), QImage::Format_ARGB32_Premultiplied);
        faded.setDevicePixelRatio(shared.ratio);
        // In points of its zoom, on the picture's own pixels.
        const QPointF from = shared.at + QPointF(device.topLeft()) / shared.ratio;
        // A line across the picture reaches a few of the tiles of its bounds: only they are
        // cleared and laid on.
        const QList<QRect> parts = inkedTiles({ &held.line }, zoomMap(shared.zoom), from, device.size(), shared.ratio);
        clearSpriteParts(faded, parts);
        {
            QPainter apart(&faded);
            apart.translate(-from);
            strokeLine(apart, held.line, zoomMap(shared.zoom), within);
        }
        on.setOpacity(LineStrokes::endedOpacity);
        for (const QRect &part : parts) {
            on.drawImage(QRectF(from + QPointF(part.topLeft()) / shared.ratio, QSizeF(part.size()) / shared.ratio),
                faded, QRectF(part));
        }
        on.setOpacity(1.0);
    }
    on.end();
}

QList<QRect> LineSprites::inkedTiles(const QList<const Line *> &lines,
    const std::function<QPointF(const CanvasPoint &)> &map, const QPointF &at, const QSize &pixels, qreal ratio)
{
    const QRect picture(QPoint(0, 0), pixels);
    const int columns = (picture.width() + spriteTile - 1) / spriteTile;
    const int rows = (picture.height() + spriteTile - 1) / spriteTile;
    std::vector<bool> marked(std::size_t(columns) * std::size_t(rows), false);
    const auto mark = [&](const QPointF &a, const QPointF &b, double reached) {
        const QRectF near = QRectF(a, b).normalized().adjusted(-reached, -reached, reached, reached);
        // Clamped before it is made whole: a line's end may lie far off the picture.
        const auto tile = [](double at, int count) {
            return int(std::clamp(std::floor(at / spriteTile), -1.0, double(count)));
        };
        const int left = std::max(0, tile(near.left(), columns));
        const int right = std::min(columns - 1, tile(near.right(), columns));
        const int top = std::max(0, tile(near.top(), rows));
        const int bottom = std::min(rows - 1, tile(near.bottom(), rows));
        for (int y = top; y <= bottom; ++y) {
            for (int x = left; x <= right; ++x)
                marked[std::size_t(y) * std::size_t(columns) + std::size_t(x)] = true;
        }
    };
    // The paths as they are stroked, in the picture's pixels; a long piece is marked a tile's
    // length at a time, so a slanted one marks the tiles along it, not its bounds.
    const QRectF within = QRectF(at, QSizeF(pixels) / ratio)
                              .adjusted(-spriteEndsReach, -spriteEndsReach, spriteEndsReach, spriteEndsReach);
    const QTransform toPixels = QTransform::fromTranslate(-at.x(), -at.y()) * QTransform::fromScale(ratio, ratio);
    for (const Line *const stroked : lines) {
        const Line &line = *stroked;
        // Half the widest pen along the path, and a pixel and a half of antialiasing and of
        // the curves' flattening; the arrowheads and the dot reach further, at the ends alone.
        const double along = (std::max(line.look.width, line.look.halo ? LineStrokes::haloWidth : 0.0) / 2 + 1.5) * ratio;
        const double ends = (spriteEndsReach + 1) * ratio;
        for (const CanvasPoint &end : { line.route.start, line.route.end() }) {
            const QPointF at = toPixels.map(map(end));
            mark(at, at, ends);
        }
        const QPainterPath path = CurvedLines::path(line.route, map, within);
        for (const QPolygonF &polygon : path.toSubpathPolygons(toPixels)) {
            for (qsizetype n = 0; n < polygon.size(); ++n) {
                const QPointF from = polygon.at(n);
                const QPointF to = n + 1 < polygon.size() ? polygon.at(n + 1) : from;
                const QPointF step = to - from;
                const int parts = std::clamp(int(std::ceil(std::max(std::abs(step.x()), std::abs(step.y())) / spriteTile)), 1, 1 << 16);
                for (int part = 0; part < parts; ++part)
                    mark(from + step * (double(part) / parts), from + step * (double(part + 1) / parts), along);
            }
        }
    }
    // Runs of marked tiles along a row of tiles are drawn as one, and so is a run below one
    // that spans the same columns (a steep line's tiles, one under the other).
    QList<QRect> inked;
    // The runs ending on the row of tiles above, by their first and last column.
    QHash<std::pair<int, int>, qsizetype> above;
    QHash<std::pair<int, int>, qsizetype> here;
    for (int y = 0; y < rows; ++y) {
        here.clear();
        int from = -1;
        for (int x = 0; x <= columns; ++x) {
            const bool ink = x < columns && marked[std::size_t(y) * std::size_t(columns) + std::size_t(x)];
            if (ink && from < 0)
                from = x;
            if (ink || from < 0)
                continue;
            const QRect run = QRect(from * spriteTile, y * spriteTile, (x - from) * spriteTile, spriteTile) & picture;
            const std::pair<int, int> columnsOf { from, x };
            const auto on = above.constFind(columnsOf);
            if (on != above.cend()) {
                inked[*on] = inked.at(*on).united(run);
                here.insert(columnsOf, *on);
            } else {
                here.insert(columnsOf, inked.size());
                inked.append(run);
            }
            from = -1;
        }
        std::swap(above, here);
    }
    return inked;
}

QRect LineSprites::sharedInView(const CanvasView &view) const
{
    // As draw() places it: scaled only when of another zoom bucket. Rounded inward to whole
    // points, so that no pixel gets both the picture and a stroke past it.
    const double scale = m_shared.bucket == bucket(view.zoom) ? 1.0 : view.zoom / m_shared.zoom;
    const QRectF held(m_shared.at * scale + QPointF(view.offset.x, view.offset.y),
        m_shared.picture.deviceIndependentSize() * scale);
    const QPoint from(int(std::ceil(held.left())), int(std::ceil(held.top())));
    const QPoint to(int(std::floor(held.right())), int(std::floor(held.bottom())));
    return QRect(from, QSize(to.x() - from.x(), to.y() - from.y()));
}

QList<QRect> LineSprites::pastShared(const CanvasView &view, const QRectF &area) const
{
    const QRegion past = QRegion(area.toAlignedRect()).subtracted(QRegion(sharedInView(view)));
    return QList<QRect>(past.begin(), past.end());
}

bool LineSprites::shows(const Shared &shared, const QList<qsizetype> &wide, const CanvasView &view, const QRectF &area,
    qreal ratio, bool whole) const
{
    if (shared.picture.isNull() || shared.ratio != ratio || !(view.zoom > 0))
        return false;
    const double scale = shared.zoom / view.zoom;
    const QRectF held = QRectF(shared.at, shared.picture.deviceIndependentSize())
                            .adjusted(-spriteCoverSlack, -spriteCoverSlack, spriteCoverSlack, spriteCoverSlack);
    for (const qsizetype n : wide) {
        const Kept &kept = m_kept.at(n);
        const auto found = shared.index.constFind(kept.line.key);
        // One it lacks is stroked where it shows, and does not spoil it.
        if (found == shared.index.cend())
            continue;
        if (!(shared.held.at(*found).line == kept.line))
            return false;
        const QRectF shown = reach(kept, view) & area;
        const QRectF wanted((shown.x() - view.offset.x) * scale, (shown.y() - view.offset.y) * scale,
            shown.width() * scale, shown.height() * scale);
        if (whole && !shown.isEmpty() && !held.contains(wanted))
            return false;
    }
    // A line it holds that changed since, or now shows otherwise, must not show from it.
    for (const Shared::Held &was : shared.held) {
        const Kept *now = find(was.line.key);
        if (now && now->direct && now->wide && now->line == was.line)
            continue;
        if (reach(was.bounds, view).intersects(area))
            return false;
    }
    return true;
}

void LineSprites::startShared(
    const QList<qsizetype> &wide, const CanvasView &live, double sharp, const QRectF &area, qreal ratio)
{
    if (m_sharedBatch)
        return;
    const double scale = m_shared.zoom / live.zoom;
    const QRectF shown((area.x() - live.offset.x) * scale, (area.y() - live.offset.y) * scale, area.width() * scale,
        area.height() * scale);
    // Shown scaled, the view nearing its edge or lines at rest that it lacks: stroked afresh on
    // another thread meanwhile.
    const bool lacks = std::any_of(
        wide.cbegin(), wide.cend(), [this](qsizetype n) { return !m_shared.index.contains(m_kept.at(n).line.key); });
    const bool sharpEnough = m_shared.bucket == bucket(sharp) || m_zooming;
    if (wide.isEmpty() || (sharpEnough && m_shared.inner.contains(shown) && !lacks))
        return;
    auto next = std::make_shared<Shared>();
    if (!layShared(*next, wide, sharp, ratio, sharedWindow(live, sharp, area, ratio), live.offset))
        return;
    ++m_sharedStrokes;
    m_sharedNext = next;
    m_sharedNextGeneration = m_sharedGeneration;
    m_sharedBatch = onPoolThreads({ [next] { strokeShared(*next); } }, m_sharedReady);
}

bool LineSprites::takeShared()
{
    if (!m_sharedBatch || !m_sharedBatch->finished())
        return false;
    // A paint made ready may be stroking the shared picture it has: it plans afresh.
    settle();
    const bool taken = m_sharedNextGeneration == m_sharedGeneration;
    if (taken) {
        retire(m_shared);
        m_shared = std::move(*m_sharedNext);
    }
    m_sharedBatch.reset();
    m_sharedNext.reset();
    return taken;
}

void LineSprites::sharpenShared()
{
    settle();
    if (m_sharedBatch)
        m_sharedBatch->wait();
    (void)takeShared();
    if (!m_shared.picture.isNull() && m_shared.bucket != bucket(m_painted.sharp))
        retire(m_shared);
    m_exact = true;
}

bool LineSprites::shared(const LineKey &key) const
{
    return !m_shared.picture.isNull() && m_shared.index.contains(key);
}

double LineSprites::sharedPixels() const
{
    return double(m_shared.picture.width()) * double(m_shared.picture.height());
}

QRectF LineSprites::sharpen(int count, Sharpening which)
{
    QRectF done;
    if (m_ready) {
        // The view moved since the last paint, and the next one's pictures are being made:
        // pictures for the zoom the last paint showed would show scaled at the next, which
        // lists what it waits for afresh.
        m_waiting.clear();
        return done;
    }
    double room = mostPictured - picturedPixels();
    const QRectF sharpWindow = window(m_painted.live, m_painted.sharp, m_painted.area);
    QList<std::function<void()>> jobs;
    QList<qsizetype> left;
    int taken = 0;
    for (const qsizetype n : std::as_const(m_waiting)) {
        Kept &kept = m_kept[n];
        const bool scaled = !kept.picture.isNull() && kept.ratio == m_painted.ratio
            && (!kept.cut || covers(kept, m_painted.live, m_painted.area));
        if (taken == count || (scaled && which == Sharpening::missing)) {
            left.append(n);
            continue;
        }
        ++taken;
        if (stroke(kept, m_painted.sharp, m_painted.ratio, sharpWindow, room))
            jobs.append([&kept] { drawPicture(kept); });
        done |= reach(kept, m_painted.live);
    }
    onPoolThreads(std::move(jobs))->wait();
    m_waiting = std::move(left);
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

