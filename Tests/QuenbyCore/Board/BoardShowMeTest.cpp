/*
 * Checks how BoardShowMe::next picks the card to show from the set of asking ids, the board's
 * cards and the id shown last. The tests place cards by position and take single steps from a
 * given id. The place in the round comes in with that last id, so a missing, stale or unknown one
 * must still lead to an asking card whenever the board holds one.
 */
#include "Board/BoardShowMe.h"

#include "Board/BoardCard.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// The number fills the first field alone, so two ids differ exactly when their numbers do. Number
// 0 would give the null QUuid; the tests count from 1.
QUuid showMeID(uint number)
{
    return QUuid(number, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

BoardCard showMeCard(uint number, double x, double y)
{
    return BoardCard { .id = showMeID(number), .kind = u"agent"_s, .agent = u"agt-000000000001"_s, .frame = { x, y, 400, 188 } };
}

} // namespace

TEST(BoardShowMeTest, StepsThroughAskingCardsInReadingOrder)
{
    // Reading order: 3 (top left), 1 (top right), 2 (second row), 4 (third row).
    const QList<BoardCard> cards { showMeCard(1, 500, 0), showMeCard(2, 0, 400), showMeCard(3, 0, 0), showMeCard(4, 0, 800) };
    // Card 4 is on the board but not asking, so a step from 2 passes over it and wraps to 3.
    const QSet<QUuid> asking { showMeID(1), showMeID(2), showMeID(3) };
    struct Case
    {
        const char *name;
        std::optional<QUuid> after;
        std::optional<QUuid> next;
    };
    const QList<Case> cases {
        { "from the start", std::nullopt, showMeID(3) },
        { "after the first", showMeID(3), showMeID(1) },
        { "after the second", showMeID(1), showMeID(2) },
        { "wraps round", showMeID(2), showMeID(3) },
        { "after a card that no longer asks", showMeID(4), showMeID(3) },
        { "after a card not on the board", showMeID(9), showMeID(3) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BoardShowMe::next(asking, cards, c.after), c.next);
    }
}

TEST(BoardShowMeTest, OneAskingCardComesBackAndNoneGivesNothing)
{
    const QList<BoardCard> cards { showMeCard(1, 0, 0), showMeCard(2, 500, 0) };
    EXPECT_EQ(BoardShowMe::next({ showMeID(2) }, cards, showMeID(2)), showMeID(2));
    EXPECT_EQ(BoardShowMe::next({}, cards, std::nullopt), std::nullopt);
    // An asking id without a card on the board is not shown.
    EXPECT_EQ(BoardShowMe::next({ showMeID(7) }, cards, std::nullopt), std::nullopt);
    // The id shown last is still asking, but with no cards even that id must not come back.
    EXPECT_EQ(BoardShowMe::next({ showMeID(1) }, {}, showMeID(1)), std::nullopt);
}

TEST(BoardShowMeTest, ACardHeldTwiceDoesNotTrapTheButton)
{
    // A layout can carry two entries with one id; stepping on from it must still reach card 2.
    const QList<BoardCard> cards { showMeCard(1, 0, 0), showMeCard(1, 500, 0), showMeCard(2, 1000, 0) };
    // In reading order the ids run 1, 1, 2. Taking whatever follows the first entry of 1 would
    // give 1 again, and no step would ever reach 2.
    const QSet<QUuid> asking { showMeID(1), showMeID(2) };
    EXPECT_EQ(BoardShowMe::next(asking, cards, showMeID(1)), showMeID(2));
    EXPECT_EQ(BoardShowMe::next(asking, cards, showMeID(2)), showMeID(1));
}

} // namespace quenby
