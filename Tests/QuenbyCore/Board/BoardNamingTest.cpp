/*
 * Checks the name and notice that BoardNaming::suggested offers for a new agent of one profile,
 * given the agents already on the board. Two separate counts are at work: live agents of the same
 * profile decide whether a number and a notice appear, while live agents of any profile decide
 * which numbers are taken. The rows vary profile, name, letter case and state to keep these two
 * apart.
 */
#include "Board/BoardNaming.h"

#include "Platform/PlatformAgent.h"
#include "Platform/PlatformProfileSummary.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

const PlatformProfileSummary kNamingResearcher { u"prf-research"_s, u"Researcher"_s, std::nullopt, 1 };

// The id is built from the name, so two agents with one name would share an id; no row here has
// that.
PlatformAgent namingAgent(
    const QString &name, const QString &profile, PlatformAgentState state = PlatformAgentState::running)
{
    PlatformAgent agent;
    agent.id = u"agt-"_s + name;
    agent.name = name;
    agent.profileID = profile;
    agent.state = state;
    return agent;
}

TEST(BoardNamingTest, ANameGetsTheFirstNumberNoLiveAgentOnTheBoardHas)
{
    const auto ended = PlatformAgentState::terminated;
    // Expected when exactly one live agent has the profile; with two, a row below expects a text
    // that gives the count.
    const std::optional<QString> one = u"Another Researcher is already on this board."_s;
    struct Case
    {
        const char *name;
        QList<PlatformAgent> onBoard;
        BoardNaming::Suggestion expected;
    };
    // For two of the profile, the count is 2, yet 2 and 3 are both taken, the latter by another
    // profile's RESEARCHER 3, so the name ends in 4.
    const Case cases[] = {
        { "empty board", {}, { u"Researcher"_s, std::nullopt } },
        { "only other profiles", { namingAgent(u"Researcher"_s, u"prf-other"_s) }, { u"Researcher"_s, std::nullopt } },
        { "one of the profile", { namingAgent(u"Researcher"_s, u"prf-research"_s) }, { u"Researcher 2"_s, one } },
        // Any profile's agent takes a number, whatever the letter case.
        { "a taken number",
            { namingAgent(u"Researcher"_s, u"prf-research"_s), namingAgent(u"researcher 2"_s, u"prf-other"_s) },
            { u"Researcher 3"_s, one } },
        // Numbering starts at 2 even when nobody bears the plain name.
        { "plain name free", { namingAgent(u"Scout"_s, u"prf-research"_s) }, { u"Researcher 2"_s, one } },
        { "two of the profile",
            { namingAgent(u"Researcher"_s, u"prf-research"_s), namingAgent(u"Researcher 2"_s, u"prf-research"_s),
                namingAgent(u"RESEARCHER 3"_s, u"prf-other"_s) },
            { u"Researcher 4"_s, u"2 Researcher agents are already on this board."_s } },
        // Ended agents neither count nor hold a number.
        { "ended ones ignored",
            { namingAgent(u"Researcher"_s, u"prf-research"_s, ended),
                namingAgent(u"Researcher 2"_s, u"prf-research"_s, ended) },
            { u"Researcher"_s, std::nullopt } },
        { "an ended one holds no number",
            { namingAgent(u"Researcher"_s, u"prf-research"_s),
                namingAgent(u"Researcher 2"_s, u"prf-research"_s, ended) },
            { u"Researcher 2"_s, one } },
        // An unknown state counts as live.
        { "unknown state is live",
            { namingAgent(u"Researcher"_s, u"prf-research"_s, PlatformAgentState::fromRaw(u"hibernating"_s)) },
            { u"Researcher 2"_s, one } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BoardNaming::suggested(kNamingResearcher, c.onBoard), c.expected);
    }
}

} // namespace
