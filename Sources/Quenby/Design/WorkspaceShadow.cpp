#include "Design/WorkspaceShadow.h"

#include "Design/BlurredShadow.h"
#include "Design/WorkspaceTheme.h"

#include <QPainter>
#include <QPainterPath>

namespace quenby::WorkspaceShadow {

void cast(QPainter &painter, BlurredShadow &cache, const Style &style, const QPainterPath &shape)
{
    cache.paint(painter, shape, style.color.resolve(), style.blurRadius(), style.offset());
    painter.fillPath(shape, WorkspaceTheme::surface());
}

} // namespace quenby::WorkspaceShadow
