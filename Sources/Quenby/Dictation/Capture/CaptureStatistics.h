#pragma once

#include <QString>

#include <span>

namespace quenby {

// Counters of one microphone capture: the 16 kHz samples handed over, the loudest sample and
// the level of the latest chunk. A value; the capture keeps one per recording under its lock.
struct CaptureStatistics
{
    qint64 sampleCount = 0;
    // The largest magnitude of any sample seen.
    float peak = 0;
    // The level of the latest chunk in 0...1: -55 dBFS and below read 0, full scale 1.
    float currentLevel = 0;

    friend bool operator==(const CaptureStatistics &, const CaptureStatistics &) = default;

    // Counts a chunk of 16 kHz samples; an empty chunk changes nothing.
    void append(std::span<const float> samples);

    // "2.0 s recorded · audio received", or "· microphone silent" when the peak stayed at or
    // below 0.0005.
    [[nodiscard]] QString summary() const;

    // The level of a chunk whose root mean square is `rms`.
    [[nodiscard]] static float levelOf(float rms);
};

} // namespace quenby
