/*
 * Checks how a board's agent cards are shrunk onto a small map, using boards built in memory and
 * numbers worked out by hand. Small builders make cards, agents and edges, and MiniFit is tested
 * first because its scale and offset explain the positions the plan tests expect. Those tests then
 * pass a board, an agent list, an optional highlighted agent id and a map size to MiniMapPlan::of,
 * and read back card frames, agent indexes, highlights and connecting lines. The tests share no
 * state, so they can run in any order.
 */
#include "Board/MiniMapPlan.h"

#include "Board/PlatformBoard.h"
#include "Platform/PlatformAgent.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// The id is random, so a test has to compare it with the board's own card rather than a literal.
// Two cards may name the same agent and still differ by id.
BoardCard miniCard(const QString &agent, CanvasRect frame, const QString &kind = BoardCard::agentKind.toString())
{
    BoardCard card;
    card.id = QUuid::createUuid();
    card.kind = kind;
    card.agent = agent;
    card.frame = frame;
    return card;
}

PlatformAgent miniAgent(const QString &id, const QString &name, PlatformAgentState state = PlatformAgentState::running)
{
    PlatformAgent agent;
    agent.id = id;
    agent.name = name;
    agent.state = std::move(state);
    return agent;
}

PlatformBoard miniBoard(QList<BoardCard> cards, QList<BoardEdge> edges = {})
{
    PlatformBoard board(u"brd-1"_s, u"Ops"_s);
    board.layout.cards = std::move(cards);
    board.edges = std::move(edges);
    return board;
}

// The ends hold agent ids, not card ids, so an edge can name an agent with several cards or with
// none.
BoardEdge miniEdge(const QString &from, const QString &to)
{
    BoardEdge edge;
    edge.from = from;
    edge.to = to;
    return edge;
}

// The tolerance absorbs rounding from scaling and shifting; exact comparison is kept for values
// that come through unchanged, such as the 0.4 cap.
void expectNear(const CanvasPoint &point, double x, double y)
{
    EXPECT_NEAR(point.x, x, 1e-9);
    EXPECT_NEAR(point.y, y, 1e-9);
}

} // namespace

TEST(MiniFitTest, TheSpanFillsTheMapLessOneCardAndTheMargins)
{
    // Two cards far apart in a 400 × 168 map.
    const MiniFit two = MiniFit::of({ { 0, 0, 200, 200 }, { 1000, 400, 200, 200 } }, 400, 168);
    // Scales act on the distance between card centres, here 1000 by 400. A drawn card takes 124 of
    // the width and the side margins 32, leaving 244 / 1000 = 0.244. Vertically 168 - 46 for the
    // card - 16 above - 46 below leaves 60 / 400 = 0.15.
    EXPECT_NEAR(two.sx, 0.244, 1e-12);
    EXPECT_NEAR(two.sy, 0.15, 1e-12);
    // The offsets put the middle of the centres, (600, 300), at the middle of the free area, (200,
    // 69): 200 - 600 * 0.244 = 53.6 and 69 - 300 * 0.15 = 24.
    EXPECT_NEAR(two.dx, 53.6, 1e-9);
    EXPECT_NEAR(two.dy, 24, 1e-9);
    // One card: both spans below 1, the scale stays at its cap and the card is centred above
    // the band.
    const MiniFit one = MiniFit::of({ { 300, 200, 400, 188 } }, 400, 168);
    EXPECT_EQ(one.sx, 0.4);
    EXPECT_EQ(one.sy, 0.4);
    // The card's centre is (500, 294). The free height runs from 16 to 168 - 46 = 122, so its
    // middle is 69, not the map's 84.
    expectNear(one.map({ 500, 294 }), 200, 69);
    // Close cards are never enlarged; a column gets the cap in any map 156.4 wide or more.
    const MiniFit close = MiniFit::of({ { 0, 0, 10, 10 }, { 20, 30, 10, 10 } }, 800, 400);
    EXPECT_EQ(close.sx, 0.4);
    EXPECT_EQ(close.sy, 0.4);
    // Both centres share x = 55, so the horizontal span is zero and must not be divided by as it
    // is. Taken as 1, it gives (156.4 - 156) / 1 = 0.4, which just meets the cap.
    const MiniFit column = MiniFit::of({ { 50, 0, 10, 10 }, { 50, 900, 10, 10 } }, 156.4, 400);
    EXPECT_EQ(column.sx, 0.4);
    EXPECT_NEAR(column.map({ 55, 0 }).x, 78.2, 1e-9);
    // No cards at all: nothing to span.
    const MiniFit none = MiniFit::of({}, 400, 168);
    // With no centres the offset is simply the middle of the map, 400 / 2 = 200.
    EXPECT_EQ(none.sx, 0.4);
    EXPECT_EQ(none.dx, 200);
}

