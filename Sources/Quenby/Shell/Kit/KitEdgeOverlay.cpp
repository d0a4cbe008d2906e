#include "Shell/Kit/KitEdgeOverlay.h"

#include "Shell/Kit/KitDecoration.h"

#include <QEvent>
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
        } else if (event->type() == QEvent::ChildAdded || event->type() == QEvent::Show) {
            raise();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void KitEdgeOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_paint)
        m_paint(painter);
}

} // namespace quenby
