/*
 * Paints two small SVG icons in a single colour. paintEvent() centres a square in the widget and
 * calls paint(), which renders the drawing into an image, tints it and draws it in the box. The
 * drawings sit in one shared KitGlyphCache keyed by KitGlyph, so a shape is mapped to a glyph on
 * the way in and back to its markup when the cache needs the document.
 */
#include "Shell/Marketplace/Skills/SkillCatalogGlyph.h"

#include "Shell/Kit/KitDecoration.h"
#include "Shell/Kit/KitGlyph.h"
#include "Shell/Kit/KitGlyphCache.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// The table is keyed by the kit's glyphs; each shape borrows the glyph of its meaning.
KitGlyph catalogGlyphKey(SkillCatalogGlyph::Shape shape)
{
    return shape == SkillCatalogGlyph::Shape::branch ? KitGlyph::branch : KitGlyph::warning;
}

} // namespace

SkillCatalogGlyph::SkillCatalogGlyph(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(props)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    KitDecoration::hide(*this);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SkillCatalogGlyph::setProps(Props props)
{
    const bool resized = props.size != m_props.size;
    m_props = props;
    // The size hint depends on `size` alone, so a change of shape only repaints.
    if (resized)
        updateGeometry();
    update();
}

QString SkillCatalogGlyph::body(Shape shape)
{
    switch (shape) {
    case Shape::warning:
        return u"<path d=\"M8 2l6.5 11.5h-13z M8 6.5v3.5 M8 11.5v1.2\"/>"_s;
    case Shape::branch:
        return u"<circle cx=\"4.5\" cy=\"3.5\" r=\"1.5\"/><circle cx=\"4.5\" cy=\"12.5\" r=\"1.5\"/>"
               u"<circle cx=\"11.5\" cy=\"5\" r=\"1.5\"/><path d=\"M4.5 5v6 M11.5 6.5c0 3-7 2-7 4.5\"/>"_s;
    }
    return {};
}

KitGlyphCache &SkillCatalogGlyph::images()
{
    // Created on the first call and shared from then on. A glyph other than `branch` is answered
    // with the warning drawing, which mirrors catalogGlyphKey().
    static KitGlyphCache table([](KitGlyph glyph) {
        return body(glyph == KitGlyph::branch ? Shape::branch : Shape::warning);
    });
    return table;
}

QSvgRenderer &SkillCatalogGlyph::image(Shape shape)
{
    return images().image(catalogGlyphKey(shape));
}

void SkillCatalogGlyph::paint(QPainter &painter, KitGlyphCache &table, Shape shape, const QRectF &box, const QColor &color)
{
    if (box.isEmpty() || color.alpha() == 0)
        return;
    const QTransform transform = painter.deviceTransform();
    // The two lengths are those of the transformed unit axes, so a rotated painter still gives the
    // true scale; the larger one wins when they differ.
    const qreal scale
        = std::max(std::hypot(transform.m11(), transform.m12()), std::hypot(transform.m21(), transform.m22()));
    // A box 16 wide at scale 1.5 gives 24 pixels. Taking off 0.001 before rounding up keeps
    // floating-point noise such as 24.0000001 from adding a 25th.
    const QSize pixels(int(std::ceil(box.width() * scale - 0.001)), int(std::ceil(box.height() * scale - 0.001)));
    if (pixels.isEmpty())
        return;
    // The drawing's black becomes a mask at the device's own pixel size and takes the colour.
    QImage mask(pixels, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        // The inner scope ends this painter before the image is drawn below.
        QPainter maskPainter(&mask);
        maskPainter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        table.image(catalogGlyphKey(shape)).render(&maskPainter, QRectF(QPointF(0, 0), QSizeF(pixels)));
        // SourceIn keeps the alpha already drawn and takes the colour from the fill, so
        // antialiased edges survive the tint.
        maskPainter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        maskPainter.fillRect(mask.rect(), color);
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(box, mask);
    painter.restore();
}

QSize SkillCatalogGlyph::sizeHint() const
{
    const int side = int(std::ceil(m_props.size));
    return { side, side };
}

void SkillCatalogGlyph::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QSizeF square(m_props.size, m_props.size);
    const QRectF box(QPointF((width() - square.width()) / 2, (height() - square.height()) / 2), square);
    paint(painter, images(), m_props.shape, box, palette().color(foregroundRole()));
}

} // namespace quenby
