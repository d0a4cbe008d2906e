#include "Shell/Board/Canvas/CanvasCardItem.h"

#include "Board/Canvas.h"
#include "Shell/Board/Canvas/PanProbe.h"

#include <QApplication>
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
        // The canvas holds every card within these sizes, and a card widget has a backing store
        // of its whole size once its repaints are taken in: larger sizes than a card can have
        // are the picture size's own cases below.
        { "the largest card", QSize(int(Canvas::maximumSize.w), int(Canvas::maximumSize.h)) },
        { "the widest card", QSize(int(Canvas::maximumSize.w), int(Canvas::minimumSize.h)) },
        { "the tallest card", QSize(int(Canvas::minimumSize.w), int(Canvas::maximumSize.h)) },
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

namespace {

// A card of one colour a person can change, with a label whose text changes too.
class CardItemSwatch final : public QWidget
{
public:
    void setColour(QColor colour)
    {
        m_colour = colour;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), m_colour);
        painter.fillRect(QRect(10, 10, 40, 20), Qt::white);
    }

private:
    QColor m_colour = QColor(30, 90, 200);
};

// The item painted at `zoom` as the canvas paints a still shown at the zoom it was taken at.
QImage cardItemShown(CanvasCardItem &item, double zoom)
{
    QImage image(64, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(zoom, zoom);
    cardItemPaint(item, painter);
    return image;
}

// Cards drawn by takeStill(zoom, ratio): what the counter saw while it ran.
qint64 cardItemDraws(CanvasCardItem &item, double zoom)
{
    const qint64 before = PanProbe::countOf(PanProbe::cardDrawn);
    item.takeStill(zoom, 1);
    return PanProbe::countOf(PanProbe::cardDrawn) - before;
}

struct CardItemProbe
{
    CardItemProbe()
    {
        PanProbe::reset();
        PanProbe::setOn(true);
    }
    ~CardItemProbe()
    {
        PanProbe::setOn(false);
        PanProbe::reset();
    }
};

} // namespace

TEST(CanvasCardItemTest, AStillKeptFromTheZoomBeforeComesBackUndrawnAndAsADrawnOneLooks)
{
    CardItemProbe probe;
    QGraphicsScene scene;
    const auto swatch = [&scene] {
        auto *card = new CardItemSwatch;
        card->resize(200, 130);
        auto *item = new CanvasCardItem(card);
        scene.addItem(item);
        item->setMode(CanvasCardItem::Mode::still);
        return item;
    };
    CanvasCardItem *item = swatch();
    EXPECT_EQ(cardItemDraws(*item, 0.25), 1);
    EXPECT_EQ(cardItemDraws(*item, 0.25), 0) << "the still of this zoom is true still";
    EXPECT_FALSE(item->keepsStill(0.3, 1));
    EXPECT_EQ(cardItemDraws(*item, 0.3), 1);
    // Back and forth between the two zooms: each still comes back as it was, nothing drawn.
    for (const double zoom : { 0.25, 0.3, 0.25 }) {
        SCOPED_TRACE(zoom);
        EXPECT_TRUE(item->keepsStill(zoom, 1));
        EXPECT_EQ(cardItemDraws(*item, zoom), 0);
        CanvasCardItem *fresh = swatch();
        fresh->takeStill(zoom, 1);
        EXPECT_EQ(item->stillPixels(), fresh->stillPixels());
        EXPECT_EQ(cardItemShown(*item, zoom), cardItemShown(*fresh, zoom));
    }
    // Only the zoom just before is kept, and only for the ratio and size it was drawn for.
    EXPECT_EQ(cardItemDraws(*item, 0.2), 1);
    EXPECT_EQ(cardItemDraws(*item, 0.3), 1);
    EXPECT_FALSE(item->keepsStill(0.2, 2));
    item->widget()->resize(210, 130);
    EXPECT_FALSE(item->keepsStill(0.2, 1));
    EXPECT_EQ(cardItemDraws(*item, 0.2), 1);
    // Zoomed in to live cards, the stills go.
    item->setMode(CanvasCardItem::Mode::live);
    item->setMode(CanvasCardItem::Mode::still);
    EXPECT_FALSE(item->keepsStill(0.2, 1));
    EXPECT_FALSE(item->keepsStill(0.3, 1));
}

TEST(CanvasCardItemTest, ACardChangedSinceAnEarlierStillIsDrawnAfreshEvenBeforeItsRepaintIsDue)
{
    CardItemProbe probe;
    QGraphicsScene scene;
    const auto swatch = [&scene](QColor colour) {
        auto *card = new CardItemSwatch;
        card->resize(200, 130);
        card->setColour(colour);
        auto *item = new CanvasCardItem(card);
        scene.addItem(item);
        item->setMode(CanvasCardItem::Mode::still);
        QApplication::processEvents();
        return item;
    };
    // Changed and shown again at once (the repaint it asked for still queued), and changed then
    // left to the event loop: both are drawn afresh, in the new colour.
    for (const bool queued : { true, false }) {
        SCOPED_TRACE(queued ? "repaint queued" : "repaint delivered");
        CanvasCardItem *item = swatch(QColor(30, 90, 200));
        item->takeStill(0.25, 1);
        item->takeStill(0.3, 1);
        ASSERT_TRUE(item->keepsStill(0.25, 1));
        static_cast<CardItemSwatch *>(item->widget())->setColour(QColor(200, 40, 40));
        if (!queued) {
            QApplication::processEvents();
            EXPECT_FALSE(item->keepsStill(0.25, 1));
            EXPECT_TRUE(item->stale());
        }
        EXPECT_EQ(cardItemDraws(*item, 0.25), 1);
        CanvasCardItem *fresh = swatch(QColor(200, 40, 40));
        fresh->takeStill(0.25, 1);
        EXPECT_EQ(cardItemShown(*item, 0.25), cardItemShown(*fresh, 0.25));
        // The still of the other zoom showed the old colour: drawn afresh too.
        EXPECT_FALSE(item->keepsStill(0.3, 1));
        EXPECT_EQ(cardItemDraws(*item, 0.3), 1);
    }
}
