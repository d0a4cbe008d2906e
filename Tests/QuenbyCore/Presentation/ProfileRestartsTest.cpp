/*
 * Checks which agents a profile change reaches and how their restarts are tracked. The static
 * functions follow "extends" through the documents to find the users of a profile, those of them
 * with a change waiting for a restart, and those that may be restarted at all. A ProfileRestarts
 * value records the outcome per agent, and remaining() and restartable() use those records to
 * leave out agents already restarting. RestartAsks brings in restarts asked for elsewhere.
 */
#include "Presentation/ProfileRestarts.h"

#include "Platform/PlatformAgent.h"
#include "Platform/PlatformAgentState.h"
#include "Platform/PlatformDocument.h"
#include "Presentation/AgentRestartOutcome.h"
#include "Presentation/RestartAsks.h"
#include "Support/JsonText.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// The name is the id in upper case, so "a1" appears as "A1" in the result lines and the two can't
// be confused.
PlatformAgent profileAgent(
    const QString &id, const QString &profile, PlatformAgentState state, bool restartToApply = false)
{
    return PlatformAgent {
        .id = id, .name = id.toUpper(), .profileID = profile, .state = state, .restartToApply = restartToApply
    };
}

// Comparing ids keeps the order of the agents in the check and makes a failure readable.
QStringList agentIDs(const QList<PlatformAgent> &agents)
{
    QStringList ids;
    for (const PlatformAgent &agent : agents)
        ids.append(agent.id);
    return ids;
}

// base ← team ← mine; a ↔ b extend each other; orphan's parent is gone; a profile without an
// "id" stands as the empty id.
const QList<PlatformDocument> kProfileChainDocuments {
    test::platformDocument(R"({"id":"base","name":"Base"})"),
    test::platformDocument(R"({"id":"team","extends":"base"})"),
    test::platformDocument(R"({"id":"mine","extends":"team"})"),
    test::platformDocument(R"({"id":"a","extends":"b"})"),
    test::platformDocument(R"({"id":"b","extends":"a"})"),
    test::platformDocument(R"({"id":"orphan","extends":"nowhere"})"),
    test::platformDocument(R"({"name":"no id"})"),
    test::platformDocument(R"({"id":"child","extends":""})"),
};

TEST(ProfileRestartsTest, ChainIsTheProfileAndWhatItExtends)
{
    struct Case
    {
        QString profile;
        QSet<QString> chain;
    };
    // The walk must end on a loop: a leads to b and back, giving just those two. A parent without
    // a document is left out, so orphan stands alone, yet the agent's own profile stays even when
    // it has none, as with missing. For child the empty parent id does match a document, the one
    // without an "id", so the empty id joins the chain.
    const std::vector<Case> cases {
        { u"base"_s, { u"base"_s } },
        { u"mine"_s, { u"mine"_s, u"team"_s, u"base"_s } },
        { u"a"_s, { u"a"_s, u"b"_s } },
        { u"orphan"_s, { u"orphan"_s } },
        { u"missing"_s, { u"missing"_s } },
        { u"child"_s, { u"child"_s, QString() } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.profile.toStdString());
        EXPECT_EQ(
            ProfileRestarts::chain(profileAgent(u"x"_s, c.profile, PlatformAgentState::idle), kProfileChainDocuments),
            c.chain);
    }
}

