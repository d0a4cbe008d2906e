/*
 * Paints a regular grid of dots over the widget, taking the centres afresh from dots() at each
 * paint, so the grid follows the widget's size with nothing stored.
 */
#include "Shell/Kit/KitDotGrid.h"

#include "Shell/Kit/KitDecoration.h"
#include "Design/WorkspaceTheme.h"

#include <QPainter>

namespace quenby {

KitDotGrid::KitDotGrid(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    KitDecoration::hide(*this);
}

QList<QPointF> KitDotGrid::dots(const QSizeF &size)
{
    QList<QPointF> centres;
    if (size.height() <= margin)
        return centres;
    // Both bounds are strict: an area 40 wide and 20 high gets centres at x 9 and 27 and y 9, as
    // the next ones, 45 and 27, fall outside.
    for (qreal y = margin; y < size.height(); y += pitch) {
        for (qreal x = margin; x < size.width(); x += pitch)
            centres.append(QPointF(x, y));
    }
    return centres;
}

void KitDotGrid::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(WorkspaceTheme::line());
    const qreal radius = diameter / 2;
    for (const QPointF &centre : dots(QSizeF(size())))
        painter.drawEllipse(centre, radius, radius);
}

} // namespace quenby
