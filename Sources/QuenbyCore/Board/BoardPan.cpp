#include "BoardPan.h"

#include "Board/CanvasSize.h"
#include "Board/CanvasView.h"

#include <cmath>

namespace quenby::BoardPan {

bool commits(const CanvasView &committed, const CanvasView &live, const CanvasSize &size)
{
    // Written as "not greater than" so a size that is not a number commits too.
    if (!(size.w > 0) || !(size.h > 0))
        return true;
    return std::abs(live.offset.x - committed.offset.x) > commitShare * size.w
        || std::abs(live.offset.y - committed.offset.y) > commitShare * size.h;
}

CanvasPoint shift(const CanvasView &committed, const CanvasView &live)
{
    return { live.offset.x - committed.offset.x, live.offset.y - committed.offset.y };
}

} // namespace quenby::BoardPan
