#include "Shell/Kit/KitEdgeOverlay.h"

#include "Shell/Kit/KitDecoration.h"

#include <QChildEvent>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

namespace quenby {

KitEdgeOverlay::KitEdgeOverlay(std::function<void(QPainter &)> paint, QWidget *parent)
    : QWidget(parent)
    , m_paint(std::move(paint))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    KitDecoration::hide(*this);
    parent->installEventFilter(this);
    setGeometry(parent->rect());
    raise();
}

bool KitEdgeOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize) {
            setGeometry(parentWidget()->rect());
        } else if (event->type() == QEvent::Show) {
            raise();
        } else if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildPolished) {
            stackAbove(static_cast<QChildEvent *>(event)->child(), event->type() == QEvent::ChildPolished);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void KitEdgeOverlay::stackAbove(QObject *child, bool polishing)
{
    if (child == this || !child->isWidgetType())
        return;
    auto *widget = static_cast<QWidget *>(child);
    // Raising the layer marks the whole parent for painting again, though only the child's
    // place can change. A child still being made is not polished yet, and is polished just
    // before it first shows: it goes under the layer then, which marks only its own place.
    // A child that comes already polished (moved here from elsewhere) raises the layer as
    // it comes.
    if (polishing)
        widget->stackUnder(this);
    else if (widget->testAttribute(Qt::WA_WState_Polished))
        raise();
}

void KitEdgeOverlay::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Painting is held to the event's place already; as a clip it tells the edge what is
    // asked for, so a long edge can draw only the part that shows.
    painter.setClipRect(event->rect());
    if (m_paint)
        m_paint(painter);
}

} // namespace quenby
