/*
 * Fills and edges a capsule in colours chosen by the on flag, restoring the painter afterwards so
 * the owner can go on drawing with its own settings.
 */
#include "Shell/Marketplace/Kit/PillFace.h"

#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitShape.h"

#include <QPainter>

namespace quenby {

void PillFace::paint(QPainter &painter, const QRectF &box) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(KitShape::capsule(box), on ? WorkspaceTheme::outline() : WorkspaceTheme::surface());
    KitShape::strokeInside(painter, box, box.height() / 2, on ? WorkspaceTheme::outline() : WorkspaceTheme::line());
    painter.restore();
}

} // namespace quenby
