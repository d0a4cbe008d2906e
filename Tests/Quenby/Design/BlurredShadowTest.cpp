#include "Design/BlurredShadow.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace quenby {
namespace {

QPainterPath square(qreal x, qreal y, qreal side)
{
    QPainterPath path;
    path.addRect(x, y, side, side);
    return path;
}

int alphaAt(const QImage &image, int x, int y)
{
    return qAlpha(image.pixel(x, y));
}

TEST(BlurredShadowTest, TheBlurSpreadsTheShapeLikeAGaussian)
{
    // Blur radius 10 is a standard deviation of 5: the picture reaches 16 beyond the shape.
    const auto picture = BlurredShadow::render(square(0, 0, 20), Qt::black, 10, 1);
    ASSERT_EQ(picture.image.size(), QSize(52, 52));
    EXPECT_EQ(picture.origin, QPointF(-16, -16));

    const QImage &image = picture.image;
    // The centre keeps about erf(√2)² ≈ 91 % of its cover; the first pixel inside an edge,
    // half a pixel in, Φ(0.1) · erf(√2) ≈ 51 %; the picture's corners nothing.
    EXPECT_NEAR(alphaAt(image, 26, 26), 232, 8);
    EXPECT_NEAR(alphaAt(image, 16, 26), 131, 6);
    EXPECT_LE(alphaAt(image, 0, 0), 1);
    EXPECT_LE(alphaAt(image, 51, 51), 1);
    // It spreads alike to every side.
    EXPECT_NEAR(alphaAt(image, 16, 26), alphaAt(image, 35, 26), 2);
    EXPECT_NEAR(alphaAt(image, 26, 16), alphaAt(image, 26, 35), 2);
    EXPECT_NEAR(alphaAt(image, 16, 26), alphaAt(image, 26, 16), 2);
}

// The box passes slide a window into each line, along it and out again: a value lost or
// counted twice where one stage hands over to the next shows as a side that differs from its
// mirror.
TEST(BlurredShadowTest, EveryShapeSpreadsExactlyAlikeToOppositeSides)
{
    const struct
    {
        QRectF shape;
        qreal blurRadius;
        qreal ratio;
    } cases[] = {
        { QRectF(0, 0, 1, 40), 10, 1 },
        { QRectF(0, 0, 60, 20), 10, 1 },
        { QRectF(0, 0, 3, 3), 30, 2 },
        { QRectF(0, 0, 300, 7), 3, 2 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.blurRadius);
        QPainterPath path;
        path.addRect(c.shape);
        const QImage image = BlurredShadow::render(path, Qt::black, c.blurRadius, c.ratio).image;
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image, image.mirrored(true, false));
        EXPECT_EQ(image, image.mirrored(false, true));
        // The shape's middle stays the most covered.
        EXPECT_EQ(alphaAt(image, image.width() / 2, image.height() / 2), [&] {
            int most = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x)
                    most = std::max(most, alphaAt(image, x, y));
            }
            return most;
        }());
    }
}

TEST(BlurredShadowTest, TheColoursOpacityScalesTheShadow)
{
    QColor faint(Qt::black);
    faint.setAlphaF(0.2);
    const auto picture = BlurredShadow::render(square(0, 0, 20), faint, 10, 1);
    EXPECT_NEAR(alphaAt(picture.image, 26, 26), 232 * 0.2, 3);
}

TEST(BlurredShadowTest, NoBlurLeavesTheShapeSharp)
{
    const auto picture = BlurredShadow::render(square(0, 0, 20), Qt::black, 0, 1);
    EXPECT_EQ(picture.origin, QPointF(-1, -1));
    EXPECT_EQ(alphaAt(picture.image, 1, 1), 255);
    EXPECT_EQ(alphaAt(picture.image, 0, 1), 0);
}

TEST(BlurredShadowTest, APixelRatioGivesAFinerPictureOfTheSameSize)
{
    const auto picture = BlurredShadow::render(square(0, 0, 20), Qt::black, 10, 2);
    EXPECT_EQ(picture.image.size(), QSize(104, 104));
    EXPECT_EQ(picture.image.devicePixelRatio(), 2);
    EXPECT_NEAR(alphaAt(picture.image, 52, 52), 232, 8);
}

TEST(BlurredShadowTest, PaintsWhereTheShapeIsMovedByTheOffset)
{
    QImage canvas(120, 80, QImage::Format_ARGB32_Premultiplied);
    BlurredShadow shadow;
    const auto paintAt = [&](qreal x) {
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        shadow.paint(painter, square(x, 20, 20), Qt::black, 10, QPointF(0, 4));
    };

    paintAt(20);
    EXPECT_NEAR(alphaAt(canvas, 30, 34), 232, 8);
    const QImage first = canvas.copy();

    // The same shape moved right by 40 casts the same shadow moved right by 40.
    paintAt(60);
    EXPECT_EQ(canvas.copy(40, 0, 80, 80), first.copy(0, 0, 80, 80));
    EXPECT_LE(alphaAt(canvas, 30, 34), 1);
}

TEST(BlurredShadowTest, ShadowsOfOneShapeShareOnePictureAndOthersGetTheirOwn)
{
    QImage canvas(200, 200, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QImage fine(400, 400, QImage::Format_ARGB32_Premultiplied);
    fine.setDevicePixelRatio(2);
    fine.fill(Qt::transparent);
    QPainter painter(&canvas);
    QPainter finePainter(&fine);
    BlurredShadow first;
    BlurredShadow moved;
    first.paint(painter, square(10, 10, 40), Qt::black, 11, {});
    moved.paint(painter, square(90, 70, 40), Qt::black, 11, {});
    ASSERT_FALSE(first.picture().image.isNull());
    EXPECT_EQ(moved.picture().image.cacheKey(), first.picture().image.cacheKey()) << "blurred once";

    const struct
    {
        const char *name;
        qreal side;
        QColor color;
        qreal blur;
        bool fine;
    } others[] = {
        { "larger", 41, Qt::black, 11, false },
        { "another colour", 40, Qt::red, 11, false },
        { "another blur", 40, Qt::black, 12, false },
        { "another pixel ratio", 40, Qt::black, 11, true },
    };
    for (const auto &c : others) {
        SCOPED_TRACE(c.name);
        BlurredShadow other;
        other.paint(c.fine ? finePainter : painter, square(30, 30, c.side), c.color, c.blur, {});
        EXPECT_NE(other.picture().image.cacheKey(), first.picture().image.cacheKey());
        const auto made = BlurredShadow::render(square(0, 0, c.side), c.color, c.blur, c.fine ? 2 : 1);
        EXPECT_EQ(other.picture().image, made.image);
        EXPECT_EQ(other.picture().origin, made.origin);
    }
}

} // namespace
} // namespace quenby
