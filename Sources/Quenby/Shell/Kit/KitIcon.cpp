#include "Shell/Kit/KitIcon.h"

#include "Shell/Kit/KitDecoration.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

namespace quenby {

KitIcon::KitIcon(Props props, QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    KitDecoration::hide(*this);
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

namespace {

// Device pixels per point along the painter's axes: the paint device's ratio and any scale
// of the painter both show in its device transform. The device's own ratio is not enough:
// inside QWidget::render the device is the widget (ratio 1) and the target image's ratio
// arrives only through the transform.
qreal kitIconDeviceScale(const QPainter &painter)
{
    const QTransform transform = painter.deviceTransform();
    return std::max(std::hypot(transform.m11(), transform.m12()), std::hypot(transform.m21(), transform.m22()));
}

// The coloured masks drawn already, by glyph, pixel size and colour: rendering the drawing
// is the costly part of a row's paint, and a list shows the same few icons again and again.
// A page draws a few dozen distinct ones; the store starts over once it holds far more.
QImage kitIconMask(KitGlyph glyph, const QSize &pixels, const QColor &color)
{
    static QHash<QString, QImage> masks;
    const QString key = QString::number(int(glyph)) + u' ' + QString::number(pixels.width()) + u' '
        + QString::number(pixels.height()) + u' ' + QString::number(color.rgba64(), 16);
    if (const auto found = masks.constFind(key); found != masks.cend())
        return found.value();
    QImage mask(pixels, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        QPainter maskPainter(&mask);
        maskPainter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        KitGlyphs::image(glyph).render(&maskPainter, QRectF(QPointF(0, 0), QSizeF(pixels)));
        maskPainter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        maskPainter.fillRect(mask.rect(), color);
    }
    if (masks.size() >= 512)
        masks.clear();
    masks.insert(key, mask);
    return mask;
}

} // namespace

void KitIcon::paint(QPainter &painter, KitGlyph glyph, const QRectF &box, qreal size, const QColor &color)
{
    // On whole device pixels, so an odd size centred in an even box stays sharp. Only when the
    // painter neither rotates nor shears: then no corner lands on the pixel grid anyway.
    QPointF corner = box.center() - QPointF(size / 2, size / 2);
    const QTransform transform = painter.deviceTransform();
    if (transform.type() <= QTransform::TxScale && transform.isInvertible()) {
        const QPointF device = transform.map(corner);
        corner = transform.inverted().map(QPointF(std::round(device.x()), std::round(device.y())));
    }
    paint(painter, glyph, QRectF(corner, QSizeF(size, size)), color);
}

void KitIcon::paint(QPainter &painter, KitGlyph glyph, const QRectF &box, const QColor &color)
{
    if (box.isEmpty() || color.alpha() == 0)
        return;
    // The drawing becomes a mask at the device's own pixel size, and the colour is laid into
    // it, so the icon is sharp at any size and its black never shows.
    const qreal scale = kitIconDeviceScale(painter);
    const QSize pixels(int(std::ceil(box.width() * scale - 0.001)), int(std::ceil(box.height() * scale - 0.001)));
    if (pixels.isEmpty())
        return;
    const QImage mask = kitIconMask(glyph, pixels, color);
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
