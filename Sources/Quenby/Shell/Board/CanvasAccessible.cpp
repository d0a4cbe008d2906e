/*
 * Presents a canvas to assistive tools with its own list of children: the card widgets first, then
 * the visible widgets floating over them. Nothing is stored: the count, the lookup by index and
 * the reverse lookup each build the lists anew, so an index holds only while neither list changes.
 */
#include "Shell/Board/CanvasAccessible.h"

#include "Shell/Board/CanvasSurface.h"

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
    for (QWidget *child : surface->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        // isVisibleTo asks whether the child would show if the canvas did, so floating pieces stay
        // listed while the window is hidden.
        if (child != surface->viewport() && !child->isWindow() && child->isVisibleTo(surface)
            && child->inherits("QWidget") && !child->inherits("QScrollBar"))
            found.append(child);
    }
    return found;
}

int CanvasAccessible::childCount() const
{
    return int(cards().size() + floating().size());
}

QAccessibleInterface *CanvasAccessible::child(int index) const
{
    const QList<QWidget *> shown = cards() + floating();
    if (index < 0 || index >= shown.size())
        return nullptr;
    return QAccessible::queryAccessibleInterface(shown[index]);
}

int CanvasAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    if (!child)
        return -1;
    // Joined in the same order as in child(), so with 3 cards the first floating widget has index
    // 3 in both.
    const QList<QWidget *> shown = cards() + floating();
    return int(shown.indexOf(qobject_cast<QWidget *>(child->object())));
}

QAccessibleInterface *CanvasAccessible::factory(const QString &className, QObject *object)
{
    if (className == u"quenby::CanvasSurface"_s && object && object->isWidgetType())
        return new CanvasAccessible(static_cast<CanvasSurface *>(object));
    // Null tells Qt that this factory does not handle the object, and it goes on to others.
    return nullptr;
}

} // namespace quenby
