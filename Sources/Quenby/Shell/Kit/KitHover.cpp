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
    // While a pop-up of another window is up (the menu a button opened), Qt withholds the hover
    // leave from a widget the pointer leaves for it and sends only this.
    case QEvent::Leave:
        return false;
    default:
        return std::nullopt;
    }
}

} // namespace quenby::KitHover
