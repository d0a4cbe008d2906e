/*
 * Flattens a widget tree into one list, crossing from a graphics view's viewport into the widgets
 * its scene embeds. One ViewsWalk goes by reference through the whole recursion, so the order and
 * the visited set are common to all its levels.
 */
#include "Testing/Views.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QSet>
#include <QWidget>

namespace quenby::Views {
namespace {

// The view whose viewport `widget` is, if any.
const QGraphicsView *viewportOwner(const QWidget *widget)
{
    // Scroll bar containers are children of the view as well, so having a view for a parent does
    // not yet make a widget its viewport.
    const auto *view = qobject_cast<const QGraphicsView *>(widget->parentWidget());
    return view && view->viewport() == widget ? view : nullptr;
}

struct ViewsWalk
{
    QList<QWidget *> order;
    QSet<const QWidget *> seen;
};

void walkViews(QWidget *widget, ViewsWalk &into)
{
    into.order.append(widget);
    into.seen.insert(widget);
    const QObjectList children = widget->children();
    for (QObject *child : children) {
        auto *held = qobject_cast<QWidget *>(child);
        if (held && !held->isWindow())
            walkViews(held, into);
    }
    const QGraphicsView *view = viewportOwner(widget);
    if (!view || !view->scene())
        return;
    const QList<QGraphicsItem *> items = view->scene()->items(Qt::AscendingOrder);
    for (QGraphicsItem *item : items) {
        // isWidget() holds for any QGraphicsWidget, so the cast below still has to single out the
        // proxies.
        if (!item->isWidget())
            continue;
        auto *proxy = qgraphicsitem_cast<QGraphicsProxyWidget *>(item);
        // A widget embedded twice over (a view that shows its own ancestor) is walked once.
        if (proxy && proxy->widget() && !into.seen.contains(proxy->widget()))
            walkViews(proxy->widget(), into);
    }
}

} // namespace

QList<QWidget *> all(QWidget *root)
{
    ViewsWalk walk;
    if (root)
        walkViews(root, walk);
    return walk.order;
}

} // namespace quenby::Views
