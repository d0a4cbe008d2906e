/*
 * Compares a list of agents before and after an edit and checks which positions are reported as
 * changed. Two equal lists are built separately, one is edited, and the pair goes through both
 * between and lineUp under the same publication number. The two may answer differently: between
 * can give up and say everything where lineUp still names the positions. The last test covers
 * lists that share storage and which reader may apply a change.
 */
#include "Platform/AgentListChange.h"

#include "Platform/PlatformAgent.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// A list as a poll decodes it: every record and string made anew.
QList<PlatformAgent> changeAgents(int count)
{
    QList<PlatformAgent> agents;
    for (int index = 0; index < count; ++index) {
        // Numbers are padded with zeros to 12 decimal digits, so index 7 gives agt-000000000007.
        // The board uses index / 2, so agents 6 and 7 share brd-000000000003.
        agents.append(PlatformAgent { .id = u"agt-%1"_s.arg(index, 12, 10, QLatin1Char('0')),
            .name = u"Agent %1"_s.arg(index),
            .state = PlatformAgentState::running,
            .board = u"brd-%1"_s.arg(index / 2, 12, 10, QLatin1Char('0')) });
    }
    return agents;
}

} // namespace

TEST(AgentListChangeTest, NamesEveryChangedRecordOrSaysEverything)
{
    struct Case
    {
        const char *name;
        int count;
        std::function<void(QList<PlatformAgent> &)> change;
        // None: the lists are equal.
        std::optional<AgentListChange> expected;
        // What lining up to the end finds, where it differs from `expected`.
        std::optional<AgentListChange> linedUp = std::nullopt;
    };
    // The 7 has to match the number handed to between and lineUp in the loop below.
    const auto at = [](QList<qsizetype> positions) { return AgentListChange::at(7, std::move(positions)); };
    const AgentListChange everything = AgentListChange::everything(7);
    // Where a change sits matters to between: index 0 of 40 records gives everything, while index
    // 0 of 12 is named. lineUp names the position in both.
    const Case cases[] = {
        { "nothing changed", 40, [](QList<PlatformAgent> &) {}, std::nullopt },
        { "the first record's board", 40, [](QList<PlatformAgent> &a) { a[0].board = u"brd-x"_s; }, everything,
            at({ 0 }) },
        { "the first of a few records", 12, [](QList<PlatformAgent> &a) { a[0].board = u"brd-x"_s; }, at({ 0 }) },
        { "the last record's state", 40,
            [](QList<PlatformAgent> &a) { a[39].state = PlatformAgentState::waitingUser; }, at({ 39 }) },
        { "a field no count reads", 40, [](QList<PlatformAgent> &a) { a[31].runtimeVersion = u"2"_s; }, at({ 31 }) },
        { "a move, a reason and a wait", 40,
            [](QList<PlatformAgent> &a) {
                // Three different fields on three records; each counts as a change, and the
                // positions come back in ascending order.
                a[30].move = PlatformAgentMove { .id = u"mv-1"_s };
                a[34].reason = u"credits_exhausted"_s;
                a[38].waiting = PlatformWaiting {};
            },
            at({ 30, 34, 38 }) },
        { "one agent more", 40, [](QList<PlatformAgent> &a) { a.append(PlatformAgent { .id = u"new"_s }); },
            everything },
        { "one agent fewer", 40, [](QList<PlatformAgent> &a) { a.removeAt(5); }, everything },
        { "two agents swapped", 40, [](QList<PlatformAgent> &a) { a.swapItemsAt(4, 9); }, everything },
        { "more than the limit changed, late", 400,
            [](QList<PlatformAgent> &a) {
                // Indexes 300 to 350 are 51 records, too many to be named one by one even though
                // they lie late in the list.
                for (int index = 300; index < 351; ++index)
                    a[index].name = u"Other"_s;
            },
            everything },
        { "early in a long list", 2000, [](QList<PlatformAgent> &a) { a[10].board.reset(); }, everything,
            at({ 10 }) },
        { "early and late in a long list", 2000,
            [](QList<PlatformAgent> &a) {
                // The change at index 3 makes between say everything, while lineUp goes on to the
                // last record, 1999.
                a[3].state = PlatformAgentState::terminated;
                a[1999].name = u"Last"_s;
            },
            everything, at({ 3, 1999 }) },
        { "more than the limit changed, early", 400,
            [](QList<PlatformAgent> &a) {
                // Again 51 records. No separate lineUp answer is given, so lineUp must say
                // everything too: it is held back by how many records changed, not by where they
                // are.
                for (int index = 0; index < 51; ++index)
                    a[index].name = u"Other"_s;
            },
            everything },
        { "late in a long list", 2000,
            [](QList<PlatformAgent> &a) {
                a[1600].board.reset();
                a[1999].restartToApply = true;
            },
            at({ 1600, 1999 }) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Built by two calls, so the lists share no storage and equality has to come from
        // comparing values.
        const QList<PlatformAgent> was = changeAgents(c.count);
        QList<PlatformAgent> now = changeAgents(c.count);
        c.change(now);
        const std::optional<AgentListChange> found = AgentListChange::between(was, now, 7);
        EXPECT_EQ(found, c.expected);
        const std::optional<AgentListChange> linedUp = AgentListChange::lineUp(was, now, 7);
        // A row without its own linedUp expects the same answer from both functions.
        EXPECT_EQ(linedUp, c.linedUp ? c.linedUp : c.expected);
        // Whatever either says, no changed record is left out of it.
        for (const std::optional<AgentListChange> &told : { found, linedUp }) {
            // Only an answer that names positions can leave one out, and going index by index
            // needs lists of equal length.
            if (told && !told->all && was.size() == now.size()) {
                for (qsizetype index = 0; index < now.size(); ++index) {
                    // This catches a missing position only; a surplus one is caught by the
                    // comparisons with the expected answers above.
                    if (!(was.at(index) == now.at(index))) {
                        EXPECT_TRUE(told->positions.contains(index)) << index;
                    }
                }
            }
        }
    }
}

TEST(AgentListChangeTest, TheSameListSharedIsUnchangedAndAReaderFollowsOnlyTheNextPublication)
{
    const QList<PlatformAgent> list = changeAgents(3);
    // Copying a QList shares its storage until one side is written to, so both names refer to the
    // same records here.
    const QList<PlatformAgent> shared = list;
    EXPECT_EQ(AgentListChange::between(list, shared, 2), std::nullopt);
    // Going from an empty list to three records is a change of length, so no positions are named.
    EXPECT_EQ(AgentListChange::between({}, list, 2), AgentListChange::everything(2));

    const AgentListChange change = AgentListChange::at(5, { 1 });
    // Publication 5 applies on top of 4 only, the number directly before it.
    EXPECT_TRUE(change.follows(4));
    // A reader that missed a publication, or read this one already, reads the whole list.
    EXPECT_FALSE(change.follows(3));
    EXPECT_FALSE(change.follows(5));
    // With everything there are no positions to apply, so not even a reader at 4 may follow it.
    EXPECT_FALSE(AgentListChange::everything(5).follows(4));
    // A change with an empty position list counts as none; the one above holds position 1 and does
    // not.
    EXPECT_TRUE(AgentListChange::at(5, {}).none());
    EXPECT_FALSE(change.none());
}

} // namespace quenby
