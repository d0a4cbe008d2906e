#pragma once

#include "Board/CanvasRect.h"

#include <ostream>

namespace quenby {

// Readable canvas values in test failures.
inline void PrintTo(const CanvasPoint &point, std::ostream *out)
{
    *out << "(" << point.x << ", " << point.y << ")";
}

inline void PrintTo(const CanvasSize &size, std::ostream *out)
{
    *out << "(" << size.w << " x " << size.h << ")";
}

inline void PrintTo(const CanvasRect &rect, std::ostream *out)
{
    *out << "(" << rect.x << ", " << rect.y << ", " << rect.w << ", " << rect.h << ")";
}

} // namespace quenby
