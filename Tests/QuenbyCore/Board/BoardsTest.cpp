/*
 * Checks how a board's layout of cards is brought into line with the platform's agent list, and
 * how an agent is placed, taken off and put back by hand. Reconcile drops cards whose agent does
 * not belong here, sizes the agent cards that stay and adds cards for new agents; a second pass
 * must change nothing. The set of agents placed here bridges the time between a local move and the
 * list reporting it: reconcile honours it, and settled returns the ids still waiting. The last
 * test covers AgentListReads, which refuses a list reading that began before a local write.
 */
#include "Board/Boards.h"

#include "Board/AgentListReads.h"
#include "Board/Canvas.h"
#include "Platform/PlatformAgent.h"

#include "Support/CanvasPrinting.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

const QString kBoardsHere = u"brd-000000000001"_s;
const QString kBoardsElsewhere = u"brd-000000000002"_s;
const QString kBoardsA = u"agt-00000000000a"_s;
const QString kBoardsB = u"agt-00000000000b"_s;
const QString kBoardsC = u"agt-00000000000c"_s;
const QString kBoardsD = u"agt-00000000000d"_s;
// Centre (500, 400): a new card lands at (300, 300) on an empty canvas.
constexpr CanvasRect kBoardsView { 0, 0, 1000, 800 };

