/*
 * Checks the rules for lines between cards, as functions that take a list of lines and return a
 * new list or a verdict. A line has a direction, and the two directions between the same agents
 * form a pair under one unordered key. Adding, toggling, deleting and moving work on those lists;
 * unique and rebase prepare them for saving. Words this client doesn't know count as part of a
 * line and are carried along. The last tests cover the geometry: where a line is drawn, how far a
 * point is from it and which line a click hits.
 */
#include "Board/BoardLines.h"

#include "Board/CanvasRect.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

const QSet<LinePermission> kBoth { LinePermission::delegateTask, LinePermission::sendMessage };
const QSet<LinePermission> kMessages { LinePermission::sendMessage };
const QSet<LinePermission> kTasks { LinePermission::delegateTask };

BoardEdge lineOf(
    const QString &from, const QString &to, const QSet<LinePermission> &may, const QStringList &unknown = {})
{
    return BoardEdge { from, to, may, unknown };
}

// The agents that add accepts as ends. Z is left out on purpose and stands for an agent that is
// not on the board.
const QSet<QString> kOnBoard { u"A"_s, u"B"_s, u"C"_s, u"D"_s };

} // namespace

TEST(BoardLinesTest, PairKeyIgnoresOrder)
{
    // The constructor sorts the two ends, so a is the lesser one whichever way the line runs.
    const LineKey forward(u"A"_s, u"B"_s);
    const LineKey back(u"B"_s, u"A"_s);
    EXPECT_EQ(forward, back);
    EXPECT_EQ(back.a, u"A"_s);
    EXPECT_EQ(back.b, u"B"_s);
    // Equal keys must hash alike, or a QHash or QSet would treat the two directions as separate
    // pairs.
    EXPECT_EQ(qHash(forward), qHash(back));
    EXPECT_NE(LineKey(u"A"_s, u"B"_s), LineKey(u"A"_s, u"C"_s));
    // Code-point order: capitals sort before small letters.
    EXPECT_EQ(LineKey(u"a"_s, u"Z"_s).a, u"Z"_s);
}

TEST(BoardLinesTest, AddFollowsTheFirstRuleThatApplies)
{
    const QList<BoardEdge> reverseOnly { lineOf(u"B"_s, u"A"_s, kMessages) };
    const QList<BoardEdge> forwardOnly { lineOf(u"A"_s, u"B"_s, kTasks) };
    // The order of the rules shows in the result: same agent, then both on the board, then a line
    // already in this direction, then one in the reverse, and last a new pair. When only the
    // reverse exists, it keeps its place and permissions and the new line follows with both
    // permissions.
    const struct
    {
        const char *name;
        QString from;
        QString to;
        QList<BoardEdge> lines;
        LineAdd expected;
    } cases[] = {
        { "itself", u"A"_s, u"A"_s, {}, LineAdd::refused(u"A card can’t connect to itself."_s) },
        // Refusing oneself comes before the board check.
        { "itself off the board", u"Z"_s, u"Z"_s, {}, LineAdd::refused(u"A card can’t connect to itself."_s) },
        { "target elsewhere", u"A"_s, u"Z"_s, {}, LineAdd::refused(u"Lines join agents on the same board."_s) },
        { "source elsewhere", u"Z"_s, u"A"_s, {}, LineAdd::refused(u"Lines join agents on the same board."_s) },
        { "new pair", u"A"_s, u"B"_s, {},
            LineAdd::added({ lineOf(u"A"_s, u"B"_s, kBoth), lineOf(u"B"_s, u"A"_s, kBoth) }) },
        { "already there", u"A"_s, u"B"_s, forwardOnly, LineAdd::existing(LineKey(u"B"_s, u"A"_s)) },
        { "reverse there", u"A"_s, u"B"_s, reverseOnly,
            LineAdd::bothWays({ lineOf(u"B"_s, u"A"_s, kMessages), lineOf(u"A"_s, u"B"_s, kBoth) }) },
        // A line of words this client does not know is still a line in that direction.
        { "unknown words there", u"A"_s, u"B"_s, { lineOf(u"A"_s, u"B"_s, {}, { u"watch"_s }) },
            LineAdd::existing(LineKey(u"A"_s, u"B"_s)) },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BoardLines::add(c.from, c.to, c.lines, kOnBoard), c.expected);
    }
}

