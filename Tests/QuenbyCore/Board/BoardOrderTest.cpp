/*
 * Checks two ways to rearrange a list of board ids: BoardOrder::moved swaps a board with another
 * some places away, and BoardOrder::dropped lifts it out and puts it into a gap. Both return the
 * whole new order, or nullopt when the id is unknown, the target is out of range or nothing would
 * change.
 */
#include "Board/BoardOrder.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

const QStringList kOrderABC { u"a"_s, u"b"_s, u"c"_s };

TEST(BoardOrderTest, MovingSwapsWithTheBoardThatManyPlacesAway)
{
    // With b at index 1, adding this to the index would overflow qint64, so the range has to be
    // checked without forming that sum.
    constexpr qint64 huge = std::numeric_limits<qint64>::max();
    constexpr qint64 hugeDown = std::numeric_limits<qint64>::min();
    struct Case
    {
        QString id;
        qint64 by;
        std::optional<QStringList> expected;
    };
    const Case cases[] = {
        { u"a"_s, -1, std::nullopt },
        { u"a"_s, 1, QStringList { u"b"_s, u"a"_s, u"c"_s } },
        // A swap, not a shift.
        { u"a"_s, 2, QStringList { u"c"_s, u"b"_s, u"a"_s } },
        { u"a"_s, 3, std::nullopt },
        { u"b"_s, 0, std::nullopt },
        { u"b"_s, -1, QStringList { u"b"_s, u"a"_s, u"c"_s } },
        { u"c"_s, -2, QStringList { u"c"_s, u"b"_s, u"a"_s } },
        { u"c"_s, -3, std::nullopt },
        { u"c"_s, 1, std::nullopt },
        { u"d"_s, 1, std::nullopt },
        // Steps far outside the order are refused rather than wrapping around.
        { u"b"_s, huge, std::nullopt },
        { u"b"_s, hugeDown, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id.toStdString() + " by " + std::to_string(c.by));
        EXPECT_EQ(BoardOrder::moved(kOrderABC, c.id, c.by), c.expected);
    }
    EXPECT_EQ(BoardOrder::moved({}, u"a"_s, 1), std::nullopt);
}

TEST(BoardOrderTest, DroppingPutsTheBoardInTheGap)
{
    struct Case
    {
        QString id;
        qint64 at;
        std::optional<QStringList> expected;
    };
    // Gaps are counted with the board still in place, 0 before a and 3 after c. Dropping a at 2
    // puts it between b and c, which is index 1 once a is lifted out; gaps 0 and 1 touch a itself
    // and change nothing.
    const Case cases[] = {
        { u"a"_s, 0, std::nullopt },
        { u"a"_s, 1, std::nullopt },
        { u"a"_s, 2, QStringList { u"b"_s, u"a"_s, u"c"_s } },
        { u"a"_s, 3, QStringList { u"b"_s, u"c"_s, u"a"_s } },
        { u"c"_s, 0, QStringList { u"c"_s, u"a"_s, u"b"_s } },
        { u"c"_s, 1, QStringList { u"a"_s, u"c"_s, u"b"_s } },
        { u"c"_s, 2, std::nullopt },
        { u"c"_s, 3, std::nullopt },
        { u"b"_s, 0, QStringList { u"b"_s, u"a"_s, u"c"_s } },
        { u"b"_s, 3, QStringList { u"a"_s, u"c"_s, u"b"_s } },
        { u"a"_s, 4, std::nullopt },
        { u"b"_s, -1, std::nullopt },
        { u"d"_s, 0, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id.toStdString() + " at " + std::to_string(c.at));
        EXPECT_EQ(BoardOrder::dropped(kOrderABC, c.id, c.at), c.expected);
    }
}

TEST(BoardOrderTest, TheFirstOfTwoEqualIdsIsTheOneThatMoves)
{
    // If the last a were picked, both calls would give nullopt: it has no place after it, and gap
    // 3 already touches it.
    const QStringList order { u"a"_s, u"b"_s, u"a"_s };
    EXPECT_EQ(BoardOrder::moved(order, u"a"_s, 1), (QStringList { u"b"_s, u"a"_s, u"a"_s }));
    EXPECT_EQ(BoardOrder::dropped(order, u"a"_s, 3), (QStringList { u"b"_s, u"a"_s, u"a"_s }));
}

} // namespace