// The number becomes the first field of the QUuid, data1, which boardsNumbers reads back. Tests
// can so name cards by small numbers.
QUuid boardsTestId(uint n)
{
    return QUuid(n, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

// Ids 1000, 1001, ... in the order cards are made.
std::function<QUuid()> boardsCountingIds()
{
    // Copying a std::function copies the lambda inside it. With the counter behind a shared
    // pointer the copies go on counting together instead of handing out the same ids again.
    auto next = std::make_shared<uint>(1000);
    return [next] { return boardsTestId((*next)++); };
}

// The default frame has the 400 by 188 size that reconcile gives agent cards, so a card made with
// it is not resized.
BoardCard boardsCard(
    uint n, const QString &agent, CanvasRect frame = { 0, 0, 400, 188 }, const QString &kind = u"agent"_s)
{
    BoardCard card;
    card.id = boardsTestId(n);
    card.kind = kind;
    card.agent = agent;
    card.frame = frame;
    return card;
}

PlatformAgent boardsAgent(const QString &id, const std::optional<QString> &board,
    PlatformAgentState state = PlatformAgentState::running, const std::optional<QString> &forkOf = std::nullopt)
{
    PlatformAgent agent;
    agent.id = id;
    agent.state = state;
    agent.board = board;
    agent.forkOf = forkOf;
    return agent;
}

BoardLayout boardsLayout(QList<BoardCard> cards)
{
    BoardLayout layout;
    layout.cards = std::move(cards);
    return layout;
}

// Reconciles kBoardsHere with the flag set that says reading is complete. Leaving listed at
// nullopt means it is not known which agents exist, which is different from an empty set. The
// default id source is built anew for each call, so each pass that uses it starts at 1000.
BoardLayout boardsReconcile(const BoardLayout &layout, const QList<PlatformAgent> &agents,
    const std::optional<QSet<QString>> &listed = std::nullopt, const QSet<QString> &placedHere = {},
    const std::function<QUuid()> &newId = boardsCountingIds())
{
    return Boards::reconcile(layout, kBoardsHere, agents, listed, true, placedHere, kBoardsView, newId);
}

// Keeps the layout order, so a comparison checks the sequence of the cards as well as which ones
// are left.
QList<uint> boardsNumbers(const QList<BoardCard> &cards)
{
    QList<uint> numbers;
    for (const BoardCard &card : cards)
        numbers.append(card.id.data1);
    return numbers;
}

TEST(BoardsTest, NothingChangesUntilTheAgentsAndTheBoardAreRead)
{
    // Not even cards that no agent backs and an odd size: a half-read list must not wipe them.
    const BoardLayout layout = boardsLayout(
        { boardsCard(1, kBoardsA, { 10, 20, 240, 160 }), boardsCard(2, kBoardsB, { 0, 0, 300, 300 }, u"web"_s) });
    const QList<PlatformAgent> agents { boardsAgent(kBoardsC, kBoardsHere) };
    // The false argument says reading is not complete. With true, the empty listed set would cost
    // both cards their place and agent C would gain one; here the layout must come back equal.
    EXPECT_EQ(Boards::reconcile(layout, kBoardsHere, agents, QSet<QString> {}, false, {}, kBoardsView), layout);
}

TEST(BoardsTest, AgentCardsTakeTheCardSizeAndKeepTheirPlace)
{
    // All three cards belong to A, but only the first is of kind agent. It grows from 240 by 160
    // to 400 by 188 while its corner stays at (10, 20).
    const BoardLayout layout = boardsLayout(
        { boardsCard(1, kBoardsA, { 10, 20, 240, 160 }), boardsCard(2, kBoardsA, { 700, 30, 240, 160 }, u"terminal"_s),
            boardsCard(3, kBoardsA, { 5, 6, 7, 8 }, u"note"_s) });
    const BoardLayout result = boardsReconcile(layout, { boardsAgent(kBoardsA, kBoardsHere) });
    ASSERT_EQ(result.cards.size(), 3);
    EXPECT_EQ(result.cards[0].frame, (CanvasRect { 10, 20, 400, 188 }));
    // Only agent cards are sized; tool cards and other kinds keep their own.
    EXPECT_EQ(result.cards[1].frame, (CanvasRect { 700, 30, 240, 160 }));
    EXPECT_EQ(result.cards[2].frame, (CanvasRect { 5, 6, 7, 8 }));
}

TEST(BoardsTest, AnAgentCardStaysOnlyForAnAgentThatBelongsHere)
{
    struct Case
    {
        const char *name;
        QList<PlatformAgent> agents;
        std::optional<QSet<QString>> listed;
        QSet<QString> placedHere;
        bool kept;
    };
    const auto terminated = PlatformAgentState::terminated;
    // A record for this board keeps the card even when the agent has ended. Being placed here
    // outweighs a record that says elsewhere, but not for an ended agent. An agent without a
    // record loses its card only if the list is known, does not name it, and it was not placed
    // here.
    const Case cases[] = {
        { "on this board", { boardsAgent(kBoardsA, kBoardsHere) }, QSet<QString> {}, {}, true },
        { "ended on this board", { boardsAgent(kBoardsA, kBoardsHere, terminated) }, QSet<QString> {}, {}, true },
        { "on another board", { boardsAgent(kBoardsA, kBoardsElsewhere) }, std::nullopt, {}, false },
        { "on no board", { boardsAgent(kBoardsA, std::nullopt) }, std::nullopt, {}, false },
        { "an empty board id", { boardsAgent(kBoardsA, QString()) }, std::nullopt, {}, false },
        { "on another board, placed here", { boardsAgent(kBoardsA, kBoardsElsewhere) }, std::nullopt, { kBoardsA },
            true },
        { "on no board, placed here", { boardsAgent(kBoardsA, std::nullopt) }, std::nullopt, { kBoardsA }, true },
        { "ended on another board, placed here", { boardsAgent(kBoardsA, kBoardsElsewhere, terminated) }, std::nullopt,
            { kBoardsA }, false },
        { "missing while the list is unknown", {}, std::nullopt, {}, true },
        { "missing from a known list", {}, QSet<QString> {}, {}, false },
        { "missing from the agents but listed", {}, QSet<QString> { kBoardsA }, {}, true },
        { "missing but placed here", {}, QSet<QString> {}, { kBoardsA }, true },
        // The first of two records under one id decides.
        { "first record here, second elsewhere",
            { boardsAgent(kBoardsA, kBoardsHere), boardsAgent(kBoardsA, kBoardsElsewhere) }, std::nullopt, {}, true },
        { "first record elsewhere, second here",
            { boardsAgent(kBoardsA, kBoardsElsewhere), boardsAgent(kBoardsA, kBoardsHere) }, std::nullopt, {}, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const BoardLayout layout = boardsLayout({ boardsCard(1, kBoardsA, { 0, 0, 400, 188 }),
            boardsCard(2, kBoardsA, { 500, 0, 400, 188 }, u"terminal"_s) });
        const BoardLayout result = boardsReconcile(layout, c.agents, c.listed, c.placedHere);
        // An agent without a record counts as live, so its terminal card stays as long as its
        // agent card does.
        const bool live = c.agents.isEmpty() || c.agents.first().state != terminated;
        // The agent's terminal card lives and dies with its agent card, and goes when it ends.
        const QList<uint> expected = c.kept ? (live ? QList<uint> { 1, 2 } : QList<uint> { 1 }) : QList<uint> {};
        EXPECT_EQ(boardsNumbers(result.cards), expected);
    }
}

TEST(BoardsTest, OneCardPerAgentAndTheFirstWins)
{
    // Card 3 is a second agent card for A. It goes although A belongs here and nothing overlaps
    // it, because the earlier card in the layout wins.
    const BoardLayout layout = boardsLayout({ boardsCard(1, kBoardsA, { 0, 0, 400, 188 }),
        boardsCard(2, kBoardsB, { 0, 400, 400, 188 }), boardsCard(3, kBoardsA, { 800, 0, 400, 188 }) });
    const BoardLayout result
        = boardsReconcile(layout, { boardsAgent(kBoardsA, kBoardsHere), boardsAgent(kBoardsB, kBoardsHere) });
    EXPECT_EQ(boardsNumbers(result.cards), (QList<uint> { 1, 2 }));
}

TEST(BoardsTest, ToolCardsGoWithGoneOrEndedAgentsAndOtherKindsStay)
{
    BoardLayout layout = boardsLayout({
        boardsCard(1, kBoardsD, { 0, 0, 300, 200 }, u"web"_s), // no agent card for D
        boardsCard(2, kBoardsA, { 0, 0, 300, 200 }, u"web"_s), // before A's agent card: still A's
        boardsCard(3, kBoardsA, { 0, 400, 400, 188 }), boardsCard(4, kBoardsB, { 800, 0, 400, 188 }),
        boardsCard(5, kBoardsB, { 800, 400, 300, 200 }, u"terminal"_s), // B has ended
        boardsCard(6, kBoardsB, { 800, 800, 300, 200 }, u"web"_s),
        boardsCard(7, kBoardsD, { 0, 800, 100, 100 }, u"sticky"_s), // a kind this copy does not know
        boardsCard(8, kBoardsA, { 0, 900, 300, 200 }, u"Terminal"_s), // not a tool kind: kinds are exact
    });
    // Extra keys and unreadable entries must come through unchanged, or a reconcile would lose
    // data that it does not understand.
    layout.extra.insert(u"theme"_s, JSONValue(u"dusk"_s));
    layout.unreadable.append(JSONValue(u"broken"_s));
    const QList<PlatformAgent> agents { boardsAgent(kBoardsA, kBoardsHere),
        boardsAgent(kBoardsB, kBoardsHere, PlatformAgentState::terminated), boardsAgent(kBoardsD, kBoardsElsewhere) };
    // B ended on this board, so its agent card 4 stays while its tool cards 5 and 6 go. Card 1
    // goes because D has no agent card, yet D's sticky card 7 stays: the dependence on an agent
    // card applies to the exact kinds web and terminal.
    const BoardLayout result = boardsReconcile(layout, agents, QSet<QString> {});
    EXPECT_EQ(boardsNumbers(result.cards), (QList<uint> { 2, 3, 4, 7, 8 }));
    EXPECT_EQ(result.extra, layout.extra);
    EXPECT_EQ(result.unreadable, layout.unreadable);
}

TEST(BoardsTest, NewAgentsLineUpFromTheMiddleOfTheView)
{
    // Two of these five records lead to a card. B is elsewhere, C has ended, and the last is a
    // second record of A. An ended agent may keep a card it has, but it is not given a new one.
    const QList<PlatformAgent> agents { boardsAgent(kBoardsA, kBoardsHere), boardsAgent(kBoardsB, kBoardsElsewhere),
        boardsAgent(kBoardsC, kBoardsHere, PlatformAgentState::terminated), boardsAgent(kBoardsD, kBoardsHere),
        boardsAgent(kBoardsA, kBoardsHere) };
    const BoardLayout result = boardsReconcile({}, agents);
    ASSERT_EQ(result.cards.size(), 2);
    EXPECT_EQ(result.cards[0].agent, kBoardsA);
    // Centring a 400 by 188 card on (500, 400) gives a left edge of 500 - 200 = 300 and a top of
    // 400 - 94 = 306; the expected top is 300, so the vertical centring is not exact.
    EXPECT_EQ(result.cards[0].frame, (CanvasRect { 300, 300, 400, 188 }));
    EXPECT_EQ(result.cards[1].agent, kBoardsD);
    // 40 to the right of the first.
    EXPECT_EQ(result.cards[1].frame, (CanvasRect { 740, 300, 400, 188 }));
    for (const BoardCard &card : result.cards) {
        EXPECT_EQ(card.kind, u"agent"_s);
        EXPECT_TRUE(card.extra.isEmpty());
    }
    // The ids follow the order in which the cards were made, and the skipped agents used none up.
    EXPECT_EQ(boardsNumbers(result.cards), (QList<uint> { 1000, 1001 }));
}

TEST(BoardsTest, NewAgentsAvoidTheCardsAlreadyThere)
{
    // Something sits right where the first new card would go.
    const BoardLayout layout = boardsLayout({ boardsCard(1, kBoardsD, { 300, 300, 400, 188 }, u"sticky"_s) });
    // The sticky card is no agent card and its agent D has no record, yet it stays and its spot
    // counts as taken.
    const BoardLayout result
        = boardsReconcile(layout, { boardsAgent(kBoardsA, kBoardsHere), boardsAgent(kBoardsB, kBoardsHere) });
    ASSERT_EQ(result.cards.size(), 3);
    // Compares each pair once, the sticky card included. The exact positions are left open; only
    // an overlap fails.
    for (qsizetype i = 0; i < result.cards.size(); ++i) {
        for (qsizetype j = i + 1; j < result.cards.size(); ++j)
            EXPECT_FALSE(result.cards[i].frame.intersects(result.cards[j].frame)) << i << " and " << j;
    }
}

TEST(BoardsTest, ANewForkOfANewAgentComesAfterTheOthersBesideItsParent)
{
    {
        SCOPED_TRACE("fork listed before its parent");
        // The fork needs its parent's frame before it can be placed, so A gets its card first
        // despite the list order. The fork then lands at 300 + 400 + 40 = 740, level with A.
        const QList<PlatformAgent> agents { boardsAgent(kBoardsB, kBoardsHere, PlatformAgentState::running, kBoardsA),
            boardsAgent(kBoardsA, kBoardsHere) };
        const BoardLayout result = boardsReconcile({}, agents);
        ASSERT_EQ(result.cards.size(), 2);
        EXPECT_EQ(result.cards[0].agent, kBoardsA);
        EXPECT_EQ(result.cards[0].frame, (CanvasRect { 300, 300, 400, 188 }));
        EXPECT_EQ(result.cards[1].agent, kBoardsB);
        EXPECT_EQ(result.cards[1].frame, (CanvasRect { 740, 300, 400, 188 }));
    }
    {
        SCOPED_TRACE("a non-fork after the fork is placed first");
        const QList<PlatformAgent> agents { boardsAgent(kBoardsB, kBoardsHere, PlatformAgentState::running, kBoardsA),
            boardsAgent(kBoardsA, kBoardsHere), boardsAgent(kBoardsC, kBoardsHere) };
        const BoardLayout result = boardsReconcile({}, agents);
        ASSERT_EQ(result.cards.size(), 3);
        EXPECT_EQ(result.cards[0].agent, kBoardsA);
        EXPECT_EQ(result.cards[1].agent, kBoardsC);
        EXPECT_EQ(result.cards[1].frame, (CanvasRect { 740, 300, 400, 188 }));
        // The expected frame is worked out with Canvas::place around (940, 394). That is the
        // centre of the taken spot beside A: 740 + 200 and 300 + 94.
        EXPECT_EQ(result.cards[2].agent, kBoardsB);
        // The spot beside its parent is taken by C, so the fork goes to the nearest free one.
        EXPECT_EQ(result.cards[2].frame,
            Canvas::place({ 400, 188 }, { 940, 394 }, { result.cards[0].frame, result.cards[1].frame }));
        EXPECT_FALSE(result.cards[2].frame.intersects(result.cards[1].frame));
    }
}

TEST(BoardsTest, ANewForkOfAPlacedAgentSitsBesideItWithoutMovingTheLine)
{
    const BoardLayout layout = boardsLayout({ boardsCard(1, kBoardsA, { 0, 0, 400, 188 }) });
    // A already has a card, so B need not wait for the other new agents and is placed in its turn,
    // at 0 + 400 + 40 = 440. It does not start the line: C still gets the middle of the view, and
    // D follows 40 to the right of C.
    const QList<PlatformAgent> agents { boardsAgent(kBoardsA, kBoardsHere),
        boardsAgent(kBoardsB, kBoardsHere, PlatformAgentState::running, kBoardsA), boardsAgent(kBoardsC, kBoardsHere),
        // A fork of an agent without a card here is placed like any other new agent.
        boardsAgent(kBoardsD, kBoardsHere, PlatformAgentState::running, u"agt-0000000000ff"_s) };
    const BoardLayout result = boardsReconcile(layout, agents);
    ASSERT_EQ(result.cards.size(), 4);
    EXPECT_EQ(result.cards[1].agent, kBoardsB);
    EXPECT_EQ(result.cards[1].frame, (CanvasRect { 440, 0, 400, 188 }));
    EXPECT_EQ(result.cards[2].agent, kBoardsC);
    EXPECT_EQ(result.cards[2].frame, (CanvasRect { 300, 300, 400, 188 }));
    EXPECT_EQ(result.cards[3].agent, kBoardsD);
    EXPECT_EQ(result.cards[3].frame, (CanvasRect { 740, 300, 400, 188 }));
}

TEST(BoardsTest, ReconcilingTwiceChangesNothingMore)
{
    // The first pass resizes card 1, keeps A's web card 2, drops card 3 because C is elsewhere,
    // and adds one card each for B and D.
    const BoardLayout layout = boardsLayout({ boardsCard(1, kBoardsA, { 20, 40, 240, 160 }),
        boardsCard(2, kBoardsA, { 900, 900, 300, 200 }, u"web"_s), boardsCard(3, kBoardsC, { 0, 500, 400, 188 }) });
    const QList<PlatformAgent> agents { boardsAgent(kBoardsA, kBoardsHere),
        boardsAgent(kBoardsB, kBoardsHere, PlatformAgentState::idle, kBoardsA), boardsAgent(kBoardsC, kBoardsElsewhere),
        boardsAgent(kBoardsD, kBoardsHere),
        // A stale second record of D that says it is elsewhere must not flip its card.
        boardsAgent(kBoardsD, kBoardsElsewhere) };
    const BoardLayout once = boardsReconcile(layout, agents, QSet<QString> {});
    EXPECT_EQ(boardsNumbers(once.cards), (QList<uint> { 1, 2, 1000, 1001 }));
    // The second pass must recognise the cards just made for B and D as theirs and leave them
    // where they are, even though B is a fork that could be placed beside A again.
    EXPECT_EQ(boardsReconcile(once, agents, QSet<QString> {}), once);
}

TEST(BoardsTest, ALaterRecordOfAnAgentNeverAddsACardTheFirstWouldDrop)
{
    // The first record says elsewhere: the card goes, and no card comes back for the second
    // record, so the layout settles instead of swapping cards on every pass.
    const QList<PlatformAgent> agents { boardsAgent(kBoardsA, kBoardsElsewhere), boardsAgent(kBoardsA, kBoardsHere) };
    // Listed is left unknown here, so it is the first record alone that removes the card.
    const BoardLayout once = boardsReconcile(boardsLayout({ boardsCard(1, kBoardsA) }), agents);
    EXPECT_TRUE(once.cards.isEmpty());
    EXPECT_EQ(boardsReconcile(once, agents), once);
}

TEST(BoardsTest, PlaceGivesANewAgentACardInAFreeSpotNearTheMiddle)
{
    BoardLayout layout = boardsLayout({ boardsCard(1, kBoardsA, { 300, 300, 400, 188 }),
        boardsCard(2, kBoardsA, { 740, 300, 300, 200 }, u"terminal"_s) });
    layout.unreadable.append(JSONValue(1));
    // A's card spans (300, 300) to (700, 488) and so covers the middle of the view, and the
    // terminal card takes the spot to its right. The new card must avoid both, so tool cards block
    // a spot too.
    const Boards::Placed placed = Boards::place(layout, kBoardsB, kBoardsView, boardsCountingIds());
    EXPECT_EQ(placed.card.id, boardsTestId(1000));
    EXPECT_EQ(placed.card.kind, u"agent"_s);
    EXPECT_EQ(placed.card.agent, kBoardsB);
    EXPECT_TRUE(placed.card.extra.isEmpty());
    // The expected frame comes from Canvas::place itself. What is checked is that Boards::place
    // asks for the right size and centre and passes on the frames of the existing cards, not how
    // the search works.
    EXPECT_EQ(
        placed.card.frame, Canvas::place({ 400, 188 }, { 500, 400 }, { layout.cards[0].frame, layout.cards[1].frame }));
    for (const BoardCard &card : layout.cards)
        EXPECT_FALSE(placed.card.frame.intersects(card.frame));
    EXPECT_EQ(boardsNumbers(placed.layout.cards), (QList<uint> { 1, 2, 1000 }));
    EXPECT_EQ(placed.layout.unreadable, layout.unreadable);

    // No id source is passed, so the new id is not known beforehand and only the frame is
    // compared.
    EXPECT_EQ(Boards::place({}, kBoardsB, kBoardsView).card.frame, (CanvasRect { 300, 300, 400, 188 }));
}

TEST(BoardsTest, PlaceKeepsTheCardAnAgentAlreadyHas)
{
    const BoardLayout layout = boardsLayout({ boardsCard(1, kBoardsA, { 0, 0, 300, 200 }, u"web"_s),
        boardsCard(2, kBoardsA, { 900, 900, 400, 188 }), boardsCard(3, kBoardsA, { 0, 900, 400, 188 }) });
    // Card 1 is A's as well, but it is a web card and is passed over; card 2, the first of kind
    // agent, is returned. Unlike reconcile, place leaves the duplicate card 3 in the layout.
    const Boards::Placed placed = Boards::place(layout, kBoardsA, kBoardsView, boardsCountingIds());
    EXPECT_EQ(placed.layout, layout);
    EXPECT_EQ(placed.card, layout.cards[1]);
}

TEST(BoardsTest, AnAgentTakenOffCanBePutBack)
{
    const BoardLayout layout = boardsLayout({ boardsCard(1, kBoardsA, { 0, 0, 300, 200 }, u"terminal"_s),
        boardsCard(2, kBoardsB, { 0, 400, 400, 188 }), boardsCard(3, kBoardsA, { 500, 0, 400, 188 }),
        boardsCard(4, kBoardsA, { 500, 400, 300, 200 }, u"web"_s), boardsCard(5, kBoardsA, { 900, 0, 400, 188 }),
        boardsCard(6, kBoardsA, { 900, 400, 100, 100 }, u"sticky"_s) });

    // The card handed back is 3, the first of kind agent, not the terminal card 1 before it nor
    // the duplicate 5. The caller has to hold on to it, since putBack needs the whole card.
    const Boards::TakenOff taken = Boards::takeOff(layout, kBoardsA);
    ASSERT_TRUE(taken.card);
    EXPECT_EQ(*taken.card, layout.cards[2]);
    // The agent card, its duplicate and its tool cards go; a card of another kind stays.
    EXPECT_EQ(boardsNumbers(taken.layout.cards), (QList<uint> { 2, 6 }));

    // Only the agent card returns, with its old id and frame but at the end of the layout. The
    // duplicate and the tool cards that went with it are not restored.
    const BoardLayout back = Boards::putBack(taken.layout, *taken.card);
    EXPECT_EQ(boardsNumbers(back.cards), (QList<uint> { 2, 6, 3 }));
    EXPECT_EQ(back.cards.last(), layout.cards[2]);
    // Putting the same card back twice must not give the agent a second one.
    EXPECT_EQ(Boards::putBack(back, *taken.card), back);
}

TEST(BoardsTest, TakingOffAnAgentWithoutACardChangesNothing)
{
    // A has a tool card here but no agent card. Tool cards are taken off only along with an agent
    // card, so the terminal card stays and there is nothing to hand back.
    const BoardLayout layout
        = boardsLayout({ boardsCard(1, kBoardsA, { 0, 0, 300, 200 }, u"terminal"_s), boardsCard(2, kBoardsB) });
    const Boards::TakenOff taken = Boards::takeOff(layout, kBoardsA);
    EXPECT_EQ(taken.layout, layout);
    EXPECT_FALSE(taken.card);
}

TEST(BoardsTest, AnAgentPutBackAfterTheListMovedItStaysWhilePlacedHere)
{
    // The undo of a take-off while the platform still reports the agent elsewhere: the card
    // survives the next reconcile only as long as the agent counts as placed here.
    const BoardLayout layout = boardsLayout({ boardsCard(1, kBoardsA, { 0, 0, 400, 188 }) });
    const Boards::TakenOff taken = Boards::takeOff(layout, kBoardsA);
    ASSERT_TRUE(taken.card);
    const BoardLayout back = Boards::putBack(taken.layout, *taken.card);
    const QList<PlatformAgent> agents { boardsAgent(kBoardsA, std::nullopt) };
    // The two calls differ only in the placed-here set. Whoever puts a card back must therefore
    // keep the agent in that set until the list reports it here, or the next pass removes the card
    // again.
    EXPECT_EQ(boardsReconcile(back, agents, std::nullopt, { kBoardsA }), back);
    EXPECT_TRUE(boardsReconcile(back, agents, std::nullopt, {}).cards.isEmpty());
}

TEST(BoardsTest, AnAgentSettlesOnceTheListReportsItHere)
{
    const QSet<QString> placedHere { kBoardsA, kBoardsB, kBoardsC, kBoardsD };
    const QList<PlatformAgent> agents { boardsAgent(kBoardsA, kBoardsHere), boardsAgent(kBoardsB, kBoardsElsewhere),
        boardsAgent(kBoardsC, std::nullopt),
        // Any record under the id that reports it here settles it.
        boardsAgent(kBoardsD, kBoardsElsewhere), boardsAgent(kBoardsD, kBoardsHere) };
    // The result holds the ids still waiting, not the ones that arrived. A and D are reported here
    // and leave the set; B, on another board, and C, on none, stay in it.
    EXPECT_EQ(Boards::settled(placedHere, kBoardsHere, agents), (QSet<QString> { kBoardsB, kBoardsC }));
    EXPECT_EQ(Boards::settled({}, kBoardsHere, agents), QSet<QString> {});
    // An empty agent list reports nobody here, so the whole set goes on waiting.
    EXPECT_EQ(Boards::settled(placedHere, kBoardsHere, {}), placedHere);
}

TEST(AgentListReadsTest, AReadThatBeganBeforeALocalWriteIsRefused)
{
    AgentListReads reads;
    EXPECT_EQ(reads, AgentListReads());
    // The value from begin marks the moment a reading starts. It has to be taken before the list
    // is fetched and handed to accepts once the result is in.
    const qint64 first = reads.begin();
    EXPECT_TRUE(reads.accepts(first));
    reads.wrote();
    // A list whose reading began before the write may lack that write, so using it could undo the
    // local change.
    EXPECT_FALSE(reads.accepts(first));
    EXPECT_NE(reads, AgentListReads());
    const qint64 second = reads.begin();
    EXPECT_TRUE(reads.accepts(second));
    // Two writes in a row refuse the older reading just as one does. They do not block later ones:
    // a reading begun after them is accepted at once.
    reads.wrote();
    reads.wrote();
    EXPECT_FALSE(reads.accepts(second));
    EXPECT_TRUE(reads.accepts(reads.begin()));
}

} // namespace
