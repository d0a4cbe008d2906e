/*
 * Sorts a list of platform agents into the filters all, needs you, cloud, local and ended, and
 * checks their labels, members and counts. A single mixed list is run through each filter, so it
 * shows where the groups overlap and which agents fall outside them. shown() decides which filters
 * are offered for a list, and settled() moves a selection that is no longer offered back to all.
 */
#include "Platform/PlatformAgentFilter.h"

#include "Platform/PlatformAgent.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

using Filter = PlatformAgentFilter;
using S = PlatformAgentState;

// The placement is taken by value and moved into the agent, with the cloud as default. Members not
// named here keep their defaults, so waiting and move are set afterwards where a test needs them.
PlatformAgent filterAgent(
    const QString &id, PlatformAgentState state, PlatformPlacement placement = PlatformPlacement::cloud())
{
    return PlatformAgent { .id = id, .state = state, .placement = std::move(placement) };
}

const PlatformPlacement kOnDevice = PlatformPlacement::local(u"dev-00000000000a"_s);

QStringList idsOf(const QList<PlatformAgent> &agents)
{
    QStringList ids;
    for (const PlatformAgent &agent : agents)
        ids.append(agent.id);
    return ids;
}

TEST(PlatformAgentFilterTest, FiltersComeInOrderWithTheirWords)
{
    const std::pair<Filter, QString> cases[] = {
        { Filter::all, u"All"_s },
        { Filter::needsYou, u"Needs you"_s },
        { Filter::cloud, u"Cloud"_s },
        { Filter::local, u"Local"_s },
        { Filter::ended, u"Ended"_s },
    };
    // The sizes have to match before the loop, which indexes both sequences with the same counter.
    ASSERT_EQ(Filter::allCases.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Filter::allCases[i], cases[i].first);
        EXPECT_EQ(cases[i].first.name(), cases[i].second);
    }
    // The count is always part of the title, zero included, and 1234 is written without a group
    // separator.
    EXPECT_EQ(Filter(Filter::needsYou).title(2), u"Needs you 2"_s);
    EXPECT_EQ(Filter(Filter::all).title(0), u"All 0"_s);
    EXPECT_EQ(Filter(Filter::ended).title(1234), u"Ended 1234"_s);
    // Equal filters must also hash alike for the set to merge the duplicate, leaving two entries
    // from three.
    EXPECT_EQ(QSet<Filter>({ Filter::all, Filter::all, Filter::cloud }).size(), 2);
}

TEST(PlatformAgentFilterTest, EachFilterSelectsByStateWaitingMoveAndPlacement)
{
    // The agent sleeps, yet its open question puts it under needs you. The other suspended agent
    // has no question and stays out.
    PlatformAgent asleepAsking = filterAgent(u"asleep-asking"_s, S::suspended);
    asleepAsking.waiting = PlatformWaiting { u"apr-1"_s, u"Run the tests?"_s };
    // An agent with a move under way is in neither cloud nor local, whatever its current
    // placement. Only all still lists it.
    PlatformAgent movingCloud = filterAgent(u"moving-cloud"_s, S::running);
    movingCloud.move = PlatformAgentMove { .id = u"mov-1"_s };
    PlatformAgent movingFailed = filterAgent(u"moving-failed"_s, S::failed, kOnDevice);
    movingFailed.move = PlatformAgentMove { .id = u"mov-2"_s };

    const QList<PlatformAgent> agents {
        filterAgent(u"running-cloud"_s, S::running),
        filterAgent(u"idle-local"_s, S::idle, kOnDevice),
        filterAgent(u"asking-local"_s, S::waitingUser, kOnDevice),
        filterAgent(u"failed-cloud"_s, S::failed),
        asleepAsking,
        filterAgent(u"asleep"_s, S::suspended, kOnDevice),
        filterAgent(u"waiting-agent"_s, S::waitingAgent),
        movingCloud,
        movingFailed,
        filterAgent(u"elsewhere"_s, S::idle, PlatformPlacement::unknown(u"orbit"_s)),
        filterAgent(u"odd-state"_s, PlatformAgentState::fromRaw(u"hibernating"_s)),
        filterAgent(u"ended-cloud"_s, S::terminated),
        filterAgent(u"ended-local"_s, S::terminated, kOnDevice),
    };

    // Of the 13 agents, two have ended and appear under ended alone, which leaves 11 in all. Cloud
    // takes five and local three; the remaining three are the two that are moving and the one with
    // an unknown placement. An unknown state doesn't keep an agent out of cloud.
    const std::pair<Filter, QStringList> cases[] = {
        { Filter::all,
            { u"running-cloud"_s, u"idle-local"_s, u"asking-local"_s, u"failed-cloud"_s, u"asleep-asking"_s,
                u"asleep"_s, u"waiting-agent"_s, u"moving-cloud"_s, u"moving-failed"_s, u"elsewhere"_s,
                u"odd-state"_s } },
        // The Needs-you page's asks: a failed agent has no question.
        { Filter::needsYou, { u"asking-local"_s, u"asleep-asking"_s } },
        { Filter::cloud,
            { u"running-cloud"_s, u"failed-cloud"_s, u"asleep-asking"_s, u"waiting-agent"_s, u"odd-state"_s } },
        { Filter::local, { u"idle-local"_s, u"asking-local"_s, u"asleep"_s } },
        { Filter::ended, { u"ended-cloud"_s, u"ended-local"_s } },
    };
    for (const auto &[filter, ids] : cases) {
        SCOPED_TRACE(filter.name().toStdString());
        // Comparing lists, not sets, also requires that a filter keeps the order of its input.
        EXPECT_EQ(idsOf(Filter::apply(filter, agents)), ids);
        EXPECT_EQ(Filter::count(agents, filter), ids.size());
    }
}

TEST(PlatformAgentFilterTest, EndedIsOfferedOnlyWhileAnAgentHasEndedAndASelectionSettles)
{
    const QList<Filter> always { Filter::all, Filter::needsYou, Filter::cloud, Filter::local };
    const QList<PlatformAgent> none;
    const QList<PlatformAgent> live { filterAgent(u"a"_s, S::running), filterAgent(u"b"_s, S::failed) };
    QList<PlatformAgent> withEnded = live;
    withEnded.append(filterAgent(u"c"_s, S::terminated));

    EXPECT_EQ(Filter::shown(none), always);
    EXPECT_EQ(Filter::shown(live), always);
    EXPECT_EQ(Filter::shown(withEnded), always + QList<Filter> { Filter::ended });
    for (const Filter filter : Filter::allCases) {
        SCOPED_TRACE(filter.name().toStdString());
        EXPECT_EQ(Filter::count(none, filter), 0);
        EXPECT_TRUE(Filter::apply(filter, none).isEmpty());
        EXPECT_EQ(Filter::settled(filter, withEnded), filter);
        // With no ended agent in the list the ended filter isn't offered, so that selection
        // becomes all. The other selections stay as they are, even when they match nothing.
        EXPECT_EQ(Filter::settled(filter, live), filter == Filter::ended ? Filter(Filter::all) : filter);
    }
    EXPECT_EQ(Filter::settled(Filter::ended, none), Filter::all);
}

} // namespace
