#include "Shell/Kit/KitShape.h"

#include <QColor>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace quenby::KitShape {

QPainterPath roundedRect(const QRectF &box, qreal radius)
{
    const qreal corner = std::max<qreal>(0, std::min({ radius, box.width() / 2, box.height() / 2 }));
    QPainterPath path;
    path.addRoundedRect(box, corner, corner);
    return path;
}

QPainterPath capsule(const QRectF &box)
{
    return roundedRect(box, std::min(box.width(), box.height()) / 2);
}

void strokeInside(QPainter &painter, const QRectF &box, qreal radius, const QColor &color, qreal width,
    const QList<qreal> &dashPattern)
{
    if (width <= 0 || color.alpha() == 0)
        return;
    QPen pen(color, width);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setMiterLimit(10);
    if (!dashPattern.isEmpty()) {
        // Qt measures dashes in line widths; the kit gives them in points.
        QList<qreal> scaled;
        for (qreal length : dashPattern)
            scaled.append(length / width);
        pen.setDashPattern(scaled);
        pen.setDashOffset(0);
    }
    const qreal half = width / 2;
    painter.save();
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(roundedRect(box.adjusted(half, half, -half, -half), radius - half));
    painter.restore();
}

} // namespace quenby::KitShape
