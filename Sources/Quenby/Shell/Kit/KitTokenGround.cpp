/*
 * Fills its whole rectangle with the token's colour, looked up at each paint, and expands to take
 * the space a layout offers.
 */
#include "Shell/Kit/KitTokenGround.h"

#include <QPainter>

namespace quenby {

KitTokenGround::KitTokenGround(WorkspaceTheme::Token token, QWidget *parent)
    : QWidget(parent)
    , m_token(token)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void KitTokenGround::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), WorkspaceTheme::color(m_token));
}

} // namespace quenby
