/*
 * Checks glyph drawing by painting into transparent images and reading the pixels back. One helper
 * paints a shape through a glyph cache that the test supplies, and the other counts the inked
 * pixels and compares their colour. The cache is built on a function returning a glyph's SVG text,
 * so a test can count how often it is asked or hand it a broken document. The last test renders
 * the widget itself and reads it with the same pixel count.
 */
#include "Shell/Marketplace/Skills/SkillCatalogGlyph.h"

#include "Shell/Kit/KitDecoration.h"
#include "Shell/Kit/KitGlyphCache.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

using Shape = SkillCatalogGlyph::Shape;

// The shape drawn from `table` in `color` on a transparent 32 by 32 image.
QImage catalogGlyphDrawn(KitGlyphCache &table, Shape shape, const QColor &color)
{
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    SkillCatalogGlyph::paint(painter, table, shape, QRectF(0, 0, 32, 32), color);
    // Ends the painter first, so that none is still active on the image handed back.
    painter.end();
    return image;
}

// How many pixels are nearly opaque, and whether each of them is `color` (give or take the
// rounding of premultiplied alpha).
std::pair<int, bool> catalogGlyphInk(const QImage &image, const QColor &color)
{
    int count = 0;
    // An image without ink gives 0 and true, so a caller has to check the count as well as the
    // colour.
    bool all = true;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() <= 200)
                continue;
            ++count;
            all = all && std::abs(pixel.red() - color.red()) <= 2 && std::abs(pixel.green() - color.green()) <= 2
                && std::abs(pixel.blue() - color.blue()) <= 2;
        }
    }
    return { count, all };
}

} // namespace

TEST(SkillCatalogGlyphTest, EachShapeIsDecodedOnceAndDrawnInTheColourAsked)
{
    QList<Shape> asked;
    KitGlyphCache table([&asked](KitGlyph glyph) {
        // Translates the cache's own glyph back to the shape whose SVG text it needs.
        const Shape shape = glyph == KitGlyph::branch ? Shape::branch : Shape::warning;
        asked.append(shape);
        return SkillCatalogGlyph::body(shape);
    });
    QList<QImage> drawn;
    for (int round = 0; round < 3; ++round) {
        for (const Shape shape : { Shape::warning, Shape::branch })
            drawn.append(catalogGlyphDrawn(table, shape, QColor(200, 30, 40)));
    }
    // Three rounds of two shapes make six drawings but two entries here, in the order first drawn.
    EXPECT_EQ(asked, (QList<Shape> { Shape::warning, Shape::branch }));
    for (const QImage &image : drawn) {
        const auto [count, all] = catalogGlyphInk(image, QColor(200, 30, 40));
        EXPECT_GT(count, 10);
        EXPECT_TRUE(all);
    }
    // The two shapes are different drawings, and a drawing is the same every time.
    EXPECT_NE(drawn[0], drawn[1]);
    // The list alternates warning and branch, so 0 and 2 are the same shape from different rounds.
    EXPECT_EQ(drawn[0], drawn[2]);
    // The table has already drawn branch in red, so a colour kept with the cached drawing would
    // show up here.
    const auto [blueCount, allBlue]
        = catalogGlyphInk(catalogGlyphDrawn(table, Shape::branch, QColor(0, 90, 200)), QColor(0, 90, 200));
    EXPECT_GT(blueCount, 10);
    EXPECT_TRUE(allBlue);

    // The application's table keeps one drawing per shape.
    EXPECT_EQ(&SkillCatalogGlyph::image(Shape::warning), &SkillCatalogGlyph::image(Shape::warning));
    EXPECT_NE(&SkillCatalogGlyph::image(Shape::warning), &SkillCatalogGlyph::image(Shape::branch));
    EXPECT_TRUE(SkillCatalogGlyph::image(Shape::branch).isValid());
}

TEST(SkillCatalogGlyphTest, ADocumentThatDoesNotDecodeDrawsNothingAtItsSize)
{
    // The path breaks off inside its quoted attribute, so the text is not well-formed XML.
    KitGlyphCache table([](KitGlyph) { return u"<path d=\"M8 2l6"_s; });
    EXPECT_EQ(catalogGlyphInk(catalogGlyphDrawn(table, Shape::warning, Qt::black), Qt::black).first, 0);
    EXPECT_EQ(table.image(KitGlyph::warning).viewBoxF(), QRectF(0, 0, 16, 16));
}

TEST(SkillCatalogGlyphTest, TheViewTakesItsForegroundColourAndIsDecoration)
{
    SkillCatalogGlyph glyph({ .shape = Shape::branch, .size = 15 });
    EXPECT_EQ(glyph.sizeHint(), QSize(15, 15));
    EXPECT_TRUE(KitDecoration::isHidden(glyph));
    QPalette palette = glyph.palette();
    palette.setColor(QPalette::WindowText, QColor(10, 160, 90));
    glyph.setPalette(palette);
    glyph.resize(16, 16);
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Without DrawWindowBackground the widget's ground stays transparent, so the ink counted is
    // the glyph's own.
    glyph.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const auto [count, all] = catalogGlyphInk(image, QColor(10, 160, 90));
    // The image has a quarter of the pixels of the 32 by 32 ones, hence the lower bound.
    EXPECT_GT(count, 5);
    EXPECT_TRUE(all);
}
