/*
 * Turns a board into the cards and curves of its small map. The agent cards are picked out of the
 * layout first, their frames give one shared fit, and that fit places every card. Lines come last
 * because they take their ends from the placed cards, not from the board.
 */
#include "Board/MiniMapPlan.h"

#include "Board/PlatformBoard.h"
#include "Platform/PlatformAgent.h"

#include <QHash>

#include <array>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// Indexed by the chip's case.
constexpr std::array<std::pair<BoardCardChip, QStringView>, 10> kMiniChipWords { {
    { BoardCardChip::running, u"Running" },
    { BoardCardChip::user, u"Needs you" },
    { BoardCardChip::moving, u"Moving" },
    { BoardCardChip::asleep, u"Asleep" },
    { BoardCardChip::paused, u"Paused" },
    { BoardCardChip::starting, u"Starting" },
    { BoardCardChip::failed, u"Failed" },
    { BoardCardChip::archived, u"Archived" },
    { BoardCardChip::ended, u"Ended" },
    { BoardCardChip::idle, u"Idle" },
} };

// chipWord reads the table by the chip's numeric value without searching, so an entry out of order
// would show the wrong word. The check runs at compile time.
constexpr bool miniChipWordsInOrder()
{
    for (std::size_t index = 0; index < kMiniChipWords.size(); ++index) {
        if (static_cast<std::size_t>(kMiniChipWords[index].first) != index)
            return false;
    }
    return true;
}
static_assert(miniChipWordsInOrder(), "the chip words are read by the chip's case");

} // namespace

MiniMapPlan MiniMapPlan::of(const PlatformBoard &board, const QList<PlatformAgent> &agents,
    const std::optional<QString> &highlight, double width, double height)
{
    MiniMapPlan plan;
    // Below this size the room computed in MiniFit::of turns negative, and so would the scales.
    if (!MiniFit::roomy(width, height))
        return plan;
    QList<const BoardCard *> shown;
    QList<CanvasRect> frames;
    for (const BoardCard &card : board.layout.cards) {
        if (card.kind != BoardCard::agentKind)
            continue;
        shown.append(&card);
        frames.append(card.frame);
    }
    if (shown.isEmpty())
        return plan;
    // Maps an agent id to its place in the list. The contains test keeps the first of duplicate
    // ids, since insert would replace it with the later one.
    QHash<QString, qsizetype> index;
    index.reserve(agents.size());
    for (qsizetype at = 0; at < agents.size(); ++at)
        if (!index.contains(agents.at(at).id))
            index.insert(agents.at(at).id, at);

    // The fit sees agent frames alone, so a distant card of another kind does not squeeze the map.
    plan.fit = MiniFit::of(frames, width, height);
    plan.cards.reserve(shown.size());
    for (const BoardCard *card : std::as_const(shown)) {
        const CanvasPoint centre = plan.fit.map(card->frame.center());
        const auto found = index.constFind(card->agent);
        plan.cards.append({ .id = card->id,
            .agent = card->agent,
            .index = found == index.cend() ? std::nullopt : std::optional<qsizetype>(*found),
            .frame = { centre.x - MiniFit::cardWidth / 2, centre.y - MiniFit::cardHeight / 2, MiniFit::cardWidth,
                MiniFit::cardHeight },
            .hot = highlight && *highlight == card->agent });
    }
    // The pointer leads into plan.cards, so that list must not change while lines are built. An
    // agent with two cards gets its lines at the first.
    const auto firstFor = [&plan](const QString &agent) -> const Card * {
        for (const Card &card : std::as_const(plan.cards)) {
            if (card.agent == agent)
                return &card;
        }
        return nullptr;
    };
    for (const BoardEdge &edge : board.edges) {
        const Card *from = firstFor(edge.from);
        const Card *to = firstFor(edge.to);
        if (!from || !to)
            continue;
        const CanvasPoint start { from->frame.maxX(), from->frame.center().y };
        const CanvasPoint end { to->frame.x, to->frame.center().y };
        // Both control points share the halfway x and keep their own end's height: from (150, 40)
        // to (250, 100) they are (200, 40) and (200, 100).
        const double middle = (start.x + end.x) / 2;
        plan.lines.append({ start, { middle, start.y }, { middle, end.y }, end });
    }
    return plan;
}

QString MiniMapPlan::chipWord(BoardCardChip chip)
{
    return kMiniChipWords[static_cast<std::size_t>(chip)].second.toString();
}

} // namespace quenby