TEST(BoardLinesTest, AddAfterDeletingTheReverseLineAddsOneLine)
{
    // A new pair gives two lines. With B to A taken away again, adding B to A finds A to B as the
    // reverse and brings back just the one missing line.
    const LineAdd first = BoardLines::add(u"A"_s, u"B"_s, {}, kOnBoard);
    ASSERT_EQ(first.kind, LineAdd::Kind::added);
    const QList<BoardEdge> withoutReverse = BoardLines::setBothWays(false, u"A"_s, u"B"_s, first.lines);
    EXPECT_EQ(withoutReverse, (QList<BoardEdge> { lineOf(u"A"_s, u"B"_s, kBoth) }));
    const LineAdd again = BoardLines::add(u"B"_s, u"A"_s, withoutReverse, kOnBoard);
    EXPECT_EQ(again, LineAdd::bothWays({ lineOf(u"A"_s, u"B"_s, kBoth), lineOf(u"B"_s, u"A"_s, kBoth) }));
}

TEST(BoardLinesTest, ToggleKeepsOneKnownPermission)
{
    const struct
    {
        const char *name;
        LinePermission permission;
        BoardEdge line;
        // Also true when the permission is absent, since the toggle then adds it and can't leave
        // the line without one.
        bool canTurnOff;
        QSet<LinePermission> after;
    } cases[] = {
        { "last permission stays", LinePermission::sendMessage, lineOf(u"A"_s, u"B"_s, kMessages), false, kMessages },
        { "one of two goes", LinePermission::sendMessage, lineOf(u"A"_s, u"B"_s, kBoth), true, kTasks },
        { "missing one comes", LinePermission::sendMessage, lineOf(u"A"_s, u"B"_s, kTasks), true, kBoth },
        // Words of a newer platform are neither shown nor switched here: the one known
        // permission still stays, and the unknown words ride along untouched.
        { "unknown words beside the last", LinePermission::delegateTask, lineOf(u"A"_s, u"B"_s, kTasks, { u"watch"_s }),
            false, kTasks },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BoardLines::canTurnOff(c.permission, c.line), c.canTurnOff);
        // The line under test sits between its own reverse and an unrelated line, so a toggle that
        // touched a neighbour or changed the order would show.
        const QList<BoardEdge> lines { lineOf(u"B"_s, u"A"_s, kMessages), c.line, lineOf(u"C"_s, u"D"_s, kBoth) };
        // Starts from a copy of the line, so the expected result still has its unknown words.
        BoardEdge changed = c.line;
        changed.may = c.after;
        EXPECT_EQ(BoardLines::toggle(c.permission, u"A"_s, u"B"_s, lines),
            (QList<BoardEdge> { lineOf(u"B"_s, u"A"_s, kMessages), changed, lineOf(u"C"_s, u"D"_s, kBoth) }));
    }
}

TEST(BoardLinesTest, ToggleChangesEveryLineOfTheDirectionAndCreatesNone)
{
    // Each duplicate is switched by its own state: the first lacks tasks and gains it, the second
    // has both and loses it. Toggling doesn't merge them; that is left to unique.
    const QList<BoardEdge> twice { lineOf(u"A"_s, u"B"_s, kMessages), lineOf(u"A"_s, u"B"_s, kBoth) };
    EXPECT_EQ(BoardLines::toggle(LinePermission::delegateTask, u"A"_s, u"B"_s, twice),
        (QList<BoardEdge> { lineOf(u"A"_s, u"B"_s, kBoth), lineOf(u"A"_s, u"B"_s, kMessages) }));
    // B to A is not the direction asked for, so the list comes back as it was.
    const QList<BoardEdge> reverseOnly { lineOf(u"B"_s, u"A"_s, kMessages) };
    EXPECT_EQ(BoardLines::toggle(LinePermission::delegateTask, u"A"_s, u"B"_s, reverseOnly), reverseOnly);
}

TEST(BoardLinesTest, SetBothWaysTouchesOnlyTheReverseLine)
{
    const QList<BoardEdge> pair { lineOf(u"A"_s, u"B"_s, kTasks), lineOf(u"B"_s, u"A"_s, kMessages) };
    // A reverse line that already exists keeps its messages-only permission; switching on what is
    // on doesn't reset it.
    EXPECT_EQ(BoardLines::setBothWays(true, u"A"_s, u"B"_s, pair), pair);
    EXPECT_EQ(
        BoardLines::setBothWays(false, u"A"_s, u"B"_s, pair), (QList<BoardEdge> { lineOf(u"A"_s, u"B"_s, kTasks) }));
    // The added reverse line gets both permissions and is not a copy of the forward line, which
    // allows tasks only.
    const QList<BoardEdge> one { lineOf(u"A"_s, u"B"_s, kTasks) };
    EXPECT_EQ(BoardLines::setBothWays(true, u"A"_s, u"B"_s, one),
        (QList<BoardEdge> { lineOf(u"A"_s, u"B"_s, kTasks), lineOf(u"B"_s, u"A"_s, kBoth) }));
    EXPECT_EQ(BoardLines::setBothWays(false, u"A"_s, u"B"_s, one), one);
}

