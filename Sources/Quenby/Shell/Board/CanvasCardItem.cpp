#include "Shell/Board/CanvasCardItem.h"

#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitShape.h"

#include <QGraphicsScene>
#include <QPainter>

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
        m_still = QPixmap();
        break;
    case Mode::pinched:
        // Cached at its own size: a pinch step only scales the picture.
        setCacheMode(QGraphicsItem::ItemCoordinateCache);
        break;
    case Mode::still:
        setCacheMode(QGraphicsItem::NoCache);
        break;
    }
    update();
}

void CanvasCardItem::takeStill(double zoom, double ratio)
{
    QWidget *card = widget();
    if (!card)
        return;
    const QSizeF logical = card->size();
    const double density = std::max(zoom, 0.01) * std::max(ratio, 1.0) * scale();
    QPixmap picture(std::max(1, int(std::ceil(logical.width() * density))),
        std::max(1, int(std::ceil(logical.height() * density))));
    picture.fill(Qt::transparent);
    if (density >= 1) {
        // Text lays out for the picture's own density, as on a screen of that ratio.
        picture.setDevicePixelRatio(density);
        card->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    } else {
        // Scaled by the painter: a ratio below 1 is not honoured by widget rendering.
        QPainter painter(&picture);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        painter.scale(density, density);
        card->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    // Its own ratio makes its logical size the card's size on screen.
    picture.setDevicePixelRatio(std::max(ratio, 1.0));
    m_still = picture;
    m_stillZoom = zoom;
    update();
}

bool CanvasCardItem::drawsLive() const
{
    if (m_mode != Mode::still)
        return true;
    const QGraphicsScene *owner = scene();
    const bool grabbed = owner && owner->mouseGrabberItem() == this;
    return m_hovered || hasFocus() || grabbed;
}

void CanvasCardItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    if (drawsLive()) {
        QGraphicsProxyWidget::paint(painter, option, widget);
        return;
    }
    const QRectF box(QPointF(0, 0), size());
    if (m_still.isNull()) {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->fillPath(KitShape::roundedRect(box, 14), WorkspaceTheme::skeleton());
        return;
    }
    const QTransform shown = painter->worldTransform();
    const double drawnAt = m_stillZoom * scale();
    if (shown.type() <= QTransform::TxScale && std::abs(shown.m11() - drawnAt) < 1e-6
        && std::abs(shown.m22() - drawnAt) < 1e-6) {
        // Shown at the zoom it was taken at: copied pixel for pixel, not scaled again.
        const qreal ratio = m_still.devicePixelRatio();
        const QPointF at = shown.map(QPointF(0, 0));
        painter->save();
        painter->resetTransform();
        painter->drawPixmap(QPointF(std::round(at.x() * ratio) / ratio, std::round(at.y() * ratio) / ratio), m_still);
        painter->restore();
        return;
    }
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawPixmap(box, m_still, QRectF(QPointF(0, 0), QSizeF(m_still.size())));
}

void CanvasCardItem::hoverEnterEvent(QGraphicsSceneHoverEvent *event)
{
    m_hovered = true;
    update();
    QGraphicsProxyWidget::hoverEnterEvent(event);
}

void CanvasCardItem::hoverLeaveEvent(QGraphicsSceneHoverEvent *event)
{
    m_hovered = false;
    update();
    QGraphicsProxyWidget::hoverLeaveEvent(event);
}

void CanvasCardItem::focusInEvent(QFocusEvent *event)
{
    update();
    QGraphicsProxyWidget::focusInEvent(event);
}

void CanvasCardItem::focusOutEvent(QFocusEvent *event)
{
    update();
    QGraphicsProxyWidget::focusOutEvent(event);
}

} // namespace quenby
