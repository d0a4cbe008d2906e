/*
 * Checks how large a picture a canvas card item makes of its card. One test paints real items
 * through a painter scaled by a density and reads the size of the picture left behind; the other
 * feeds a table of sizes straight to the static size computation. Both measure against
 * CanvasCardItem::largestPicture, which counts pixels in the whole picture and is not a side
 * length.
 */
#include "Shell/Board/Canvas/CanvasCardItem.h"


#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace quenby;

namespace {

// Multiplied as doubles because 100000 by 100000 is 10^10, more than a 32-bit int holds.
double cardItemPixels(QSize size)
{
    return double(size.width()) * double(size.height());
}

// Paints the item whole, as the canvas does.
void cardItemPaint(CanvasCardItem &item, QPainter &painter)
{
    QStyleOptionGraphicsItem option;
    option.exposedRect = item.boundingRect();
    item.paint(&painter, &option, nullptr);
}

// A card widget of `size` in its item on a scene of its own.
struct CardItemWorld
{
    explicit CardItemWorld(QSize size)
    {
        auto *card = new QWidget;
        card->resize(size);
        item = new CanvasCardItem(card);
        // The scene owns the item from here on, so the struct deletes nothing itself.
        scene.addItem(item);
    }

    // The item painted as the canvas paints it at `density` device pixels a point.
    void paintAt(double density)
    {
        // Smaller than the cards on purpose or not, the target does not limit the picture: a 400
        // by 300 card at density 2 is still expected to hold 800 by 600 pixels.
        QImage target(64, 64, QImage::Format_ARGB32_Premultiplied);
        target.fill(Qt::transparent);
        QPainter painter(&target);
        // The item is told the density through the painter's transform alone.
        painter.scale(density, density);
        cardItemPaint(*item, painter);
    }

    QGraphicsScene scene;
    CanvasCardItem *item = nullptr;
};

TEST(CanvasCardItemTest, AScaledCardsPictureStaysWithinTheBoundAtEveryZoom)
{
    // The 1200 card has 1.44 million pixels at density 1 and would need 12.96 million at 3, so it
    // fits at low densities and has to be held back at high ones.
    for (const QSize card : { QSize(1200, 1200), QSize(100000, 100000) }) {
        for (const double density : { 0.5, 1.0, 3.0, 8.0 }) {
            SCOPED_TRACE(testing::Message() << card.width() << " wide at " << density);
            CardItemWorld world(card);
            world.item->setMode(CanvasCardItem::Mode::scaled);
            world.paintAt(density);
            ASSERT_TRUE(world.item->hasPicture());
            EXPECT_LE(cardItemPixels(world.item->picturePixels()), CanvasCardItem::largestPicture);
        }
    }
    CardItemWorld small(QSize(400, 300));
    small.item->setMode(CanvasCardItem::Mode::scaled);
    small.paintAt(2);
    EXPECT_EQ(small.item->picturePixels(), QSize(800, 600)) << "a picture within the bound is made whole";
}

TEST(CanvasCardItemTest, APictureSizeHoldsEachSideToWholePixelsWithinTheBound)
{
    const struct
    {
        QSizeF logical;
        double density;
        QSize pixels;
    } cases[] = {
        { { 400, 300 }, 1.5, { 600, 450 } },
        { { 400.2, 300 }, 1, { 401, 300 } },
        { { 0, 300 }, 2, { 1, 600 } },
        { { 2048, 2048 }, 1, { 2048, 2048 } },
        { { 2048, 2048 }, 2, { 2048, 2048 } },
        // Held by whole pixels a side: a square of the bound's side, give or take the last pixel.
        { { 100000, 100000 }, 0.25, { 2047, 2047 } },
        { { 100000, 1 }, 1, { 100000, 1 } },
        { { 1e9, 1 }, 1, { 2048 * 2048, 1 } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.logical.width() << "x" << c.logical.height() << " at " << c.density);
        const CanvasCardItem::PictureSize size = CanvasCardItem::pictureSize(c.logical, c.density);
        // Sides expected above 2000 pixels may be off by one, where the bound meets rounding;
        // smaller sides must match exactly, so 400.2 has to round up to 401 and an empty side has
        // to become 1.
        EXPECT_LE(std::abs(size.pixels.width() - c.pixels.width()), c.pixels.width() > 2000 ? 1 : 0);
        EXPECT_LE(std::abs(size.pixels.height() - c.pixels.height()), c.pixels.height() > 2000 ? 1 : 0);
        EXPECT_LE(cardItemPixels(size.pixels), CanvasCardItem::largestPicture);
        // The density may be lowered to fit the bound but not raised above the one asked for.
        EXPECT_LE(size.density, c.density);
    }
}

} // namespace
