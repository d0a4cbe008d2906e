#pragma once

namespace quenby {

// A rectangle in canvas points, y growing downward. Nothing keeps the size positive.
struct CanvasRect
{
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;

    friend bool operator==(const CanvasRect &, const CanvasRect &) = default;
};

} // namespace quenby