TEST(ProfileRestartsTest, UsersAndFollowersThroughInheritance)
{
    // m1 is on mine, which reaches base through team, so it counts as a user of all three. The
    // ended agent has a restart flag as well, to show that a terminated agent is left out
    // regardless.
    const QList<PlatformAgent> agents {
        profileAgent(u"m1"_s, u"mine"_s, PlatformAgentState::running, true),
        profileAgent(u"t1"_s, u"team"_s, PlatformAgentState::idle),
        profileAgent(u"ended"_s, u"base"_s, PlatformAgentState::terminated, true),
        profileAgent(u"odd"_s, u"mine"_s, PlatformAgentState::fromRaw(u"hibernating"_s), true),
        profileAgent(u"gone"_s, u"missing"_s, PlatformAgentState::suspended, true),
        profileAgent(u"b1"_s, u"a"_s, PlatformAgentState::idle, true),
    };
    struct Case
    {
        QString profile;
        QStringList users;
        QStringList followers;
    };
    // Followers are the users whose restartToApply is set: t1 uses base but has nothing to apply,
    // so it drops out of the second list. An agent in an unrecognised state still counts in both.
    const std::vector<Case> cases {
        { u"base"_s, { u"m1"_s, u"t1"_s, u"odd"_s }, { u"m1"_s, u"odd"_s } },
        { u"team"_s, { u"m1"_s, u"t1"_s, u"odd"_s }, { u"m1"_s, u"odd"_s } },
        { u"mine"_s, { u"m1"_s, u"odd"_s }, { u"m1"_s, u"odd"_s } },
        { u"missing"_s, { u"gone"_s }, { u"gone"_s } },
        { u"b"_s, { u"b1"_s }, { u"b1"_s } },
        { u"nowhere"_s, {}, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.profile.toStdString());
        EXPECT_EQ(agentIDs(ProfileRestarts::users(c.profile, agents, kProfileChainDocuments)), c.users);
        // The count has to agree with users(), or a number on screen would not match the agents
        // behind it.
        EXPECT_EQ(ProfileRestarts::usingCount(c.profile, agents, kProfileChainDocuments), c.users.size());
        EXPECT_EQ(agentIDs(ProfileRestarts::followers(c.profile, agents, kProfileChainDocuments)), c.followers);
    }
}

TEST(ProfileRestartsTest, OfferedAreTheAgentsThatMayRestart)
{
    // Running and flagged for a restart, so the move under way is what keeps this agent out.
    PlatformAgent moving = profileAgent(u"moving"_s, u"base"_s, PlatformAgentState::running, true);
    moving.move = PlatformAgentMove { .id = u"mv"_s };
    // The archived agent has no restartToApply and is still offered, so this check looks at state
    // and move, not at whether a change is waiting. An unrecognised state is refused here, though
    // it counts as a user above.
    const QList<PlatformAgent> agents {
        profileAgent(u"idle"_s, u"base"_s, PlatformAgentState::idle, true),
        moving,
        profileAgent(u"starting"_s, u"base"_s, PlatformAgentState::starting, true),
        profileAgent(u"archived"_s, u"base"_s, PlatformAgentState::archived),
        profileAgent(u"odd"_s, u"base"_s, PlatformAgentState::fromRaw(u"hibernating"_s), true),
    };
    EXPECT_EQ(agentIDs(ProfileRestarts::offered(agents)), (QStringList { u"idle"_s, u"archived"_s }));
}

