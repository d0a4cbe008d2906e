/*
 * Paints a plain opaque backdrop, filling just the rectangle that needs repainting.
 */
#include "Shell/Chat/ChatCheckGround.h"

#include "Design/WorkspaceTheme.h"

#include <QPaintEvent>
#include <QPainter>

namespace quenby {

ChatCheckGround::ChatCheckGround(QWidget *parent)
    : QWidget(parent)
{
    // Qt no longer clears behind the widget, so paintEvent must cover every exposed pixel.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ChatCheckGround::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), WorkspaceTheme::surface());
}

} // namespace quenby
