/*
 * Checks that per-board agent counts, updated step by step as agent lists arrive, equal a count
 * made from scratch. The counts are fed in two ways: with a bare list, or with a list and a
 * numbered change that tells what differs from the list before. Each `follow` reports the boards
 * it touched, or that all must be taken as changed. The numbers must run on without a gap for a
 * change to be read by its positions, so the tests keep the serials in step with the lists and
 * break that once on purpose.
 */
#include "Board/BoardCounts.h"

#include "Board/BoardSummary.h"
#include "Board/PlatformBoard.h"
#include "Platform/AgentListChange.h"
#include "Platform/PlatformAgent.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

PlatformAgent countsAgent(int index, PlatformAgentState state, std::optional<QString> board)
{
    return PlatformAgent { .id = u"agt-%1"_s.arg(index), .state = state, .board = std::move(board) };
}

// The cases also use brd-9 and longer ids, which are deliberately not in this list.
const QList<PlatformBoard> countsBoards { PlatformBoard(u"brd-1"_s, u"Launch"_s), PlatformBoard(u"brd-2"_s, u"Docs"_s),
    PlatformBoard(u"brd-3"_s, u"Ops"_s) };

// Forty agents (or `count`) over the three boards, one in four on none, one in five ended, one in
// seven waiting.
QList<PlatformAgent> countsAgents(int count = 40)
{
    QList<PlatformAgent> agents;
    for (int index = 0; index < count; ++index) {
        // Ended is tested first, so agent 35, divisible by both 5 and 7, is ended and not waiting.
        // The cases below rely on the start of the list: agent 0 is ended on brd-1, 1 runs on
        // brd-2, 2 runs on brd-3, and 3 runs on no board.
        const PlatformAgentState state = index % 5 == 0 ? PlatformAgentState::terminated
            : index % 7 == 0                            ? PlatformAgentState::waitingUser
                                                        : PlatformAgentState::running;
        agents.append(
            countsAgent(index, state, index % 4 == 3 ? std::nullopt : std::optional(u"brd-%1"_s.arg(1 + index % 3))));
    }
    return agents;
}

// What a fresh count over the whole list says for every board, also for boards not listed.
void expectCountsOf(const BoardCounts &counts, const QList<PlatformAgent> &agents)
{
    // The summary gives a reference that does not come from `BoardCounts`, but the rows are made
    // from the listed boards. The second comparison, with a new `BoardCounts`, covers ids such as
    // brd-9.
    const QList<BoardSummary::Row> rows = BoardSummary::counted(agents, countsBoards, {});
    for (const BoardSummary::Row &row : rows) {
        SCOPED_TRACE(row.board.toStdString());
        EXPECT_EQ(counts.of(row.board), (BoardCounts::Count { .agents = row.agents, .needsYou = row.needsYou }));
    }
    BoardCounts fresh;
    (void)fresh.follow(agents);
    for (const PlatformAgent &agent : agents) {
        if (agent.board) {
            EXPECT_EQ(counts.of(*agent.board), fresh.of(*agent.board)) << agent.board->toStdString();
        }
    }
}

} // namespace

