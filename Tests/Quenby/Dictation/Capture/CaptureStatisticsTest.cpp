/*
 * Checks how the statistics of a recording grow chunk by chunk and are read back. append() adds to
 * the sample count, raises the peak and replaces the current level, which is levelOf() of the
 * chunk's root mean square; summary() turns the count and the peak into a sentence. Tests of the
 * object start from a fresh one, fed with chunks or with its fields set directly.
 */
#include "Dictation/Capture/CaptureStatistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TEST(CaptureStatisticsTest, LevelMapsMinus55ToZeroDecibelsOntoZeroToOne)
{
    // The level is (dB + 55) / 55, held between 0 and 1. An rms of 0.1 is -20 dBFS and gives
    // 35/55, about 0.64; 4.0 is about +12 dBFS and stays at 1. Zero, negative and NaN inputs read
    // as 0.
    const struct
    {
        float rms;
        float level;
    } cases[] = {
        { 0.0f, 0.0f },
        { 0.00001f, 0.0f },
        { 0.000001f, 0.0f },
        // -55 dBFS, the floor of the meter.
        { float(std::pow(10.0, -55.0 / 20)), 0.0f },
        { 0.1f, 35.0f / 55.0f },
        { 1.0f, 1.0f },
        { 4.0f, 1.0f },
        { std::numeric_limits<float>::quiet_NaN(), 0.0f },
        { -0.5f, 0.0f },
    };
    for (const auto &[rms, level] : cases)
        EXPECT_NEAR(CaptureStatistics::levelOf(rms), level, 1e-5) << rms;
}

TEST(CaptureStatisticsTest, ChunksAddUpKeepThePeakAndShowTheLatestLevel)
{
    CaptureStatistics statistics;
    // Every sample is negative, so a peak of 0.5 shows that magnitudes are compared.
    const std::vector<float> loud(1600, -0.5f);
    statistics.append(loud);
    EXPECT_EQ(statistics.sampleCount, 1600);
    EXPECT_FLOAT_EQ(statistics.peak, 0.5f);
    EXPECT_NEAR(statistics.currentLevel, CaptureStatistics::levelOf(0.5f), 1e-6);

    // A quieter chunk lowers the level but never the peak; the root mean square is the chunk's.
    std::vector<float> quiet(800, 0.1f);
    // Flipping one sign leaves the root mean square at 0.1, while a plain mean would drop and miss
    // 35/55.
    quiet[10] = -0.1f;
    statistics.append(quiet);
    EXPECT_EQ(statistics.sampleCount, 2400);
    EXPECT_FLOAT_EQ(statistics.peak, 0.5f);
    EXPECT_NEAR(statistics.currentLevel, 35.0f / 55.0f, 1e-5);

    // An empty chunk changes nothing at all.
    const CaptureStatistics before = statistics;
    statistics.append({});
    EXPECT_EQ(statistics, before);

    // A broken sample neither becomes the peak nor spoils the count.
    std::vector<float> broken(160, 0.0f);
    broken[3] = std::numeric_limits<float>::quiet_NaN();
    statistics.append(broken);
    EXPECT_EQ(statistics.sampleCount, 2560);
    EXPECT_FLOAT_EQ(statistics.peak, 0.5f);
    EXPECT_FALSE(std::isnan(statistics.currentLevel));
}

TEST(CaptureStatisticsTest, SummaryNamesTheSecondsAndWhetherAnythingWasHeard)
{
    // Seconds are samples over 16,000, shown to one decimal: 1,000 samples are 0.0625 s and read
    // as 0.1. The peak has to exceed 0.0005 to count as heard.
    const struct
    {
        qint64 samples;
        float peak;
        QString summary;
    } cases[] = {
        { 32000, 0.2f, u"2.0 s recorded · audio received"_s },
        { 32000, 0.0005f, u"2.0 s recorded · microphone silent"_s },
        { 32000, 0.00051f, u"2.0 s recorded · audio received"_s },
        { 0, 0.0f, u"0.0 s recorded · microphone silent"_s },
        { 24000, 1.0f, u"1.5 s recorded · audio received"_s },
        { 4'800'000, 0.3f, u"300.0 s recorded · audio received"_s },
        { 1000, 0.0f, u"0.1 s recorded · microphone silent"_s },
    };
    for (const auto &[samples, peak, summary] : cases) {
        CaptureStatistics statistics;
        statistics.sampleCount = samples;
        statistics.peak = peak;
        EXPECT_EQ(statistics.summary(), summary);
    }
}

TEST(CaptureStatisticsTest, AppendedAudioReadsBackInTheSummary)
{
    CaptureStatistics statistics;
    std::vector<float> chunk(1600, 0.0f);
    chunk[100] = 0.2f;
    // Twenty chunks of 1,600 samples make 32,000, which is 2.0 s.
    for (int index = 0; index < 20; ++index)
        statistics.append(chunk);
    EXPECT_EQ(statistics.summary(), u"2.0 s recorded · audio received"_s);
}

} // namespace
} // namespace quenby
