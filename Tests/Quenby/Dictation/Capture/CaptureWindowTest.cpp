#include "Dictation/Capture/CaptureWindow.h"

#include <gtest/gtest.h>

#include <limits>

namespace quenby {
namespace {

// Slices of synthetic audio against a recording that began at 10 s. The times are exact in
// binary, so each expected count is the ceiling of an exact product.
TEST(CaptureWindowTest, OnlyFramesBetweenTheStartAndTheStopMomentAreDelivered)
{
    constexpr double began = 10.0;
    constexpr std::optional<double> running;
    const struct
    {
        const char *name;
        double start;
        qint64 frames;
        double rate;
        std::optional<double> ended;
        CaptureWindow window;
    } cases[] = {
        { "ends before the start", 9.0, 480, 48000, running, { 480, 480 } },
        { "ends exactly at the start", 10.0 - 0.01, 480, 48000, running, { 480, 480 } },
        { "straddles the start", 10.0 - 0.0078125, 480, 48000, running, { 375, 480 } },
        { "straddles the start, a part frame", 10.0 - 0.0078125, 441, 44100, running, { 345, 441 } },
        { "inside the recording", 10.5, 480, 48000, running, { 0, 480 } },
        { "straddles the stop", 11.0 - 0.00390625, 480, 48000, 11.0, { 0, 188 } },
        { "starts at the stop", 11.0, 480, 48000, 11.0, { 0, 0 } },
        { "starts after the stop", 11.25, 480, 48000, 11.0, { 0, 0 } },
        { "ends before the stop", 10.5, 480, 48000, 11.0, { 0, 480 } },
        { "straddles both", 9.5, 96000, 48000, 11.0, { 24000, 72000 } },
        { "stopped before it began", 9.5, 96000, 48000, 9.75, { 24000, 24000 } },
        { "no frames", 10.5, 0, 48000, running, { 0, 0 } },
        { "rate 0, running", 9.0, 480, 0, running, { 0, 480 } },
        { "rate 0, stopping", 10.5, 480, 0, 11.0, { 0, 0 } },
        { "a slice from long before", -1e15, 480, 48000, running, { 480, 480 } },
        { "no rate at all", 9.0, 480, std::numeric_limits<double>::quiet_NaN(), 11.0, { 0, 0 } },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const CaptureWindow window = CaptureWindow::of(row.start, row.frames, row.rate, began, row.ended);
        EXPECT_EQ(window.skip, row.window.skip);
        EXPECT_EQ(window.end, row.window.end);
    }
}

TEST(CaptureWindowTest, ConsecutiveSlicesDeliverEachFrameOfTheRecordingOnce)
{
    // 10 ms slices at 48 kHz laid end to end across a recording from 10.3 s to 10.7 s: the
    // delivered frames add up to the recording's length, whatever the slice boundaries.
    constexpr double rate = 48000;
    constexpr qint64 slice = 480;
    qint64 delivered = 0;
    for (qint64 index = 0; index < 200; ++index) {
        const double start = 10.0 + double(index * slice) / rate;
        const CaptureWindow window = CaptureWindow::of(start, slice, rate, 10.3, 10.7);
        ASSERT_LE(window.skip, window.end);
        ASSERT_LE(window.end, slice);
        delivered += window.end - window.skip;
    }
    EXPECT_NEAR(double(delivered), 0.4 * rate, 2);
}

} // namespace
} // namespace quenby
