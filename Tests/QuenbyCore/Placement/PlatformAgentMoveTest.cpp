/*
 * Checks how the JSON of an agent's move becomes a PlatformAgentMove. A non-empty text id is the
 * one thing required, and without it the whole move is nullopt. The destination, state and step
 * are each read on their own, so one bad member leaves the others intact.
 */
#include "Placement/PlatformAgentMove.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

using MoveState = PlatformMove::State;
using MoveStep = PlatformMove::Step;

TEST(PlatformAgentMoveTest, ReadsAMoveAndFallsBackMemberByMember)
{
    struct Case
    {
        QByteArray text;
        std::optional<PlatformAgentMove> expected;
    };
    // Absent and unknown are kept apart. A state of 3 is not a text and reads as nullopt, while ""
    // is a text and gives a state with an empty raw value. Likewise a local target without a
    // device is dropped, but the target "orbit" is kept as an unknown placement.
    const std::vector<Case> cases {
        { R"({"id":"mv1","to":{"target":"local","device":"mac-1"},"state":"running","step":"saved","x":1})",
            PlatformAgentMove {
                u"mv1"_s, PlatformPlacement::local(u"mac-1"_s), MoveState(u"running"_s), MoveStep(u"saved"_s) } },
        { R"({"id":"mv1"})", PlatformAgentMove { u"mv1"_s, std::nullopt, std::nullopt, std::nullopt } },
        { R"({"id":"mv1","to":{"target":"local"},"state":3,"step":null})",
            PlatformAgentMove { u"mv1"_s, std::nullopt, std::nullopt, std::nullopt } },
        { R"({"id":"mv1","to":{"target":"orbit"},"state":"","step":"x"})",
            PlatformAgentMove { u"mv1"_s, PlatformPlacement::unknown(u"orbit"_s), MoveState(QString()), MoveStep(u"x"_s) } },
        { R"({"id":""})", std::nullopt },
        { R"({"id":12})", std::nullopt },
        { R"({"state":"running"})", std::nullopt },
        { R"(["mv1"])", std::nullopt },
        { R"("mv1")", std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(PlatformAgentMove::fromJSON(JSONValue::fromJSON(c.text)), c.expected);
    }
    EXPECT_EQ(PlatformAgentMove::fromJSON(std::nullopt), std::nullopt);
}

TEST(PlatformAgentMoveTest, StateAndStepUseTheMoveWordsAndKeepUnknownOnes)
{
    const std::optional<PlatformAgentMove> move
        = PlatformAgentMove::fromJSON(JSONValue::fromJSON(R"({"id":"mv1","state":"done","step":"teleported"})"));
    ASSERT_TRUE(move);
    ASSERT_TRUE(move->state);
    EXPECT_EQ(move->state->value(), MoveState::done);
    ASSERT_TRUE(move->step);
    EXPECT_EQ(move->step->value(), MoveStep::unknown);
    // The raw word outlives the fallback to unknown, so a step this code does not know can still
    // be told apart from others.
    EXPECT_EQ(move->step->raw(), u"teleported"_s);
}

} // namespace