TEST(BoardCountsTest, FollowsEachChangeAsAFreshCountWouldAndNamesTheBoardsItMoved)
{
    struct Case
    {
        const char *name;
        std::function<void(QList<PlatformAgent> &)> change;
        // True when the whole list has to be taken as changed; the cases then expect `boards` to
        // be empty, so a caller must look at this flag before the set.
        bool all;
        QSet<QString> boards;
    };
    const Case cases[] = {
        { "nothing changed", [](QList<PlatformAgent> &) {}, false, {} },
        { "an agent moved to another board", [](QList<PlatformAgent> &agents) { agents[1].board = u"brd-3"_s; },
            false, { u"brd-2"_s, u"brd-3"_s } },
        { "an agent put on no board", [](QList<PlatformAgent> &agents) { agents[1].board.reset(); }, false,
            { u"brd-2"_s } },
        { "an agent on no board put on one", [](QList<PlatformAgent> &agents) { agents[3].board = u"brd-1"_s; },
            false, { u"brd-1"_s } },
        { "an agent onto a board not listed",
            [](QList<PlatformAgent> &agents) { agents[1].board = u"brd-9"_s; }, false, { u"brd-2"_s, u"brd-9"_s } },
        { "an agent that starts to wait",
            [](QList<PlatformAgent> &agents) { agents[1].state = PlatformAgentState::waitingUser; }, false,
            { u"brd-2"_s } },
        { "an agent that ended", [](QList<PlatformAgent> &agents) { agents[2].state = PlatformAgentState::terminated; },
            false, { u"brd-3"_s } },
        { "an ended agent that came back",
            [](QList<PlatformAgent> &agents) { agents[0].state = PlatformAgentState::idle; }, false, { u"brd-1"_s } },
        { "an ended agent moved", [](QList<PlatformAgent> &agents) { agents[0].board = u"brd-2"_s; }, false, {} },
        { "a renamed agent", [](QList<PlatformAgent> &agents) { agents[1].name = u"Other"_s; }, false, {} },
        { "two agents swapped boards",
            [](QList<PlatformAgent> &agents) {
                // Agents 1 and 2 both run, so the swap leaves the numbers of both boards as they
                // were. The boards are still expected by name: the report follows the agents that
                // moved, not the difference in totals.
                agents[1].board = u"brd-3"_s;
                agents[2].board = u"brd-2"_s;
            },
            false, { u"brd-2"_s, u"brd-3"_s } },
        { "an agent added", [](QList<PlatformAgent> &agents) {
             agents.append(countsAgent(99, PlatformAgentState::running, u"brd-1"_s));
         }, true, {} },
        { "an agent gone", [](QList<PlatformAgent> &agents) { agents.removeAt(4); }, true, {} },
        { "most agents moved",
            [](QList<PlatformAgent> &agents) {
                // Every agent in the list ends up on brd-1, which is expected to be told as a
                // change of everything and not as a set of boards.
                for (PlatformAgent &agent : agents)
                    agent.board = u"brd-1"_s;
            },
            true, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BoardCounts counts;
        const QList<PlatformAgent> before = countsAgents();
        // New counts have no earlier list to compare with, so the first one is reported as a
        // change of everything.
        EXPECT_TRUE(counts.follow(before).all);
        expectCountsOf(counts, before);
        // The very list again touches nothing.
        EXPECT_TRUE(counts.follow(before).none());

        // A list made anew, as a poll publishes it, with the change.
        QList<PlatformAgent> after = countsAgents();
        c.change(after);
        const BoardCounts::Changed changed = counts.follow(after);
        EXPECT_EQ(changed.all, c.all);
        EXPECT_EQ(changed.boards, c.boards);
        expectCountsOf(counts, after);

        // And back: the counts return to the first list's.
        counts.follow(countsAgents());
        expectCountsOf(counts, before);

        // The same lists as the model publishes them, numbered, with what each changed: the
        // counts read only the records named and still tell the same boards.
        BoardCounts published;
        EXPECT_TRUE(published.follow(before, AgentListChange::everything(1)).all);
        // `between` may find nothing to publish. The counts then stay at the first list, and the
        // check after this block still requires them to fit `after`.
        if (const std::optional<AgentListChange> change = AgentListChange::between(before, after, 2)) {
            const BoardCounts::Changed told = published.follow(after, *change);
            EXPECT_EQ(told.all, c.all);
            EXPECT_EQ(told.boards, c.boards);
            // The same publication read again (another signal) touches nothing.
            EXPECT_TRUE(published.follow(after, *change).none());
        }
        expectCountsOf(published, after);
    }
}

TEST(BoardCountsTest, FollowsEveryPublicationOfALongListAsAFreshCountWould)
{
    // Long enough that a change early in the list says everything and a late one names it.
    constexpr int kCount = 1200;
    using Edit = std::function<void(PlatformAgent &)>;
    const struct
    {
        const char *name;
        Edit edit;
    } edits[] = {
        { "moved to another board", [](PlatformAgent &agent) { agent.board = u"brd-3"_s; } },
        { "put on no board", [](PlatformAgent &agent) { agent.board.reset(); } },
        { "put on a board", [](PlatformAgent &agent) { agent.board = u"brd-1"_s; } },
        { "ended", [](PlatformAgent &agent) { agent.state = PlatformAgentState::terminated; } },
        { "asks for the person", [](PlatformAgent &agent) { agent.state = PlatformAgentState::waitingUser; } },
        { "back at work", [](PlatformAgent &agent) { agent.state = PlatformAgentState::running; } },
        { "waits for an approval", [](PlatformAgent &agent) { agent.waiting = PlatformWaiting { u"apv"_s, u"Run"_s }; } },
        { "renamed", [](PlatformAgent &agent) { agent.name = u"Renamed"_s; } },
        // Longer than a board id: held shared, not in the share itself.
        { "moved to a board of a long id", [](PlatformAgent &agent) { agent.board = u"brd-of-a-longer-id-1"_s; } },
        { "moved to another of as long an id",
            [](PlatformAgent &agent) { agent.board = u"brd-of-a-longer-id-2"_s; } },
        { "back to a board id", [](PlatformAgent &agent) { agent.board = u"brd-2"_s; } },
    };
    // These are 0, 1, 600, 900 and 1199. At the start 0, 600 and 900 are ended agents on brd-1, 1
    // runs on brd-2, and 1199 runs on no board, so the same edit meets agents that count and
    // agents that do not.
    const qsizetype positions[] = { 0, 1, kCount / 2, kCount - 300, kCount - 1 };

    BoardCounts counts;
    QList<PlatformAgent> list = countsAgents(kCount);
    // Has to match the number the counts followed last, as `publish` numbers the next change one
    // higher.
    quint64 serial = 1;
    counts.follow(list, AgentListChange::everything(serial));
    expectCountsOf(counts, list);
    const auto publish = [&](QList<PlatformAgent> next, bool seen) {
        // The change must be worked out before `list` is replaced, since it describes the step
        // from the old list to the new one.
        const std::optional<AgentListChange> change = AgentListChange::between(list, next, serial + 1);
        list = std::move(next);
        if (!change)
            return;
        // Moves on even for a publication the counts are not shown. That leaves the gap in the
        // numbers by which the next change can be known not to follow on directly.
        serial = change->serial;
        // A publication the counts never saw: the next one cannot be read by its positions.
        if (!seen)
            return;
        counts.follow(list, *change);
        expectCountsOf(counts, list);
    };
    for (const auto &edit : edits) {
        for (const qsizetype position : positions) {
            SCOPED_TRACE(std::string(edit.name) + " at " + std::to_string(position));
            // Starts from the current list, so edits pile up at each position. Agent 0 is moved,
            // taken off, put on brd-1 and ended without counting anywhere, and first counts when
            // it asks for the person.
            QList<PlatformAgent> next = list;
            edit.edit(next[position]);
            publish(std::move(next), true);
        }
    }
    {
        SCOPED_TRACE("two agents swapped places");
        QList<PlatformAgent> next = list;
        // The agent at 3 is on no board and the one at 1198 is on brd-2, so two distant records
        // change while the totals stay the same.
        next.swapItemsAt(3, kCount - 2);
        publish(std::move(next), true);
    }
    {
        SCOPED_TRACE("a publication missed, then one late change");
        QList<PlatformAgent> missed = list;
        // Agent 1195 starts out ended and on no board. Setting both fields makes it count on
        // brd-2, so missing this publication leaves a real difference in the numbers.
        missed[kCount - 5].board = u"brd-2"_s;
        missed[kCount - 5].state = PlatformAgentState::running;
        const quint64 before = serial;
        publish(std::move(missed), false);
        // Without a new serial there would be no gap, and the step below would prove nothing.
        ASSERT_GT(serial, before);
        QList<PlatformAgent> next = list;
        // Takes running agent 1196 off brd-3. Counts that read only this position would get brd-3
        // right but leave brd-2 one short, which the fresh count would show.
        next[kCount - 4].board.reset();
        publish(std::move(next), true);
    }
}

TEST(BoardCountsTest, ABoardNoLiveAgentSitsOnCountsNothing)
{
    BoardCounts counts;
    // Asking for a board that was not counted gives zeros, even before the first list.
    EXPECT_EQ(counts.of(u"brd-1"_s), BoardCounts::Count {});
    QList<PlatformAgent> agents { countsAgent(1, PlatformAgentState::running, u"brd-1"_s),
        countsAgent(2, PlatformAgentState::waitingUser, u"brd-1"_s) };
    counts.follow(agents);
    EXPECT_EQ(counts.of(u"brd-1"_s), (BoardCounts::Count { .agents = 2, .needsYou = 1 }));
    // One agent ends and the other moves, so brd-1 drops from two agents to none in a single step,
    // and the waiting agent takes its mark along to brd-2.
    agents[0].state = PlatformAgentState::terminated;
    agents[1].board = u"brd-2"_s;
    counts.follow(agents);
    EXPECT_EQ(counts.of(u"brd-1"_s), BoardCounts::Count {});
    EXPECT_EQ(counts.of(u"brd-2"_s), (BoardCounts::Count { .agents = 1, .needsYou = 1 }));
    // An empty list must clear the counts, not be passed over as having nothing to read.
    counts.follow({});
    EXPECT_EQ(counts.of(u"brd-2"_s), BoardCounts::Count {});
}

} // namespace quenby
