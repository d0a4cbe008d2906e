#include "Shell/Teams/Lines/LineSprites.h"

#include <QImage>
#include <QPainter>
#include <QSemaphore>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

const QRectF kSpritesArea(0, 0, 1200, 800);

LineSprites::Line spritesLine(int n, CanvasPoint from, CanvasPoint to)
{
    LineSprites::Line line;
    line.key = LineKey(u"agt-%1"_s.arg(n), u"agt-far"_s);
    line.route.start = from;
    line.route.pieces = { LineRoute::Piece::line(to) };
    line.look.colour = Qt::black;
    return line;
}

// Rows of level lines across the area, one every 6 points.
QList<LineSprites::Line> spritesRows(int count, CanvasPoint by = {})
{
    QList<LineSprites::Line> lines;
    for (int n = 0; n < count; ++n)
        lines.append(spritesLine(n, { 20 + by.x, 10.0 + 6 * n + by.y }, { 900 + by.x, 10.0 + 6 * n + by.y }));
    return lines;
}

QImage spritesPaint(LineSprites &sprites, const CanvasView &view = {})
{
    QImage image(kSpritesArea.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    sprites.paint(painter, view, view.zoom, kSpritesArea, 1);
    return image;
}

// Whether ink lies on the level line at y, at x.
bool spritesInkAt(const QImage &image, int x, double y)
{
    return image.pixelColor(x, int(std::floor(y))).alpha() > 0 || image.pixelColor(x, int(std::floor(y)) - 1).alpha() > 0;
}

} // namespace

TEST(LineSpritesTest, OnePaintMakesABoundedNumberOfPicturesAndTheRestFollowOverLaterTurns)
{
    const int count = 2 * LineSprites::strokesPerPaint + 24;
    LineSprites sprites;
    sprites.setLines(spritesRows(count));
    const QImage first = spritesPaint(sprites);
    EXPECT_EQ(sprites.strokes(), LineSprites::strokesPerPaint);
    EXPECT_EQ(sprites.waiting(), count - LineSprites::strokesPerPaint);
    for (const int n : { 0, count / 2, count - 1 })
        EXPECT_TRUE(spritesInkAt(first, 400, 10.0 + 6 * n)) << "line " << n << " shows in the first paint";

    // Each later turn makes at most as many.
    (void)sprites.sharpen(LineSprites::strokesPerPaint);
    EXPECT_EQ(sprites.strokes(), 2 * LineSprites::strokesPerPaint);
    EXPECT_EQ(sprites.waiting(), 24);
    (void)sprites.sharpen(LineSprites::strokesPerPaint);
    EXPECT_EQ(sprites.strokes(), count);
    EXPECT_EQ(sprites.waiting(), 0);
    const QImage settled = spritesPaint(sprites);
    EXPECT_EQ(sprites.strokes(), count) << "every line has its picture";
    EXPECT_EQ(settled, first) << "a line drawn before its picture looks as its picture does";
}

TEST(LineSpritesTest, SharpeningOnlyTheMissingPicturesLeavesTheScaledOnesWaiting)
{
    // More lines than two paints stroke: after a zoom, some show scaled and some have no
    // picture yet.
    const int count = 2 * LineSprites::strokesPerPaint + 4;
    LineSprites sprites;
    sprites.setLines(spritesRows(count));
    (void)spritesPaint(sprites);
    ASSERT_EQ(sprites.waiting(), count - LineSprites::strokesPerPaint);
    const CanvasView zoomed { { 0, 0 }, 1.1 };
    (void)spritesPaint(sprites, zoomed);
    ASSERT_EQ(sprites.strokes(), 2 * LineSprites::strokesPerPaint);
    ASSERT_EQ(sprites.waiting(), LineSprites::strokesPerPaint + 4);

    // Only the four without a picture, whatever the count allows.
    (void)sprites.sharpen(count, LineSprites::Sharpening::missing);
    EXPECT_EQ(sprites.strokes(), count);
    EXPECT_EQ(sprites.waiting(), LineSprites::strokesPerPaint);
    int scaled = 0;
    for (const LineSprites::Line &line : spritesRows(count))
        scaled += sprites.bucketOf(line.key) == LineSprites::bucket(1.0);
    EXPECT_EQ(scaled, LineSprites::strokesPerPaint) << "the scaled ones keep their pictures";
    (void)sprites.sharpen(count, LineSprites::Sharpening::missing);
    EXPECT_EQ(sprites.strokes(), count) << "nothing left that a paint cannot show";

    // Then all of them, at the zoom shown.
    (void)sprites.sharpen(count);
    EXPECT_EQ(sprites.waiting(), 0);
    EXPECT_EQ(sprites.strokes(), count + LineSprites::strokesPerPaint);
    for (const LineSprites::Line &line : spritesRows(count))
        EXPECT_EQ(sprites.bucketOf(line.key), LineSprites::bucket(1.1));
}

