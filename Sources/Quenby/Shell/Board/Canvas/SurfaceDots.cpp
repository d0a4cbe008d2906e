/*
 * Works out where the dots of a canvas background lie: the zoom gives a spacing, the spacing and
 * the view's offset give columns and rows, and those become points or one path. A separate
 * function gives the shift of an already drawn layer during a pan. No state is kept, so a picture
 * and its shift line up only when both use the same spacing.
 */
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
    // Doubling keeps the remaining dots on grid points: zoom 0.2 gives 5.2, then 10.4, then 20.8.
    while (s < closest)
        s *= 2;
    return s;
}

CanvasPoint start(const CanvasView &view)
{
    const double s = spacing(view.zoom);
    // fmod keeps the sign of the offset, so the result lies between -2s and 0: with s at 26, an
    // offset of 30 gives -22 and one of -30 gives -30.
    return { std::fmod(view.offset.x, s) - s, std::fmod(view.offset.y, s) - s };
}

Lattice lattice(const CanvasView &view, CanvasSize area)
{
    const double s = spacing(view.zoom);
    const CanvasPoint first = start(view);
    Lattice found;
    for (double x = first.x; x < area.w + s; x += s)
        found.columns.append(x);
    for (double y = first.y; y < area.h + s; y += s)
        found.rows.append(y);
    return found;
}

QList<QPointF> centres(const CanvasView &view, CanvasSize area)
{
    const Lattice places = lattice(view, area);
    QList<QPointF> found;
    found.reserve(places.columns.size() * places.rows.size());
    for (const double x : places.columns) {
        for (const double y : places.rows)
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