TEST(MiniFitTest, OnlyAMapWithRoomForACardOnBothAxesIsRoomy)
{
    // The limits are one drawn card plus its margins: 124 + 2 * 16 = 156 wide and 46 + 16 + 46 =
    // 108 high. Both limits are inclusive, and ample room on one axis doesn't make up for the
    // other.
    const struct
    {
        double width;
        double height;
        bool roomy;
    } cases[]
        = { { 156, 108, true }, { 155.9, 400, false }, { 400, 107.9, false }, { 0, 0, false }, { 400, 168, true } };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        EXPECT_EQ(MiniFit::roomy(c.width, c.height), c.roomy);
    }
}

TEST(MiniMapPlanTest, CardsAndLinesLandWhereTheWorkedExampleSays)
{
    const PlatformBoard board
        = miniBoard({ miniCard(u"a"_s, { 0, 0, 200, 200 }), miniCard(u"b"_s, { 1000, 400, 200, 200 }) },
            { miniEdge(u"a"_s, u"b"_s) });
    const MiniMapPlan plan
        = MiniMapPlan::of(board, { miniAgent(u"a"_s, u"Ada"_s), miniAgent(u"b"_s, u"Bo"_s) }, std::nullopt, 400, 168);
    // A fatal check, because the at() calls below need both entries to exist.
    ASSERT_EQ(plan.cards.size(), 2);
    // The first centre maps to (100 * 0.244 + 53.6, 100 * 0.15 + 24) = (78, 39); taking off half
    // the drawn size, 62 by 23, gives the corner (16, 16). The second centre lands on (322, 99),
    // so its corner is (260, 76).
    expectNear({ plan.cards.at(0).frame.x, plan.cards.at(0).frame.y }, 16, 16);
    expectNear({ plan.cards.at(1).frame.x, plan.cards.at(1).frame.y }, 260, 76);
    EXPECT_EQ(plan.cards.at(0).frame.w, 124);
    EXPECT_EQ(plan.cards.at(0).frame.h, 46);
    // 16 points from the right edge, 46 above the bottom.
    EXPECT_NEAR(400 - plan.cards.at(1).frame.maxX(), 16, 1e-9);
    EXPECT_NEAR(168 - plan.cards.at(1).frame.maxY(), 46, 1e-9);
    EXPECT_EQ(plan.cards.at(0).id, board.layout.cards.at(0).id);
    EXPECT_EQ(plan.cards.at(1).index, 1);
    EXPECT_FALSE(plan.cards.at(0).hot);
    ASSERT_EQ(plan.lines.size(), 1);
    // The line runs from the middle of the first card's right side, 16 + 124 = 140, to the middle
    // of the second's left side, 260. Both control points sit halfway across at x = 200, each at
    // the height of its own end, so the curve leaves and arrives level.
    expectNear(plan.lines.at(0).start, 140, 39);
    expectNear(plan.lines.at(0).first, 200, 39);
    expectNear(plan.lines.at(0).second, 200, 99);
    expectNear(plan.lines.at(0).end, 260, 99);

    // A line drawn backwards still leaves the right side of its first card.
    const MiniMapPlan back = MiniMapPlan::of(miniBoard(board.layout.cards, { miniEdge(u"b"_s, u"a"_s) }),
        { miniAgent(u"a"_s, u"Ada"_s), miniAgent(u"b"_s, u"Bo"_s) }, std::nullopt, 400, 168);
    ASSERT_EQ(back.lines.size(), 1);
    // The start is now b's right side, 260 + 124 = 384, and the end a's left side, 16. Their
    // midpoint is again 200.
    expectNear(back.lines.at(0).start, 384, 99);
    expectNear(back.lines.at(0).end, 16, 39);
    expectNear(back.lines.at(0).first, 200, 99);
}