TEST(LineSpritesTest, AMoveOfEveryCardKeepsEveryPictureAndDrawsItMoved)
{
    LineSprites sprites;
    sprites.setLines(spritesRows(20));
    (void)spritesPaint(sprites);
    ASSERT_EQ(sprites.strokes(), 20);

    const CanvasPoint by { 40, 200 };
    sprites.setLines(spritesRows(20, by));
    const QImage moved = spritesPaint(sprites);
    EXPECT_EQ(sprites.strokes(), 20) << "nothing is stroked again";
    EXPECT_EQ(sprites.waiting(), 0);
    EXPECT_TRUE(spritesInkAt(moved, 500, 10 + by.y));
    EXPECT_FALSE(spritesInkAt(moved, 500, 10)) << "nothing is left where the lines were";
    EXPECT_TRUE(spritesInkAt(moved, 920, 10 + by.y)) << "the moved end shows";

    // A line whose shape changed is stroked again; the others keep theirs.
    QList<LineSprites::Line> bent = spritesRows(20, by);
    bent[3].route.pieces.append(LineRoute::Piece::line({ 900 + by.x, 700 }));
    sprites.setLines(bent);
    (void)spritesPaint(sprites);
    EXPECT_EQ(sprites.strokes(), 21);
    EXPECT_EQ(sprites.strokesOf(bent[3].key), 2);
}

TEST(LineSpritesTest, PicturesTogetherStayWithinTheirBoundAndTheLinesPastItStillShow)
{
    // Diagonals whose pictures are each of their own (well within the largest one, and short of
    // what joins the long lines' shared picture), too many to keep all.
    QList<LineSprites::Line> lines;
    const int count = 80;
    for (int n = 0; n < count; ++n)
        lines.append(spritesLine(n, { 10.0 + 3 * n, 10 }, { 10.0 + 3 * n + 380, 580 }));
    const double one = 396.0 * 586.0;
    ASSERT_LT(one, LineSprites::sharedFrom);
    ASSERT_GT(one * count, LineSprites::mostPictured);
    LineSprites sprites;
    sprites.setLines(lines);
    (void)spritesPaint(sprites);
    while (sprites.waiting() > 0)
        (void)sprites.sharpen(LineSprites::strokesPerPaint);
    const QImage image = spritesPaint(sprites);
    EXPECT_LE(sprites.picturedPixels(), LineSprites::mostPictured);
    EXPECT_GT(sprites.picturedPixels(), LineSprites::mostPictured - one) << "as many as fit are kept";
    // A line left without a picture still shows: stroked where it is at each paint.
    const auto bare = std::find_if(lines.cbegin(), lines.cend(),
        [&sprites](const LineSprites::Line &line) { return sprites.picturedArea(line.key).isNull(); });
    ASSERT_NE(bare, lines.cend());
    const int x = 10 + 3 * int(bare - lines.cbegin()) + 190;
    EXPECT_TRUE(image.pixelColor(x, 295).alpha() > 0 || image.pixelColor(x + 1, 295).alpha() > 0);
    EXPECT_GT(sprites.directStrokes(), 0);
    EXPECT_EQ(sprites.sharedPixels(), 0) << "none of them is long";

    // A line longer than the largest picture is never kept as one.
    LineSprites alone;
    alone.setLines({ spritesLine(0, { 0, 0 }, { 1190, 790 }) });
    (void)spritesPaint(alone, CanvasView { {}, 1.5 });
    EXPECT_EQ(alone.picturedPixels(), 0);
}

namespace {

// The rasteriser may round a cut end's stroke a step apart from the whole line's; a line out
// of place differs by far more.
constexpr int kSpritesCutDifference = 2;

// Pixels with any ink.
int spritesInk(const QImage &image)
{
    int ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ink += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    }
    return ink;
}

// The largest difference of one channel of one pixel.
int spritesDifference(const QImage &a, const QImage &b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({ largest, std::abs(qAlpha(p) - qAlpha(q)), std::abs(qRed(p) - qRed(q)),
                std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q)) });
        }
    }
    return largest;
}

// The line stroked whole where the view shows it, as every line was before any was cut.
QImage spritesWhole(const LineSprites::Line &line, const CanvasView &view)
{
    QImage image(kSpritesArea.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const auto map = [&view](const CanvasPoint &p) {
        return QPointF(view.offset.x + p.x * view.zoom, view.offset.y + p.y * view.zoom);
    };
    LineSprites::strokeLine(painter, line, map, QRectF(-1e7, -1e7, 2e7, 2e7));
    return image;
}

} // namespace

