/*
 * Checks the shadow styles by their numbers and the casting by its pixels. One test builds the
 * expected picture by hand with BlurredShadow and a surface fill, then compares it with what
 * WorkspaceShadow::cast drew on an equal blank image. Another casts the same card with and without
 * naming its filled inside and expects equal images. Pictures are drawn under a pinned appearance,
 * with a new BlurredShadow for each, so no cached shadow carries over from one to the next.
 */
#include "Design/WorkspaceShadow.h"

#include "Design/BlurredShadow.h"
#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceTheme.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

namespace quenby {
namespace {

// Covers x 40 to 100 and y 30 to 70. On the 140 by 130 image that leaves at least 30 pixels on
// each side, room for a blur of 10 dropped by 3.
QPainterPath shadowCardShape()
{
    QPainterPath path;
    path.addRoundedRect(QRectF(40, 30, 60, 40), 8, 8);
    return path;
}

QImage blankShadowImage()
{
    QImage image(140, 130, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so without the fill two images could differ where
    // nothing was drawn.
    image.fill(Qt::transparent);
    return image;
}

TEST(WorkspaceShadowTest, StylesSetBlurAndDropFromTheirDepth)
{
    const struct
    {
        const char *name;
        WorkspaceShadow::Style style;
        qreal blur;
        qreal drop;
        AdaptiveColor color;
    } rows[] = {
        { "card", WorkspaceShadow::card, 10, 3, AdaptiveColor::rgba(0x2A2420, 0.07f, 0x000000, 0.35f) },
        { "pop", WorkspaceShadow::pop, 20, 6, AdaptiveColor::rgba(0x2A2420, 0.10f, 0x000000, 0.45f) },
        { "dialog", WorkspaceShadow::dialog, 15, 4.5, AdaptiveColor::rgba(0x1C1917, 0.30f, 0x000000, 0.85f) },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // In these rows the drop is 0.3 of the blur: 3 for 10, 6 for 20 and 4.5 for 15.
        EXPECT_DOUBLE_EQ(row.style.blurRadius(), row.blur);
        EXPECT_EQ(row.style.offset(), QPointF(0, row.drop));
        EXPECT_EQ(row.style.color, row.color);
    }
}

TEST(WorkspaceShadowTest, CastingPaintsTheStylesShadowUnderASurfaceFilledShape)
{
    const struct
    {
        Appearance appearance;
        quint32 value;
        float opacity;
    } rows[] = {
        { Appearance::dark, 0x000000, 0.35f },
        { Appearance::light, 0x2A2420, 0.07f },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(int(row.appearance));
        const ScopedAppearance pinned(row.appearance);
        QImage cast = blankShadowImage();
        {
            // The block ends the painter before the image is compared.
            QPainter painter(&cast);
            BlurredShadow cache;
            WorkspaceShadow::cast(painter, cache, WorkspaceShadow::card, shadowCardShape());
        }
        // The same picture drawn by hand: blur radius 10, three points down, then the surface.
        QImage expected = blankShadowImage();
        {
            QPainter painter(&expected);
            BlurredShadow shadow;
            // The row already carries the value and opacity of its appearance, so the dark row is
            // dark through its numbers and not through the appearance given to resolve.
            shadow.paint(painter, shadowCardShape(),
                AdaptiveColor::fixed(row.value, row.opacity).resolve(Appearance::light), 10, QPointF(0, 3));
            painter.fillPath(shadowCardShape(), WorkspaceTheme::surface());
        }
        EXPECT_EQ(cast, expected);
        // Inside the shape: the surface; below it the shadow, none above at the same distance.
        EXPECT_EQ(cast.pixelColor(70, 50), WorkspaceTheme::surface());
        // Both points lie 4 from the shape, whose edges are at y 70 and y 30. The drop of 3 brings
        // the shadow's lower edge to 73 and its upper edge to 33, so the lower point is 1 away and
        // the upper one 7.
        EXPECT_GT(cast.pixelColor(70, 74).alpha(), cast.pixelColor(70, 26).alpha());
    }
}

TEST(WorkspaceShadowTest, LeavingOutTheShadowUnderTheFilledInsideChangesNoPixel)
{
    // A card's rounded rectangle cast through a zoom, once with the part it fills whole named
    // and once without: the picture is the same to the pixel, in both looks, at fractional
    // places, and under a painter's opacity (where nothing may be left out).
    const struct
    {
        const char *name;
        qreal zoom;
        QPointF at;
        qreal opacity;
        Appearance appearance;
    } cases[] = {
        { "zoomed out, light", 0.25, { 10.3, 7.7 }, 1, Appearance::light },
        { "zoomed out, dark", 0.25, { 10.3, 7.7 }, 1, Appearance::dark },
        { "half, dark, at a fraction", 0.5, { 3.49, 5.51 }, 1, Appearance::dark },
        { "zoomed in, dark", 1.5, { 2, 3 }, 1, Appearance::dark },
        { "half, dark, half opaque", 0.5, { 3, 4 }, 0.5, Appearance::dark },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedAppearance pinned(c.appearance);
        const QRectF box(0, 0, 400, 260);
        QPainterPath shape;
        shape.addRoundedRect(box, 14, 14);
        // The calls compose so that a point p of the card lands at at + zoom * (p + 20). With zoom
        // 0.25 and at (10.3, 7.7) the card's corner falls on (15.3, 12.7), between pixels.
        const auto cast = [&](const QRectF &inside) {
            QImage image(700, 460, QImage::Format_ARGB32_Premultiplied);
            image.fill(WorkspaceTheme::board());
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setOpacity(c.opacity);
            painter.translate(c.at);
            painter.scale(c.zoom, c.zoom);
            painter.translate(20, 20);
            BlurredShadow cache;
            // A null rectangle stands for the call without an inside, so both pictures share the
            // rest of the drawing code.
            if (inside.isNull())
                WorkspaceShadow::cast(painter, cache, WorkspaceShadow::card, shape);
            else
                WorkspaceShadow::cast(painter, cache, WorkspaceShadow::card, shape, inside);
            // The painter must let go of the image before it is returned.
            painter.end();
            return image;
        };
        const QImage whole = cast(QRectF());
        // Inset by the corner radius of 14, the rectangle runs from (14, 14) to (386, 246) and
        // stays clear of the rounded corners, so the card covers it whole.
        const QImage leftOut = cast(box.adjusted(14, 14, -14, -14));
        EXPECT_TRUE(whole == leftOut);
        // The shadow shows round the card: the board is darker just below it.
        const QPointF below = QPointF(c.at) + QPointF(220, 20 + 260 + 4) * c.zoom;
        EXPECT_NE(whole.pixel(int(below.x()), int(below.y())), WorkspaceTheme::board().rgba());
    }
}

} // namespace
} // namespace quenby
