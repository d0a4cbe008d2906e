#include "Presentation/AgentGroups.h"

#include "Agentd/PlatformDevice.h"
#include "Board/BoardSummary.h"
#include "Board/PlatformBoard.h"
#include "Library/LibraryViews.h"
#include "Placement/NewAgentSheet.h"
#include "Platform/PlatformAgent.h"
#include "Platform/PlatformAgentFilter.h"
#include "Presentation/AgentsPage.h"
#include "Presentation/NeedsYouLists.h"
#include "Presentation/SidebarAgents.h"
#include "Presentation/ThisMacPausedBanner.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using Group = AgentGroups::Group;

namespace {

using S = PlatformAgentState;

const QString groupsOnline = u"dev-aaaaaaaaaaaa"_s;
const QString groupsOffline = u"dev-bbbbbbbbbbbb"_s;

const QList<PlatformDevice> groupsDevices {
    PlatformDevice { .id = groupsOnline, .name = u"Studio"_s, .online = true },
    PlatformDevice { .id = groupsOffline, .name = u"Attic"_s, .online = false },
};

struct GroupsCase
{
    PlatformAgent agent;
    // The groups the agent belongs to, in AgentGroups::allGroups' order.
    QList<Group> groups;
};

PlatformAgent groupsAgent(const QString &id, PlatformAgentState state)
{
    return PlatformAgent { .id = id, .name = id, .state = std::move(state) };
}

PlatformAgent groupsWaiting(PlatformAgent agent)
{
    agent.waiting = PlatformWaiting { u"apr-"_s + agent.id, u"Publish the notes?"_s };
    return agent;
}

PlatformAgent groupsOn(PlatformAgent agent, const QString &device)
{
    agent.placement = PlatformPlacement::local(device);
    return agent;
}

PlatformAgent groupsMoving(PlatformAgent agent)
{
    agent.move = PlatformAgentMove { .id = u"mov-"_s + agent.id, .to = PlatformPlacement::cloud() };
    return agent;
}

// One agent in every state, and the cases that put an agent in two groups or in none.
const QList<GroupsCase> &groupsCases()
{
    static const QList<GroupsCase> cases {
        { groupsAgent(u"asking"_s, S::waitingUser), { Group::needsYou } },
        // Asleep with a question open: it needs you and it is asleep.
        { groupsWaiting(groupsAgent(u"asleep-asking"_s, S::suspended)), { Group::needsYou, Group::paused } },
        // A failed agent has no question; its card offers "Try again".
        { groupsAgent(u"failed"_s, S::failed), {} },
        { groupsAgent(u"running"_s, S::running), { Group::running } },
        { groupsWaiting(groupsAgent(u"running-with-a-wait"_s, S::running)), { Group::running } },
        { groupsAgent(u"starting"_s, S::starting), { Group::running } },
        { groupsAgent(u"idle"_s, S::idle), { Group::running } },
        { groupsAgent(u"waiting-agent"_s, S::waitingAgent), { Group::running } },
        { groupsOn(groupsAgent(u"idle-here"_s, S::idle), groupsOnline), { Group::running } },
        { groupsAgent(u"asleep"_s, S::suspended), { Group::paused } },
        { groupsAgent(u"archived"_s, S::archived), { Group::paused } },
        { groupsAgent(u"moving"_s, S::moving), { Group::moving } },
        { groupsMoving(groupsAgent(u"idle-moving"_s, S::idle)), { Group::moving } },
        { groupsMoving(groupsAgent(u"asleep-moving"_s, S::suspended)), { Group::moving } },
        { groupsMoving(groupsAgent(u"asking-moving"_s, S::waitingUser)), { Group::needsYou, Group::moving } },
        // A computer that stopped answering pauses what was up on it, an ask among them.
        { groupsOn(groupsAgent(u"running-away"_s, S::running), groupsOffline), { Group::paused } },
        { groupsOn(groupsAgent(u"starting-away"_s, S::starting), groupsOffline), { Group::paused } },
        { groupsOn(groupsAgent(u"asking-away"_s, S::waitingUser), groupsOffline), { Group::needsYou, Group::paused } },
        { groupsOn(groupsAgent(u"asleep-away"_s, S::suspended), groupsOffline), { Group::paused } },
        { groupsAgent(u"created"_s, S::created), {} },
        { groupsAgent(u"unknown"_s, S::fromRaw(u"hibernating"_s)), {} },
        { groupsAgent(u"ended"_s, S::terminated), {} },
        { groupsMoving(groupsWaiting(groupsAgent(u"ended-asking"_s, S::terminated))), {} },
    };
    return cases;
}

QList<PlatformAgent> groupsAgents()
{
    QList<PlatformAgent> agents;
    for (const GroupsCase &c : groupsCases())
        agents.append(c.agent);
    return agents;
}

// The ids the table puts in a group, in the table's order.
QStringList groupsMembers(Group group)
{
    QStringList ids;
    for (const GroupsCase &c : groupsCases()) {
        if (c.groups.contains(group))
            ids.append(c.agent.id);
    }
    return ids;
}

QStringList groupsIDs(const QList<PlatformAgent> &agents)
{
    QStringList ids;
    for (const PlatformAgent &agent : agents)
        ids.append(agent.id);
    return ids;
}

QStringList groupsIDs(const QList<PlatformAgent> &agents, const QList<qsizetype> &places)
{
    QStringList ids;
    for (const qsizetype place : places)
        ids.append(agents.at(place).id);
    return ids;
}

AgentsPage::Pill groupsPill(Group group)
{
    switch (group) {
    case Group::needsYou:
        return AgentsPage::Pill::needsYou;
    case Group::running:
        return AgentsPage::Pill::running;
    case Group::moving:
        return AgentsPage::Pill::moving;
    case Group::paused:
        return AgentsPage::Pill::paused;
    }
    return AgentsPage::Pill::all;
}

} // namespace