TEST(LineSpritesTest, ALineReachingFarPastTheViewIsPicturedOrStrokedThereAloneAndDrawsWhatTheWholeLineDraws)
{
    // Lines across the whole board, ten views long: one level enough for a picture of its part
    // in view (a straight run, a bend, a straight run), one too steep for a picture of its own
    // (it joins the long lines' shared one).
    LineSprites::Line level = spritesLine(0, { -6000, 150 }, { -100, 150 });
    level.route.pieces.append(LineRoute::Piece::cubic({ 300, 250 }, { 100, 150 }, { 100, 250 }));
    level.route.pieces.append(LineRoute::Piece::line({ 9000, 250 }));
    LineSprites::Line steep = spritesLine(0, { -4000, -4000 }, { 600, 400 });
    steep.route.pieces.append(LineRoute::Piece::line({ 5000, 4800 }));
    // One curve the whole way, as a line shows before its route comes.
    LineSprites::Line curve = spritesLine(0, { -6000, 150 }, {});
    curve.route.pieces = { LineRoute::Piece::cubic({ 9000, 250 }, { 0, 150 }, { 1200, 250 }) };
    // Across the view nearly upright, and nearly level yet wide and tall enough to share the
    // picture: the shared picture is drawn only where it holds ink, and these mark its parts
    // one under the other and side by side.
    const LineSprites::Line upright = spritesLine(0, { 200, -6000 }, { 900, 6000 });
    const LineSprites::Line shallow = spritesLine(0, { -6000, 100 }, { 6000, 700 });
    const struct
    {
        const char *name;
        LineSprites::Line line;
        bool pictured;
    } cases[] = {
        { "level", level, true },
        { "steep", steep, false },
        { "one curve", curve, true },
        { "nearly upright", upright, false },
        { "nearly level, across", shallow, false },
    };
    for (const auto &c : cases) {
        for (const bool dashed : { false, true }) {
            for (const bool selected : { false, true }) {
                SCOPED_TRACE(std::string(c.name) + (dashed ? ", dashed" : "") + (selected ? ", with a halo" : ""));
                LineSprites::Line line = c.line;
                line.look = { QColor(90, 90, 90, 140), selected ? 2.0 : 1.5, dashed, selected };
                line.halo = qRgba(20, 60, 200, 90);
                LineSprites sprites;
                sprites.setLines({ line });
                CanvasView view;
                const QImage first = spritesPaint(sprites, view);
                ASSERT_GT(spritesInk(first), 400) << "the line shows";
                EXPECT_LE(spritesDifference(first, spritesWhole(line, view)), kSpritesCutDifference);
                EXPECT_EQ(sprites.strokes(), 1);
                EXPECT_EQ(sprites.cut(line.key), c.pictured);
                EXPECT_EQ(sprites.shared(line.key), !c.pictured);
                if (!c.pictured) {
                    EXPECT_EQ(sprites.picturedPixels(), 0);
                    continue;
                }
                // Its part in view and a margin round it, a fraction of the whole line.
                const QRectF held = sprites.picturedArea(line.key);
                EXPECT_LE(held.width(), kSpritesArea.width() * 1.5 + 1);
                EXPECT_TRUE(held.contains(QRectF(0, 142, 1200, 116)));

                // A pan within the margin draws the same picture elsewhere.
                view.offset = { -250, 40 };
                EXPECT_LE(spritesDifference(spritesPaint(sprites, view), spritesWhole(line, view)), kSpritesCutDifference);
                EXPECT_EQ(sprites.strokes(), 1);
                // One past it strokes the part the view reached.
                view.offset = { -2500, 40 };
                EXPECT_LE(spritesDifference(spritesPaint(sprites, view), spritesWhole(line, view)), kSpritesCutDifference);
                EXPECT_EQ(sprites.strokes(), 2);
                EXPECT_TRUE(sprites.picturedArea(line.key).contains(QRectF(2500, 142, 1200, 116)));
            }
        }
    }
}

TEST(LineSpritesTest, LinesStrokedWhereTheyShowDrawWhatEachLineDrawsInItsTurnOnAnyThread)
{
    // Three lines too steep for any picture (one of them faded, which shows as a group at the
    // faded opacity), lines with pictures, and one past what a paint strokes: all of one
    // colour, so their overlaps look alike in any order.
    const QColor colour(90, 90, 90, 140);
    QList<LineSprites::Line> lines;
    for (int n = 0; n < 3; ++n)
        lines.append(spritesLine(100 + n, { -4000.0 + 300 * n, -4000 }, { 5000.0 + 300 * n, 4800 }));
    lines[1].faded = true;
    for (int n = 0; n < LineSprites::strokesPerPaint - 3; ++n)
        lines.append(spritesLine(n, { 40.0 + 4 * n, 60 }, { 300.0 + 4 * n, 200 }));
    lines.append(spritesLine(200, { 80, 700 }, { 1100, 90 }));
    for (LineSprites::Line &line : lines)
        line.look.colour = colour;

    // Each line stroked whole in drawing order, the faded one as a group.
    QImage expected(kSpritesArea.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::transparent);
    {
        QPainter painter(&expected);
        const auto map = [](const CanvasPoint &p) { return QPointF(p.x, p.y); };
        for (const LineSprites::Line &line : std::as_const(lines)) {
            QImage group(expected.size(), QImage::Format_ARGB32_Premultiplied);
            group.fill(Qt::transparent);
            {
                QPainter on(&group);
                LineSprites::strokeLine(on, line, map, QRectF(-1e7, -1e7, 2e7, 2e7));
            }
            painter.setOpacity(line.faded ? LineStrokes::endedOpacity : 1.0);
            painter.drawImage(0, 0, group);
        }
    }

    LineSprites sprites;
    sprites.setLines(lines);
    const QImage first = spritesPaint(sprites);
    EXPECT_EQ(sprites.waiting(), 1) << "the last line waits for its picture";
    EXPECT_FALSE(sprites.pictured(lines.last().key));
    EXPECT_LE(spritesDifference(first, expected), kSpritesCutDifference);

    // Painted on a thread of the pool the pictures are drawn on, the same.
    QImage onPool;
    QSemaphore done;
    QThreadPool::globalInstance()->start([&] {
        LineSprites again;
        again.setLines(lines);
        onPool = spritesPaint(again);
        done.release();
    });
    done.acquire();
    EXPECT_LE(spritesDifference(onPool, expected), kSpritesCutDifference);
}