TEST(MiniMapPlanTest, OnlyAgentCardsShowAndLinesNeedACardAtBothEnds)
{
    // Agent "a" has two cards, and the terminal and web cards sit between agent cards, so plan
    // positions differ from board positions: plan cards 0, 1 and 2 are board cards 0, 2 and 3.
    const PlatformBoard board = miniBoard(
        {
            miniCard(u"a"_s, { 0, 0, 400, 188 }),
            miniCard(u"t"_s, { 500, 0, 400, 188 }, BoardCard::terminalKind.toString()),
            miniCard(u"ghost"_s, { 0, 400, 400, 188 }),
            miniCard(u"a"_s, { 900, 400, 400, 188 }),
            miniCard(u"w"_s, { 900, 0, 400, 188 }, BoardCard::webKind.toString()),
        },
        { miniEdge(u"a"_s, u"t"_s), miniEdge(u"ghost"_s, u"a"_s), miniEdge(u"a"_s, u"nowhere"_s) });
    const QList<PlatformAgent> agents { miniAgent(u"a"_s, u"First"_s), miniAgent(u"t"_s, u"Tool"_s),
        miniAgent(u"a"_s, u"Second"_s) };
    const MiniMapPlan plan = MiniMapPlan::of(board, agents, u"a"_s, 400, 168);
    ASSERT_EQ(plan.cards.size(), 3);
    EXPECT_EQ(plan.cards.at(0).agent, u"a"_s);
    EXPECT_EQ(plan.cards.at(1).agent, u"ghost"_s);
    EXPECT_EQ(plan.cards.at(2).agent, u"a"_s);
    // Two agents with one id: the first stands for both cards; a missing agent has none.
    EXPECT_EQ(plan.cards.at(0).index, 0);
    EXPECT_EQ(plan.cards.at(2).index, 0);
    EXPECT_EQ(plan.cards.at(1).index, std::nullopt);
    // Both cards of the highlighted agent are hot, the other not.
    EXPECT_TRUE(plan.cards.at(0).hot);
    EXPECT_FALSE(plan.cards.at(1).hot);
    EXPECT_TRUE(plan.cards.at(2).hot);
    // The line to a terminal card and the one to an agent with no card are not drawn; the
    // missing agent's card still anchors its line, to the first card of "a".
    ASSERT_EQ(plan.lines.size(), 1);
    expectNear(plan.lines.at(0).start, plan.cards.at(1).frame.maxX(), plan.cards.at(1).frame.center().y);
    expectNear(plan.lines.at(0).end, plan.cards.at(0).frame.x, plan.cards.at(0).frame.center().y);

    // A missing agent highlighted is still hot; a highlight on no card marks nothing.
    EXPECT_TRUE(MiniMapPlan::of(board, agents, u"ghost"_s, 400, 168).cards.at(1).hot);
    // The range binds to a member of the returned plan, which keeps that temporary plan alive for
    // the whole loop.
    for (const MiniMapPlan::Card &card : MiniMapPlan::of(board, agents, u"zzz"_s, 400, 168).cards)
        EXPECT_FALSE(card.hot);
}

TEST(MiniMapPlanTest, ABoardWithoutAgentCardsOrAMapTooSmallShowsNoCards)
{
    // The terminal card's id matches a listed agent, is highlighted and has an edge to itself, yet
    // the card's kind alone keeps it and its line out.
    const PlatformBoard tools = miniBoard(
        { miniCard(u"t"_s, { 0, 0, 400, 188 }, BoardCard::terminalKind.toString()) }, { miniEdge(u"t"_s, u"t"_s) });
    const MiniMapPlan none = MiniMapPlan::of(tools, { miniAgent(u"t"_s, u"T"_s) }, u"t"_s, 400, 168);
    EXPECT_TRUE(none.cards.isEmpty());
    EXPECT_TRUE(none.lines.isEmpty());
    EXPECT_TRUE(MiniMapPlan::of(miniBoard({}), {}, std::nullopt, 400, 168).cards.isEmpty());

    const PlatformBoard two
        = miniBoard({ miniCard(u"a"_s, { 0, 0, 200, 200 }), miniCard(u"b"_s, { 1000, 400, 200, 200 }) },
            { miniEdge(u"a"_s, u"b"_s) });
    // One size is too narrow, 155 against 156, and the other too low, 100 against 108. Either is
    // enough to drop both cards and lines.
    for (const auto &[width, height] : { std::pair { 155.0, 168.0 }, std::pair { 400.0, 100.0 } }) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        const MiniMapPlan tiny = MiniMapPlan::of(two, {}, std::nullopt, width, height);
        EXPECT_TRUE(tiny.cards.isEmpty());
        EXPECT_TRUE(tiny.lines.isEmpty());
    }
    // The smallest roomy map still lists both cards, though it leaves no distance to spread their
    // centres. The empty agent list doesn't remove them either.
    EXPECT_EQ(MiniMapPlan::of(two, {}, std::nullopt, 156, 108).cards.size(), 2);
}

TEST(MiniMapPlanTest, EveryChipHasItsWord)
{
    // The words are what a reader sees, so they need not repeat the chip's name: user reads "Needs
    // you".
    const struct
    {
        BoardCardChip chip;
        QString word;
    } cases[] = { { BoardCardChip::running, u"Running"_s }, { BoardCardChip::user, u"Needs you"_s },
        { BoardCardChip::moving, u"Moving"_s }, { BoardCardChip::asleep, u"Asleep"_s },
        { BoardCardChip::paused, u"Paused"_s }, { BoardCardChip::starting, u"Starting"_s },
        { BoardCardChip::failed, u"Failed"_s }, { BoardCardChip::archived, u"Archived"_s },
        { BoardCardChip::ended, u"Ended"_s }, { BoardCardChip::idle, u"Idle"_s } };
    for (const auto &c : cases)
        EXPECT_EQ(MiniMapPlan::chipWord(c.chip), c.word);
}
