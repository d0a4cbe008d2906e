#pragma once

namespace quenby {

// A point in canvas points, y growing downward.
struct CanvasPoint
{
    double x = 0;
    double y = 0;

    friend bool operator==(const CanvasPoint &, const CanvasPoint &) = default;
};

} // namespace quenby
