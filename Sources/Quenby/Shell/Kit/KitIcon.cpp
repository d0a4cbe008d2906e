#include "Shell/Kit/KitIcon.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

namespace quenby {

KitIcon::KitIcon(Props props, QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setProps(props);
}

void KitIcon::setProps(Props props)
{
    m_props = props;
    updateGeometry();
    update();
}

QSize KitIcon::sizeHint() const
{
    const int side = int(std::ceil(m_props.size));
    return QSize(side, side);
}

QSize KitIcon::minimumSizeHint() const
{
    return sizeHint();
}

void KitIcon::paint(QPainter &painter, KitGlyph glyph, const QRectF &box, qreal size, const QColor &color)
{
    // On whole device pixels, so an odd size centred in an even box stays sharp.
    const QPaintDevice *device = painter.device();
    const qreal ratio = device ? device->devicePixelRatioF() : 1.0;
    const QPointF corner = box.center() - QPointF(size / 2, size / 2);
    const QPointF snapped(std::round(corner.x() * ratio) / ratio, std::round(corner.y() * ratio) / ratio);
    paint(painter, glyph, QRectF(snapped, QSizeF(size, size)), color);
}

void KitIcon::paint(QPainter &painter, KitGlyph glyph, const QRectF &box, const QColor &color)
{
    if (box.isEmpty() || color.alpha() == 0)
        return;
    // The drawing becomes a mask at the device's own pixel size, and the colour is laid into
    // it, so the icon is sharp at any size and its black never shows.
    const QPaintDevice *device = painter.device();
    const qreal ratio = device ? device->devicePixelRatioF() : 1.0;
    const qreal scale = ratio * std::max(painter.transform().m11(), painter.transform().m22());
    const QSize pixels(int(std::ceil(box.width() * scale)), int(std::ceil(box.height() * scale)));
    QImage mask(pixels, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        QPainter maskPainter(&mask);
        maskPainter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        KitGlyphs::image(glyph).render(&maskPainter, QRectF(QPointF(0, 0), QSizeF(pixels)));
        maskPainter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        maskPainter.fillRect(mask.rect(), color);
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(box, mask);
    painter.restore();
}

void KitIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, m_props.glyph, QRectF(rect()), m_props.size, palette().color(foregroundRole()));
}

} // namespace quenby
