#include "Shell/Kit/SidebarPlusStyle.h"

#include "Shell/Kit/KitShape.h"
#include "WorkspaceTheme.h"

#include <QPainter>

namespace quenby {
namespace {

QColor sidebarPlusMix(const QColor &from, const QColor &to, qreal share)
{
    const auto mix = [share](float a, float b) { return a + (b - a) * float(share); };
    return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()), mix(from.blueF(), to.blueF()),
        mix(from.alphaF(), to.alphaF()));
}

QColor sidebarPlusFaded(QColor color, qreal share)
{
    color.setAlphaF(float(color.alphaF() * share));
    return color;
}

} // namespace

QColor SidebarPlusStyle::content(const Face &face)
{
    return face.pressed || face.hovering ? WorkspaceTheme::ink() : WorkspaceTheme::secondary();
}

QColor SidebarPlusStyle::plate(const Face &face)
{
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

QColor SidebarPlusStyle::paint(QPainter &painter, const QRectF &box, qreal pressShare, qreal hoverShare)
{
    const qreal factor = 1.0 + (pressedScale - 1.0) * pressShare;
    const QPointF centre = box.center();
    painter.translate(centre);
    painter.scale(factor, factor);
    painter.translate(-centre);
    // The hover plate under the pressed one, so a release over the button turns it back to
    // hover and a release elsewhere to clear.
    const QColor plate
        = sidebarPlusMix(sidebarPlusFaded(WorkspaceTheme::hover(), hoverShare), WorkspaceTheme::pressed(), pressShare);
    if (plate.alpha() > 0) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(plate);
        painter.drawPath(KitShape::roundedRect(box, radius));
    }
    return sidebarPlusMix(WorkspaceTheme::secondary(), WorkspaceTheme::ink(), std::max(pressShare, hoverShare));
}

} // namespace quenby
