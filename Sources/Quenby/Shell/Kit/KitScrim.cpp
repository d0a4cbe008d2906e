/*
 * Fills its area with the scrim colour and reports a click when a left press is followed by a left
 * release inside it.
 */
#include "Shell/Kit/KitScrim.h"

#include "Shell/Kit/KitDecoration.h"
#include "Design/WorkspaceTheme.h"

#include <QMouseEvent>
#include <QPainter>

namespace quenby {

KitScrim::KitScrim(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setFocusPolicy(Qt::NoFocus);
    KitDecoration::hide(*this);
}

void KitScrim::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), WorkspaceTheme::scrim());
}

void KitScrim::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void KitScrim::mouseReleaseEvent(QMouseEvent *event)
{
    // Dragging off before letting go cancels the click, and a release without a left press here
    // does not count.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click)
        Q_EMIT clicked();
}

} // namespace quenby