TEST(AgentGroupsTest, EveryStatePutsAnAgentInTheGroupsItsCardSays)
{
    const AgentGroups::MacOnline online = AgentGroups::online(groupsDevices);
    for (const GroupsCase &c : groupsCases()) {
        SCOPED_TRACE(c.agent.id.toStdString());
        QList<Group> found;
        for (const Group group : AgentGroups::allGroups) {
            if (AgentGroups::in(group, c.agent, online))
                found.append(group);
        }
        EXPECT_EQ(found, c.groups);
        EXPECT_EQ(AgentGroups::live(c.agent), !c.agent.state.isEnded());
    }
    // Without a test every computer answers: nothing is paused by its computer.
    const PlatformAgent away = groupsOn(groupsAgent(u"away"_s, S::running), groupsOffline);
    EXPECT_TRUE(AgentGroups::running(away));
    EXPECT_FALSE(AgentGroups::paused(away));
    // A computer the account does not list is not known to be away.
    EXPECT_TRUE(AgentGroups::answers(groupsDevices, u"dev-cccccccccccc"_s));
    EXPECT_FALSE(AgentGroups::answers(groupsDevices, groupsOffline));
}

// Every view that counts agents by state, over one list: each shows the group's number and,
// where it lists agents under the count, the group's members.
TEST(AgentGroupsTest, EveryViewCountsAndListsTheSameMembers)
{
    const QList<PlatformAgent> agents = groupsAgents();
    const AgentGroups::MacOnline online = AgentGroups::online(groupsDevices);
    const QStringList needsYou = groupsMembers(Group::needsYou);
    const QStringList running = groupsMembers(Group::running);
    ASSERT_EQ(needsYou.size(), 4);
    ASSERT_EQ(running.size(), 6);

    // The Agents page: each pill's count and the rows it lists.
    for (const LibraryViews::Pill<AgentsPage::Pill> &pill : AgentsPage::pills(agents, online)) {
        SCOPED_TRACE(AgentsPage::raw(pill.value).toStdString());
        const QList<PlatformAgent> listed = AgentsPage::live(agents, pill.value, AgentsPage::Where::anywhere,
            AgentsPage::BoardFilter {}, QString(), AgentsPage::Sort::lastActive, std::nullopt, {}, online);
        EXPECT_EQ(pill.count, listed.size());
        if (pill.value == AgentsPage::Pill::all)
            continue;
        for (const Group group : AgentGroups::allGroups) {
            if (groupsPill(group) == pill.value) {
                EXPECT_EQ(groupsIDs(listed), groupsMembers(group));
                EXPECT_EQ(pill.count, AgentGroups::count(agents, group, online));
            }
        }
    }
    EXPECT_EQ(AgentsPage::tally(agents, online)->text, u"4 need you"_s);

    // The sidebar's badge and the Needs-you page's cards.
    EXPECT_EQ(SidebarAgents::needsYouCount(agents), needsYou.size());
    EXPECT_EQ(groupsIDs(agents, NeedsYouLists::asking(agents)), needsYou);

    // The preset of the Agents page's Needs-you filter.
    QStringList filtered;
    for (const PlatformAgent &agent : agents) {
        if (PlatformAgentFilter(PlatformAgentFilter::needsYou).selects(agent))
            filtered.append(agent.id);
    }
    EXPECT_EQ(filtered, needsYou);

    // A board holding every agent marks as many asking as the sidebar counts.
    QList<PlatformAgent> onBoard = agents;
    for (PlatformAgent &agent : onBoard)
        agent.board = u"brd-all"_s;
    const BoardSummary summary = BoardSummary::of(onBoard, { PlatformBoard(u"brd-all"_s, u"All"_s) }, {});
    EXPECT_EQ(summary.needsYou(), needsYou.size());
    EXPECT_EQ(summary.rows.constFirst().agents, SidebarAgents::liveCount(agents));
}

