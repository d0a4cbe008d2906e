/*
 * Shows the target area of a drop as a tinted, outlined rectangle. zone() picks the part of the
 * area, highlight() shrinks it, and painting uses the result for the edge held in the props.
 */
#include "Shell/Kit/KitDropZone.h"

#include "Shell/Kit/KitDecoration.h"
#include "Shell/Kit/KitShape.h"
#include "Design/WorkspaceTheme.h"

#include <QPainter>

namespace quenby {

QRectF KitDropZone::zone(PaneTabs::Edge edge, const QSizeF &size)
{
    const qreal w = size.width();
    const qreal h = size.height();
    switch (edge) {
    case PaneTabs::Edge::center:
        return QRectF(0, 0, w, h);
    case PaneTabs::Edge::left:
        return QRectF(0, 0, w / 2, h);
    case PaneTabs::Edge::right:
        return QRectF(w / 2, 0, w / 2, h);
    case PaneTabs::Edge::top:
        return QRectF(0, 0, w, h / 2);
    case PaneTabs::Edge::bottom:
        return QRectF(0, h / 2, w, h / 2);
    }
    // Reached only by a value that is none of the listed edges, which is treated like the centre.
    return QRectF(0, 0, w, h);
}

QRectF KitDropZone::highlight(PaneTabs::Edge edge, const QSizeF &size)
{
    // For the left edge of a 200 by 100 area the zone is 100 by 100 and the highlight 92 by 92,
    // starting at 4, 4.
    return zone(edge, size).adjusted(inset, inset, -inset, -inset);
}

KitDropZone::KitDropZone(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(props)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    KitDecoration::hide(*this);
}

void KitDropZone::setProps(Props props)
{
    if (props.edge == m_props.edge)
        return;
    m_props = props;
    update();
}

void KitDropZone::paintEvent(QPaintEvent *)
{
    const QRectF box = highlight(m_props.edge, QSizeF(size()));
    // A zone 8 points or less across has nothing left after the insets.
    if (box.width() <= 0 || box.height() <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(fillOpacity);
    painter.fillPath(KitShape::roundedRect(box, radius), WorkspaceTheme::accentTint());
    // The opacity is meant for the fill alone; without this the outline would be faded too.
    painter.setOpacity(1);
    KitShape::strokeInside(painter, box, radius, WorkspaceTheme::accentRing(), border);
}

} // namespace quenby
