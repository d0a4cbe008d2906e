#pragma once

#include <QtGlobal>

#include <optional>

namespace quenby {

// Which frames of one captured slice belong to the recording: none before the moment the
// recording began, none at or after the moment it was asked to stop. Times are seconds of the
// monotonic clock; a slice starts at `start` and holds `frames` frames at `rate` frames per
// second.
struct CaptureWindow
{
    // Frames [skip, end) are delivered; end == skip delivers nothing.
    qint64 skip = 0;
    qint64 end = 0;

    friend bool operator==(const CaptureWindow &, const CaptureWindow &) = default;

    [[nodiscard]] static CaptureWindow of(double start, qint64 frames, double rate, double began,
                                          std::optional<double> ended);
};

} // namespace quenby
