/*
 * Drives a ChatWaveform on virtual time, so frames pass when a test advances the clock and not by
 * waiting. One test follows the frame timer as the wave is laid out, stilled and hidden; the other
 * compares bar heights with ChatMic's meter at given scales.
 */
#include "Shell/Chat/Reply/ChatWaveform.h"

#include "Conversation/ChatMic.h"
#include "Support/VirtualTime.h"
#include "Support/WidgetProbe.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace quenby {
namespace {

class ChatWaveformFixture : public ::testing::Test
{
protected:
    std::unique_ptr<ChatWaveform> make(ChatWaveform::Props props)
    {
        // The fixture's clock is lent through a shared pointer with an empty deleter, so dropping
        // the wave never frees it. Each wave is a local of its test and dies before the clock.
        return std::make_unique<ChatWaveform>(
            props, nullptr, std::shared_ptr<Clock>(&time.clock(), [](Clock *) {}), time.timer());
    }

    test::VirtualTime time;
};

TEST_F(ChatWaveformFixture, TheFrameTimerRunsOnlyWhileShownAndNotStill)
{
    const std::unique_ptr<ChatWaveform> wave = make({ .level = 0.6 });
    EXPECT_FALSE(wave->ticking());
    test::layOut(*wave, 200);
    EXPECT_TRUE(wave->ticking());

    // Each frame schedules the next, and the bars move with the clock.
    const auto first = wave->heights();
    time.advance(16ms);
    EXPECT_TRUE(wave->ticking());
    // Heights are compared after 66 ms in all, not after a single frame.
    time.advance(50ms);
    EXPECT_NE(wave->heights(), first);

    wave->setProps({ .level = 0.6, .still = 0.4 });
    EXPECT_FALSE(wave->ticking());
    const auto frozen = wave->heights();
    time.advance(100ms);
    EXPECT_EQ(wave->heights(), frozen);

    wave->setProps({ .level = 0.6 });
    EXPECT_TRUE(wave->ticking());
    wave->hide();
    EXPECT_FALSE(wave->ticking());
}

TEST_F(ChatWaveformFixture, BarsFollowTheMeterScaledAndFlatAtLevelZero)
{
    const std::unique_ptr<ChatWaveform> wave = make({ .level = 0.6, .still = 0.4, .scale = 46.0 / 36 });
    const auto heights = wave->heights();
    for (int i = 0; i < ChatWaveform::barCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(heights[std::size_t(i)], 46.0 / 36 * ChatMic::barHeight(i, 0.6, 0.4));
    }
    // At level zero the meter gives way to flat bars: 4 at scale 0.5 is 2.
    wave->setProps({ .level = 0, .still = 0.4, .scale = 0.5 });
    for (const double height : wave->heights())
        EXPECT_DOUBLE_EQ(height, 2);
    // 22 bars and 21 gaps of 3, 30 high, at the scale given.
    EXPECT_EQ(wave->sizeHint(), QSize(65, 15));
    EXPECT_EQ(wave->accessibleName(), u"Listening"_s);
}

} // namespace
} // namespace quenby
