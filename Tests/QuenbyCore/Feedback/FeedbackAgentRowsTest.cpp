/*
 * Checks how platform agents become the rows of a feedback report: id, runtime, place and state,
 * each as plain words. Agents are built by a small helper and passed to FeedbackAgentRows::of,
 * while the wording of a place is also tested directly through place.
 */
#include "Feedback/FeedbackAgentRows.h"

#include "Placement/PlatformPlacement.h"
#include "Platform/PlatformAgent.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// Sets just the fields a row is made from; the rest of the agent keeps its defaults.
PlatformAgent rowAgent(QString id, QString runtime, PlatformPlacement placement, PlatformAgentState state)
{
    PlatformAgent agent;
    agent.id = std::move(id);
    agent.runtimeType = std::move(runtime);
    agent.placement = std::move(placement);
    agent.state = std::move(state);
    return agent;
}

TEST(FeedbackAgentRowsTest, EveryAgentGivesOneRowInTheListsOrderWithThePlatformsWords)
{
    // The ids are out of alphabetical order on purpose, so sorted rows would fail. The last agent
    // has a placement and a state the app does not know, and both must come through as the raw
    // words "moon" and "hibernating".
    const QList<PlatformAgent> agents {
        rowAgent(u"agt-b"_s, u"codex"_s, PlatformPlacement::cloud(), PlatformAgentState::waitingUser),
        rowAgent(u"agt-a"_s, u"claude"_s, PlatformPlacement::local(u"dev-1"_s), PlatformAgentState::terminated),
        rowAgent(u"agt-c"_s, u"opencode"_s, PlatformPlacement::unknown(u"moon"_s),
            PlatformAgentState::fromRaw(u"hibernating"_s)),
    };
    const QList<FeedbackDiagnostics::Agent> expected {
        { u"agt-b"_s, u"codex"_s, u"cloud"_s, u"waiting-user"_s },
        { u"agt-a"_s, u"claude"_s, u"local on dev-1"_s, u"terminated"_s },
        { u"agt-c"_s, u"opencode"_s, u"moon"_s, u"hibernating"_s },
    };
    EXPECT_EQ(FeedbackAgentRows::of(agents), expected);
    EXPECT_TRUE(FeedbackAgentRows::of({}).isEmpty());
}

TEST(FeedbackAgentRowsTest, ALocalPlaceNamesItsDeviceAndTheFolderItWorksIn)
{
    struct Case
    {
        const char *name;
        PlatformPlacement placement;
        QString words;
    };
    // The second member of FolderRef marks the folder read-only; a writable folder gets no remark.
    const QList<Case> cases {
        { "no folder", PlatformPlacement::local(u"dev-9"_s), u"local on dev-9"_s },
        { "a folder it may write",
            PlatformPlacement::local(u"dev-9"_s, PlatformPlacement::FolderRef { u"fg-2"_s, false }),
            u"local on dev-9, folder fg-2"_s },
        { "a read-only folder", PlatformPlacement::local(u"dev-9"_s, PlatformPlacement::FolderRef { u"fg-3"_s, true }),
            u"local on dev-9, folder fg-3 (read-only)"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FeedbackAgentRows::place(c.placement), c.words);
    }
}

} // namespace
} // namespace quenby
