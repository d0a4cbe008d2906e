/*
 * Picks and joins the data a board page shows from sources that may be missing. Where two sources
 * can answer, a fixed order of preference decides, and the functions keep no state between calls.
 */
#include "Board/BoardPageData.h"

#include "Board/BoardsSupport.h"

namespace quenby::BoardPageData {

std::optional<PlatformBoard> serverBoard(const BoardsSupport &support, const QString &id)
{
    for (const PlatformBoard &board : support.boards()) {
        if (board.id == id)
            return board;
    }
    return std::nullopt;
}

// A support that is present has the last word even when its list is empty; the known boards and
// then the single record serve only without it.
QList<PlatformBoard> listedBoards(
    const BoardsSupport &support, const QList<PlatformBoard> &known, const std::optional<PlatformBoard> &record)
{
    if (support.isPresent())
        return support.boards();
    if (!known.isEmpty())
        return known;
    if (record)
        return { *record };
    return {};
}

QHash<QString, PlatformAgent> agentsByID(const QList<PlatformAgent> &agents)
{
    QHash<QString, PlatformAgent> byID;
    byID.reserve(agents.size());
    for (const PlatformAgent &agent : agents) {
        // The first agent with an id wins, where a plain insert would let a later duplicate
        // replace it.
        if (!byID.contains(agent.id))
            byID.insert(agent.id, agent);
    }
    return byID;
}

CreditsLine creditsLine(const std::optional<AccountPlan> &plan, const QDateTime &now, const QTimeZone &zone,
    const std::optional<CreditsMeter::State> &credits, const std::optional<QDateTime> &renews)
{
    const CreditsMeter meter = CreditsMeter::of(plan, now, zone);
    // Each given value replaces the meter's own separately, so a given state can appear with a
    // renewal date worked out from the plan.
    return { .state = credits.value_or(meter.state), .renews = renews ? renews : meter.renews };
}

QList<PlatformAgent> selectedAgents(const QList<BoardCard> &selected, const QHash<QString, PlatformAgent> &agents)
{
    QList<PlatformAgent> found;
    for (const BoardCard &card : selected) {
        if (card.kind != BoardCard::agentKind)
            continue;
        // A card whose agent is not in the table is skipped, so the result can be shorter than the
        // selection; its order is kept.
        const auto agent = agents.constFind(card.agent);
        if (agent != agents.cend())
            found.append(*agent);
    }
    return found;
}

QString boardName(const std::optional<PlatformBoard> &server, const std::optional<PlatformBoard> &record)
{
    if (server)
        return server->name;
    return record ? record->name : QString();
}

} // namespace quenby::BoardPageData
