#pragma once

#include "Board/CanvasView.h"
#include "Board/LineKey.h"
#include "Board/LineRoute.h"
#include "Shell/Teams/Lines/LineStrokes.h"

#include <QHash>
#include <QList>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QRgb>

#include <climits>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QPainter;
class QPainterPath;

namespace quenby {

// The ordinary lines of a board as one small picture each, kept in board units: a pan only
// draws the pictures elsewhere, a card that moves strokes its own lines again and no other, a
// line whose whole route moved alike (a move of every card) keeps its picture and draws it
// moved, and a zoom draws the pictures it has scaled until they are stroked afresh at the zoom
// reached, a few at a time (as the cards' pictures are). A picture is stroked for the zoom
// bucket it is drawn in and the pixel ratio it shows at; it is made only when its line first
// shows, so lines never seen cost nothing. One paint makes at most `strokesPerPaint` pictures:
// the other lines that need one are stroked where they show for that paint and get theirs
// through sharpen(), over the turns after. A line reaching far past the view (one that
// crosses the board) is pictured only in the view and a margin round it, and stroked again
// when the part shown leaves that. The lines too large for a picture of their own at the zoom
// (lines across the board seen from afar) share one picture of the view and a margin round it,
// kept while the view pans inside it and while none of its lines changes: a zoom draws it
// scaled while it is stroked afresh on another thread, and a pan nearing its edge has it
// stroked afresh there the same way; a view past its edge (a zoom out, a long pan) still shows
// it where it reaches, its lines stroked at the paint only past it until the fresh one is
// ready. A line past what all pictures together may take, or one that changed since the shared
// picture was stroked, is stroked at each paint instead, and then only its part in view.
//
// Main thread only.
class LineSprites
{
public:
    // What a line's picture shows: two lines with equal values draw the same pixels.
    struct Line
    {
        LineKey key { QString(), QString() };
        // In board units.
        LineRoute route;
        LineStrokes::Look look;
        // An arrowhead at the start too; otherwise a dot.
        bool twoWay = false;
        // One of its agents ended: the line shows at LineStrokes::endedOpacity.
        bool faded = false;
        // The halo's colour, for a look with a halo.
        QRgb halo = 0;

        friend bool operator==(const Line &, const Line &) = default;
    };

    // Zooms closer than this share one bucket: a picture drawn at one of them shows at the
    // other less than a tenth of a pixel off at its far end.
    static constexpr int bucketsPerOctave = 1024;
    // Pictures larger than this many device pixels are not kept, nor any past what all of
    // them together may take (four bytes a pixel: 4 MB and 64 MB).
    static constexpr double largestPicture = 1024.0 * 1024.0;
    static constexpr double mostPictured = 16.0 * 1024.0 * 1024.0;
    // A line whose picture would pass this many device pixels joins the shared picture of the
    // long lines: drawn whole at each paint, such a picture blends far more clear pixels than
    // ink (a few of them across a view: megapixels a paint).
    static constexpr double sharedFrom = 256.0 * 1024.0;
    // The picture the long lines share holds no more device pixels than this (32 MB); while a
    // fresh one is stroked the one before still shows, and the one before is kept for the next
    // to be stroked into, so they take twice that at most. Its
    // margin shrinks to fit, and a view larger than this strokes those lines at each paint.
    static constexpr double largestShared = 8.0 * 1024.0 * 1024.0;
    // Pictures one paint makes; the others wait for sharpen().
    static constexpr int strokesPerPaint = 48;

    [[nodiscard]] static int bucket(double zoom);

    LineSprites();
    ~LineSprites();
    LineSprites(const LineSprites &) = delete;
    LineSprites &operator=(const LineSprites &) = delete;

    // The lines to draw, in drawing order. A line whose route or look changed loses its
    // picture; a line gone is forgotten; the others keep theirs.
    void setLines(const QList<Line> &lines);
    [[nodiscard]] qsizetype size() const { return m_kept.size(); }

