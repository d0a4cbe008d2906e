/*
 * Picks the colours and size of a small button from two flags, and paints the same look at any
 * point between the states. The first three functions serve callers that want the settled look;
 * paint takes shares of strength instead and blends the same theme colours by them.
 */
#include "Shell/Kit/SidebarPlusStyle.h"

#include "Shell/Kit/KitColor.h"
#include "Shell/Kit/KitShape.h"
#include "Design/WorkspaceTheme.h"

#include <QPainter>

namespace quenby {
namespace { } // namespace

QColor SidebarPlusStyle::content(const Face &face)
{
    return face.pressed || face.hovering ? WorkspaceTheme::ink() : WorkspaceTheme::secondary();
}

QColor SidebarPlusStyle::plate(const Face &face)
{
    // Pressed is tested first, so it wins when both flags are set.
    if (face.pressed)
        return WorkspaceTheme::pressed();
    if (face.hovering)
        return WorkspaceTheme::hover();
    return QColor(Qt::transparent);
}

qreal SidebarPlusStyle::scale(const Face &face)
{
    return face.pressed ? pressedScale : 1.0;
}

// The painter is still scaled on return, so content drawn next shrinks with the plate. A caller
// that needs the old transform must save it first.
QColor SidebarPlusStyle::paint(QPainter &painter, const QRectF &box, qreal pressShare, qreal hoverShare)
{
    // A press share of 0.5 gives 1 - 0.1 × 0.5 = 0.95.
    const qreal factor = 1.0 + (pressedScale - 1.0) * pressShare;
    const QPointF centre = box.center();
    painter.translate(centre);
    painter.scale(factor, factor);
    painter.translate(-centre);
    // The hover plate under the pressed one, so a release over the button turns it back to
    // hover and a release elsewhere to clear.
    const QColor plate
        = KitColor::mix(KitColor::faded(WorkspaceTheme::hover(), hoverShare), WorkspaceTheme::pressed(), pressShare);
    if (plate.alpha() > 0) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(plate);
        painter.drawPath(KitShape::roundedRect(box, radius));
    }
    return KitColor::mix(WorkspaceTheme::secondary(), WorkspaceTheme::ink(), std::max(pressShare, hoverShare));
}

} // namespace quenby
