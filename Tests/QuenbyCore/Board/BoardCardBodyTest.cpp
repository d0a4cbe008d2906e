/*
 * Fixes which of three bodies a board card draws: the chat, a wake line or an incoming line. Each
 * case sets a card kind, a platform state and a transcript flag, then compares the body, texts
 * included. The rules apply in order: a transcript wins, then a failed or not started kind, then
 * sleep, and chat is what remains.
 */
#include "Board/BoardCardBody.h"

#include "Board/BoardCardState.h"
#include "Platform/PlatformAgent.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

TEST(BoardCardBodyTest, ShowsChatWakeOrIncomingLine)
{
    using Kind = BoardCardState::Kind;
    // The names in this sentence are the last two arguments passed to of(): profile Researcher,
    // board Launch.
    const BoardCardBody incoming { BoardCardBody::Incoming { u"From the Researcher profile, on Launch."_s } };
    const BoardCardBody asleep { BoardCardBody::Wake { u"Asleep. Its conversation shows when it wakes."_s } };
    const BoardCardBody paused { BoardCardBody::Wake { u"Paused. Its conversation shows when the computer is back."_s } };
    const BoardCardBody chat { BoardCardBody::Chat {} };
    struct Case
    {
        const char *name;
        Kind kind;
        PlatformAgentState state;
        bool transcript;
        BoardCardBody body;
    };
    // The two failed rows differ only in the transcript flag: true gives the chat, false the
    // incoming line.
    const QList<Case> cases {
        { "failed with transcript", Kind::failed, PlatformAgentState::failed, true, chat },
        { "asleep with transcript", Kind::asleep, PlatformAgentState::suspended, true, chat },
        { "failed", Kind::failed, PlatformAgentState::failed, false, incoming },
        { "not started", Kind::notStarted, PlatformAgentState::created, false, incoming },
        // The incoming line goes before the sleep rule of the platform state.
        { "not started yet suspended", Kind::notStarted, PlatformAgentState::suspended, false, incoming },
        { "asleep", Kind::asleep, PlatformAgentState::suspended, false, asleep },
        { "archived", Kind::archived, PlatformAgentState::archived, false, asleep },
        { "out of credits", Kind::outOfCredits, PlatformAgentState::suspended, false, asleep },
        { "computer offline", Kind::macOffline, PlatformAgentState::running, false, paused },
        { "running card of a suspended agent", Kind::running, PlatformAgentState::suspended, false, asleep },
        { "running", Kind::running, PlatformAgentState::running, false, chat },
        { "needs you", Kind::needsYou, PlatformAgentState::waitingUser, false, chat },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const PlatformAgent agent { .id = u"agt-000000000001"_s, .state = c.state };
        BoardCardState state;
        // Only the kind is set, apart from the agent's own state, so the two can disagree, as in
        // the running card of a suspended agent.
        state.kind = c.kind;
        EXPECT_EQ(BoardCardBody::of(agent, state, c.transcript, u"Researcher"_s, u"Launch"_s), c.body);
    }
}

} // namespace quenby
