/*
 * Turns scroll deltas into points or lines: a pixel delta wins, whole notches become lines and
 * other angles become points.
 */
#include "Shell/Board/Canvas/SurfaceWheel.h"

#include <algorithm>

namespace quenby {

SurfaceWheel SurfaceWheel::read(QPoint pixel, QPoint angle, int linesPerNotch)
{
    if (!pixel.isNull())
        return { double(pixel.x()), double(pixel.y()), true };
    // With 3 lines per notch, an angle of 120 gives 3 lines and one of 40 gives 8 points.
    const bool notches = angle.x() % notch == 0 && angle.y() % notch == 0;
    const double lines = std::max(linesPerNotch, 1);
    const double dx = angle.x() / double(notch) * lines;
    const double dy = angle.y() / double(notch) * lines;
    if (notches)
        return { dx, dy, false };
    return { dx * linePoints, dy * linePoints, true };
}

} // namespace quenby