    // Paints the lines that reach `area` (viewport points) as `live` shows them. `sharp` is the
    // zoom pictures are stroked at: a line without a picture, or with one of another pixel
    // ratio, is stroked now; one stroked in another zoom bucket shows scaled and waits for
    // sharpen().
    void paint(QPainter &painter, const CanvasView &live, double sharp, const QRectF &area, qreal ratio);
    // Starts, on other threads, the stroking the next paint with these values asks for, so that
    // it runs while the rest of the window paints (the cards under the lines); that paint then
    // only waits for what is not yet done and draws. A paint with other values, or any change of
    // the lines first, does the stroking itself. Nothing starts while an earlier start still runs.
    void prepare(const CanvasView &live, double sharp, const QRectF &area, qreal ratio);

    // Which of the waiting pictures sharpen() strokes: all, or only those a paint cannot show
    // from a picture (none yet, or one of another pixel ratio or cut short of the view), the
    // scaled ones left waiting.
    enum class Sharpening { all, missing };
    // Strokes afresh, at the zoom of the last paint, up to `count` of the pictures that
    // showed scaled, or had none, at it; answers the viewport area they cover at that paint.
    QRectF sharpen(int count, Sharpening which = Sharpening::all);
    // Pictures that showed scaled or were missing at the last paint and wait to be stroked.
    [[nodiscard]] int waiting() const { return int(m_waiting.size()); }
    // Forgets every picture (a change of appearance).
    void clear();
    // Called on another thread when a shared picture of the long lines stroked there is ready
    // to show: the owner then calls takeShared() on its own and asks for a paint. Until then
    // the paints show the picture before it, and no other is stroked elsewhere. These sprites
    // are not gone before the call has returned.
    void setReady(std::function<void()> ready);
    // Takes such a picture once it is done, unless the lines were stroked afresh on this thread
    // since it was started; answers whether it was taken.
    bool takeShared();
    // Waits for a shared picture being stroked, and forgets one of another zoom than the last
    // paint's, so the next paint shows every line sharp.
    void sharpenShared();
    // While a zoom goes on (notch after notch), a shared picture that shows scaled is stroked
    // afresh elsewhere only once the view nears its edge: stroked for one notch's zoom it shows
    // scaled at the next, and its stroking takes cores the paints want. Once the zoom rests,
    // the next paint has it stroked afresh for the zoom reached.
    void setZooming(bool zooming) { m_zooming = zooming; }

    // ---- For tests and figures ------------------------------------------------------------------

    // Whether the line has a picture, and of which zoom bucket.
    [[nodiscard]] bool pictured(const LineKey &key) const;
    [[nodiscard]] int bucketOf(const LineKey &key) const;
    // Pictures stroked since this was made, and per line.
    [[nodiscard]] int strokes() const { return m_strokes; }
    [[nodiscard]] int strokesOf(const LineKey &key) const;
    // Pictures drawn scaled (another bucket's) since this was made.
    [[nodiscard]] int scaledDraws() const { return m_scaledDraws; }
    // Device pixels of every picture kept now, that of the long lines left out.
    [[nodiscard]] double picturedPixels() const;
    // The long lines' shared picture: whether the line is in it, its device pixels, how often it
    // was stroked (on the main thread or on another), and the lines stroked at a paint without
    // any picture since this was made.
    [[nodiscard]] bool shared(const LineKey &key) const;
    [[nodiscard]] double sharedPixels() const;
    [[nodiscard]] int sharedStrokes() const { return m_sharedStrokes; }
    [[nodiscard]] int directStrokes() const { return m_directStrokes; }

    // Whether the line has a picture cut to part of it.
    [[nodiscard]] bool cut(const LineKey &key) const;
    // The area, in the points of its zoom with the board's origin at 0, its picture covers.
    [[nodiscard]] QRectF picturedArea(const LineKey &key) const;

    // Strokes the part of one line that reaches `within` (the painter's points, whose board
    // points `map` gives): the pixels inside `within` are those of the whole line.
    static void strokeLine(QPainter &painter, const Line &line, const std::function<QPointF(const CanvasPoint &)> &map,
        const QRectF &within);

private:
    // A kept picture and where it stands: a line's own, or the one the long lines share.
    struct Placed
    {
        QImage picture;
        // Its top-left corner in points of its zoom, board origin at 0.
        QPointF at;
        double zoom = 0;
        int bucket = 0;
        qreal ratio = 0;
    };
    struct Kept : Placed
    {
        Line line;
        // The route's bounds in board units, its ends' reach left out.
        QRectF bounds;
        // Without a picture of its own at its zoom: stroked at each paint, or into the shared one.
        bool direct = false;
        // Too large for a picture of its own at its zoom (rather than past the room left).
        bool wide = false;
        // The picture holds only the part of the line within `at` and its size.
        bool cut = false;
        // The count of plans before which its line last changed.
        int changed = INT_MIN;
        int strokes = 0;
    };

