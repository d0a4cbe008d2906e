#pragma once

#include "Board/CanvasRect.h"

#include <QList>

namespace quenby {

// How a canvas is shown: scaled by `zoom` and shifted so the canvas origin lands on the
// view point `offset`.
struct CanvasView
{
    static constexpr double minZoom = 0.25;
    static constexpr double maxZoom = 1.5;

    CanvasPoint offset;
    // View points per canvas point.
    double zoom = 1;

    [[nodiscard]] CanvasPoint toScreen(CanvasPoint p) const;
    [[nodiscard]] CanvasRect toScreen(const CanvasRect &r) const;
    [[nodiscard]] CanvasPoint toCanvas(CanvasPoint p) const;
    // The canvas rectangle visible in a view of that size.
    [[nodiscard]] CanvasRect shown(CanvasSize size) const;
    // Zoom by a factor within the limits, keeping the canvas point under `p` under it.
    [[nodiscard]] CanvasView zoomed(double factor, CanvasPoint around) const;
    [[nodiscard]] CanvasView panned(double dx, double dy) const;
    // The canvas point `p` at the middle of a view of that size.
    [[nodiscard]] CanvasView centred(CanvasPoint p, CanvasSize size) const;

    // The zoom factor of one scroll event; trackpads send many small deltas, wheels few large.
    [[nodiscard]] static double wheelZoom(double deltaY, bool precise);
    // The view that shows all frames with `margin` view points around them, never zoomed in
    // past 1. `top`, when larger than the margin, is the room kept free above them instead
    // (a strip something else takes over the view's top).
    [[nodiscard]] static CanvasView fit(
        const QList<CanvasRect> &frames, CanvasSize size, double margin, double top = 0);
    // This view, with `strip` (view points) left clear of every card on show: unchanged when
    // no card on show lies under it; else moved down just enough, when every card on show stays
    // on show; else the cards on show fitted below it, never zoomed in from here.
    [[nodiscard]] CanvasView clearing(
        const CanvasRect &strip, const QList<CanvasRect> &frames, CanvasSize size, double margin) const;

    friend bool operator==(const CanvasView &, const CanvasView &) = default;

private:
    [[nodiscard]] static CanvasView fitZoomedAtMost(
        const QList<CanvasRect> &frames, CanvasSize size, double margin, double top, double ceiling);
};

} // namespace quenby
