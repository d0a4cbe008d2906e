#pragma once

#include <QtGlobal>

#include <memory>

class QScreen;
class QTemporaryFile;

namespace quenby {

// The screens the benchmark program paints on: unless QT_QPA_PLATFORM names a platform, the
// offscreen one with its usual screen (800 x 600 points at ratio 1, where every window opens)
// and, far to its right, a second one at ratio 2. A figure taken "at ratio 2" puts its window
// on the second screen, so views draw their pictures and the backing store holds its pixels at
// that ratio, as on such a display; rendering into an image of ratio 2 instead only scales what
// was drawn at ratio 1.
namespace BenchmarkScreens {

inline constexpr qreal sharpRatio = 2;

// Made before the application object; the file it returns goes once that exists.
[[nodiscard]] std::unique_ptr<QTemporaryFile> configure();
// The screen of that ratio, or null when the program runs on another platform.
[[nodiscard]] QScreen *withRatio(qreal ratio);

} // namespace BenchmarkScreens
} // namespace quenby