    // What a paint shows: the view, the zoom pictures are stroked at, the area and the pixel ratio.
    struct Shown
    {
        CanvasView live;
        double sharp = 0;
        QRectF area;
        qreal ratio = 0;

        friend bool operator==(const Shown &, const Shown &) = default;
    };
    // The long lines' shared picture.
    struct Shared : Placed
    {
        struct Held
        {
            Line line;
            // In board units, its ends' reach left out.
            QRectF bounds;
        };
        // In drawing order, and where each is by its key.
        QList<Held> held;
        QHash<LineKey, qsizetype> index;
        // Once the view leaves this (points of its zoom, board origin at 0), it is stroked afresh.
        QRectF inner;
        // Its parts with any ink, in its pixels (and maybe some clear ones beside the ink).
        QList<QRect> inked;
        // The pixels `picture` is drawn on, its rows theirs from the top-left corner: an
        // earlier picture's as large or larger, or its own. Only the parts `inked` are cleared
        // before it is stroked, and only they are shown.
        QImage pixels;
    };
    // A paint's plan: what it draws, and the stroking it waits for.
    struct Frame;
    // Drawing running on other threads.
    class Batch;

    // Works out what a paint with these values draws, and starts the stroking it needs.
    [[nodiscard]] std::unique_ptr<Frame> plan(const Shown &shown);
    void draw(QPainter &painter, Frame &frame);
    // Waits for a prepared paint's stroking and forgets the plan: the pictures it strokes are
    // about to change.
    void settle();
    // Rows of a picture's pixels, from its row `first`.
    struct Rows
    {
        uchar *bits = nullptr;
        int width = 0;
        int first = 0;
        int count = 0;
        qsizetype bytesPerLine = 0;
    };
    // Strokes `lines` as they show on the area `shown` (viewport points) into the rows of its
    // picture, its pixels at `ratio`, in their order. Only the tiles the lines may reach are
    // cleared first, answered in `inked` (the picture's pixels): the pixels past them are left
    // as they were, and are not to be shown.
    static void strokeTogether(const Rows &rows, const QList<const Line *> &lines,
        const std::function<QPointF(const CanvasPoint &)> &map, const QRect &shown, qreal ratio, QList<QRect> &inked);
    // Draws the picture stroke() made ready.
    static void drawPicture(Kept &kept);
    // Starts every job on threads of Qt's global pool; the batch answered waits for them all.
    // `done` is called once all are done, on the thread that finished last.
    [[nodiscard]] static std::shared_ptr<Batch> onPoolThreads(
        QList<std::function<void()>> jobs, std::function<void()> done = {});
    // Sets the picture of `kept` up for `zoom` and `ratio`; answers whether it is to be drawn
    // (drawPicture), rather than stroked at each paint. `room`: device pixels all pictures may
    // still take; lessened by the one made. `window`: the most of the line the picture holds,
    // in points of `zoom` with the board's origin at 0.
    [[nodiscard]] bool stroke(Kept &kept, double zoom, qreal ratio, const QRectF &window, double &room);
    // The view's area and its margin in points of `zoom`, for pictures of lines that reach past it.
    [[nodiscard]] static QRectF window(const CanvasView &view, double zoom, const QRectF &area);
    // Whether a cut picture holds all of its line that `area` shows.
    [[nodiscard]] static bool covers(const Kept &kept, const CanvasView &view, const QRectF &area);
    // Keeps the picture of `kept` for `now` when `now` is its line moved alike everywhere.
    [[nodiscard]] static bool moved(Kept &kept, const Line &now);
    [[nodiscard]] const Kept *find(const LineKey &key) const;
    [[nodiscard]] bool sameKeys(const QList<Line> &lines) const;
    [[nodiscard]] static Kept fresh(const Line &line, int strokes);
    [[nodiscard]] static QRectF reach(const Kept &kept, const CanvasView &view);
    [[nodiscard]] static QRectF reach(const QRectF &bounds, const CanvasView &view);
    // Whether `shared` shows the long lines `wide` (indexes into m_kept) as they are, and nothing
    // else there: wherever `area` shows them (`whole`), or only where it reaches.
    [[nodiscard]] bool shows(const Shared &shared, const QList<qsizetype> &wide, const CanvasView &view,
        const QRectF &area, qreal ratio, bool whole) const;
    // Where draw() puts the shared picture in the viewport for `view`, in whole points within it,
    // and the parts of `area` outside that.
    [[nodiscard]] QRect sharedInView(const CanvasView &view) const;
    [[nodiscard]] QList<QRect> pastShared(const CanvasView &view, const QRectF &area) const;
    // Sets `shared` up to hold `wide` at `zoom` and `ratio`, within the first of `windows` (points
    // of `zoom`), to be stroked afresh once the view leaves the second, its pixels on those of a
    // view at `offset`; answers whether it fits. strokeShared() then draws it, on any thread.
    // A picture of the same size left by an earlier one is taken over rather than made.
    [[nodiscard]] bool layShared(Shared &shared, const QList<qsizetype> &wide, double zoom, qreal ratio,
        const std::pair<QRectF, QRectF> &windows, const CanvasPoint &offset);
    static void strokeShared(Shared &shared);
    // The tiles of a picture of `pixels` at `ratio`, its top-left corner at `at` in the points
    // `map` gives, that the strokes of `lines` may reach, from their paths: every tile with ink,
    // and a few clear ones along the strokes.
    [[nodiscard]] static QList<QRect> inkedTiles(const QList<const Line *> &lines,
        const std::function<QPointF(const CanvasPoint &)> &map, const QPointF &at, const QSize &pixels, qreal ratio);
    // Keeps a shared picture no longer shown for the next one to stroke into: a fresh picture
    // of tens of megabytes costs the system more to hand over and take back than its strokes.
    void retire(Shared &shared);
    // The shared picture's windows for the view: its area and a margin that fits the picture's
    // bound, and its area and half that margin.
    [[nodiscard]] static std::pair<QRectF, QRectF> sharedWindow(
        const CanvasView &view, double zoom, const QRectF &area, qreal ratio);
    // Starts stroking the shared picture afresh on another thread when the one there shows
    // scaled or the view nears its edge, unless such a stroking runs.
    void startShared(const QList<qsizetype> &wide, const CanvasView &live, double sharp, const QRectF &area, qreal ratio);

