#include "Shell/Teams/Lines/LineSprites.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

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
    // Diagonals whose pictures are each well within the largest one, too many to keep all.
    QList<LineSprites::Line> lines;
    for (int n = 0; n < 40; ++n)
        lines.append(spritesLine(n, { 10.0 + n, 10 }, { 10.0 + n + 900, 780 }));
    const double one = 916.0 * 786.0;
    ASSERT_LT(one, LineSprites::largestPicture);
    ASSERT_GT(one * 40, LineSprites::mostPictured);
    LineSprites sprites;
    sprites.setLines(lines);
    (void)spritesPaint(sprites);
    while (sprites.waiting() > 0)
        (void)sprites.sharpen(LineSprites::strokesPerPaint);
    const QImage image = spritesPaint(sprites);
    EXPECT_LE(sprites.picturedPixels(), LineSprites::mostPictured);
    EXPECT_GT(sprites.picturedPixels(), LineSprites::mostPictured - one) << "as many as fit are kept";
    // The last line has no picture, yet shows: stroked where it is at each paint.
    EXPECT_TRUE(image.pixelColor(10 + 39 + 450, 395).alpha() > 0 || image.pixelColor(10 + 39 + 451, 395).alpha() > 0);

    // A line longer than the largest picture is never kept as one.
    LineSprites alone;
    alone.setLines({ spritesLine(0, { 0, 0 }, { 1190, 790 }) });
    (void)spritesPaint(alone, CanvasView { {}, 1.5 });
    EXPECT_EQ(alone.picturedPixels(), 0);
}
