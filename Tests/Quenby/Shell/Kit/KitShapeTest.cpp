#include "Shell/Kit/KitShape.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace quenby;

namespace {

// A tall rounded box filled and stroked inside the band from `top` to `bottom` of a 60 × 400
// image: the whole box, or its stand-in for the band.
QImage kitShapeBand(qreal top, qreal bottom, bool standIn, qreal ratio)
{
    QImage image(QSize(60, 400) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(QRectF(0, top, 60, bottom - top));
    const QRectF whole(4, 0, 52, 400);
    const QRectF box = standIn ? KitShape::withinBand(whole, 16, top, bottom) : whole;
    painter.fillPath(KitShape::roundedRect(box, 16), QColor(40, 90, 200));
    KitShape::strokeInside(painter, box, 16, QColor(0, 0, 0, 120));
    return image;
}

} // namespace

TEST(KitShapeTest, ABoxStoodInForWithinABandLooksTheSameThere)
{
    const struct
    {
        const char *name;
        qreal top;
        qreal bottom;
    } bands[] = {
        { "the middle, no corner", 150, 220 },
        { "over the top corners", 0, 60 },
        { "over the bottom corners", 330, 400 },
        { "just below the top corners", 18, 40 },
        { "the whole box", 0, 400 },
    };
    for (const auto &band : bands) {
        for (const qreal ratio : { 1.0, 2.0 }) {
            SCOPED_TRACE(testing::Message() << band.name << " at " << ratio);
            const QImage standIn = kitShapeBand(band.top, band.bottom, true, ratio);
            const QImage whole = kitShapeBand(band.top, band.bottom, false, ratio);
            // The rasteriser rounds the cover of an edge a shade differently in a shorter
            // outline: two steps of 255 in a channel at most, which no eye tells apart.
            int most = 0;
            for (int y = 0; y < whole.height(); ++y) {
                for (int x = 0; x < whole.width(); ++x) {
                    const QRgb a = standIn.pixel(x, y);
                    const QRgb b = whole.pixel(x, y);
                    most = std::max({ most, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                        std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b)) });
                }
            }
            EXPECT_LE(most, 2);
        }
    }
}

TEST(KitShapeTest, TheStandInKeepsTheEndsInsideTheBandAndIsShorterOnlyOutsideIt)
{
    const QRectF whole(0, 0, 100, 10000);
    // Ends inside or near the band stay where they are.
    EXPECT_EQ(KitShape::withinBand(whole, 16, 0, 900), QRectF(0, 0, 100, 900 + 16 + 4));
    EXPECT_EQ(KitShape::withinBand(whole, 16, 9500, 10000), QRectF(0, 9500 - 20, 100, 500 + 20));
    const QRectF middle = KitShape::withinBand(whole, 16, 5000, 5600);
    EXPECT_LT(middle.top(), 5000 - 16);
    EXPECT_GT(middle.bottom(), 5600 + 16);
    EXPECT_LT(middle.height(), 700);
    // A band beside the box, or a box too short to gain anything, is left whole.
    EXPECT_EQ(KitShape::withinBand(whole, 16, 20000, 20100), whole);
    EXPECT_EQ(KitShape::withinBand(QRectF(0, 0, 100, 30), 16, 10, 12), QRectF(0, 0, 100, 30));
}
