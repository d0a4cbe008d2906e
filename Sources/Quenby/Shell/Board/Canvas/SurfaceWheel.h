#pragma once

#include <QPoint>

namespace quenby {

// Scroll deltas as a canvas reads them: points for a touchpad (a pixel delta, or an angle
// delta off whole notches, which X11 touchpads send), lines for a wheel's notches. Every
// canvas reads a scroll the same way, so Ctrl+scroll zooms alike on the board and in the
// team editor.
struct SurfaceWheel
{
    double dx = 0;
    double dy = 0;
    bool precise = false;

    static constexpr int notch = 120;
    // A line of a wheel notch, in points, when a touchpad sends angles rather than pixels.
    static constexpr double linePoints = 8;

    [[nodiscard]] static SurfaceWheel read(QPoint pixel, QPoint angle, int linesPerNotch);
};

} // namespace quenby
