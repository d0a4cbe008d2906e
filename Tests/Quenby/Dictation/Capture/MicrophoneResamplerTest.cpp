#include "Dictation/Capture/MicrophoneResampler.h"

#include "Dictation/Capture/CaptureError.h"
#include "Support/ToneProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

namespace quenby {
namespace {

using Format = MicrophoneResampler::Format;

// Feeds `seconds` of a 440 Hz sine at the format's rate in 10 ms slices, as a sound server
// hands them over, and gathers the output.
std::vector<float> convertSine(MicrophoneResampler &resampler, double seconds, double frequency = 440)
{
    const Format format = resampler.input();
    const auto slice = qint64(std::lround(format.sampleRate / 100));
    const auto total = qint64(std::lround(format.sampleRate * seconds));
    std::vector<float> output;
    for (qint64 first = 0; first < total; first += slice) {
        const std::vector<float> input = test::ToneProbe::sine(
            frequency, format.sampleRate, std::min(slice, total - first), format.channels, 0.5f, first);
        const QList<float> converted = resampler.convert(input);
        output.insert(output.end(), converted.begin(), converted.end());
    }
    return output;
}

float peakOf(std::span<const float> samples)
{
    float peak = 0;
    for (const float sample : samples)
        peak = std::max(peak, std::fabs(sample));
    return peak;
}

TEST(MicrophoneResamplerTest, SlicesOfAnyRateAndWidthBecomeSixteenKilohertzWithTheirPitch)
{
    const Format formats[] = { { 48000, 2 }, { 44100, 1 }, { 96000, 4 }, { 22050, 1 }, { 16000, 2 } };
    const double candidates[] = { 220, 330, 400, 420, 440, 460, 480, 550, 660, 880, 1000, 2000 };
    for (const Format &format : formats) {
        SCOPED_TRACE(testing::Message() << format.sampleRate << " Hz, " << format.channels << " channels");
        MicrophoneResampler resampler(format);
        const std::vector<float> output = convertSine(resampler, 1.0);
        // One second in is one second out, less what the converter's filter still holds: some
        // 21 ms at 44.1 and 48 kHz, 55 ms from 96 kHz, nothing at 16 kHz.
        EXPECT_LE(double(output.size()), MicrophoneResampler::outputRate);
        EXPECT_GE(double(output.size()), MicrophoneResampler::outputRate * (1 - 0.06));
        if (format.sampleRate == MicrophoneResampler::outputRate) {
            EXPECT_EQ(double(output.size()), MicrophoneResampler::outputRate);
        }
        // Past the filter's first samples the tone is whole: the right pitch and loudness.
        const std::span<const float> settled = std::span(output).subspan(800);
        EXPECT_EQ(test::ToneProbe::strongest(settled, MicrophoneResampler::outputRate, candidates), 440);
        EXPECT_NEAR(peakOf(settled), 0.5f, 0.02f);
    }
}

TEST(MicrophoneResamplerTest, SlicesJoinAsIfTheyWereOneBlock)
{
    // The converter carries its state from slice to slice: 10 ms at a time gives the samples
    // that one whole block gives. Ending the input at each slice would pad every slice's end
    // and the two would part after the first.
    const std::vector<float> second = test::ToneProbe::sine(440, 48000, 48000, 2);
    MicrophoneResampler whole({ 48000, 2 });
    const QList<float> once = whole.convert(second);
    MicrophoneResampler sliced({ 48000, 2 });
    std::vector<float> pieces;
    for (qint64 first = 0; first < 48000; first += 480) {
        const QList<float> converted = sliced.convert(second, first, 480);
        pieces.insert(pieces.end(), converted.begin(), converted.end());
    }
    ASSERT_GT(once.size(), 15000);
    const auto common = std::min<qsizetype>(once.size(), qsizetype(pieces.size()));
    EXPECT_LE(std::abs(once.size() - qsizetype(pieces.size())), 32);
    float largest = 0;
    for (qsizetype index = 0; index < common; ++index)
        largest = std::max(largest, std::fabs(once[index] - pieces[size_t(index)]));
    EXPECT_LT(largest, 1e-4f);
}

TEST(MicrophoneResamplerTest, ChannelsAreAveragedNotPicked)
{
    // Left carries the tone, right its inverse: averaged, nothing remains; taking either
    // channel alone would keep the whole tone.
    for (const double rate : { 48000.0, 16000.0 }) {
        SCOPED_TRACE(rate);
        MicrophoneResampler resampler({ rate, 2 });
        std::vector<float> input = test::ToneProbe::sine(440, rate, qint64(rate / 10), 2);
        for (size_t index = 1; index < input.size(); index += 2)
            input[index] = -input[index];
        const QList<float> output = resampler.convert(input);
        EXPECT_FALSE(output.isEmpty());
        EXPECT_LT(peakOf(output), 1e-4f);
    }
}

TEST(MicrophoneResamplerTest, SkipAndCountChooseFramesNotSamples)
{
    // At 16 kHz the samples pass through unchanged, so the chosen frames show exactly.
    const std::vector<float> ramp = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 };
    // The same ramp in two channels, 10 apart: each frame averages to its ramp value + 5.
    std::vector<float> stereo;
    for (const float value : ramp) {
        stereo.push_back(value);
        stereo.push_back(value + 10);
    }
    const struct
    {
        qint64 skip;
        std::optional<qint64> count;
        std::vector<float> frames;
    } cases[] = {
        { 0, std::nullopt, ramp },
        { 3, std::nullopt, { 3, 4, 5, 6, 7, 8, 9 } },
        { 3, 4, { 3, 4, 5, 6 } },
        { 0, 1, { 0 } },
        { 8, 5, { 8, 9 } },
        { 9, std::nullopt, { 9 } },
        { 10, std::nullopt, {} },
        { 12, 3, {} },
        { 2, 0, {} },
        { 2, -4, {} },
        { -3, 2, { 0, 1 } },
    };
    MicrophoneResampler mono({ 16000, 1 });
    MicrophoneResampler pairs({ 16000, 2 });
    for (const auto &[skip, count, frames] : cases) {
        SCOPED_TRACE(testing::Message() << "skip " << skip << ", count " << count.value_or(-99));
        const QList<float> fromMono = mono.convert(ramp, skip, count);
        EXPECT_EQ(std::vector<float>(fromMono.begin(), fromMono.end()), frames);
        std::vector<float> averaged = frames;
        for (float &value : averaged)
            value += 5;
        const QList<float> fromPairs = pairs.convert(stereo, skip, count);
        EXPECT_EQ(std::vector<float>(fromPairs.begin(), fromPairs.end()), averaged);
    }
    // A half frame at the end of a slice is no frame.
    const std::vector<float> ragged = { 1, 3, 5 };
    EXPECT_EQ(pairs.convert(ragged).size(), 1);
}

TEST(MicrophoneResamplerTest, SkipAndCountCarryThroughTheConverter)
{
    // Of each 480-frame slice at 48 kHz only 240 frames are converted: half of one second,
    // so about 8,000 samples come out, less the filter's 21 ms.
    MicrophoneResampler resampler({ 48000, 2 });
    std::vector<float> output;
    for (qint64 index = 0; index < 100; ++index) {
        const std::vector<float> slice = test::ToneProbe::sine(440, 48000, 480, 2, 0.5f, index * 480);
        const QList<float> converted = resampler.convert(slice, 120, 240);
        output.insert(output.end(), converted.begin(), converted.end());
    }
    EXPECT_LE(output.size(), 8000u);
    EXPECT_GE(output.size(), 7500u);
    EXPECT_TRUE(resampler.convert(test::ToneProbe::sine(440, 48000, 480, 2), 480).isEmpty());
}

TEST(MicrophoneResamplerTest, ResetForgetsTheLastRecording)
{
    const std::vector<float> silence(4800 * 2, 0.0f);
    // Without a reset the converter still holds the end of the tone and lets it out into the
    // silence that follows; after one the silence is silent from its first sample.
    for (const bool reset : { false, true }) {
        SCOPED_TRACE(reset ? "reset" : "no reset");
        MicrophoneResampler resampler({ 48000, 2 });
        convertSine(resampler, 0.2);
        if (reset)
            resampler.reset();
        const QList<float> after = resampler.convert(silence);
        if (reset) {
            EXPECT_EQ(peakOf(after), 0.0f);
        } else {
            EXPECT_GT(peakOf(after), 0.01f);
        }
    }
}

TEST(MicrophoneResamplerTest, AFormatWithoutRateOrChannelsIsNoMicrophone)
{
    const Format formats[] = {
        { 0, 1 },
        { 48000, 0 },
        { -44100, 2 },
        { 48000, -2 },
        { std::numeric_limits<double>::quiet_NaN(), 1 },
        { std::numeric_limits<double>::infinity(), 2 },
        { 48000, 100000 },
    };
    for (const Format &format : formats) {
        SCOPED_TRACE(testing::Message() << format.sampleRate << " Hz, " << format.channels << " channels");
        try {
            MicrophoneResampler resampler(format);
            ADD_FAILURE() << "made a converter";
        } catch (const CaptureError &error) {
            EXPECT_EQ(error.kind(), CaptureError::Kind::noMicrophone);
            EXPECT_EQ(error.code(), QStringLiteral("no_microphone"));
        }
    }
}

} // namespace
} // namespace quenby
