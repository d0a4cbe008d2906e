/*
 * Converts between canvas and view points by one rule, view = offset + canvas * zoom, and derives
 * new views from it. Navigation methods return a fresh value and leave the current one untouched,
 * so a caller must keep the result. Fitting and strip clearing share fitZoomedAtMost, which
 * differs between them only in its inputs and zoom ceiling. The conversions back to canvas points
 * divide by zoom, so it must never be zero.
 */
#include "CanvasView.h"

#include <algorithm>
#include <cmath>

namespace quenby {
namespace {

// Above 1 a fitted card would look blown up; fitting only ever zooms out.
constexpr double kFitMaxZoom = 1;

// An extent of 1 or less counts as 1, so a single empty frame cannot cause a division by zero. The
// result may be negative when margins exceed the view; the caller clamps it.
double fitZoomAcross(double room, double extent)
{
    return room / (extent <= 1 ? 1 : extent);
}

} // namespace

CanvasView CanvasView::fitZoomedAtMost(
    const QList<CanvasRect> &frames, CanvasSize size, double margin, double top, double ceiling)
{
    if (frames.isEmpty())
        return {};
    CanvasRect bounds = frames.first();
    for (const CanvasRect &frame : frames)
        bounds = bounds.united(frame);
    const double above = std::max(margin, top);
    const double across = fitZoomAcross(size.w - 2 * margin, bounds.w);
    const double down = fitZoomAcross(size.h - above - margin, bounds.h);
    // The tighter axis decides: 900 points of room for 1800 of width gives 0.5, even if the height
    // would allow 0.8. The ceiling is raised to minZoom because std::clamp needs its lower limit
    // not to exceed its upper one.
    const double zoom = std::clamp(std::min(across, down), minZoom, std::max(ceiling, minZoom));
    const CanvasPoint centre = bounds.center();
    // Centred in the room left below what is kept free at the top.
    const double middle = above + (size.h - above - margin) / 2;
    return { { size.w / 2 - centre.x * zoom, middle - centre.y * zoom }, zoom };
}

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
    // Uses the clamped zoom, or the point would drift at a limit. From offset 0 and zoom 1, factor
    // 2 around x = 100 stops at 1.5 and gives offset -50, and -50 + 100 * 1.5 is 100 again.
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
    // The exponential keeps the factor positive and makes opposite deltas cancel out when
    // multiplied.
    return std::exp(deltaY * (precise ? 0.004 : 0.04));
}

CanvasView CanvasView::fit(const QList<CanvasRect> &frames, CanvasSize size, double margin, double top)
{
    return fitZoomedAtMost(frames, size, margin, top, kFitMaxZoom);
}

CanvasView CanvasView::clearing(
    const CanvasRect &strip, const QList<CanvasRect> &frames, CanvasSize size, double margin) const
{
    const CanvasRect area { 0, 0, size.w, size.h };
    QList<CanvasRect> shownFrames;
    double coveredTop = 0;
    double lowest = 0;
    bool covered = false;
    for (const CanvasRect &frame : frames) {
        const CanvasRect onScreen = toScreen(frame);
        if (!onScreen.intersects(area))
            continue;
        shownFrames.append(frame);
        // The first card on show seeds the value; starting from 0 would be wrong for coveredTop
        // below, where 0 would beat any positive top.
        lowest = shownFrames.size() == 1 ? onScreen.maxY() : std::max(lowest, onScreen.maxY());
        if (onScreen.intersects(strip)) {
            coveredTop = covered ? std::min(coveredTop, onScreen.y) : onScreen.y;
            covered = true;
        }
    }
    if (!covered)
        return *this;
    // With the strip ending at 60 and the highest covered card starting at 20, everything moves
    // down 40; a lowest edge of 500 becomes 540, which still fits a height of 600.
    const double down = strip.maxY() - coveredTop;
    if (lowest + down <= size.h)
        return panned(0, down);
    return fitZoomedAtMost(shownFrames, size, margin, strip.maxY(), std::min(zoom, kFitMaxZoom));
}

} // namespace quenby
