/*
 * Checks how NeedsYouLists picks out the agents that ask for the user, those at work and those
 * still live, and which chip and summary go with them. The lists are answered as indices into the
 * list passed in, so they mean something just together with that same list. One table takes a
 * single agent through the states; the later tests look at counts and order over several agents.
 */
#include "Presentation/NeedsYouLists.h"

#include "Platform/PlatformAgent.h"

#include <QDateTime>
#include <QStringList>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// The id doubles as the name so that results are easy to read. Without an hour updatedAt stays
// unset, which gives the undated agents used for sorting. The wait is independent of the state, so
// an ended agent that still has one can be built.
PlatformAgent needsYouAgent(
    const QString &id, PlatformAgentState state, std::optional<int> hour = std::nullopt, bool waits = false)
{
    PlatformAgent agent;
    agent.id = id;
    agent.name = id;
    agent.state = std::move(state);
    if (hour)
        agent.updatedAt = QDateTime(QDate(2026, 1, 1), QTime(*hour, 0), QTimeZone::utc());
    if (waits)
        agent.waiting = PlatformWaiting { u"apr-"_s + id, u"Run the tests?"_s };
    return agent;
}

// Turns indices back into ids so that an expected order can be written as names. The agents must
// be the same list the indices were made from.
QStringList needsYouIDs(const QList<PlatformAgent> &agents, const QList<qsizetype> &indices)
{
    QStringList found;
    for (const qsizetype index : indices)
        found.append(agents.at(index).id);
    return found;
}

} // namespace

TEST(NeedsYouListsTest, EachStateFallsInOneListOrNone)
{
    // No row both asks and works, so an agent is never counted twice in the summary. An open wait
    // makes a difference for a suspended agent: it becomes an ask and its chip changes from asleep
    // to user. waitingUser asks even without one. A raw state such as "hibernating" is in neither
    // list and gets the idle chip.
    const struct
    {
        PlatformAgentState state;
        bool waits;
        bool asks;
        bool works;
        BoardCardChip chip;
    } cases[] = {
        { PlatformAgentState::created, false, false, false, BoardCardChip::starting },
        { PlatformAgentState::starting, false, false, true, BoardCardChip::starting },
        { PlatformAgentState::running, false, false, true, BoardCardChip::running },
        { PlatformAgentState::waitingUser, false, true, false, BoardCardChip::user },
        { PlatformAgentState::waitingAgent, false, false, true, BoardCardChip::running },
        // Idle is at work in neither list.
        { PlatformAgentState::idle, false, false, false, BoardCardChip::idle },
        { PlatformAgentState::suspended, false, false, false, BoardCardChip::asleep },
        // Asleep with an approval open: an ask.
        { PlatformAgentState::suspended, true, true, false, BoardCardChip::user },
        { PlatformAgentState::archived, false, false, false, BoardCardChip::archived },
        // A move under way is work: it shows under "Running".
        { PlatformAgentState::moving, false, false, true, BoardCardChip::moving },
        { PlatformAgentState::failed, false, false, false, BoardCardChip::failed },
        { PlatformAgentState::terminated, false, false, false, BoardCardChip::ended },
        // An ended agent that still carries a wait is gone all the same.
        { PlatformAgentState::terminated, true, false, false, BoardCardChip::ended },
        { PlatformAgentState::fromRaw(u"hibernating"_s), false, false, false, BoardCardChip::idle },
        // A wait on an agent that is not asleep changes nothing of its own state.
        { PlatformAgentState::running, true, false, true, BoardCardChip::running },
    };
    for (const auto &c : cases) {
        // Suspended, terminated and running each appear twice, so the suffix is needed to tell the
        // rows apart.
        SCOPED_TRACE(c.state.raw().toStdString() + (c.waits ? " waiting" : ""));
        const QList<PlatformAgent> agents { needsYouAgent(u"a"_s, c.state, 10, c.waits) };
        EXPECT_EQ(NeedsYouLists::asking(agents).size(), c.asks ? 1 : 0);
        EXPECT_EQ(NeedsYouLists::working(agents).size(), c.works ? 1 : 0);
        // The expected size comes from the state's own isEnded() instead of a column, which ties
        // live() to that one definition.
        EXPECT_EQ(NeedsYouLists::live(agents).size(), c.state.isEnded() ? 0 : 1);
        EXPECT_EQ(NeedsYouLists::chip(agents.first()), c.chip);
    }
}

