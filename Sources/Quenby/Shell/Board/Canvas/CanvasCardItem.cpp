#include "Shell/Board/Canvas/CanvasCardItem.h"

#include "Shell/Board/Canvas/PanProbe.h"

#include <QGraphicsScene>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <algorithm>
#include <cmath>

namespace quenby {

CanvasCardItem::CanvasCardItem(QWidget *widget)
{
    setWidget(widget);
    setFlag(QGraphicsItem::ItemIsFocusable);
    setAcceptHoverEvents(true);
    setCacheMode(QGraphicsItem::DeviceCoordinateCache);
}

CanvasCardItem::~CanvasCardItem() = default;

void CanvasCardItem::setMode(Mode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    switch (mode) {
    case Mode::live:
        // Cached in device pixels: exact at the committed zoom, kept while only panning.
        setCacheMode(QGraphicsItem::DeviceCoordinateCache);
        break;
    case Mode::scaled:
        // Its kept picture is drawn scaled: no cache of Qt's to draw afresh at the new zoom.
        setCacheMode(QGraphicsItem::NoCache);
        break;
    }
    update();
}

CanvasCardItem::PictureSize CanvasCardItem::pictureSize(QSizeF logical, double density)
{
    const double width = std::max(logical.width(), 0.0);
    const double height = std::max(logical.height(), 0.0);
    const double wanted = std::max(density, 0.0);
    if ((width * wanted) * (height * wanted) <= largestPicture)
        return { QSize(std::max(1, int(std::ceil(width * wanted))), std::max(1, int(std::ceil(height * wanted)))),
            wanted };
    // Whole pixels below the bound: each side rounded down, so the two together stay within it.
    const double held = std::sqrt(largestPicture / (width * height));
    const double across = std::clamp(std::floor(width * held), 1.0, largestPicture);
    const double down = std::clamp(std::floor(height * held), 1.0, std::floor(largestPicture / across));
    return { QSize(int(across), int(down)), held };
}

bool CanvasCardItem::attended() const
{
    const QGraphicsScene *owner = scene();
    const bool grabbed = owner && owner->mouseGrabberItem() == this;
    return m_hovered || hasFocus() || grabbed;
}

void CanvasCardItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    const QRectF box(QPointF(0, 0), size());
    if (m_mode == Mode::scaled) {
        // Never drawn whole before (built while a zoom is shown scaled, or only ever shown in
        // part): drawn once, then only scaled.
        if (m_picture.isNull())
            makePicture(*painter);
        // Unsmoothed: a filtered scale of every card costs more than a frame at ratio 2, and
        // the scaled picture stands only until the card is sharpened.
        painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter->drawPixmap(box, m_picture, QRectF(QPointF(0, 0), QSizeF(m_picture.size())));
        return;
    }
    PanProbe::count(PanProbe::cardDrawn);
    QGraphicsProxyWidget::paint(painter, option, widget);
    // Painted whole into Qt's cache of it: the one drawing of the widget is kept as well.
    if (cacheMode() != QGraphicsItem::NoCache && option && option->exposedRect.contains(box))
        keepPicture(*painter);
}

void CanvasCardItem::keepPicture(const QPainter &painter)
{
    const QPaintDevice *device = painter.device();
    const QTransform shown = painter.deviceTransform();
    if (!device || device->devType() != QInternal::Pixmap || shown.type() > QTransform::TxScale)
        return;
    const auto *cache = static_cast<const QPixmap *>(device);
    // In device pixels; the card must lie whole and on whole pixels in the cache's picture.
    const QRectF drawn = shown.mapRect(QRectF(QPointF(0, 0), size()));
    const QRect pixels = drawn.toAlignedRect();
    if (!cache->rect().contains(pixels) || std::abs(drawn.left() - pixels.left()) > 0.01
        || std::abs(drawn.top() - pixels.top()) > 0.01)
        return;
    // A pixmap being painted is copied deep: the copy holds what is drawn so far, all of it.
    m_picture = cache->copy(pixels);
    m_picture.setDevicePixelRatio(1);
}

void CanvasCardItem::makePicture(const QPainter &painter)
{
    QWidget *card = widget();
    if (!card)
        return;
    const QTransform shown = painter.deviceTransform();
    const PictureSize size = pictureSize(card->size(), std::max(std::hypot(shown.m11(), shown.m12()), 0.01));
    const double density = size.density;
    QPixmap picture(size.pixels);
    picture.fill(Qt::transparent);
    PanProbe::count(PanProbe::cardDrawn);
    QPainter into(&picture);
    into.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    into.scale(density, density);
    card->render(&into, QPoint(), QRegion(), QWidget::DrawChildren);
    into.end();
    m_picture = picture;
}

void CanvasCardItem::want()
{
    if (m_mode == Mode::scaled && m_wanted)
        m_wanted();
}

void CanvasCardItem::hoverEnterEvent(QGraphicsSceneHoverEvent *event)
{
    want();
    m_hovered = true;
    QGraphicsProxyWidget::hoverEnterEvent(event);
}

void CanvasCardItem::hoverLeaveEvent(QGraphicsSceneHoverEvent *event)
{
    m_hovered = false;
    QGraphicsProxyWidget::hoverLeaveEvent(event);
}

void CanvasCardItem::focusInEvent(QFocusEvent *event)
{
    want();
    QGraphicsProxyWidget::focusInEvent(event);
}

void CanvasCardItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // Taken where it was pressed first: sharpening may lay the widget out at another size.
    QGraphicsProxyWidget::mousePressEvent(event);
    want();
}

} // namespace quenby
