/*
 * Draws a single dashed line along the widget's long axis; the orientation given at construction
 * picks both the size policy and the line's direction.
 */
#include "Shell/Kit/DashedRule.h"

#include "Shell/Kit/KitDecoration.h"
#include "Design/WorkspaceTheme.h"

#include <QPainter>
#include <QPen>

namespace quenby {

DashedRule::DashedRule(bool vertical, QWidget *parent)
    : QWidget(parent)
    , m_vertical(vertical)
{
    KitDecoration::hide(*this);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    if (m_vertical)
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    else
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize DashedRule::sizeHint() const
{
    return m_vertical ? QSize(1, 16) : QSize(16, 1);
}

QSize DashedRule::minimumSizeHint() const
{
    return QSize(1, 1);
}

void DashedRule::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QPen pen(WorkspaceTheme::line(), 1);
    // The pattern counts in pen widths, so at width 1 it gives 3 pixels drawn, then 3 left clear.
    pen.setDashPattern({ 3, 3 });
    // A square cap would lengthen each dash by half a pen width at both ends and narrow the gaps
    // from 3 pixels to 2.
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    // Half a pixel in, so the one-pixel line falls on whole pixels instead of blurring
    // across two.
    if (m_vertical)
        painter.drawLine(QPointF(0.5, 0), QPointF(0.5, height()));
    else
        painter.drawLine(QPointF(0, 0.5), QPointF(width(), 0.5));
}

} // namespace quenby
