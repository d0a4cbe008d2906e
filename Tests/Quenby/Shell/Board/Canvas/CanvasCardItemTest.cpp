#include "Shell/Board/Canvas/CanvasCardItem.h"

#include "Board/Canvas.h"

#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QStyleOptionGraphicsItem>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace quenby;

namespace {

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
        scene.addItem(item);
    }

    // The item painted as the canvas paints it at `density` device pixels a point.
    void paintAt(double density)
    {
        QImage target(64, 64, QImage::Format_ARGB32_Premultiplied);
        target.fill(Qt::transparent);
        QPainter painter(&target);
        painter.scale(density, density);
        cardItemPaint(*item, painter);
    }

    QGraphicsScene scene;
    CanvasCardItem *item = nullptr;
};

TEST(CanvasCardItemTest, AStillStaysWithinTheBoundAtEveryZoomAndRatio)
{
    const struct
    {
        const char *what;
        QSize card;
    } cards[] = {
        { "the largest card", QSize(int(Canvas::maximumSize.w), int(Canvas::maximumSize.h)) },
        { "a card as large as the canvas reaches", QSize(100000, 100000) },
        { "a card as wide as the canvas reaches", QSize(100000, 160) },
    };
    for (const auto &card : cards) {
        CardItemWorld world(card.card);
        for (const double zoom : { 0.25, 0.5, 0.59, 1.5, 4.0 }) {
            for (const double ratio : { 1.0, 2.0, 3.0 }) {
                SCOPED_TRACE(testing::Message() << card.what << " at zoom " << zoom << " and ratio " << ratio);
                world.item->takeStill(zoom, ratio);
                ASSERT_TRUE(world.item->hasStill());
                EXPECT_LE(cardItemPixels(world.item->stillPixels()), CanvasCardItem::largestPicture);
            }
        }
    }
    // Within the bound a still is made at the density asked for: the largest card zoomed out
    // at ratio 2 keeps every pixel.
    CardItemWorld largest(QSize(1200, 1200));
    largest.item->takeStill(0.5, 2);
    EXPECT_EQ(largest.item->stillPixels(), QSize(1200, 1200));
}

TEST(CanvasCardItemTest, AScaledCardsPictureStaysWithinTheBoundAtEveryZoom)
{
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
        EXPECT_LE(std::abs(size.pixels.width() - c.pixels.width()), c.pixels.width() > 2000 ? 1 : 0);
        EXPECT_LE(std::abs(size.pixels.height() - c.pixels.height()), c.pixels.height() > 2000 ? 1 : 0);
        EXPECT_LE(cardItemPixels(size.pixels), CanvasCardItem::largestPicture);
        EXPECT_LE(size.density, c.density);
    }
}

} // namespace

namespace {

// A card of fine stripes, so that any smoothing makes colours its still does not hold.
class CardItemStripes final : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        for (int x = 0; x < width(); x += 2) {
            painter.fillRect(QRect(x, 0, 1, height()), Qt::black);
            painter.fillRect(QRect(x + 1, 0, 1, height()), QColor(250, 30, 30));
        }
    }
};

} // namespace

TEST(CanvasCardItemTest, AStillOfAnotherZoomIsShownUnsmoothedUntilTakenAgainAndAHeldStillSmoothed)
{
    QGraphicsScene scene;
    auto *card = new CardItemStripes;
    card->resize(120, 80);
    auto *item = new CanvasCardItem(card);
    scene.addItem(item);
    item->setMode(CanvasCardItem::Mode::still);
    item->takeStill(1, 1);
    const QImage still = [&] {
        QImage image(120, 80, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        cardItemPaint(*item, painter);
        return image;
    }();
    QSet<QRgb> held;
    for (int y = 0; y < still.height(); ++y) {
        for (int x = 0; x < still.width(); ++x)
            held.insert(still.pixel(x, y));
    }
    // Shown at another zoom (a Ctrl+wheel notch later): every pixel is one of the still's own.
    const auto shownAt = [&](double zoom) {
        QImage image(200, 140, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.scale(zoom, zoom);
        cardItemPaint(*item, painter);
        painter.end();
        int foreign = 0;
        for (int y = 2; y < int(80 * zoom) - 2; ++y) {
            for (int x = 2; x < int(120 * zoom) - 2; ++x)
                foreign += held.contains(image.pixel(x, y)) ? 0 : 1;
        }
        return foreign;
    };
    EXPECT_EQ(shownAt(1.3), 0);
    EXPECT_EQ(shownAt(0.7), 0);
    // A card too large for a picture at its zoom is held coarser and always shown scaled: smoothed.
    auto *large = new CardItemStripes;
    large->resize(4000, 4000);
    auto *coarse = new CanvasCardItem(large);
    scene.addItem(coarse);
    coarse->setMode(CanvasCardItem::Mode::still);
    coarse->takeStill(0.55, 2);
    ASSERT_LT(cardItemPixels(coarse->stillPixels()), 4000.0 * 4000.0 * 0.55 * 0.55 * 4);
    QImage image(300, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(0.55 * 2, 0.55 * 2);
    cardItemPaint(*coarse, painter);
    EXPECT_TRUE(painter.renderHints().testFlag(QPainter::SmoothPixmapTransform));
}
