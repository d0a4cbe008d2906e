/*
 * Checks the shared record of team starts under way: begin() claims a key, end() frees it, and the
 * key comes from a run or from a team with its board. The tests use one process-wide instance, so
 * each must leave it empty.
 */
#include "Shell/Teams/TeamStarts.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

class TeamStartsTest : public ::testing::Test
{
protected:
    // Runs even when an ASSERT ends the test early with a key still held.
    void TearDown() override { TeamStarts::resetForTests(); }
};

TEST_F(TeamStartsTest, aSecondBeginOfTheSameStartIsRefusedUntilItEnds)
{
    TeamStarts &starts = TeamStarts::shared();
    // Attached before the first begin, or that change would go uncounted.
    QSignalSpy changed(&starts, &TeamStarts::changed);
    const QString key = TeamStarts::runKey(u"trn-000000000001"_s);

    EXPECT_TRUE(starts.begin(key));
    EXPECT_TRUE(starts.running(key));
    EXPECT_FALSE(starts.begin(key));
    starts.end(key);
    EXPECT_FALSE(starts.running(key));
    starts.end(key);
    EXPECT_TRUE(starts.begin(key));

    // Each real change is told once: the refused begin and the second end are not changes.
    EXPECT_EQ(changed.count(), 3);
    // The three signals are begin, end, begin, each for this key.
    EXPECT_EQ(changed.at(0).at(0).toString(), key);
}

TEST_F(TeamStartsTest, startsOfOtherRunsTeamsOrBoardsAreApart)
{
    TeamStarts &starts = TeamStarts::shared();
    ASSERT_TRUE(starts.begin(TeamStarts::teamKey(u"alpha"_s, u"board-1"_s)));

    EXPECT_FALSE(starts.running(TeamStarts::teamKey(u"alpha"_s, u"board-2"_s)));
    EXPECT_FALSE(starts.running(TeamStarts::teamKey(u"beta"_s, u"board-1"_s)));
    // The same text as a run id is a different start.
    EXPECT_FALSE(starts.running(TeamStarts::runKey(u"alpha"_s)));
    // A team id that ends like a board id does not meet another pair.
    EXPECT_NE(TeamStarts::teamKey(u"a"_s, u"bc"_s), TeamStarts::teamKey(u"ab"_s, u"c"_s));
}

TEST_F(TeamStartsTest, theResetForgetsEveryStart)
{
    const QString key = TeamStarts::teamKey(u"alpha"_s, u"board-1"_s);
    ASSERT_TRUE(TeamStarts::shared().begin(key));
    TeamStarts::resetForTests();
    EXPECT_FALSE(TeamStarts::shared().running(key));
}

} // namespace