TEST(ProfileRestartsTest, ResultsKeepOneLinePerAgentInFirstOrder)
{
    PlatformAgent first = profileAgent(u"a1"_s, u"base"_s, PlatformAgentState::running, true);
    const PlatformAgent second = profileAgent(u"a2"_s, u"base"_s, PlatformAgentState::idle, true);
    const PlatformAgent third = profileAgent(u"a3"_s, u"base"_s, PlatformAgentState::idle, true);
    const QList<PlatformAgent> agents { first, second, third };

    // With nothing recorded, all the agents remain.
    ProfileRestarts restarts;
    EXPECT_FALSE(restarts.anyRestarting());
    EXPECT_EQ(agentIDs(restarts.remaining(agents)), (QStringList { u"a1"_s, u"a2"_s, u"a3"_s }));

    // One failure and one success: anyRestarting() is true because of the second agent alone.
    restarts.record(first, AgentRestartOutcome::failure(u"The agent’s machine is offline."_s));
    restarts.record(second, AgentRestartOutcome::afterTurn);
    EXPECT_TRUE(restarts.anyRestarting());
    EXPECT_EQ(
        restarts.lines(), (QStringList { u"A1: The agent’s machine is offline."_s, u"A2: restarts after its turn"_s }));
    // A failed agent stays in the list so it can be asked again; a2 is only waiting for its turn
    // to end and must not be asked twice.
    EXPECT_EQ(agentIDs(restarts.remaining(agents)), (QStringList { u"a1"_s, u"a3"_s }));

    // Asked again, the first agent keeps its place and its line takes its name as it is now.
    first.name = u"Renamed"_s;
    // Recording by id replaces the failure in place, so there are still two results and not three.
    restarts.record(first, AgentRestartOutcome::now);
    EXPECT_EQ(restarts.lines(), (QStringList { u"Renamed: restarts now"_s, u"A2: restarts after its turn"_s }));
    EXPECT_EQ(agentIDs(restarts.remaining(agents)), (QStringList { u"a3"_s }));
    EXPECT_EQ(restarts.results.size(), 2);

    // Failures alone don't count as restarting.
    ProfileRestarts failedOnly;
    failedOnly.record(third, AgentRestartOutcome::failure(u"Busy."_s));
    EXPECT_FALSE(failedOnly.anyRestarting());
    EXPECT_EQ(failedOnly, (ProfileRestarts { { { u"a3"_s, u"A3"_s, AgentRestartOutcome::failure(u"Busy."_s) } } }));
}

TEST(ProfileRestartsTest, RestartableAfterASaveLeavesOutRestartsUnderWay)
{
    PlatformAgent moving = profileAgent(u"moving"_s, u"mine"_s, PlatformAgentState::idle, true);
    moving.move = PlatformAgentMove { .id = u"mv"_s };
    // Each agent left out has its own reason: unchanged has nothing to apply, moving is being
    // moved, done-here and asked-elsewhere are already restarting, and ended is terminated.
    const QList<PlatformAgent> agents {
        profileAgent(u"fresh"_s, u"mine"_s, PlatformAgentState::running, true),
        profileAgent(u"unchanged"_s, u"team"_s, PlatformAgentState::running),
        moving,
        profileAgent(u"done-here"_s, u"team"_s, PlatformAgentState::idle, true),
        profileAgent(u"failed-here"_s, u"team"_s, PlatformAgentState::idle, true),
        profileAgent(u"asked-elsewhere"_s, u"base"_s, PlatformAgentState::running, true),
        profileAgent(u"failed-elsewhere"_s, u"base"_s, PlatformAgentState::running, true),
        profileAgent(u"ended"_s, u"base"_s, PlatformAgentState::terminated, true),
    };
    ProfileRestarts restarts;
    // Agents are picked by position, 3 for done-here up to 6 for failed-elsewhere, so an agent
    // inserted before them would shift these records.
    restarts.record(agents[3], AgentRestartOutcome::now);
    restarts.record(agents[4], AgentRestartOutcome::failure(u"Busy."_s));
    RestartAsks asks;
    asks.record(agents[5], AgentRestartOutcome::afterTurn);
    asks.record(agents[6], AgentRestartOutcome::failure(u"Busy."_s));

    // A failure in either record leaves the agent restartable, while now and afterTurn both take
    // it out.
    EXPECT_EQ(agentIDs(restarts.restartable(u"base"_s, agents, kProfileChainDocuments, asks)),
        (QStringList { u"fresh"_s, u"failed-here"_s, u"failed-elsewhere"_s }));
    // Inheritance runs one way: agents on team or base don't use mine, which leaves fresh and
    // moving, and the move rules out the second.
    EXPECT_EQ(
        agentIDs(restarts.restartable(u"mine"_s, agents, kProfileChainDocuments, asks)), (QStringList { u"fresh"_s }));
}

} // namespace
