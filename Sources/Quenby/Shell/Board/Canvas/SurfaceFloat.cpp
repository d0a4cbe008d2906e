/*
 * Draws the shadow first, then the fill, then the border, so that each lies over the one before,
 * and restores the painter's state so that the caller's render hints survive.
 */
#include "Shell/Board/Canvas/SurfaceFloat.h"

#include "Design/BlurredShadow.h"
#include "Design/WorkspaceShadow.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/SoftRect.h"

#include <QPainter>

namespace quenby::SurfaceFloat {

void paint(QPainter &painter, BlurredShadow &shadow, const QRectF &box, const QColor &border)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = SoftRect { radius, 0 }.path(box);
    WorkspaceShadow::cast(painter, shadow, WorkspaceShadow::card, shape);
    painter.fillPath(shape, WorkspaceTheme::overlay());
    KitShape::strokeInside(painter, box, SoftRect { radius, 0 }.corner(box), border, 1);
    painter.restore();
}

} // namespace quenby::SurfaceFloat
