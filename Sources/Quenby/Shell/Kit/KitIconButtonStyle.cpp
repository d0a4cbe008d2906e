/*
 * Turns the state of an icon-only button into colours and paints its background. The caller draws
 * the glyph afterwards, in the returned colour and on the same painter. The fill and the label
 * follow one hover share, so they stay in step during a fade.
 */
#include "Shell/Kit/KitIconButtonStyle.h"

#include "Shell/Kit/KitColor.h"
#include "Shell/Kit/KitShape.h"

#include <QPainter>

namespace quenby {
namespace { } // namespace

QColor KitIconButtonStyle::labelColor(const Face &face) const
{
    if (face.enabled && (face.pressed || face.hovering))
        return WorkspaceTheme::ink();
    return WorkspaceTheme::color(color);
}

QColor KitIconButtonStyle::background(const Face &face)
{
    if (face.enabled && face.pressed)
        return WorkspaceTheme::pressed();
    if (face.enabled && face.hovering)
        return WorkspaceTheme::hover();
    return QColor(Qt::transparent);
}

qreal KitIconButtonStyle::opacity(const Face &face)
{
    return face.enabled ? 1 : disabledOpacity;
}

QColor KitIconButtonStyle::paint(QPainter &painter, const QRectF &box, const Face &face, qreal hoverShare) const
{
    // Set outside the save and restore below, so it still applies when the caller draws the glyph.
    painter.setOpacity(opacity(face));
    QColor fill;
    QColor label;
    if (face.enabled && face.pressed) {
        fill = background(face);
        label = labelColor(face);
    } else {
        // Only the pointer's coming and going eases; a press shows at once.
        Face hovered = face;
        // The two ends of the fade differ only in hovering. A disabled button has equal ends and a
        // share of 0, so a fade still running when it was disabled has no effect.
        hovered.hovering = face.enabled;
        Face away = face;
        away.hovering = false;
        fill = KitColor::faded(background(hovered), face.enabled ? hoverShare : 0);
        label = KitColor::mix(labelColor(away), labelColor(hovered), face.enabled ? hoverShare : 0);
    }
    if (fill.alpha() > 0) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(KitShape::roundedRect(box, radius), fill);
        painter.restore();
    }
    return label;
}

} // namespace quenby
