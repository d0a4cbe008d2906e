#include "Shell/Teams/TeamCardItem.h"

#include "Design/WorkspaceTheme.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <cmath>

namespace quenby {

TeamCardItem::TeamCardItem() = default;

void TeamCardItem::setLive(bool live)
{
    if (live == m_live)
        return;
    m_live = live;
    m_stale = true;
    update();
}

void TeamCardItem::setScaled(bool scaled)
{
    if (scaled == m_scaled)
        return;
    m_scaled = scaled;
    // Either way the card is drawn anew at the zoom it shows before its picture is copied.
    m_stale = true;
    update();
}

void TeamCardItem::changed()
{
    m_stale = true;
    m_current = false;
    update();
}

void TeamCardItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    const QTransform world = painter->worldTransform();
    // Kept only for plain scaled and moved drawing, the only kind the canvas does.
    if ((m_live && !m_scaled) || world.isRotating() || world.m11() <= 0) {
        QGraphicsProxyWidget::paint(painter, option, widget);
        return;
    }
    const qreal ratio = painter->device()->devicePixelRatioF();
    const double scale = world.m11();
    const QPointF origin = world.map(QPointF(0, 0)) * ratio;
    const QPointF whole(std::floor(origin.x()), std::floor(origin.y()));
    const QPointF fraction = origin - whole;
    // In device pixels: `origin` and `whole` count them.
    const QRgb ground = WorkspaceTheme::surface().rgba();
    if (m_scaled && m_current && !m_picture.isNull() && ratio == m_ratio && ground == m_ground && m_scale > 0) {
        // Unsmoothed: the scaled picture stands only until the steps pause and the card is
        // drawn at its zoom.
        painter->save();
        painter->setWorldTransform(QTransform());
        painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter->translate(origin / ratio);
        painter->scale(scale / m_scale, scale / m_scale);
        painter->drawPixmap(-m_fraction / ratio, m_picture);
        painter->restore();
        return;
    }
    if (m_stale || m_picture.isNull() || scale != m_scale || ratio != m_ratio || fraction != m_fraction
        || ground != m_ground) {
        const QRectF bounds = boundingRect();
        const QSize pixels(
            int(std::ceil(bounds.width() * scale * ratio)) + 2, int(std::ceil(bounds.height() * scale * ratio)) + 2);
        m_picture = QPixmap(pixels);
        // Of the ratio it shows at, so what the card draws snaps to the same pixels as live.
        m_picture.setDevicePixelRatio(ratio);
        m_picture.fill(Qt::transparent);
        QPainter picture(&m_picture);
        picture.setRenderHints(painter->renderHints());
        picture.translate(fraction / ratio);
        picture.scale(scale, scale);
        QStyleOptionGraphicsItem whole_option(*option);
        whole_option.exposedRect = bounds;
        QGraphicsProxyWidget::paint(&picture, &whole_option, widget);
        picture.end();
        m_scale = scale;
        m_ratio = ratio;
        m_fraction = fraction;
        m_ground = ground;
        m_stale = false;
        m_current = true;
        ++m_pictures;
    }
    painter->save();
    painter->setWorldTransform(QTransform());
    painter->drawPixmap(QPointF(whole.x() / ratio, whole.y() / ratio), m_picture);
    painter->restore();
}

} // namespace quenby
