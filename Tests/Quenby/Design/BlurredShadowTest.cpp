#include "Design/BlurredShadow.h"

#include <QApplication>
#include <QPainter>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QWidget>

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

// Where a picture's opacity is centred and how much of it there is.
struct ShadowMass
{
    double total = 0;
    QPointF centre;
};

ShadowMass shadowMass(const QImage &image)
{
    ShadowMass mass;
    double x = 0;
    double y = 0;
    for (int row = 0; row < image.height(); ++row) {
        for (int column = 0; column < image.width(); ++column) {
            const int alpha = qAlpha(image.pixel(column, row));
            mass.total += alpha;
            x += alpha * column;
            y += alpha * row;
        }
    }
    if (mass.total > 0)
        mass.centre = { x / mass.total, y / mass.total };
    return mass;
}

// An item that casts the shadow of a square of 160 with a blur of 40 and a drop of 3, all grown
// by `grown`.
class ScaledShadowItem final : public QGraphicsItem
{
public:
    explicit ScaledShadowItem(qreal grown)
        : m_grown(grown)
    {
    }

    [[nodiscard]] QRectF boundingRect() const override { return QRectF(-100, -100, 600, 600); }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        const qreal k = m_grown;
        m_shadow.paint(*painter, square(6 * k, 10 * k, 160 * k), Qt::black, 40 * k, QPointF(0, 3 * k));
    }

private:
    qreal m_grown;
    BlurredShadow m_shadow;
};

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

TEST(BlurredShadowTest, AShadowDrawnScaledLandsAndSpreadsAsTheScaledShapeCastsIt)
{
    // Drawn through a zoom, the shadow is the one the shape at its drawn size casts: the same
    // place and the same opacity, within the scaling's rounding.
    const struct
    {
        const char *name;
        // The painter's scale, and where the widget painting it sits in its window.
        qreal scale;
        QPoint at;
        // Pixels a point of the window drawn, as by a render at that ratio.
        qreal ratio;
    } cases[] = {
        { "zoomed out", 0.25, { 0, 0 }, 1 },
        { "zoomed out, in a widget placed in its window", 0.58, { 37, 23 }, 1 },
        { "zoomed in, the window drawn at twice its size", 1.5, { 37, 23 }, 2 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // In a zoomed view placed in its window, as a card's shadow on the board.
        const auto drawn = [&](qreal scale, qreal grown) {
            QWidget window;
            window.resize(400, 300);
            QGraphicsScene scene;
            scene.setItemIndexMethod(QGraphicsScene::NoIndex);
            scene.addItem(new ScaledShadowItem(grown));
            auto *view = new QGraphicsView(&scene, &window);
            view->setFrameShape(QFrame::NoFrame);
            view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            view->setBackgroundBrush(Qt::white);
            view->setGeometry(QRect(c.at, QSize(300, 250)));
            view->setTransform(QTransform::fromScale(scale, scale));
            view->setSceneRect(QRectF(0, 0, 300 / scale, 250 / scale));
            QImage image((QSizeF(window.size()) * c.ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.scale(c.ratio, c.ratio);
            window.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
            painter.end();
            // The shadow's opacity is how far each pixel fell from white.
            QImage shade(image.size(), QImage::Format_ARGB32_Premultiplied);
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x)
                    shade.setPixel(x, y, qRgba(0, 0, 0, 255 - qRed(image.pixel(x, y))));
            }
            return shadowMass(shade);
        };
        const ShadowMass seen = drawn(c.scale, 1);
        const ShadowMass expected = drawn(1, c.scale);
        ASSERT_GT(expected.total, 0);
        EXPECT_NEAR(seen.total / expected.total, 1, 0.06);
        EXPECT_NEAR(seen.centre.x(), expected.centre.x(), 1.0);
        EXPECT_NEAR(seen.centre.y(), expected.centre.y(), 1.0);
    }
}

} // namespace
} // namespace quenby
