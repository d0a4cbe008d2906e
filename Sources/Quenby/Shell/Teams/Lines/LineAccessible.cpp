/*
 * Answers accessibility queries for one drawn line by asking the layer with a stored key, so
 * neither geometry nor label is cached here. The layer and surface are held through guarded
 * pointers that turn null when the object is destroyed, which is why methods test them before use.
 * A press is handed back to the layer.
 */
#include "Shell/Teams/Lines/LineAccessible.h"

#include "Shell/Board/Canvas/CanvasSurface.h"
#include "Shell/Teams/Lines/LinesLayer.h"

#include <QWidget>
#include <QWindow>

namespace quenby {

LineAccessible::LineAccessible(LinesLayer &layer, CanvasSurface &surface, LineKey key)
    : m_layer(&layer)
    , m_surface(&surface)
    , m_key(std::move(key))
{ }

bool LineAccessible::isValid() const
{
    return m_layer && m_surface && m_layer->area(m_key).has_value();
}

QObject *LineAccessible::object() const
{
    return nullptr;
}

QWindow *LineAccessible::window() const
{
    return m_surface ? m_surface->window()->windowHandle() : nullptr;
}

QAccessibleInterface *LineAccessible::childAt(int, int) const
{
    return nullptr;
}

QAccessibleInterface *LineAccessible::parent() const
{
    return m_surface ? QAccessible::queryAccessibleInterface(m_surface.data()) : nullptr;
}

QAccessibleInterface *LineAccessible::child(int) const
{
    return nullptr;
}

int LineAccessible::childCount() const
{
    return 0;
}

int LineAccessible::indexOfChild(const QAccessibleInterface *) const
{
    return -1;
}

QString LineAccessible::text(QAccessible::Text type) const
{
    // Only the name is answered; other kinds of text come back empty, as does the name once the
    // layer is gone.
    if (type != QAccessible::Name || !m_layer)
        return {};
    return m_layer->label(m_key);
}

void LineAccessible::setText(QAccessible::Text, const QString &) { }

QRect LineAccessible::rect() const
{
    if (!m_layer || !m_surface)
        return {};
    const std::optional<QRectF> area = m_layer->area(m_key);
    if (!area)
        return {};
    // Rounds outward so that no fraction of the area is lost: 10.4 to 20.2 becomes 10 to 21.
    const QRect local = area->toAlignedRect();
    return QRect(m_surface->viewport()->mapToGlobal(local.topLeft()), local.size());
}

QAccessible::Role LineAccessible::role() const
{
    return QAccessible::Button;
}

QAccessible::State LineAccessible::state() const
{
    QAccessible::State state;
    state.invisible = !isValid();
    return state;
}

void *LineAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The cast has to happen here: the action base has its own address within the object, which a
    // caller holding a void pointer could not work out.
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface *>(this);
    return nullptr;
}

QStringList LineAccessible::actionNames() const
{
    return { pressAction() };
}

void LineAccessible::doAction(const QString &actionName)
{
    // Other action names are ignored, as is a press after the layer is gone.
    if (actionName == pressAction() && m_layer)
        m_layer->press(m_key);
}

QStringList LineAccessible::keyBindingsForAction(const QString &) const
{
    return {};
}

} // namespace quenby
