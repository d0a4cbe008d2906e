#include "Shell/Chat/Reply/ReplyRoundStyle.h"

#include "Shell/Kit/KitColor.h"
#include "Design/WorkspaceTheme.h"

#include <QPainter>
#include <QRectF>

namespace quenby {

bool ReplyRoundStyle::hot(const Face &face) const
{
    return face.enabled && (face.hovering || (bare && face.forcedHover));
}

QColor ReplyRoundStyle::labelColor(const Face &face) const
{
    if (!bare || hot(face) || pressed(face))
        return WorkspaceTheme::ink();
    return WorkspaceTheme::secondary();
}

QColor ReplyRoundStyle::wash(const Face &face) const
{
    if (pressed(face))
        return WorkspaceTheme::pressed();
    if (hot(face))
        return WorkspaceTheme::hover();
    return QColor(Qt::transparent);
}

QColor ReplyRoundStyle::ground() const
{
    return bare ? QColor(Qt::transparent) : WorkspaceTheme::fill();
}

QColor ReplyRoundStyle::paint(QPainter &painter, const QRectF &box, const Face &face, qreal hoverShare) const
{
    painter.setOpacity(opacity(face));
    painter.setRenderHint(QPainter::Antialiasing);
    QColor top;
    QColor label;
    if (pressed(face) || (bare && face.forcedHover)) {
        // A press shows at once, and so does a hover forced for a render.
        top = wash(face);
        label = labelColor(face);
    } else {
        Face over = face;
        over.hovering = true;
        Face away = face;
        away.hovering = false;
        const qreal share = face.enabled ? hoverShare : 0;
        top = KitColor::faded(wash(over), share);
        label = KitColor::mix(labelColor(away), labelColor(over), share);
    }
    painter.setPen(Qt::NoPen);
    if (ground().alpha() > 0) {
        painter.setBrush(ground());
        painter.drawEllipse(box);
    }
    if (top.alpha() > 0) {
        painter.setBrush(top);
        painter.drawEllipse(box);
    }
    painter.setBrush(Qt::NoBrush);
    return label;
}

} // namespace quenby
