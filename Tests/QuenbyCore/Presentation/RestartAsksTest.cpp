/*
 * Checks the memory of what came of asking agents to restart. Recording ties an outcome to the
 * agent's id, state and restart flag, and a later lookup returns it only while those three are
 * unchanged. Whether a restart is offered depends on that outcome together with the agent's own
 * condition. Pruning against the current agents removes the entries that no longer hold.
 */
#include "Presentation/RestartAsks.h"

#include "Platform/PlatformAgent.h"
#include "Platform/PlatformAgentState.h"
#include "Presentation/AgentRestartOutcome.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// Sets just the three fields that decide whether a recorded answer still applies; the rest keep
// their defaults.
PlatformAgent askedAgent(const QString &id, PlatformAgentState state, bool restartToApply)
{
    return PlatformAgent { .id = id, .state = state, .restartToApply = restartToApply };
}

TEST(RestartAsksTest, AnswerHoldsOnlyWhileTheAgentStaysAsItWas)
{
    const PlatformAgent asked = askedAgent(u"a1"_s, PlatformAgentState::running, true);
    // Differs from the asked agent in its name alone, to show that a rename does not make the
    // answer stale.
    PlatformAgent renamed = asked;
    renamed.name = u"New name"_s;
    struct Case
    {
        const char *name;
        PlatformAgent now;
        std::optional<AgentRestartOutcome> answer;
    };
    const std::vector<Case> cases {
        { "unchanged", asked, AgentRestartOutcome::afterTurn },
        { "other fields may change", renamed, AgentRestartOutcome::afterTurn },
        { "now idle", askedAgent(u"a1"_s, PlatformAgentState::idle, true), std::nullopt },
        { "flag cleared", askedAgent(u"a1"_s, PlatformAgentState::running, false), std::nullopt },
        { "another agent", askedAgent(u"a2"_s, PlatformAgentState::running, true), std::nullopt },
    };
    RestartAsks asks;
    EXPECT_EQ(asks.answer(asked), std::nullopt);
    asks.record(asked, AgentRestartOutcome::afterTurn);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(asks.answer(c.now), c.answer);
    }

    // A later answer replaces the earlier one, and takes the agent's state as it is then.
    const PlatformAgent idle = askedAgent(u"a1"_s, PlatformAgentState::idle, true);
    asks.record(idle, AgentRestartOutcome::failure(u"Busy."_s));
    EXPECT_EQ(asks.answer(idle), AgentRestartOutcome::failure(u"Busy."_s));
    // If the earlier record were kept beside the new one, the running state would still find
    // afterTurn here.
    EXPECT_EQ(asks.answer(asked), std::nullopt);

    // States this copy does not know still tell apart by their text.
    const PlatformAgent odd = askedAgent(u"a3"_s, PlatformAgentState::fromRaw(u"hibernating"_s), false);
    asks.record(odd, AgentRestartOutcome::now);
    EXPECT_EQ(asks.answer(odd), AgentRestartOutcome::now);
    // Id and flag are the same and neither state is a known one, so the raw text is the sole
    // difference. Treating unknown states as equal would return the old answer.
    EXPECT_EQ(asks.answer(askedAgent(u"a3"_s, PlatformAgentState::fromRaw(u"dozing"_s), false)), std::nullopt);
}

TEST(RestartAsksTest, OffersWhileNoRestartIsUnderWay)
{
    PlatformAgent moving = askedAgent(u"moving"_s, PlatformAgentState::running, true);
    moving.move = PlatformAgentMove { .id = u"mv"_s };
    struct Case
    {
        const char *name;
        PlatformAgent agent;
        std::optional<AgentRestartOutcome> asked;
        bool offers;
    };
    // A failed ask brings the offer back, while now and afterTurn mean that a restart is already
    // coming. Moving and starting agents get no offer even if never asked. The ended agent has a
    // failed ask, which would bring an offer on an idle one, so its state outweighs the outcome.
    const std::vector<Case> cases {
        { "never asked", askedAgent(u"a"_s, PlatformAgentState::idle, true), std::nullopt, true },
        { "ask failed", askedAgent(u"a"_s, PlatformAgentState::idle, true), AgentRestartOutcome::failure(u"Busy."_s),
            true },
        { "restarting now", askedAgent(u"a"_s, PlatformAgentState::idle, true), AgentRestartOutcome::now, false },
        { "after its turn", askedAgent(u"a"_s, PlatformAgentState::running, true), AgentRestartOutcome::afterTurn,
            false },
        { "moving", moving, std::nullopt, false },
        { "starting", askedAgent(u"a"_s, PlatformAgentState::starting, true), std::nullopt, false },
        { "ended", askedAgent(u"a"_s, PlatformAgentState::terminated, true), AgentRestartOutcome::failure(u"Busy."_s),
            false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RestartAsks asks;
        // The outcome is recorded for the same agent that is queried next, so it cannot be stale
        // when offers looks at it.
        if (c.asked)
            asks.record(c.agent, *c.asked);
        EXPECT_EQ(asks.offers(c.agent), c.offers);
    }
}

TEST(RestartAsksTest, PruneKeepsOnlyAnswersThatStillHold)
{
    const PlatformAgent running = askedAgent(u"running"_s, PlatformAgentState::running, true);
    const PlatformAgent idle = askedAgent(u"idle"_s, PlatformAgentState::idle, true);
    const PlatformAgent cleared = askedAgent(u"cleared"_s, PlatformAgentState::running, true);
    const PlatformAgent gone = askedAgent(u"gone"_s, PlatformAgentState::idle, true);
    RestartAsks asks;
    asks.record(running, AgentRestartOutcome::afterTurn);
    asks.record(idle, AgentRestartOutcome::now);
    asks.record(cleared, AgentRestartOutcome::failure(u"Busy."_s));
    asks.record(gone, AgentRestartOutcome::now);

    // Running is unchanged and stays. Idle has moved to starting, cleared has lost its flag and
    // gone is not in the list, so their answers go. New was never asked and must not gain an
    // entry.
    asks.prune({
        running,
        askedAgent(u"idle"_s, PlatformAgentState::starting, true),
        askedAgent(u"cleared"_s, PlatformAgentState::running, false),
        askedAgent(u"new"_s, PlatformAgentState::idle, true),
    });

    // A lookup would hide stale entries even if they were still stored. Comparing with a fresh
    // object that holds one record shows that the others were really removed.
    RestartAsks expected;
    expected.record(running, AgentRestartOutcome::afterTurn);
    EXPECT_EQ(asks, expected);
    EXPECT_EQ(asks.answer(running), AgentRestartOutcome::afterTurn);

    // With no agents left, no answer can hold, so even the one for running goes.
    asks.prune({});
    EXPECT_TRUE(asks.isEmpty());
}

} // namespace
