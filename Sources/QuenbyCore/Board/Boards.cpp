/*
 * Keeps a board's cards in step with the agent list. The main pass first filters the existing
 * cards, then drops tool cards left without a live agent, then places cards for agents that lack
 * one; each stage relies on the set of agents the walk kept. The smaller functions add, remove and
 * restore a single agent's card by the same first-card lookup. All of them work on copies, so the
 * caller has to store the layout that comes back.
 */
#include "Boards.h"

#include "Board/Canvas.h"
#include "Platform/PlatformAgent.h"

#include <QHash>

#include <algorithm>
#include <utility>

namespace quenby::Boards {
namespace {

// The space between a card and the new card lined up to its right.
constexpr double kBoardsCardGap = 40;

bool boardsIsAgentCard(const BoardCard &card)
{
    return card.kind == BoardCard::agentKind;
}

bool boardsIsTerminated(const PlatformAgent &agent)
{
    return agent.state == PlatformAgentState::terminated;
}

bool boardsIsOn(const PlatformAgent &agent, const QString &board)
{
    return agent.board && *agent.board == board;
}

QList<CanvasRect> boardsFrames(const QList<BoardCard> &cards)
{
    QList<CanvasRect> frames;
    frames.reserve(cards.size());
    for (const BoardCard &card : cards)
        frames.append(card.frame);
    return frames;
}

// The pointer leads into `cards` and is valid only until that list changes; null means the agent
// has no agent card. Tool cards carry an agent id too, so the kind is tested as well.
const BoardCard *boardsFirstAgentCard(const QList<BoardCard> &cards, const QString &agent)
{
    const auto found = std::find_if(cards.begin(), cards.end(),
        [&agent](const BoardCard &card) { return boardsIsAgentCard(card) && card.agent == agent; });
    return found == cards.end() ? nullptr : &*found;
}

BoardCard boardsNewAgentCard(const QString &agent, const CanvasRect &frame, const std::function<QUuid()> &newId)
{
    BoardCard card;
    card.id = newId();
    card.kind = BoardCard::agentKind.toString();
    card.agent = agent;
    card.frame = frame;
    return card;
}

// The point a card is centred on so it sits `kBoardsCardGap` to the right of `frame`, at its
// middle height.
CanvasPoint boardsBeside(const CanvasRect &frame)
{
    // Placement works with centres, hence the half width: a 300 wide frame at x 0 puts the new
    // card's left edge at 340, whatever the card's own width.
    return { frame.x + frame.w + kBoardsCardGap + BoardCard::size.w / 2, frame.y + frame.h / 2 };
}

// Whether a card of the walk stays: one agent card per agent, and only for agents that
// belong here.
bool boardsKeepsAgentCard(const BoardCard &card, const QHash<QString, const PlatformAgent *> &index,
    const QString &board, const std::optional<QSet<QString>> &listed, const QSet<QString> &placedHere)
{
    if (const auto found = index.constFind(card.agent); found != index.constEnd()) {
        const PlatformAgent &agent = **found;
        // Being listed on this board is enough even for a terminated agent, so its card stays
        // while its tool cards go.
        if (boardsIsOn(agent, board))
            return true;
        // The list puts the agent elsewhere or on no board. A local placement outweighs that until
        // the list catches up, but not for an agent that has ended.
        return !boardsIsTerminated(agent) && placedHere.contains(card.agent);
    }
    // Without an entry for the agent there is no proof that it left: the card goes only when the
    // listed ids are known and neither they nor the local placements name it.
    return !listed || listed->contains(card.agent) || placedHere.contains(card.agent);
}

} // namespace

BoardLayout reconcile(const BoardLayout &layout, const QString &board, const QList<PlatformAgent> &agents,
    const std::optional<QSet<QString>> &listed, bool loaded, const QSet<QString> &placedHere, const CanvasRect &view,
    const std::function<QUuid()> &newId)
{
    // Before both reads are in, an empty agent list would look like agents that are gone and cost
    // the layout its cards.
    if (!loaded)
        return layout;

    // Holds pointers into `agents`, which stays unchanged for the whole call. The first entry wins
    // when an id occurs twice.
    QHash<QString, const PlatformAgent *> index;
    for (const PlatformAgent &agent : agents) {
        if (!index.contains(agent.id))
            index.insert(agent.id, &agent);
    }

    QSet<QString> seen;
    QList<BoardCard> walked;
    walked.reserve(layout.cards.size());
    for (BoardCard card : layout.cards) {
        if (!boardsIsAgentCard(card)) {
            walked.append(std::move(card));
            continue;
        }
        // Agent cards have one fixed size, so a stored size is overwritten and only the position
        // survives.
        card.frame.w = BoardCard::size.w;
        card.frame.h = BoardCard::size.h;
        if (seen.contains(card.agent) || !boardsKeepsAgentCard(card, index, board, listed, placedHere))
            continue;
        seen.insert(card.agent);
        walked.append(std::move(card));
    }

    QSet<QString> terminated;
    for (const PlatformAgent *agent : std::as_const(index)) {
        if (boardsIsTerminated(*agent))
            terminated.insert(agent->id);
    }

    QList<BoardCard> cards;
    cards.reserve(walked.size());
    for (BoardCard &card : walked) {
        // This needs a second pass because a tool card can stand before its agent's card in the
        // list, when `seen` does not hold the agent yet.
        if (card.isAgentTool() && (!seen.contains(card.agent) || terminated.contains(card.agent)))
            continue;
        cards.append(std::move(card));
    }

    QList<const PlatformAgent *> missing;
    QSet<QString> missingIds;
    for (const PlatformAgent &agent : agents) {
        // Only the entry the walk judged by counts: a later one under the same id saying
        // otherwise would add a card the next pass drops again, over and over.
        if (index.value(agent.id) != &agent)
            continue;
        if (!boardsIsOn(agent, board) || boardsIsTerminated(agent) || seen.contains(agent.id))
            continue;
        missing.append(&agent);
        missingIds.insert(agent.id);
    }
    // A fork comes after its parent so that the parent's card is there to sit beside.
    std::stable_partition(missing.begin(), missing.end(), [&missingIds](const PlatformAgent *agent) {
        // An agent that names itself as parent counts as having none; otherwise it would wait for
        // its own card.
        return !agent->forkOf || *agent->forkOf == agent->id || !missingIds.contains(*agent->forkOf);
    });

    CanvasPoint cursor = view.center();
    for (const PlatformAgent *agent : std::as_const(missing)) {
        // Looked up afresh for each agent, since the append below can move the list's storage and
        // leave an older pointer dangling.
        const BoardCard *parent = agent->forkOf ? boardsFirstAgentCard(cards, *agent->forkOf) : nullptr;
        const CanvasPoint target = parent ? boardsBeside(parent->frame) : cursor;
        // The frames include the cards added in earlier rounds, so new cards also avoid each
        // other.
        const CanvasRect frame = Canvas::place(BoardCard::size, target, boardsFrames(cards));
        // Only cards without a parent card move the cursor on. They line up in a row from the
        // middle of the view, and a fork placed beside its parent leaves that row where it was.
        if (!parent)
            cursor = boardsBeside(frame);
        cards.append(boardsNewAgentCard(agent->id, frame, newId));
    }

    BoardLayout result;
    result.cards = std::move(cards);
    // The result starts out empty, so whatever the layout holds besides its cards has to be
    // carried over here or it is lost at the next save.
    result.extra = layout.extra;
    result.unreadable = layout.unreadable;
    return result;
}

Placed place(
    const BoardLayout &layout, const QString &agent, const CanvasRect &view, const std::function<QUuid()> &newId)
{
    if (const BoardCard *existing = boardsFirstAgentCard(layout.cards, agent))
        return { layout, *existing };
    const CanvasRect frame = Canvas::place(BoardCard::size, view.center(), boardsFrames(layout.cards));
    Placed placed { layout, boardsNewAgentCard(agent, frame, newId) };
    placed.layout.cards.append(placed.card);
    return placed;
}

TakenOff takeOff(const BoardLayout &layout, const QString &agent)
{
    const BoardCard *found = boardsFirstAgentCard(layout.cards, agent);
    if (!found)
        return { layout, std::nullopt };
    TakenOff taken { layout, *found };
    taken.layout.cards.removeIf([&agent](const BoardCard &card) {
        // Duplicates of the agent card go too, though only the first is returned for the undo.
        return card.agent == agent && (boardsIsAgentCard(card) || card.isAgentTool());
    });
    return taken;
}

BoardLayout putBack(const BoardLayout &layout, const BoardCard &card)
{
    if (boardsFirstAgentCard(layout.cards, card.agent))
        return layout;
    BoardLayout result = layout;
    result.cards.append(card);
    return result;
}

// Returns the ids still waiting, not the ones that have arrived. An agent listed on the board
// drops out even when it has ended.
QSet<QString> settled(const QSet<QString> &placedHere, const QString &board, const QList<PlatformAgent> &agents)
{
    QSet<QString> onBoard;
    for (const PlatformAgent &agent : agents) {
        if (boardsIsOn(agent, board))
            onBoard.insert(agent.id);
    }
    QSet<QString> waiting;
    for (const QString &id : placedHere) {
        if (!onBoard.contains(id))
            waiting.insert(id);
    }
    return waiting;
}

} // namespace quenby::Boards
