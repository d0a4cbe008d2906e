#include "CanvasView.h"

#include <algorithm>
#include <cmath>

namespace quenby {
namespace {

// Above 1 a fitted card would look blown up; fitting only ever zooms out.
constexpr double kFitMaxZoom = 1;

double fitZoomAcross(double room, double extent)
{
    return room / (extent <= 1 ? 1 : extent);
}

} // namespace

CanvasPoint CanvasView::toScreen(CanvasPoint p) const
{
    return { offset.x + p.x * zoom, offset.y + p.y * zoom };
}

CanvasRect CanvasView::toScreen(const CanvasRect &r) const
{
    return { offset.x + r.x * zoom, offset.y + r.y * zoom, r.w * zoom, r.h * zoom };
}

CanvasPoint CanvasView::toCanvas(CanvasPoint p) const
{
    return { (p.x - offset.x) / zoom, (p.y - offset.y) / zoom };
}

CanvasRect CanvasView::shown(CanvasSize size) const
{
    return { -offset.x / zoom, -offset.y / zoom, size.w / zoom, size.h / zoom };
}

CanvasView CanvasView::zoomed(double factor, CanvasPoint around) const
{
    const double next = std::clamp(zoom * factor, minZoom, maxZoom);
    return { { around.x - (around.x - offset.x) / zoom * next, around.y - (around.y - offset.y) / zoom * next },
        next };
}

CanvasView CanvasView::panned(double dx, double dy) const
{
    return { { offset.x + dx, offset.y + dy }, zoom };
}

CanvasView CanvasView::centred(CanvasPoint p, CanvasSize size) const
{
    return { { size.w / 2 - p.x * zoom, size.h / 2 - p.y * zoom }, zoom };
}

double CanvasView::wheelZoom(double deltaY, bool precise)
{
    return std::exp(deltaY * (precise ? 0.004 : 0.04));
}

CanvasView CanvasView::fit(const QList<CanvasRect> &frames, CanvasSize size, double margin)
{
    if (frames.isEmpty())
        return {};
    CanvasRect bounds = frames.first();
    for (const CanvasRect &frame : frames)
        bounds = bounds.united(frame);
    const double across = fitZoomAcross(size.w - 2 * margin, bounds.w);
    const double down = fitZoomAcross(size.h - 2 * margin, bounds.h);
    const double zoom = std::clamp(std::min(across, down), minZoom, kFitMaxZoom);
    const CanvasPoint centre = bounds.center();
    return { { size.w / 2 - centre.x * zoom, size.h / 2 - centre.y * zoom }, zoom };
}

} // namespace quenby
