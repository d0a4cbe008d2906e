#pragma once

#include <QtGlobal>

#include <cmath>
#include <numbers>
#include <span>
#include <vector>

namespace quenby::test {

// Pure tones to feed audio code and the Goertzel filter to find them again, so a test can tell
// that a converted signal still carries its pitch without a whole spectrum.
namespace ToneProbe {

// `frames` frames of a sine at `frequency`, the same in each of `channels` interleaved channels
// (the phase continues from `firstFrame`, so consecutive slices join without a click).
inline std::vector<float> sine(double frequency, double rate, qint64 frames, int channels = 1,
                               float amplitude = 0.5f, qint64 firstFrame = 0)
{
    std::vector<float> samples;
    samples.reserve(size_t(frames * channels));
    for (qint64 frame = firstFrame; frame < firstFrame + frames; ++frame) {
        const auto value = float(amplitude * std::sin(2 * std::numbers::pi * frequency * double(frame) / rate));
        for (int channel = 0; channel < channels; ++channel)
            samples.push_back(value);
    }
    return samples;
}

// The power of `samples` at `frequency` (the Goertzel filter), per sample squared, so blocks of
// different lengths compare.
inline double power(std::span<const float> samples, double frequency, double rate)
{
    const double coefficient = 2 * std::cos(2 * std::numbers::pi * frequency / rate);
    double previous = 0;
    double beforePrevious = 0;
    for (const float sample : samples) {
        const double current = double(sample) + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    const double energy = previous * previous + beforePrevious * beforePrevious
                          - coefficient * previous * beforePrevious;
    const double length = double(samples.size());
    return length > 0 ? energy / (length * length) : 0;
}

// Which of `candidates` is strongest in `samples`.
inline double strongest(std::span<const float> samples, double rate, std::span<const double> candidates)
{
    double best = 0;
    double bestPower = -1;
    for (const double frequency : candidates) {
        const double found = power(samples, frequency, rate);
        if (found > bestPower) {
            bestPower = found;
            best = frequency;
        }
    }
    return best;
}

} // namespace ToneProbe

} // namespace quenby::test
