#include "Shell/Board/Canvas/SurfaceDots.h"

#include "Board/CanvasView.h"

#include <cmath>

namespace quenby::SurfaceDots {

double spacing(double zoom)
{
    double s = grid * zoom;
    // A zoom that is not a positive number would never reach the floor.
    if (!(s > 0) || !std::isfinite(s))
        return grid;
    while (s < closest)
        s *= 2;
    return s;
}

CanvasPoint start(const CanvasView &view)
{
    const double s = spacing(view.zoom);
    return { std::fmod(view.offset.x, s) - s, std::fmod(view.offset.y, s) - s };
}

QList<QPointF> centres(const CanvasView &view, CanvasSize area)
{
    const double s = spacing(view.zoom);
    const CanvasPoint first = start(view);
    QList<QPointF> found;
    for (double x = first.x; x < area.w + s; x += s) {
        for (double y = first.y; y < area.h + s; y += s)
            found.append(QPointF(x, y));
    }
    return found;
}

QPainterPath path(const CanvasView &view, CanvasSize area)
{
    QPainterPath dots;
    const double radius = diameter / 2;
    for (const QPointF &centre : centres(view, area))
        dots.addEllipse(QRectF(centre.x() - radius, centre.y() - radius, diameter, diameter));
    return dots;
}

CanvasPoint follow(CanvasPoint delta, std::optional<double> period)
{
    if (!period || !(*period > 0))
        return delta;
    const double p = *period;
    return { std::fmod(delta.x, p) - p, std::fmod(delta.y, p) - p };
}

} // namespace quenby::SurfaceDots
