/*
 * Takes one capture gate through preparing, recording, finishing and back to idle, checking that a
 * step out of turn is refused and changes nothing.
 */
#include "Dictation/CaptureGate.h"

#include <gtest/gtest.h>

namespace quenby {
namespace {

using CapturePhase = CaptureGate::Phase;

TEST(CaptureGateTest, PhasesMoveInTheirOrderAndAResetMakesTheRunningGenerationStale)
{
    CaptureGate gate;
    EXPECT_FALSE(gate.finish());
    const std::optional<quint64> first = gate.begin();
    ASSERT_TRUE(first);
    EXPECT_EQ(gate.begin(), std::nullopt);
    EXPECT_FALSE(gate.finish()); // still preparing
    EXPECT_EQ(gate.phase(), CapturePhase::preparing);

    gate.reset();
    const std::optional<quint64> second = gate.begin();
    ASSERT_TRUE(second);
    // The number must grow across a reset, or the late answer for the first dictation would pass
    // as one for the second.
    EXPECT_GT(*second, *first);
    // The microphone readied for the dictation that was reset changes nothing.
    EXPECT_FALSE(gate.prepared(*first));
    EXPECT_EQ(gate.phase(), CapturePhase::preparing);
    EXPECT_TRUE(gate.prepared(*second));
    EXPECT_EQ(gate.phase(), CapturePhase::recording);
    EXPECT_FALSE(gate.prepared(*second));
    EXPECT_TRUE(gate.finish());
    EXPECT_EQ(gate.phase(), CapturePhase::finishing);
    EXPECT_FALSE(gate.finish());
    EXPECT_EQ(gate.begin(), std::nullopt);
    gate.reset();
    EXPECT_EQ(gate.phase(), CapturePhase::idle);
    // The reset itself raises the generation, so work begun under *second is stale even before the
    // next begin.
    EXPECT_EQ(gate.generation(), *second + 1);
}

} // namespace
} // namespace quenby
