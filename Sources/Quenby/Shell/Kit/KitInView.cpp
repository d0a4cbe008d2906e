/*
 * Clips a widget to its ancestors up to the window, and watches those same ancestors for moves and
 * resizes that could change the result.
 */
#include "Shell/Kit/KitInView.h"

#include <QEvent>
#include <QWidget>

namespace quenby::KitInView {

QRect band(const QWidget &widget, int unseen)
{
    if (!widget.isVisible())
        return QRect(0, 0, widget.width(), unseen);
    QRect shown = widget.rect();
    for (const QWidget *outer = widget.parentWidget(); outer; outer = outer->parentWidget()) {
        // Negating the widget's place in the outer one brings the outer rect into the widget's
        // coordinates. With the widget at y = -300 in a viewport 200 tall, rows 300 to 499 remain.
        shown &= outer->rect().translated(-widget.mapTo(outer, QPoint(0, 0)));
        if (outer->isWindow())
            break;
    }
    return shown;
}

void watchAncestors(const QWidget &widget, QObject &filter)
{
    // Installing again only moves the filter to the front, so a second show adds nothing.
    for (QWidget *outer = widget.parentWidget(); outer; outer = outer->parentWidget()) {
        outer->installEventFilter(&filter);
        if (outer->isWindow())
            break;
    }
}

bool movesBand(const QObject *watched, const QEvent *event, const QWidget &widget)
{
    if (event->type() != QEvent::Move && event->type() != QEvent::Resize)
        return false;
    return watched->isWidgetType() && static_cast<const QWidget *>(watched)->isAncestorOf(&widget);
}

} // namespace quenby::KitInView