TEST(NeedsYouListsTest, TheSummaryCountsAsksAndRunners)
{
    // A count of zero is left out instead of being written as "0 running", and the dot appears
    // just when both parts do. "ask" is singular for 1 alone, and 1200 is written without a group
    // separator.
    const struct
    {
        qsizetype asks;
        qsizetype running;
        QString summary;
    } cases[] = {
        { 0, 0, u"All quiet."_s },
        { 1, 0, u"1 ask waiting"_s },
        { 2, 3, u"2 asks waiting · 3 running"_s },
        { 1, 1, u"1 ask waiting · 1 running"_s },
        { 0, 3, u"3 running"_s },
        { 0, 1, u"1 running"_s },
        { 1200, 0, u"1200 asks waiting"_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.summary.toStdString());
        EXPECT_EQ(NeedsYouLists::summary(c.asks, c.running), c.summary);
    }
    const QList<PlatformAgent> agents {
        needsYouAgent(u"w1"_s, PlatformAgentState::waitingUser, 10),
        needsYouAgent(u"r1"_s, PlatformAgentState::running),
        needsYouAgent(u"s1"_s, PlatformAgentState::suspended, 9, true),
        needsYouAgent(u"r2"_s, PlatformAgentState::waitingAgent),
        needsYouAgent(u"gone"_s, PlatformAgentState::terminated),
        needsYouAgent(u"idle"_s, PlatformAgentState::idle),
        needsYouAgent(u"r3"_s, PlatformAgentState::moving),
    };
    // The asks are w1, waiting for the user, and s1, asleep with an open wait. r1, r2 and r3 are
    // running, waiting for another agent and moving. The ended and the idle agent count in neither
    // number.
    EXPECT_EQ(NeedsYouLists::summary(agents), u"2 asks waiting · 3 running"_s);
    EXPECT_EQ(NeedsYouLists::summary(QList<PlatformAgent> {}), u"All quiet."_s);
    // Both lists keep the order of the input; unlike asks, they are not sorted by time, and most
    // of these agents have none.
    EXPECT_EQ(needsYouIDs(agents, NeedsYouLists::working(agents)), (QStringList { u"r1"_s, u"r2"_s, u"r3"_s }));
    EXPECT_EQ(needsYouIDs(agents, NeedsYouLists::live(agents)),
        (QStringList { u"w1"_s, u"r1"_s, u"s1"_s, u"r2"_s, u"idle"_s, u"r3"_s }));
}

TEST(NeedsYouListsTest, AsksGoLatestFirstWithUndatedLastAndTiesInListOrder)
{
    // In the second case a and b are both from 9:00 and keep their order although one is asleep
    // and the other waits for the user, so the kind of ask plays no part. u1 stands first in the
    // input but has no time, so it goes behind them. The agent from 12:00 is the latest, yet it is
    // running and is left out.
    const struct
    {
        const char *name;
        QList<PlatformAgent> agents;
        QStringList order;
    } cases[] = {
        { "10:00, never, 11:00",
            { needsYouAgent(u"ten"_s, PlatformAgentState::waitingUser, 10),
                needsYouAgent(u"never"_s, PlatformAgentState::waitingUser),
                needsYouAgent(u"eleven"_s, PlatformAgentState::waitingUser, 11) },
            { u"eleven"_s, u"ten"_s, u"never"_s } },
        { "equal times and two undated keep their order",
            { needsYouAgent(u"u1"_s, PlatformAgentState::waitingUser),
                needsYouAgent(u"a"_s, PlatformAgentState::suspended, 9, true),
                needsYouAgent(u"u2"_s, PlatformAgentState::waitingUser),
                needsYouAgent(u"b"_s, PlatformAgentState::waitingUser, 9),
                needsYouAgent(u"runs"_s, PlatformAgentState::running, 12) },
            { u"a"_s, u"b"_s, u"u1"_s, u"u2"_s } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(needsYouIDs(c.agents, NeedsYouLists::asking(c.agents)), c.order);
    }
}
