/*
 * Fills its whole rectangle with the theme's background, asking for the colour at each paint so
 * that a repaint is enough to follow a changed theme.
 */
#include "Shell/ShellGround.h"

#include "Design/WorkspaceTheme.h"

#include <QPainter>

namespace quenby {

ShellGround::ShellGround(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QColor ShellGround::color()
{
    return WorkspaceTheme::background();
}

void ShellGround::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), color());
}

} // namespace quenby
