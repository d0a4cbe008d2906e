#include "Design/LarkwellBrand.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

void expectRectNear(const QRectF &actual, const QRectF &expected, qreal tolerance = 1e-6)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
    EXPECT_NEAR(actual.width(), expected.width(), tolerance);
    EXPECT_NEAR(actual.height(), expected.height(), tolerance);
}

// The subpaths of `path` as the points of their elements, in order.
QList<QList<QPointF>> subpaths(const QPainterPath &path)
{
    QList<QList<QPointF>> result;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        if (element.isMoveTo())
            result.append(QList<QPointF>());
        result.last().append(QPointF(element.x, element.y));
    }
    return result;
}

int alphaAt(const QImage &image, QPointF point)
{
    return qAlpha(image.pixel(int(point.x()), int(point.y())));
}

} // namespace

TEST(LarkwellBrandTest, TheMarkIsFourRoundedBlocksInTheDesignBox)
{
    EXPECT_EQ(LarkwellBrand::symbol().boundingRect(), LarkwellBrand::markBox);
    const QList<QList<QPointF>> parts = subpaths(LarkwellBrand::symbol());
    ASSERT_EQ(parts.size(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const QRectF block = LarkwellBrand::blocks()[size_t(i)];
        // Each subpath ends where it began and stays inside its block, its corners cut by
        // the arcs: the block's corner lies outside, a point 4 units in lies inside.
        EXPECT_EQ(parts[i].first(), parts[i].last());
        EXPECT_EQ(QPolygonF(parts[i]).boundingRect(), block);
        EXPECT_FALSE(LarkwellBrand::symbol().contains(block.topLeft() + QPointF(0.3, 0.3)));
        EXPECT_TRUE(LarkwellBrand::symbol().contains(block.topLeft() + QPointF(4, 4)));
        EXPECT_TRUE(LarkwellBrand::symbol().contains(block.bottomRight() - QPointF(4, 4)));
    }
}

TEST(LarkwellBrandTest, FittingKeepsTheProportionsAndCentres)
{
    struct Case
    {
        QRectF target;
        QRectF fitted;
    };
    const qreal squareScale = 100.0 / 199;
    const QList<Case> cases {
        { { 0, 0, 199, 142 }, { 0, 0, 199, 142 } },
        // Twice as wide: the natural size, centred horizontally.
        { { 0, 0, 398, 142 }, { 99.5, 0, 199, 142 } },
        // A square: the width limits it; centred vertically.
        { { 0, 0, 100, 100 }, { 0, 50 - 71 * squareScale, 100, 142 * squareScale } },
        // The wordmark's box: 180 wide, centred in 148 of height.
        { { 24, 45, 180, 148 }, { 24, 45 + (148 - 142 * 180.0 / 199) / 2, 180, 142 * 180.0 / 199 } },
        // Half the height, moved: the height limits it.
        { { 10, 20, 400, 71 }, { 210 - 49.75, 20, 99.5, 71 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1,%2 %3x%4")
                         .arg(c.target.x())
                         .arg(c.target.y())
                         .arg(c.target.width())
                         .arg(c.target.height())
                         .toStdString());
        expectRectNear(LarkwellBrand::symbol(c.target).boundingRect(), c.fitted);
    }
    // The mark's own box comes back unchanged, element for element.
    EXPECT_EQ(LarkwellBrand::symbol(LarkwellBrand::markBox), LarkwellBrand::symbol());
}

TEST(LarkwellBrandTest, DrawMarkFillsTheFittedMarkInTheColour)
{
    QImage image(398, 142, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    LarkwellBrand::drawMark(&painter, QRectF(0, 0, 398, 142), LarkwellBrand::forest());
    painter.end();
    // Inside the chevron's tip and the cursor bar, offset by 99.5; outside between them.
    EXPECT_EQ(image.pixel(99 + 57, 70), LarkwellBrand::forest().rgba());
    EXPECT_EQ(image.pixel(100 + 150, 126), LarkwellBrand::forest().rgba());
    EXPECT_EQ(qAlpha(image.pixel(100 + 90, 60)), 0);
    EXPECT_EQ(qAlpha(image.pixel(50, 70)), 0);

    // Without an active painter nothing is drawn and nothing fails.
    QPainter idle;
    LarkwellBrand::drawMark(&idle, QRectF(0, 0, 10, 10), LarkwellBrand::mint());
    LarkwellBrand::drawMark(nullptr, QRectF(0, 0, 10, 10), LarkwellBrand::mint());
    LarkwellBrand::drawPods(&idle, QRectF(0, 0, 10, 10));
    LarkwellBrand::drawPods(nullptr, QRectF(0, 0, 10, 10));
}

TEST(LarkwellBrandTest, PodsComeUpperRightLeftLowerEachLeftRightTop)
{
    const QList<LarkwellBrand::PodFace> &faces = LarkwellBrand::podFaces();
    ASSERT_EQ(faces.size(), 12);
    const qreal inks[] = { 0.7, 0.45, 1.0 };
    // Each cube's top face's first point: its apex, which places the cube.
    const QPointF apexes[] = { { 0, -60.4 }, { 34.6, 4.4 }, { -34.6, 4.4 }, { 0, 24.4 } };
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(faces[i].ink, inks[i % 3]);
        if (i % 3 == 2) {
            EXPECT_EQ(faces[i].points[0], apexes[i / 3]);
        }
    }
    EXPECT_EQ(faces[0].points[0], QPointF(-27, -44.8));
    EXPECT_EQ(faces[10].points[3], QPointF(27, 60));
    // The lower cube's top, drawn last, lies over the right cube's left side and the left
    // cube's right side.
    const QPolygonF lowerTop(QList<QPointF>(faces[11].points.begin(), faces[11].points.end()));
    const QPolygonF rightLeft(QList<QPointF>(faces[3].points.begin(), faces[3].points.end()));
    const QPolygonF leftRight(QList<QPointF>(faces[7].points.begin(), faces[7].points.end()));
    EXPECT_TRUE(lowerTop.containsPoint({ 15, 40 }, Qt::OddEvenFill));
    EXPECT_TRUE(rightLeft.containsPoint({ 15, 40 }, Qt::OddEvenFill));
    EXPECT_TRUE(lowerTop.containsPoint({ -15, 40 }, Qt::OddEvenFill));
    EXPECT_TRUE(leftRight.containsPoint({ -15, 40 }, Qt::OddEvenFill));
    EXPECT_EQ(LarkwellBrand::podsBox.center(), QPointF(0, 7.6));
}

TEST(LarkwellBrandTest, TemplateIconFitsThePodsByHeightAt32)
{
    expectRectNear(LarkwellBrand::templateBox(32), { 1.28, 0.64, 29.44, 30.72 });
    const QTransform fit = LarkwellBrand::podsFit(LarkwellBrand::templateBox(32));
    EXPECT_NEAR(fit.m11(), 0.2104, 1e-4);
    EXPECT_EQ(fit.m11(), fit.m22());
    // The pods' box lands centred on the image.
    EXPECT_EQ(fit.map(LarkwellBrand::podsBox.center()), QPointF(16, 16));

    const LarkwellBrand::Icon icon = LarkwellBrand::icon(32, true);
    EXPECT_TRUE(icon.isTemplate);
    ASSERT_EQ(icon.image.size(), QSize(32, 32));
    const QRect drawn = fit.mapRect(LarkwellBrand::podsBox).toAlignedRect().adjusted(-1, -1, 1, 1);
    int covered = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const QRgb pixel = icon.image.pixel(x, y);
            // A mask: black with alpha only, and nothing outside the fitted pods.
            EXPECT_EQ(qRed(pixel) | qGreen(pixel) | qBlue(pixel), 0) << x << "," << y;
            if (qAlpha(pixel) > 0) {
                ++covered;
                EXPECT_TRUE(drawn.contains(x, y)) << x << "," << y;
            }
        }
    EXPECT_GT(covered, 200);
    // The faces' inks: the upper cube's left side, right side and top.
    const auto at = [&fit](QPointF design) { return fit.map(design); };
    EXPECT_NEAR(alphaAt(icon.image, at({ -13.5, -24 })), 0.7 * 255, 3);
    EXPECT_NEAR(alphaAt(icon.image, at({ 13.5, -24 })), 0.45 * 255, 3);
    EXPECT_NEAR(alphaAt(icon.image, at({ 0, -45 })), 255, 3);
}

TEST(LarkwellBrandTest, FallbackTileNumbers)
{
    struct Case
    {
        qreal size;
        qreal tileWidth;
        qreal radius;
        qreal stroke;
        QSizeF mark;
    };
    const QList<Case> cases {
        { 1024, 819.2, 233.472, 3.072, { 443.1872, 443.1872 * 142 / 199 } },
        { 32, 25.6, 7.296, 0.5, { 13.8496, 13.8496 * 142 / 199 } },
        { 256, 204.8, 58.368, 0.768, { 110.7968, 110.7968 * 142 / 199 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        const LarkwellBrand::TileGeometry geometry = LarkwellBrand::tileGeometry(c.size);
        const qreal inset = c.size * 0.1;
        expectRectNear(geometry.tile, { inset, inset, c.tileWidth, c.tileWidth });
        EXPECT_NEAR(geometry.radius, c.radius, 1e-9);
        EXPECT_NEAR(geometry.strokeWidth, c.stroke, 1e-9);
        EXPECT_NEAR(geometry.markBox.width(), c.mark.width(), 1e-9);
        EXPECT_NEAR(geometry.markBox.height(), c.mark.height(), 1e-9);
        EXPECT_EQ(geometry.markBox.center(), QPointF(c.size / 2, c.size / 2));
    }
    EXPECT_NEAR(LarkwellBrand::tileGeometry(1024).markBox.height(), 316.24, 0.01);
}

TEST(LarkwellBrandTest, WithoutArtworkTheIconIsTheDrawnTile)
{
    const LarkwellBrand::Icon icon = LarkwellBrand::iconWithArtwork(std::nullopt, 1024, false);
    EXPECT_FALSE(icon.isTemplate);
    ASSERT_EQ(icon.image.size(), QSize(1024, 1024));
    const QImage &image = icon.image;
    // Outside the tile: nothing. Its corner is cut by the radius.
    EXPECT_EQ(qAlpha(image.pixel(50, 50)), 0);
    EXPECT_EQ(qAlpha(image.pixel(110, 110)), 0);
    // The tile darkens upwards.
    const QColor nearTop = image.pixelColor(512, 130);
    const QColor nearBottom = image.pixelColor(512, 894);
    EXPECT_EQ(nearTop.alpha(), 255);
    EXPECT_LT(nearTop.red(), nearBottom.red());
    EXPECT_NEAR(nearTop.red(), 0.071 * 255, 3);
    EXPECT_NEAR(nearBottom.red(), 0.114 * 255, 3);

    const LarkwellBrand::TileGeometry geometry = LarkwellBrand::tileGeometry(1024);
    const QTransform fit = LarkwellBrand::symbolFit(geometry.markBox);
    // The chevron's upper block is painted green; the right end of the cursor bar lies past
    // the gradient's end line and keeps the tile's colour.
    const QColor chevron = image.pixelColor(fit.map(QPointF(19, 20)).toPoint());
    EXPECT_GT(chevron.green(), 240);
    EXPECT_GT(chevron.green(), chevron.red() + 40);
    const QColor barEnd = image.pixelColor(fit.map(QPointF(195, 138)).toPoint());
    EXPECT_LT(barEnd.green(), 60);
    const QColor barStart = image.pixelColor(fit.map(QPointF(110, 120)).toPoint());
    EXPECT_GT(barStart.green(), 200);
}

TEST(LarkwellBrandTest, ArtworkWinsOverTheTileUnlessATemplateIsAsked)
{
    QImage artwork(64, 64, QImage::Format_ARGB32);
    artwork.fill(QColor(Qt::red));
    const LarkwellBrand::Icon icon = LarkwellBrand::iconWithArtwork(artwork, 32, false, 2);
    EXPECT_FALSE(icon.isTemplate);
    EXPECT_EQ(icon.image.size(), QSize(64, 64));
    EXPECT_EQ(icon.image.devicePixelRatio(), 2);
    EXPECT_EQ(icon.image.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(icon.image.pixelColor(63, 63), QColor(Qt::red));

    const LarkwellBrand::Icon mask = LarkwellBrand::iconWithArtwork(artwork, 32, true);
    EXPECT_TRUE(mask.isTemplate);
    EXPECT_EQ(qAlpha(mask.image.pixel(0, 0)), 0);
}

TEST(LarkwellBrandTest, VersionFallsBackOnlyWhenTheBuildGaveNone)
{
    EXPECT_EQ(LarkwellBrand::versionOf(QString()), u"0.2.3"_s);
    EXPECT_EQ(LarkwellBrand::versionOf(u"1.4.0"_s), u"1.4.0"_s);
    EXPECT_FALSE(LarkwellBrand::version().isEmpty());
}