TEST(AgentGroupsTest, RunningAndPausedCountsOnAComputerAreItsGroupsThere)
{
    // Every agent on the computer that stopped answering: the banner names the ones its
    // silence pauses, the pill's offline rule.
    QList<PlatformAgent> away;
    for (const GroupsCase &c : groupsCases())
        away.append(groupsOn(c.agent, groupsOffline));
    const AgentGroups::MacOnline online = AgentGroups::online(groupsDevices);
    const qsizetype pausedThere = std::ranges::count_if(
        away, [&online](const PlatformAgent &agent) { return AgentGroups::pausedOffline(agent, online); });
    ASSERT_EQ(pausedThere, 10);
    const std::optional<ThisMacPausedBanner> banner
        = ThisMacPausedBanner::of(away, groupsDevices, groupsOffline, QTimeZone::utc());
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->text, u"10 agents are paused; they carry on when the computer is back."_s);

    // Every agent on a computer that answers: its card in the new-agent sheet counts every
    // agent there that has not ended, asleep and asking ones too, not only the Running group.
    QList<PlatformAgent> here;
    for (const GroupsCase &c : groupsCases())
        here.append(groupsOn(c.agent, groupsOnline));
    const QList<NewAgentLocation::Option> options {
        NewAgentLocation::Option { .choice = NewAgentLocation::Choice::mac(groupsOnline), .title = u"Studio"_s },
    };
    const QList<NewAgentSheet::Card> cards = NewAgentSheet::cards(
        options, std::nullopt, groupsDevices, here, QDateTime::fromSecsSinceEpoch(1'750'000'000, QTimeZone::utc()));
    ASSERT_EQ(cards.size(), 1);
    const qsizetype notEnded = std::ranges::count_if(
        here, [](const PlatformAgent &agent) { return agent.state != PlatformAgentState::terminated; });
    ASSERT_EQ(notEnded, here.size() - 2);
    EXPECT_EQ(cards.constFirst().detail, u"Ready · "_s + QString::number(notEnded) + u" agents running there"_s);
    EXPECT_EQ(cards.constFirst().detail, u"Ready · 21 agents running there"_s);
}