    // In drawing order.
    QList<Kept> m_kept;
    QHash<LineKey, qsizetype> m_index;
    // Indexes into m_kept, nearest the middle of the view first.
    QList<qsizetype> m_waiting;
    Shown m_painted;
    int m_strokes = 0;
    int m_scaledDraws = 0;
    // Paints planned since this was made.
    int m_plans = 0;
    // Made ready by prepare() for the next paint.
    std::unique_ptr<Frame> m_ready;
    Shared m_shared;
    // The pixels of the last shared picture shown before m_shared.
    QImage m_spare;
    // A shared picture being stroked on another thread, and the stroking.
    std::shared_ptr<Shared> m_sharedNext;
    std::shared_ptr<Batch> m_sharedBatch;
    std::function<void()> m_sharedReady;
    // Counts the shared pictures laid on the main thread: one stroked elsewhere before the
    // latest of them is older than it, and not taken.
    int m_sharedGeneration = 0;
    int m_sharedNextGeneration = 0;
    int m_sharedStrokes = 0;
    int m_directStrokes = 0;
    // The pixels of the last paint's pictures of lines stroked where they show, for the next
    // paint's: a card dragged strokes its lines so at each frame, and a fresh picture the size
    // of the view costs more to take from the system than its strokes. Let go at a paint with
    // none.
    QList<QImage> m_groupSpares;
    // The next paint shows every long line sharp: none past a shared picture of another view.
    bool m_exact = false;
    bool m_zooming = false;
};

} // namespace quenby
