/*
 * Feeds levels into a listening row through a ChatLevel and checks that they reach both the row's
 * props and the waveform inside it, and that finishing holds the waveform at 0 whatever the meter
 * reports.
 */
#include "Shell/Chat/Reply/ReplyListeningLive.h"

#include "Dictation/ChatLevel.h"
#include "Shell/Chat/Reply/ChatWaveform.h"
#include "Shell/Chat/Reply/ReplyListening.h"

#include <gtest/gtest.h>

namespace quenby {
namespace {

TEST(ReplyListeningLiveTest, TheRowFollowsTheMeterAndFallsFlatWhileFinishing)
{
    ChatLevel meter;
    ReplyListeningLive live({ .meter = &meter, .size = 36 });
    EXPECT_EQ(live.row()->props().level, 0);
    EXPECT_EQ(live.row()->props().still, std::nullopt);
    // The pushed 0.45 reads back as 0.55, so the row shows the meter's own reading, not the raw
    // input.
    meter.push(0.45f);
    EXPECT_NEAR(live.row()->props().level, 0.55, 1e-6);
    EXPECT_NEAR(live.row()->waveform()->props().level, 0.55, 1e-6);

    live.setProps({ .meter = &meter, .finishing = true, .size = 36 });
    meter.push(0.9f);
    EXPECT_EQ(live.row()->waveform()->props().level, 0);

    // A meter that goes away leaves the row at rest.
    {
        ChatLevel passing;
        live.setProps({ .meter = &passing, .size = 36 });
        passing.push(0.9f);
        EXPECT_EQ(live.row()->props().level, 1.0);
    }
    // The old meter has left its scope by now, so these props arrive after its destruction.
    live.setProps({ .meter = nullptr, .size = 36 });
    EXPECT_EQ(live.row()->props().level, 0);
}

} // namespace
} // namespace quenby
