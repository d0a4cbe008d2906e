/*
 * Works out how much of a widget its ancestors let through, tracks the ancestors whose events may
 * change that, and turns the visible rectangle into bands of rows to make or keep.
 */
#include "Shell/Kit/KitViewport.h"

#include <QWidget>

#include <algorithm>

namespace quenby::KitViewport {

QRect shownArea(const QWidget &widget)
{
    QRect area = widget.rect();
    for (const QWidget *child = &widget; !child->isWindow() && child->parentWidget(); child = child->parentWidget()) {
        const QWidget *parent = child->parentWidget();
        area &= QRect(widget.mapFrom(parent, QPoint(0, 0)), parent->size());
    }
    return area;
}

void watchAncestors(QWidget &widget, QList<QPointer<QWidget>> &watched)
{
    for (QWidget *parent = widget.parentWidget(); parent; parent = parent->parentWidget()) {
        const bool known = std::any_of(watched.cbegin(), watched.cend(),
            [parent](const QPointer<QWidget> &each) { return each == parent; });
        if (!known) {
            parent->installEventFilter(&widget);
            watched.append(parent);
        }
        if (parent->isWindow())
            break;
    }
}

void unwatch(QWidget &widget, const QList<QPointer<QWidget>> &watched)
{
    for (const QPointer<QWidget> &each : watched) {
        // An ancestor destroyed meanwhile has left a null pointer here.
        if (each)
            each->removeEventFilter(&widget);
    }
}

Reach::Reach(const QRect &shown, bool ahead)
{
    // Leaves the member defaults in force, a range from 0 to firstScreen.
    if (shown.isEmpty())
        return;
    beyond = std::max(shown.height(), aheadMinimum);
    // A view at 1000, 300 high, has beyond 400; without ahead it makes 940 to 1359 and looks ahead
    // over 600 to 1699.
    const int now = ahead ? beyond : nearMargin;
    makeFrom = shown.top() - now;
    makeTo = shown.bottom() + now;
    aheadFrom = shown.top() - beyond;
    aheadTo = shown.bottom() + beyond;
}

} // namespace quenby::KitViewport