TEST(BoardLinesTest, DeleteAndMoveTakeLinesWithUnknownWordsToo)
{
    const QList<BoardEdge> lines {
        lineOf(u"A"_s, u"B"_s, kTasks),
        lineOf(u"C"_s, u"D"_s, kBoth),
        lineOf(u"B"_s, u"A"_s, {}, { u"watch"_s }),
        lineOf(u"D"_s, u"A"_s, kMessages, { u"watch"_s }),
    };
    // The key names no direction, so A to B and B to A both go, while D to A stays because it
    // belongs to another pair.
    EXPECT_EQ(BoardLines::remove(LineKey(u"B"_s, u"A"_s), lines),
        (QList<BoardEdge> { lineOf(u"C"_s, u"D"_s, kBoth), lineOf(u"D"_s, u"A"_s, kMessages, { u"watch"_s }) }));
    // A and C each have lines, but none to each other, so nothing is removed.
    EXPECT_EQ(BoardLines::remove(LineKey(u"A"_s, u"C"_s), lines), lines);
    // Drops the lines that have A at either end: A to B, B to A and D to A. Only C to D is left.
    EXPECT_EQ(BoardLines::afterMove(u"A"_s, lines), (QList<BoardEdge> { lineOf(u"C"_s, u"D"_s, kBoth) }));
    EXPECT_EQ(BoardLines::afterMove(u"Z"_s, lines), lines);
}

TEST(BoardLinesTest, UniqueMergesEachDirectionIntoItsFirstLine)
{
    EXPECT_EQ(BoardLines::unique({ lineOf(u"A"_s, u"B"_s, kMessages), lineOf(u"C"_s, u"D"_s, kTasks),
                  lineOf(u"A"_s, u"B"_s, kTasks) }),
        (QList<BoardEdge> { lineOf(u"A"_s, u"B"_s, kBoth), lineOf(u"C"_s, u"D"_s, kTasks) }));
    // The reverse direction is a line of its own.
    const QList<BoardEdge> pair { lineOf(u"A"_s, u"B"_s, kMessages), lineOf(u"B"_s, u"A"_s, kTasks) };
    // Merging goes by direction and not by LineKey, otherwise the separate permissions of the two
    // ways would be lost.
    EXPECT_EQ(BoardLines::unique(pair), pair);
    // Unknown words of a duplicate are kept, each once, in the order met.
    EXPECT_EQ(BoardLines::unique({ lineOf(u"A"_s, u"B"_s, kMessages, { u"watch"_s }),
                  lineOf(u"A"_s, u"B"_s, {}, { u"audit"_s, u"watch"_s }) }),
        (QList<BoardEdge> { lineOf(u"A"_s, u"B"_s, kMessages, { u"watch"_s, u"audit"_s }) }));
}

TEST(BoardLinesTest, LimitCountsDirectionsIncludingUnknownWords)
{
    QList<BoardEdge> lines;
    // The targets "0" to "398" make 399 different directions.
    for (int i = 0; i < 399; ++i)
        lines.append(lineOf(u"A"_s, QString::number(i), kTasks));
    lines.append(lineOf(u"A"_s, u"0"_s, kMessages)); // a duplicate direction counts once
    EXPECT_TRUE(BoardLines::withinLimit(lines));
    // This is direction 400 and still allowed, although the list now holds 401 lines. The next one
    // makes 401 directions and is too many.
    lines.append(lineOf(u"B"_s, u"A"_s, {}, { u"watch"_s }));
    EXPECT_TRUE(BoardLines::withinLimit(lines));
    lines.append(lineOf(u"C"_s, u"A"_s, {}, { u"watch"_s }));
    EXPECT_FALSE(BoardLines::withinLimit(lines));
}

