#include "Dictation/Capture/CaptureStatistics.h"

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

constexpr double capturedSampleRate = 16000;
// A peak at or below this is the noise floor of a muted or absent input, not speech.
constexpr float audiblePeak = 0.0005f;
constexpr double quietestRms = 0.00001;
constexpr double levelFloorDecibels = 55;

} // namespace

void CaptureStatistics::append(std::span<const float> samples)
{
    if (samples.empty())
        return;
    sampleCount += qint64(samples.size());
    double squares = 0;
    float loudest = 0;
    for (const float sample : samples) {
        squares += double(sample) * double(sample);
        // Written so that a not-a-number sample never becomes the peak.
        if (std::fabs(sample) > loudest)
            loudest = std::fabs(sample);
    }
    peak = std::max(peak, loudest);
    currentLevel = levelOf(float(std::sqrt(squares / double(samples.size()))));
}

QString CaptureStatistics::summary() const
{
    const QString seconds = QString::number(double(sampleCount) / capturedSampleRate, 'f', 1);
    const QString heard = peak > audiblePeak ? u"audio received"_s : u"microphone silent"_s;
    return seconds + u" s recorded · "_s + heard;
}

float CaptureStatistics::levelOf(float rms)
{
    // `!(rms > floor)` also sends not-a-number to the floor, so the meter never shows garbage.
    const double clamped = !(double(rms) > quietestRms) ? quietestRms : double(rms);
    const double decibels = 20 * std::log10(clamped);
    return float(std::clamp((decibels + levelFloorDecibels) / levelFloorDecibels, 0.0, 1.0));
}

} // namespace quenby
