/*
 * Handles the drag events of one pane through shared bindings: the enter and move handlers refuse
 * what validateDrop rejects, a move writes the target edge, a leave withdraws it, and a drop moves
 * the tab in the layout and ends the drag. The event handlers only translate Qt's events; the
 * public calls do the work and can be made directly.
 */
#include "Shell/Kit/PaneDrop.h"

#include "Shell/Kit/KitDecoration.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

namespace quenby {

PaneTabs::Edge PaneDrop::edgeFor(const QPointF &position, const QSizeF &size)
{
    // At (300, 50) in a 400 by 200 area, edgeAt gets 0.75 and 0.25. The floor of 1 keeps an area
    // without size from dividing by zero.
    const qreal width = size.width() <= 1 ? 1 : size.width();
    const qreal height = size.height() <= 1 ? 1 : size.height();
    return PaneTabs::edgeAt(position.x() / width, position.y() / height);
}

PaneDrop::PaneDrop(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    setAcceptDrops(true);
    setFocusPolicy(Qt::NoFocus);
    KitDecoration::hide(*this);
}

void PaneDrop::setProps(Props props)
{
    m_props = std::move(props);
}

bool PaneDrop::validateDrop(const QMimeData &data) const
{
    // The binding's getter can be unset, so it is tested before it is called.
    return m_props.dragging.get && m_props.dragging.get().has_value() && data.hasText();
}

void PaneDrop::dropEntered()
{ }

Qt::DropAction PaneDrop::dropUpdated(const QPointF &position)
{
    m_props.target.write(Target { m_props.pane, edgeFor(position, QSizeF(size())) });
    return Qt::MoveAction;
}

void PaneDrop::dropExited()
{
    const std::optional<Target> target = m_props.target.get ? m_props.target.get() : std::nullopt;
    // A target another pane set as the pointer moved on stays.
    if (target && target->pane == m_props.pane)
        m_props.target.write(std::nullopt);
}

bool PaneDrop::performDrop(const QPointF &position)
{
    const std::optional<QString> tab = m_props.dragging.get ? m_props.dragging.get() : std::nullopt;
    if (tab && m_props.layout.get) {
        PaneTabs layout = m_props.layout.get();
        // The move changes a local layout, which takes effect only with the write below.
        layout.move(*tab, m_props.pane, edgeFor(position, QSizeF(size())));
        m_props.layout.write(layout);
    }
    // Both are cleared even when no tab was being dragged, so no stale target stays behind.
    m_props.dragging.write(std::nullopt);
    m_props.target.write(std::nullopt);
    return tab.has_value();
}

void PaneDrop::dragEnterEvent(QDragEnterEvent *event)
{
    if (!event->mimeData() || !validateDrop(*event->mimeData())) {
        event->ignore();
        return;
    }
    dropEntered();
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void PaneDrop::dragMoveEvent(QDragMoveEvent *event)
{
    if (!event->mimeData() || !validateDrop(*event->mimeData())) {
        event->ignore();
        return;
    }
    event->setDropAction(dropUpdated(event->position()));
    event->accept();
}

void PaneDrop::dragLeaveEvent(QDragLeaveEvent *event)
{
    dropExited();
    event->accept();
}

void PaneDrop::dropEvent(QDropEvent *event)
{
    if (performDrop(event->position())) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

} // namespace quenby
