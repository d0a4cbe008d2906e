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

QRectF withinBand(const QRectF &box, qreal radius, qreal top, qreal bottom)
{
    // Beyond the band by more than a corner and a line, so no part of a moved end shows.
    const qreal margin = std::max<qreal>(radius, 0) + 4;
    qreal from = box.top();
    qreal to = box.bottom();
    if (top - margin > from)
        from = top - margin;
    if (bottom + margin < to)
        to = bottom + margin;
    // A box cut shorter than its corners would round them less; a band beside the box moves
    // nothing it shows.
    if (to - from < 2 * margin)
        return box;
    return QRectF(box.left(), from, box.width(), to - from);
}

} // namespace quenby::KitShape
