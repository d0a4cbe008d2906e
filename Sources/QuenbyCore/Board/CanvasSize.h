#pragma once

namespace quenby {

// A width and a height in canvas (or view) points.
struct CanvasSize
{
    double w = 0;
    double h = 0;

    friend bool operator==(const CanvasSize &, const CanvasSize &) = default;
};

} // namespace quenby
