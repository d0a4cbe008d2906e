/*
 * Paints one rounded bar whose rectangle is worked out from the widget's current width, while the
 * height is fixed.
 */
#include "Shell/Kit/KitDropLine.h"

#include "Shell/Kit/KitDecoration.h"
#include "Shell/Kit/KitShape.h"
#include "Design/WorkspaceTheme.h"

#include <QPainter>

#include <algorithm>

namespace quenby {

KitDropLine::KitDropLine(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(lineHeight);
    KitDecoration::hide(*this);
}

QRectF KitDropLine::bar() const
{
    // At width 100 the bar starts at 8 and is 84 wide; below 16 the clamp gives an empty bar, not
    // a negative width.
    return QRectF(inset, 1, std::max(width() - 2 * inset, 0), 2);
}

void KitDropLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(KitShape::roundedRect(bar(), 2), WorkspaceTheme::coral());
}

} // namespace quenby
