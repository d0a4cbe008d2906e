/*
 * Paints the blurred shadow through the caller's cache first, then fills the shape with the
 * surface colour over it.
 */
#include "Design/WorkspaceShadow.h"

#include "Design/BlurredShadow.h"
#include "Design/WorkspaceTheme.h"

#include <QPainter>
#include <QPainterPath>
#include <QRectF>

namespace quenby::WorkspaceShadow {

void cast(QPainter &painter, BlurredShadow &cache, const Style &style, const QPainterPath &shape)
{
    cast(painter, cache, style, shape, QRectF());
}

void cast(QPainter &painter, BlurredShadow &cache, const Style &style, const QPainterPath &shape, const QRectF &inside)
{
    const QColor surface = WorkspaceTheme::surface();
    // Only an opaque surface, painted whole over it, hides what lies under it.
    const bool hides = surface.alpha() == 255 && painter.opacity() >= 1
        && painter.compositionMode() == QPainter::CompositionMode_SourceOver;
    // The empty rectangle leaves no part of the shadow out, since with a translucent fill, opacity
    // or another composition mode it would show through.
    cache.paint(painter, shape, style.color.resolve(), style.blurRadius(), style.offset(), hides ? inside : QRectF());
    painter.fillPath(shape, surface);
}

} // namespace quenby::WorkspaceShadow