TEST(BoardLinesTest, PairsComeInOrderOfFirstAppearance)
{
    const QList<LinePair> got = BoardLines::pairs(
        { lineOf(u"B"_s, u"A"_s, kTasks), lineOf(u"C"_s, u"D"_s, kMessages), lineOf(u"A"_s, u"B"_s, kBoth) });
    // The first line met decides which way the pair faces: B to A came first, so its tasks are the
    // forward permissions and A to B supplies the reverse ones. C to D has no line back, which is
    // nullopt and not an empty set.
    const QList<LinePair> expected {
        LinePair { u"B"_s, u"A"_s, kTasks, kBoth },
        LinePair { u"C"_s, u"D"_s, kMessages, std::nullopt },
    };
    EXPECT_EQ(got, expected);
    // The id is sorted again, so it is the same key whichever way the pair faces.
    EXPECT_EQ(got.first().id(), LineKey(u"A"_s, u"B"_s));
}

TEST(BoardLinesTest, OnlyMessageLinesAreDashed)
{
    EXPECT_TRUE(BoardLines::dashed(kMessages));
    EXPECT_FALSE(BoardLines::dashed(kTasks));
    EXPECT_FALSE(BoardLines::dashed(kBoth));
    // An empty set, as on a line of unknown words only, is drawn solid: dashed needs messages to
    // be allowed and tasks not.
    EXPECT_FALSE(BoardLines::dashed({}));
}

TEST(BoardLinesTest, RebaseCarriesTheEditOntoNewerLines)
{
    const BoardEdge abBoth = lineOf(u"A"_s, u"B"_s, kBoth);
    const BoardEdge abMessages = lineOf(u"A"_s, u"B"_s, kMessages);
    const BoardEdge abTasks = lineOf(u"A"_s, u"B"_s, kTasks);
    const BoardEdge cdTasks = lineOf(u"C"_s, u"D"_s, kTasks);
    const BoardEdge efTasks = lineOf(u"E"_s, u"F"_s, kTasks);
    const BoardEdge efMessages = lineOf(u"E"_s, u"F"_s, kMessages);
    const BoardEdge watching = lineOf(u"G"_s, u"H"_s, {}, { u"watch"_s });
    // base is what the edit started from, next what it made of it, onto the newer lines. A
    // direction that differs between base and next follows next; one that doesn't follows onto.
    // For example, A to B deleted here stays deleted even though it was changed to messages only
    // elsewhere. Changed lines keep their place in onto and added ones go to the end.
    const struct
    {
        const char *name;
        QList<BoardEdge> base;
        QList<BoardEdge> next;
        QList<BoardEdge> onto;
        QList<BoardEdge> expected;
    } cases[] = {
        { "deleted here", { abBoth }, {}, { abMessages, cdTasks }, { cdTasks } },
        { "removed elsewhere, untouched here", { abBoth }, { abBoth }, {}, {} },
        { "added here over a line added elsewhere", {}, { efTasks }, { efMessages }, { efTasks } },
        { "changed here, replaced in place", { abBoth, cdTasks }, { abTasks, cdTasks }, { cdTasks, abMessages },
            { cdTasks, abTasks } },
        { "untouched takes the newer state", { abBoth }, { abBoth }, { abMessages }, { abMessages } },
        { "added elsewhere survives", { abBoth }, { abBoth, efTasks }, { abBoth, cdTasks },
            { abBoth, cdTasks, efTasks } },
        { "unknown words added elsewhere survive", { abBoth }, { abTasks }, { watching, abBoth },
            { watching, abTasks } },
        { "unknown words survive an edit of their line", { watching },
            { lineOf(u"G"_s, u"H"_s, kTasks, { u"watch"_s }) }, { watching, cdTasks },
            { lineOf(u"G"_s, u"H"_s, kTasks, { u"watch"_s }), cdTasks } },
        { "a line of unknown words deleted here", { watching, cdTasks }, { cdTasks }, { cdTasks, watching },
            { cdTasks } },
        // Two lines of one direction in the edit are one line when saved: the merge keeps both
        // of their permissions rather than the last line alone.
        { "duplicates in the edit", {}, { abMessages, abTasks }, { abMessages }, { abBoth } },
        // A stale duplicate on the platform does not give back what the edit took away.
        { "duplicates on the platform", { abBoth }, { abTasks }, { abBoth, abMessages }, { abTasks } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BoardLines::rebase(c.base, c.next, c.onto), c.expected);
    }
}

