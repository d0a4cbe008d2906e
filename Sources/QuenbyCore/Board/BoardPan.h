#pragma once

#include "Board/CanvasPoint.h"

#include <chrono>

namespace quenby {

struct CanvasSize;
struct CanvasView;

// While the person pans, the board canvas shifts the cards it already drew and redraws
// only once the live view strays too far from the committed one, or the pan ends.
namespace BoardPan {

// The share of the canvas width or height a live pan may stray before it is committed.
inline constexpr double commitShare = 0.4;
// Without a scroll event for this long, a scroll-driven pan counts as ended.
inline constexpr std::chrono::milliseconds scrollIdle { 150 };

// Whether the live view must be committed now. `size` is the canvas on screen; with no
// usable size (zero, negative or not a number) every step commits. Zoom is not compared.
[[nodiscard]] bool commits(const CanvasView &committed, const CanvasView &live, const CanvasSize &size);

// The translation that moves the drawn card layer from the committed view to the live one.
[[nodiscard]] CanvasPoint shift(const CanvasView &committed, const CanvasView &live);

} // namespace BoardPan
} // namespace quenby
