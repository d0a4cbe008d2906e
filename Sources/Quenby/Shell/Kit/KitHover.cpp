#include "Shell/Kit/KitHover.h"

#include <QEvent>
#include <QHoverEvent>

namespace quenby::KitHover {

std::optional<bool> over(const QEvent &event, const std::function<bool(const QPoint &)> &hits)
{
    switch (event.type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        return hits(static_cast<const QHoverEvent &>(event).position().toPoint());
    case QEvent::HoverLeave:
        return false;
    default:
        return std::nullopt;
    }
}

} // namespace quenby::KitHover
