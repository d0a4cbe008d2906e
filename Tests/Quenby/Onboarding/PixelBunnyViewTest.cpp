#include "Onboarding/PixelBunnyView.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPointF>

#include <gtest/gtest.h>

#include <cmath>

using namespace quenby;
using PixelBunny::Pose;

namespace {

QImage bunnyDrawn(Pose pose, QPointF at, const PixelBunny::Palette &palette, bool blinking, qreal opacity)
{
    QImage image(160, 160, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    PixelBunnyView::draw(pose, painter, at, 7, palette, blinking, opacity);
    return image;
}

QRgb spriteRgb(quint32 rgb)
{
    return 0xFF000000u | rgb;
}

} // namespace

TEST(PixelBunnyViewTest, EveryPixelOfEveryPoseTakesItsPaletteColour)
{
    for (const Pose pose : PixelBunny::allPoses) {
        for (const bool blinking : { false, true }) {
            for (const PixelBunny::Palette &palette : { PixelBunny::night, PixelBunny::day }) {
                SCOPED_TRACE(PixelBunny::rawValue(pose).toString().toStdString() + (blinking ? " blinking" : ""));
                const QImage image = bunnyDrawn(pose, QPointF(52, 52), palette, blinking, 1);
                const auto rows = PixelBunny::rows(pose);
                for (size_t i = 0; i < rows.size(); ++i) {
                    for (size_t j = 0; j < rows[i].size(); ++j) {
                        const quint8 code = rows[i][j];
                        if (code == PixelBunny::emptyCode)
                            continue;
                        quint32 expected = palette.ink;
                        if (code == PixelBunny::eyeCode && !blinking)
                            expected = palette.eye;
                        if (code == PixelBunny::bellyCode)
                            expected = palette.belly;
                        // Both corners of the square, so a shifted or shrunk square shows.
                        const int left = 52 + 7 * int(j);
                        const int top = 52 + 7 * int(i);
                        EXPECT_EQ(image.pixel(left, top), spriteRgb(expected)) << i << ", " << j;
                        EXPECT_EQ(image.pixel(left + 6, top + 6), spriteRgb(expected)) << i << ", " << j;
                    }
                }
            }
        }
    }
}

TEST(PixelBunnyViewTest, SquaresSitOnWholePoints)
{
    // (52.4, 52.6) rounds to (52, 53): the right ear's top pixel (row 0, column 6) covers 94...100
    // across and 53...59 down, with nothing of the sprite beside it.
    const QImage image = bunnyDrawn(Pose::sit, QPointF(52.4, 52.6), PixelBunny::night, false, 1);
    const QRgb ink = spriteRgb(PixelBunny::night.ink);
    EXPECT_EQ(image.pixel(94, 53), ink);
    EXPECT_EQ(image.pixel(100, 59), ink);
    EXPECT_NE(image.pixel(93, 53), ink);
    EXPECT_NE(image.pixel(101, 53), ink);
    EXPECT_NE(image.pixel(94, 52), ink);
}

TEST(PixelBunnyViewTest, HaloFadesOutAroundTheSpriteCentre)
{
    // The sprite's centre is (80, 80); the halo's gradient ends 53.2 points out, its circle at 56.
    const QImage image = bunnyDrawn(Pose::sit, QPointF(52, 52), PixelBunny::night, false, 1);
    // The empty top-left pixel of the sprite lies 35 points from the centre: 0.9 * (1 - 35 / 53.2).
    const QColor inside = image.pixelColor(55, 55);
    EXPECT_NEAR(inside.alphaF(), 0.9 * (1 - std::hypot(25.0, 25.0) / 53.2), 0.04);
    // Premultiplied storage moves a faint colour's channels by a step or two.
    const QColor halo = QColor::fromRgb(PixelBunny::night.halo);
    EXPECT_LE(std::abs(inside.red() - halo.red()), 3);
    EXPECT_LE(std::abs(inside.green() - halo.green()), 3);
    EXPECT_LE(std::abs(inside.blue() - halo.blue()), 3);
    EXPECT_GT(qAlpha(image.pixel(80 + 45, 80)), 0);
    EXPECT_EQ(qAlpha(image.pixel(80 + 55, 80)), 0);
    EXPECT_EQ(qAlpha(image.pixel(80, 80 - 57)), 0);
}

TEST(PixelBunnyViewTest, OpacityAppliesToHaloAndSprite)
{
    const QImage none = bunnyDrawn(Pose::air, QPointF(52, 52), PixelBunny::night, false, 0);
    for (int y = 0; y < none.height(); ++y) {
        for (int x = 0; x < none.width(); ++x)
            ASSERT_EQ(qAlpha(none.pixel(x, y)), 0) << x << ", " << y;
    }
    const QImage half = bunnyDrawn(Pose::air, QPointF(52, 52), PixelBunny::night, false, 0.5);
    // An ink pixel over the halo: half the ink, over a halo at half its strength.
    const int alpha = qAlpha(half.pixel(52 + 7 * 3 + 3, 52 + 3));
    EXPECT_GT(alpha, 127);
    EXPECT_LT(alpha, 200);
    const QColor empty = half.pixelColor(55, 55);
    EXPECT_NEAR(empty.alphaF(), 0.45 * (1 - std::hypot(25.0, 25.0) / 53.2), 0.04);
}
