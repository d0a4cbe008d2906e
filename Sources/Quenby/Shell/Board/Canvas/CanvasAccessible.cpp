/*
 * Presents a canvas's children to assistive technology as one index range made of three lists end
 * to end: cards, painted extras, floating widgets. childCount, child and indexOfChild each gather
 * those lists afresh, so an index holds only until the surface's contents change. All three must
 * keep the same list order, or an index from one would name another child in the next.
 */
#include "Shell/Board/Canvas/CanvasAccessible.h"

#include "Shell/Board/Canvas/CanvasSurface.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

CanvasAccessible::CanvasAccessible(CanvasSurface *surface)
    : QAccessibleWidget(surface, QAccessible::Grouping, surface->accessibleName())
{ }

QList<QWidget *> CanvasAccessible::cards() const
{
    return static_cast<CanvasSurface *>(widget())->cardWidgets();
}

QList<QWidget *> CanvasAccessible::floating() const
{
    auto *surface = static_cast<CanvasSurface *>(widget());
    QList<QWidget *> found;
    // isVisibleTo asks about visibility relative to the surface, so a floating piece still counts
    // while the surface itself is hidden.
    for (QWidget *child : surface->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child != surface->viewport() && !child->isWindow() && child->isVisibleTo(surface)
            && child->inherits("QWidget") && !child->inherits("QScrollBar"))
            found.append(child);
    }
    return found;
}

QList<QAccessibleInterface *> CanvasAccessible::extras() const
{
    const auto &props = static_cast<CanvasSurface *>(widget())->props();
    return props.accessibleExtras ? props.accessibleExtras() : QList<QAccessibleInterface *>();
}

int CanvasAccessible::childCount() const
{
    return int(cards().size() + extras().size() + floating().size());
}

QAccessibleInterface *CanvasAccessible::child(int index) const
{
    const QList<QWidget *> shownCards = cards();
    if (index >= 0 && index < shownCards.size())
        return QAccessible::queryAccessibleInterface(shownCards[index]);
    // The index is rebased past each list: with 3 cards and 2 extras, 4 becomes 1, the second
    // extra, and 5 ends as 0, the first floating widget. A negative index fails each test and
    // gives null.
    index -= int(shownCards.size());
    const QList<QAccessibleInterface *> painted = extras();
    if (index >= 0 && index < painted.size())
        return painted[index];
    index -= int(painted.size());
    const QList<QWidget *> over = floating();
    if (index < 0 || index >= over.size())
        return nullptr;
    return QAccessible::queryAccessibleInterface(over[index]);
}

int CanvasAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    if (!child)
        return -1;
    const QList<QWidget *> shownCards = cards();
    const QList<QAccessibleInterface *> painted = extras();
    // Extras are matched by interface pointer, so one is found only if accessibleExtras returns
    // the same pointer each time.
    if (const qsizetype at = painted.indexOf(const_cast<QAccessibleInterface *>(child)); at >= 0)
        return int(shownCards.size() + at);
    auto *object = qobject_cast<QWidget *>(child->object());
    if (!object)
        return -1;
    if (const qsizetype at = shownCards.indexOf(object); at >= 0)
        return int(at);
    const qsizetype at = floating().indexOf(object);
    return at < 0 ? -1 : int(shownCards.size() + painted.size() + at);
}

QAccessibleInterface *CanvasAccessible::factory(const QString &className, QObject *object)
{
    // The name includes the namespace, as Qt's meta-object reports it; the static_cast relies on
    // this match.
    if (className == u"quenby::CanvasSurface"_s && object && object->isWidgetType())
        return new CanvasAccessible(static_cast<CanvasSurface *>(object));
    return nullptr;
}

} // namespace quenby
