#include "Dictation/Capture/CaptureWindow.h"

#include <algorithm>
#include <cmath>

namespace quenby {

namespace {

// The first frame at or after `moment` in a slice that starts at `start`, as a frame count
// within [0, frames]; worked in doubles so a far moment cannot overflow the count.
qint64 framesBefore(double start, qint64 frames, double rate, double moment)
{
    const double exact = std::ceil(rate * (moment - start));
    return qint64(std::min(exact, double(frames)));
}

} // namespace

CaptureWindow CaptureWindow::of(double start, qint64 frames, double rate, double began, std::optional<double> ended)
{
    frames = std::max<qint64>(frames, 0);
    const bool timed = rate > 0;
    CaptureWindow window;
    if (timed && start < began)
        window.skip = framesBefore(start, frames, rate, began);
    if (!ended)
        window.end = std::max(window.skip, frames);
    else if (timed && start < *ended)
        window.end = std::max(window.skip, framesBefore(start, frames, rate, *ended));
    else
        window.end = window.skip;
    return window;
}

} // namespace quenby
