/*
 * Checks the rules that decide whether a board can talk to an agent: which states are reachable,
 * when an agent connects to a board, when it counts as quiet, and when it takes a prompt. The
 * rules are called as plain functions with their inputs passed in, so each table row stands by
 * itself.
 */
#include "Board/BoardConversations.h"

#include "Platform/PlatformAgent.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

TEST(BoardConversationsTest, ReachableStatesAndConnections)
{
    struct Case
    {
        PlatformAgentState state;
        bool reachable;
    };
    // The list ends with a raw state that has no constant here; such a state must count as
    // unreachable.
    const QList<Case> cases {
        { PlatformAgentState::idle, true },         { PlatformAgentState::running, true },
        { PlatformAgentState::waitingUser, true },  { PlatformAgentState::suspended, true },
        { PlatformAgentState::archived, true },     { PlatformAgentState::created, false },
        { PlatformAgentState::starting, false },    { PlatformAgentState::waitingAgent, false },
        { PlatformAgentState::moving, false },      { PlatformAgentState::failed, false },
        { PlatformAgentState::terminated, false },  { PlatformAgentState::fromRaw(u"hibernating"_s), false },
    };
    const QString board = u"brd-000000000001"_s;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state.raw().toStdString());
        EXPECT_EQ(BoardConversations::reachable(c.state), c.reachable);
        // On its own board an agent connects exactly when its state is reachable. The next two
        // checks show that a reachable state is not enough: another board, or no board at all,
        // refuses the connection.
        EXPECT_EQ(BoardConversations::connects(PlatformAgent { .state = c.state, .board = board }, board), c.reachable);
        EXPECT_FALSE(BoardConversations::connects(PlatformAgent { .state = c.state, .board = u"brd-000000000002"_s }, board));
        EXPECT_FALSE(BoardConversations::connects(PlatformAgent { .state = c.state }, board));
    }
}

TEST(BoardConversationsTest, QuietUntilASleepingAgentIsHeard)
{
    EXPECT_TRUE(BoardConversations::quiet(PlatformAgentState::suspended, false));
    EXPECT_TRUE(BoardConversations::quiet(PlatformAgentState::archived, false));
    // The second argument ends the quiet of a suspended agent. An idle agent is not quiet even
    // when it is false.
    EXPECT_FALSE(BoardConversations::quiet(PlatformAgentState::suspended, true));
    EXPECT_FALSE(BoardConversations::quiet(PlatformAgentState::idle, false));
}

TEST(BoardConversationsTest, PromptGoesToAQuietAgentOrAnIdleConnectedOne)
{
    using Model = ConversationModel;
    struct Case
    {
        const char *name;
        Model::Status status;
        bool running;
        bool connected;
        bool quiet;
        bool canPrompt;
    };
    // The rows fit one rule: quiet, or idle and running and connected together. Quiet outweighs
    // the rest, so a quiet agent takes a prompt even with a Working status and both other flags
    // false. The last two rows each take one flag from the idle case, and either loss is enough to
    // refuse.
    const QList<Case> cases {
        { "quiet and offline", Model::Offline {}, false, false, true, true },
        { "quiet and working", Model::Working {}, false, false, true, true },
        { "idle, running, connected", Model::Idle {}, true, true, false, true },
        { "working", Model::Working {}, true, true, false, false },
        { "needs OK", Model::NeedsOK {}, true, true, false, false },
        { "held by terminal", Model::HeldByTerminal {}, true, true, false, false },
        { "not running", Model::Idle {}, false, true, false, false },
        { "not connected", Model::Idle {}, true, false, false, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BoardConversations::canPrompt(c.status, c.running, c.connected, c.quiet), c.canPrompt);
    }
}

} // namespace quenby