TEST(BoardLinesTest, DistanceIsToTheSegmentNotTheInfiniteLine)
{
    const CanvasPoint start { 0, 0 };
    const CanvasPoint end { 10, 0 };
    // Past either end the distance is to that end point: from (13, 4) to (10, 0) is 3 across and 4
    // down, so 5, where the endless line would give 4. A segment of zero length is treated as a
    // point, which must not turn into a division by zero. The slanted case meets its segment at
    // (5, 5).
    const struct
    {
        const char *name;
        CanvasPoint point;
        CanvasPoint start;
        CanvasPoint end;
        double expected;
    } cases[] = {
        { "beside the middle", { 5, 6 }, start, end, 6 },
        { "on the segment", { 3, 0 }, start, end, 0 },
        { "beyond the end", { 13, 4 }, start, end, 5 },
        { "before the start", { -3, -4 }, start, end, 5 },
        { "zero length", { 3, 4 }, { 0, 0 }, { 0, 0 }, 5 },
        { "slanted", { 0, 10 }, { 0, 0 }, { 10, 10 }, std::sqrt(50.0) },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(BoardLines::distance(c.point, c.start, c.end), c.expected);
    }
}

TEST(BoardLinesTest, HitTakesTheNearestPieceWithinTheTolerance)
{
    const LineKey ab(u"A"_s, u"B"_s);
    const LineKey cd(u"C"_s, u"D"_s);
    const LineKey ef(u"E"_s, u"F"_s);
    // One line along y = 10, listed first; two pieces of one line along y = 0; one along y = -10.
    const QList<BoardLines::Piece> pieces {
        { cd, { 0, 10 }, { 12, 10 } },
        { ab, { 0, 0 }, { 6, 0 } },
        { ab, { 6, 0 }, { 12, 0 } },
        { ef, { 0, -10 }, { 12, -10 } },
    };
    // The tolerance itself still counts: (-6, 0) is exactly 6 from the piece starting at (0, 0).
    // Otherwise the shortest distance wins, as at (9, 7), which is 3 from y = 10 and 7 from y = 0.
    // On a tie the earlier piece stays, as at (4, 5), 5 from both.
    const struct
    {
        const char *name;
        CanvasPoint point;
        std::optional<LineKey> expected;
    } cases[] = {
        { "exactly at the tolerance, past the end", { -6, 0 }, ab },
        { "just past the tolerance", { -6.01, 0 }, std::nullopt },
        { "the nearer of two", { 9, 7 }, cd },
        { "equally near: the first listed", { 4, 5 }, cd },
        { "equally near below: the first listed", { 4, -5 }, ab },
        { "on the joint of two pieces", { 6, 1 }, ab },
        { "far from all", { 50, 50 }, std::nullopt },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BoardLines::hit(c.point, pieces, 6), c.expected);
    }
    // The board page's tolerance is 6.
    EXPECT_EQ(BoardLines::hit({ 3, -4 }, pieces), ab);
    // 8 beyond the end at (12, 0), so outside the default tolerance.
    EXPECT_EQ(BoardLines::hit({ 20, 0 }, pieces), std::nullopt);
    EXPECT_EQ(BoardLines::hit({ 3, 0 }, {}), std::nullopt);
    // Comparisons with NaN are false, so a check that skipped pieces by distance > tolerance would
    // let them all through. A NaN tolerance has to hit nothing.
    EXPECT_EQ(BoardLines::hit({ 3, 0 }, pieces, std::nan("")), std::nullopt);
}

TEST(BoardLinesTest, SegmentJoinsTheClosestSideMiddles)
{
    // Frames are x, y, width and height, and the ends are the middles of two sides, one on each
    // card. The segment starts at the first card given, so swapping the cards swaps its ends. In
    // the diagonal case both candidates span 100 across and 100 down; a later pair replaces the
    // best one only if it is strictly closer.
    const struct
    {
        const char *name;
        CanvasRect first;
        CanvasRect second;
        BoardLines::Segment expected;
    } cases[] = {
        { "side by side", { 0, 0, 100, 50 }, { 200, 0, 100, 50 }, { { 100, 25 }, { 200, 25 } } },
        { "right to left", { 200, 0, 100, 50 }, { 0, 0, 100, 50 }, { { 200, 25 }, { 100, 25 } } },
        { "straight above", { 0, 0, 100, 50 }, { 0, 200, 100, 50 }, { { 50, 50 }, { 50, 200 } } },
        // Diagonally below-right: the first card's right middle to the second's top middle and
        // its bottom middle to the second's left middle are equally far; right is met first.
        { "equally close pairs", { 0, 0, 100, 100 }, { 150, 150, 100, 100 }, { { 100, 50 }, { 200, 150 } } },
        // Same frame twice: every side meets itself at distance zero, top first.
        { "same frame", { 0, 0, 100, 100 }, { 0, 0, 100, 100 }, { { 50, 0 }, { 50, 0 } } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BoardLines::segment(c.first, c.second), c.expected);
    }
}