namespace {

// The lines at `ratio`, each stroked whole on a clear picture of the area of its own, laid on
// at the faded opacity for a faded one.
QImage spritesEachWhole(const QList<LineSprites::Line> &lines, qreal ratio)
{
    QImage image((kSpritesArea.size() * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const auto map = [](const CanvasPoint &p) { return QPointF(p.x, p.y); };
    for (const LineSprites::Line &line : lines) {
        QImage apart(image.size(), QImage::Format_ARGB32_Premultiplied);
        apart.setDevicePixelRatio(ratio);
        apart.fill(Qt::transparent);
        {
            QPainter on(&apart);
            LineSprites::strokeLine(on, line, map, QRectF(-1e7, -1e7, 2e7, 2e7));
        }
        painter.setOpacity(line.faded ? LineStrokes::endedOpacity : 1.0);
        painter.drawImage(QPointF(0, 0), apart);
    }
    return image;
}

QImage spritesPaintAt(LineSprites &sprites, qreal ratio)
{
    QImage image((kSpritesArea.size() * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    sprites.paint(painter, {}, 1, kSpritesArea, ratio);
    return image;
}

} // namespace

TEST(LineSpritesTest, AFadedLineAcrossTheViewMovedAtEachPaintShowsOnlyWhatItsWholeStrokeShows)
{
    // A dragged card's ended agent: its line across the view changes at every paint, and is
    // stroked where it shows on pictures whose pixels pass from one paint to the next, only the
    // parts the line reaches cleared and shown. The ink of the paint before must never show,
    // nor any of the line's be left out, whatever its look and the pixel ratio.
    const struct
    {
        const char *name;
        bool dashed;
        bool halo;
        bool twoWay;
    } looks[] = {
        { "plain", false, false, false },
        { "dashed", true, false, false },
        { "with a halo, two-way", false, true, true },
    };
    for (const auto &look : looks) {
        for (const qreal ratio : { 1.0, 2.0 }) {
            SCOPED_TRACE(std::string(look.name) + ", ratio " + std::to_string(ratio));
            const auto across = [&look](double end) {
                LineSprites::Line line = spritesLine(7, { -2000, -2000 }, { end, 3000 });
                line.look = { QColor(40, 40, 160, 200), look.halo ? 2.0 : 1.5, look.dashed, look.halo };
                line.halo = qRgba(20, 60, 200, 90);
                line.twoWay = look.twoWay;
                line.faded = true;
                return line;
            };
            LineSprites sprites;
            sprites.setLines({ across(3000) });
            (void)spritesPaintAt(sprites, ratio);
            // Each move far from the one before, back over it, and the line dragged off the
            // view's side: each paint shows the line where it is now and nowhere else.
            int shown = 0;
            for (const double end : { 5200.0, 2400.0, 4400.0, 9000.0, 3600.0 }) {
                SCOPED_TRACE("end at " + std::to_string(end));
                const QList<LineSprites::Line> now { across(end) };
                sprites.setLines(now);
                const int directBefore = sprites.directStrokes();
                const QImage painted = spritesPaintAt(sprites, ratio);
                EXPECT_EQ(sprites.directStrokes(), directBefore + 1) << "stroked where it shows";
                const QImage expected = spritesEachWhole(now, ratio);
                EXPECT_LE(spritesDifference(painted, expected), kSpritesCutDifference);
                shown += spritesInk(expected) > 0 ? 1 : 0;
            }
            EXPECT_GE(shown, 4) << "the line showed in the view";
        }
    }
}

TEST(LineSpritesTest, ASharedPictureOnTheLargerPixelsOfTheOneBeforeShowsItsOwnLinesAlone)
{
    // Long lines within the view, one of them faded and one dashed, in one colour so their
    // overlaps look alike in any order. The widest is shortened, as a drag mends it: the
    // others' picture, smaller, is stroked on the pixels of the one before, where the old
    // line's ink still lies, and none of it may show; once the line rests it joins them again
    // on pixels fresh from the system.
    const QColor colour(90, 90, 90, 140);
    QList<LineSprites::Line> lines {
        spritesLine(400, { 0, 0 }, { 1100, 760 }),
        spritesLine(401, { 60, 0 }, { 1000, 700 }),
        spritesLine(402, { 120, 20 }, { 900, 640 }),
    };
    for (LineSprites::Line &line : lines)
        line.look.colour = colour;
    lines[1].faded = true;
    lines[2].look.dashed = true;
    LineSprites sprites;
    sprites.setLines(lines);
    EXPECT_LE(spritesDifference(spritesPaintAt(sprites, 1), spritesEachWhole(lines, 1)), kSpritesCutDifference);
    for (const LineSprites::Line &line : std::as_const(lines))
        ASSERT_TRUE(sprites.shared(line.key));
    const double wider = sprites.sharedPixels();

    lines[0].route.pieces = { LineRoute::Piece::line({ 720, 500 }) };
    sprites.setLines(lines);
    const int strokes = sprites.sharedStrokes();
    EXPECT_LE(spritesDifference(spritesPaintAt(sprites, 1), spritesEachWhole(lines, 1)), kSpritesCutDifference);
    EXPECT_EQ(sprites.sharedStrokes(), strokes + 1);
    EXPECT_FALSE(sprites.shared(lines[0].key)) << "a line that just changed is stroked apart";
    EXPECT_TRUE(sprites.shared(lines[1].key));
    EXPECT_LT(sprites.sharedPixels(), wider);

    for (int paint = 0; paint < 8; ++paint) {
        SCOPED_TRACE("paint " + std::to_string(paint));
        EXPECT_LE(spritesDifference(spritesPaintAt(sprites, 1), spritesEachWhole(lines, 1)), kSpritesCutDifference);
    }
    sprites.sharpenShared();
    EXPECT_LE(spritesDifference(spritesPaintAt(sprites, 1), spritesEachWhole(lines, 1)), kSpritesCutDifference);
    EXPECT_TRUE(sprites.shared(lines[0].key)) << "at rest it joins the others";
}

TEST(LineSpritesTest, APaintMadeReadyBeforehandDrawsWhatAPaintDrawsAndGivesWayToAnyChange)
{
    // Short lines with pictures and two too steep for any, stroked where they show.
    QList<LineSprites::Line> lines = spritesRows(12);
    for (int n = 0; n < 2; ++n)
        lines.append(spritesLine(100 + n, { -4000.0 + 300 * n, -4000 }, { 5000.0 + 300 * n, 4800 }));
    const CanvasView at { { 0, 0 }, 1 };
    const CanvasView panned { { -60, 25 }, 1 };
    const CanvasView zoomed { { -30, -20 }, 1.25 };
    QList<LineSprites::Line> moved = lines;
    moved[3].route.pieces = { LineRoute::Piece::line({ 700, 500 }) };

    const struct
    {
        const char *name;
        // Between the first paint and the last: with prepare() and the steps that follow it,
        // and the same steps without it.
        std::function<void(LineSprites &)> prepared;
        std::function<void(LineSprites &)> plain;
        CanvasView last;
        // Pictures the prepared steps stroke before the last paint, and the last paint itself.
        int strokedBefore;
        int strokedAtPaint;
    } cases[] = {
        { "the view the paint shows", [&](LineSprites &s) { s.prepare(panned, 1, kSpritesArea, 1); }, [](LineSprites &) {},
            panned, 0, 0 },
        { "a zoom", [&](LineSprites &s) { s.prepare(zoomed, 1.25, kSpritesArea, 1); }, [](LineSprites &) {}, zoomed,
            2, 0 },
        { "another view than the paint's",
            [&](LineSprites &s) { s.prepare(zoomed, 1.25, kSpritesArea, 1); },
            [&](LineSprites &s) { (void)spritesPaint(s, zoomed); }, panned, 2, 2 },
        { "lines changed in between",
            [&](LineSprites &s) {
                s.prepare(panned, 1, kSpritesArea, 1);
                s.setLines(moved);
            },
            [&](LineSprites &s) { s.setLines(moved); }, panned, 0, 1 },
        { "pictures forgotten in between",
            [&](LineSprites &s) {
                s.prepare(panned, 1, kSpritesArea, 1);
                s.clear();
            },
            [](LineSprites &s) { s.clear(); }, panned, 0, 14 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LineSprites ready;
        ready.setLines(lines);
        LineSprites plain;
        plain.setLines(lines);
        ASSERT_EQ(spritesPaint(ready, at), spritesPaint(plain, at));
        const int before = ready.strokes();
        c.prepared(ready);
        EXPECT_EQ(ready.strokes() - before, c.strokedBefore);
        const int painted = ready.strokes();
        c.plain(plain);
        const QImage expected = spritesPaint(plain, c.last);
        EXPECT_EQ(spritesPaint(ready, c.last), expected);
        EXPECT_EQ(ready.strokes() - painted, c.strokedAtPaint);
        EXPECT_EQ(ready.strokes(), plain.strokes()) << "as many pictures stroked either way";
        EXPECT_EQ(ready.waiting(), plain.waiting());
    }

    // While the next paint's pictures are made, none is sharpened for the zoom the last paint
    // showed; that paint lists the pictures it shows scaled, and they are sharpened after it.
    // One start at a time: a second before the paint starts nothing.
    LineSprites sprites;
    sprites.setLines(lines);
    (void)spritesPaint(sprites, at);
    (void)spritesPaint(sprites, zoomed);
    ASSERT_EQ(sprites.waiting(), 12);
    const CanvasView further { { -60, -45 }, 1.5 };
    sprites.prepare(further, 1.5, kSpritesArea, 1);
    const int started = sprites.strokes();
    EXPECT_TRUE(sprites.sharpen(LineSprites::strokesPerPaint).isEmpty());
    sprites.prepare(zoomed, 1.25, kSpritesArea, 1);
    EXPECT_EQ(sprites.strokes(), started);
    (void)spritesPaint(sprites, further);
    EXPECT_EQ(sprites.strokes(), started);
    // The rows the view still shows, as a paint without a start lists them.
    LineSprites plain;
    plain.setLines(lines);
    for (const CanvasView &view : { at, zoomed, further })
        (void)spritesPaint(plain, view);
    ASSERT_GT(plain.waiting(), 6);
    EXPECT_EQ(sprites.waiting(), plain.waiting());
    const int shownScaled = sprites.waiting();
    (void)sprites.sharpen(LineSprites::strokesPerPaint);
    EXPECT_EQ(sprites.strokes(), started + shownScaled);
    EXPECT_EQ(sprites.waiting(), 0);
}

namespace {

// Lines across the whole board, each too large for a picture of its own at zoom 1: diagonals
// side by side, in one colour, so their overlaps look alike in any order.
QList<LineSprites::Line> spritesAcross(int count)
{
    QList<LineSprites::Line> lines;
    for (int n = 0; n < count; ++n) {
        lines.append(spritesLine(300 + n, { -4000.0 + 150 * n, -4000 }, { 5000.0 + 150 * n, 4800 }));
        lines.last().look.colour = QColor(90, 90, 90, 140);
        lines.last().look.dashed = n % 2 == 1;
    }
    return lines;
}

// Every line stroked whole where the view shows it, in drawing order, as one group.
QImage spritesAllWhole(const QList<LineSprites::Line> &lines, const CanvasView &view)
{
    QImage image(kSpritesArea.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const auto map = [&view](const CanvasPoint &p) {
        return QPointF(view.offset.x + p.x * view.zoom, view.offset.y + p.y * view.zoom);
    };
    for (const LineSprites::Line &line : lines)
        LineSprites::strokeLine(painter, line, map, QRectF(-1e7, -1e7, 2e7, 2e7));
    return image;
}

} // namespace

TEST(LineSpritesTest, LongLinesShareOnePictureKeptWhileTheViewPansInsideItAndNoneOfThemChanges)
{
    const QList<LineSprites::Line> lines = spritesAcross(6);
    LineSprites sprites;
    sprites.setLines(lines);
    CanvasView view;
    const QImage first = spritesPaint(sprites, view);
    EXPECT_LE(spritesDifference(first, spritesAllWhole(lines, view)), kSpritesCutDifference);
    EXPECT_EQ(sprites.sharedStrokes(), 1);
    EXPECT_EQ(sprites.directStrokes(), 0) << "none is stroked at the paint itself";
    EXPECT_EQ(sprites.picturedPixels(), 0) << "none has a picture of its own";
    for (const LineSprites::Line &line : lines)
        EXPECT_TRUE(sprites.shared(line.key));
    // The view and a margin round it, within the bound.
    EXPECT_GT(sprites.sharedPixels(), kSpritesArea.width() * kSpritesArea.height());
    EXPECT_LE(sprites.sharedPixels(), LineSprites::largestShared);

    // Pans inside the margin draw the same picture elsewhere.
    for (const CanvasPoint offset : { CanvasPoint { -100, 40 }, CanvasPoint { 120, -60 }, CanvasPoint { -30, -20 } }) {
        view.offset = offset;
        EXPECT_LE(spritesDifference(spritesPaint(sprites, view), spritesAllWhole(lines, view)), kSpritesCutDifference);
    }
    EXPECT_EQ(sprites.sharedStrokes(), 1);
    EXPECT_EQ(sprites.directStrokes(), 0);

    // A short line moving changes nothing of it.
    QList<LineSprites::Line> withShort = lines;
    withShort.append(spritesLine(1, { 100, 100 }, { 300, 120 }));
    sprites.setLines(withShort);
    (void)spritesPaint(sprites, view);
    withShort.last().route.pieces = { LineRoute::Piece::line({ 320, 160 }) };
    sprites.setLines(withShort);
    EXPECT_LE(spritesDifference(spritesPaint(sprites, view), spritesAllWhole(withShort, view)), kSpritesCutDifference);
    EXPECT_EQ(sprites.sharedStrokes(), 1);

    // One of them changing (its card moved): not one paint shows it where it was.
    QList<LineSprites::Line> bent = withShort;
    bent[2].route.pieces = { LineRoute::Piece::line({ 600, 300 }), LineRoute::Piece::line({ 5300, 4800 }) };
    sprites.setLines(bent);
    EXPECT_LE(spritesDifference(spritesPaint(sprites, view), spritesAllWhole(bent, view)), kSpritesCutDifference);
    EXPECT_EQ(sprites.sharedStrokes(), 2);
    EXPECT_EQ(sprites.waiting(), 0);
}

TEST(LineSpritesTest, AZoomShowsTheSharedPictureScaledWhileItIsStrokedAfreshElsewhereAndAPanNearItsEdgeToo)
{
    const QList<LineSprites::Line> lines = spritesAcross(4);
    const CanvasView at { { 0, 0 }, 1 };
    const CanvasView zoomed { { -60, -40 }, 1.1 };
    QSemaphore readied;
    LineSprites sprites;
    sprites.setReady([&readied] { readied.release(); });
    sprites.setLines(lines);
    (void)spritesPaint(sprites, at);
    ASSERT_EQ(sprites.sharedStrokes(), 1);

    const int scaled = sprites.scaledDraws();
    const QImage meanwhile = spritesPaint(sprites, zoomed);
    EXPECT_EQ(sprites.scaledDraws(), scaled + 1) << "shown scaled";
    EXPECT_EQ(sprites.sharedStrokes(), 2) << "and stroked afresh on another thread";
    EXPECT_EQ(sprites.directStrokes(), 0);
    EXPECT_GT(spritesInk(meanwhile), 2000) << "the lines show meanwhile";
    // Another step while that runs starts no other.
    (void)spritesPaint(sprites, { { -80, -50 }, 1.15 });
    EXPECT_EQ(sprites.sharedStrokes(), 2);

    // Once it is taken, a paint at its zoom shows it sharp, as lines stroked afresh there.
    sprites.sharpenShared();
    EXPECT_TRUE(readied.tryAcquire(1, 10000)) << "its owner was told";
    EXPECT_FALSE(sprites.takeShared()) << "taken once";
    const QImage sharp = spritesPaint(sprites, zoomed);
    EXPECT_LE(spritesDifference(sharp, spritesAllWhole(lines, zoomed)), kSpritesCutDifference);
    LineSprites fresh;
    fresh.setLines(lines);
    EXPECT_EQ(sharp, spritesPaint(fresh, zoomed));

    // A pan past half its margin has it stroked afresh where the view went, still showing it
    // whole meanwhile; one past all of it still shows it where it reaches, and strokes its
    // lines at the paint only past it while the one started elsewhere runs.
    const int strokes = sprites.sharedStrokes();
    const CanvasView near { { -60 - 0.2 * kSpritesArea.width(), -40 }, 1.1 };
    EXPECT_LE(spritesDifference(spritesPaint(sprites, near), spritesAllWhole(lines, near)), kSpritesCutDifference);
    EXPECT_EQ(sprites.sharedStrokes(), strokes + 1);
    EXPECT_EQ(sprites.scaledDraws(), scaled + 2) << "drawn at its own zoom, as the two steps before were not";
    const CanvasView far { { -60 - 0.6 * kSpritesArea.width(), -40 }, 1.1 };
    const int direct = sprites.directStrokes();
    EXPECT_LE(spritesDifference(spritesPaint(sprites, far), spritesAllWhole(lines, far)), kSpritesCutDifference);
    EXPECT_EQ(sprites.sharedStrokes(), strokes + 1) << "none stroked here while one runs elsewhere";
    EXPECT_EQ(sprites.directStrokes(), direct + int(lines.size())) << "its lines stroked past it";
    // Once every line is asked sharp, a paint strokes them afresh for the view it shows.
    sprites.sharpenShared();
    EXPECT_LE(spritesDifference(spritesPaint(sprites, far), spritesAllWhole(lines, far)), kSpritesCutDifference);
    EXPECT_EQ(sprites.directStrokes(), direct + int(lines.size()));
    EXPECT_EQ(sprites.sharedStrokes(), strokes + 2);
}

TEST(LineSpritesTest, WhileAZoomGoesOnTheSharedPictureIsStrokedAfreshOnlyNearItsEdgeAndOnceItRests)
{
    const QList<LineSprites::Line> lines = spritesAcross(4);
    LineSprites sprites;
    sprites.setLines(lines);
    (void)spritesPaint(sprites, { { 0, 0 }, 1 });
    ASSERT_EQ(sprites.sharedStrokes(), 1);

    // Notches in: the view stays well inside it, which shows scaled.
    sprites.setZooming(true);
    const int scaled = sprites.scaledDraws();
    const QImage meanwhile = spritesPaint(sprites, { { -60, -40 }, 1.1 });
    EXPECT_GT(spritesInk(meanwhile), 2000) << "the lines show";
    (void)spritesPaint(sprites, { { -120, -80 }, 1.2 });
    EXPECT_EQ(sprites.scaledDraws(), scaled + 2);
    EXPECT_EQ(sprites.sharedStrokes(), 1) << "none stroked afresh while the zoom goes on";
    EXPECT_EQ(sprites.directStrokes(), 0);

    // A notch out that nears its edge has it stroked afresh elsewhere all the same.
    const CanvasView out { { 200, 130 }, 0.75 };
    EXPECT_GT(spritesInk(spritesPaint(sprites, out)), 2000) << "shown scaled meanwhile";
    EXPECT_EQ(sprites.sharedStrokes(), 2);
    sprites.sharpenShared();

    // Once the zoom rests, a paint has it stroked afresh for the zoom it shows.
    (void)spritesPaint(sprites, { { -120, -80 }, 1.2 });
    EXPECT_EQ(sprites.sharedStrokes(), 2) << "still zooming";
    sprites.setZooming(false);
    (void)spritesPaint(sprites, { { -120, -80 }, 1.2 });
    EXPECT_EQ(sprites.sharedStrokes(), 3);
    sprites.sharpenShared();
    const CanvasView rested { { -120, -80 }, 1.2 };
    EXPECT_LE(spritesDifference(spritesPaint(sprites, rested), spritesAllWhole(lines, rested)), kSpritesCutDifference);
}

TEST(LineSpritesTest, SpritesGoneWhileTheSharedPictureIsStrokedElsewhereGoOnlyOnceTheirOwnerWasTold)
{
    // The owner told posts to itself, and goes with its sprites: telling it after they are gone
    // reaches an owner that is gone. The telling takes a while here, so a wait that ended
    // before it would show.
    std::atomic<bool> gone = false;
    std::atomic<bool> toldWhileThere = false;
    QSemaphore told;
    {
        LineSprites sprites;
        sprites.setReady([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            toldWhileThere = !gone;
            told.release();
        });
        sprites.setLines(spritesAcross(4));
        (void)spritesPaint(sprites, { { 0, 0 }, 1 });
        (void)spritesPaint(sprites, { { -60, -40 }, 1.1 });
        ASSERT_EQ(sprites.sharedStrokes(), 2) << "one stroked elsewhere";
    }
    gone = true;
    ASSERT_TRUE(told.tryAcquire(1, 10000));
    EXPECT_TRUE(toldWhileThere);
}

TEST(LineSpritesTest, AReadySharedPictureIsTakenWhenItsOwnerIsTold)
{
    // Told from the thread that stroked it, the owner takes it at once, on its own thread.
    QSemaphore told;
    LineSprites sprites;
    sprites.setReady([&told] { told.release(); });
    sprites.setLines(spritesAcross(4));
    (void)spritesPaint(sprites, { { 0, 0 }, 1 });
    const int scaled = sprites.scaledDraws();
    (void)spritesPaint(sprites, { { -60, -40 }, 1.1 });
    ASSERT_TRUE(told.tryAcquire(1, 10000));
    EXPECT_TRUE(sprites.takeShared());
    (void)spritesPaint(sprites, { { -60, -40 }, 1.1 });
    EXPECT_EQ(sprites.scaledDraws(), scaled + 1) << "the one taken is of the zoom shown";
}

TEST(LineSpritesTest, AZoomOutPastTheSharedPictureShowsItWhereItReachesAndStrokesTheLinesOnlyPastIt)
{
    const QList<LineSprites::Line> lines = spritesAcross(4);
    LineSprites sprites;
    sprites.setLines(lines);
    (void)spritesPaint(sprites, {});
    ASSERT_EQ(sprites.sharedStrokes(), 1);
    // Half the zoom about the middle: the view shows twice the board each way, the picture and
    // its margin one and a half times, so it reaches from (150, 100) to (1050, 700).
    const CanvasView out { { 300, 200 }, 0.5 };
    const int scaled = sprites.scaledDraws();
    const QImage meanwhile = spritesPaint(sprites, out);
    EXPECT_EQ(sprites.scaledDraws(), scaled + 1) << "the picture there shows, scaled";
    EXPECT_EQ(sprites.sharedStrokes(), 2) << "and a fresh one is stroked on another thread";
    EXPECT_EQ(sprites.directStrokes(), int(lines.size())) << "its lines stroked past it alone";
    // Past it, the lines as they are.
    const QImage whole = spritesAllWhole(lines, out);
    for (const QRect &past : { QRect(0, 0, 1200, 95), QRect(0, 705, 1200, 95) }) {
        SCOPED_TRACE(past.y());
        ASSERT_GT(spritesInk(whole.copy(past)), 150);
        EXPECT_LE(spritesDifference(meanwhile.copy(past), whole.copy(past)), kSpritesCutDifference);
    }
    EXPECT_GT(spritesInk(meanwhile.copy(QRect(160, 110, 880, 580))), 1000) << "within it, the picture";

    // Once taken, the fresh one shows as lines stroked afresh there, and nothing else is stroked.
    sprites.sharpenShared();
    const QImage sharp = spritesPaint(sprites, out);
    LineSprites fresh;
    fresh.setLines(lines);
    EXPECT_EQ(sharp, spritesPaint(fresh, out));
    EXPECT_EQ(sprites.directStrokes(), int(lines.size()));
    EXPECT_EQ(sprites.sharedStrokes(), 2);

    // Stroked afresh far off, into the pixels of the picture before it: nothing of that one
    // is left, and it shows what a picture made new shows.
    const CanvasView away { { -200, 500 }, 0.5 };
    sprites.sharpenShared();
    const QImage there = spritesPaint(sprites, away);
    EXPECT_EQ(sprites.sharedStrokes(), 3);
    LineSprites anew;
    anew.setLines(lines);
    EXPECT_EQ(there, spritesPaint(anew, away));
}

TEST(LineSpritesTest, TheSharedPictureStaysWithinItsBoundAndAViewPastItStrokesTheLinesWhereTheyShow)
{
    const QList<LineSprites::Line> lines = spritesAcross(3);
    // At ratio 2 a view of 1200 by 800 takes 3.8 M pixels: the margin shrinks to fit.
    LineSprites sprites;
    sprites.setLines(lines);
    QImage image(kSpritesArea.size().toSize() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        sprites.paint(painter, {}, 1, kSpritesArea, 2);
    }
    EXPECT_EQ(sprites.sharedStrokes(), 1);
    EXPECT_GT(sprites.sharedPixels(), 4.0 * kSpritesArea.width() * kSpritesArea.height());
    EXPECT_LE(sprites.sharedPixels(), LineSprites::largestShared);

    // A view larger than the bound: no shared picture, the lines stroked at the paint.
    const QRectF huge(0, 0, 2400, 1800);
    LineSprites large;
    large.setLines(lines);
    QImage big(huge.size().toSize() * 2, QImage::Format_ARGB32_Premultiplied);
    big.setDevicePixelRatio(2);
    big.fill(Qt::transparent);
    {
        QPainter painter(&big);
        large.paint(painter, {}, 1, huge, 2);
    }
    EXPECT_EQ(large.sharedPixels(), 0);
    EXPECT_EQ(large.directStrokes(), 3);
    EXPECT_GT(spritesInk(big), 4000) << "the lines show";
}
