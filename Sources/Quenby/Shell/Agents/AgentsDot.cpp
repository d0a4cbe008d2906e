/*
 * Paints a filled circle in the middle of its widget, asking the colour function anew at each
 * paint, so a new theme colour needs only a repaint.
 */
#include "AgentsDot.h"

#include "Shell/Agent/PlainToolTip.h"

#include <QPainter>

namespace quenby {

AgentsDot::AgentsDot(Token color, const QString &tooltip, QWidget *parent)
    : QWidget(parent)
    , m_color(std::move(color))
{
    setToolTip(PlainToolTip::of(tooltip));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QColor AgentsDot::color() const
{
    return m_color ? m_color() : QColor();
}

QSize AgentsDot::sizeHint() const
{
    return QSize(int(diameter), int(diameter));
}

void AgentsDot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color());
    const QPointF centre = QRectF(rect()).center();
    // The ellipse takes radii: 6 / 2 gives 3 each way, and the dot keeps that size in a larger
    // widget.
    painter.drawEllipse(centre, diameter / 2, diameter / 2);
}

} // namespace quenby
