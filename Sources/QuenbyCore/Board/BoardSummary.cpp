#include "BoardSummary.h"

#include "Board/BoardCardState.h"
#include "Board/BoardWords.h"
#include "Board/PlatformBoard.h"

#include <QHash>

#include <algorithm>

namespace quenby {

BoardSummary BoardSummary::of(const QList<PlatformAgent> &agents,
                              const QList<PlatformBoard> &boards,
                              const QHash<QString, ConversationModel::Status> &statuses)
{
    QList<PlatformAgent> liveAgents;
    std::ranges::copy_if(agents, std::back_inserter(liveAgents), &BoardCardState::live);
    // Each board's rows by id (a repeated id has a row each), so the agents are walked once
    // rather than once per board: an account's sidebar recounts on every agent-list change.
    QHash<QString, QList<qsizetype>> rowsOf;
    rowsOf.reserve(boards.size());
    BoardSummary summary;
    summary.rows.reserve(boards.size());
    for (const PlatformBoard &board : boards) {
        rowsOf[board.id].append(summary.rows.size());
        summary.rows.append(Row { .board = board.id });
    }
    for (const PlatformAgent &agent : liveAgents) {
        if (!agent.board)
            continue;
        const auto found = rowsOf.constFind(*agent.board);
        if (found == rowsOf.cend())
            continue;
        const auto status = statuses.constFind(agent.id);
        const bool asks
            = BoardCardState::asks(agent, status == statuses.cend() ? std::nullopt : std::optional(*status));
        for (const qsizetype index : *found) {
            ++summary.rows[index].agents;
            if (asks)
                ++summary.rows[index].needsYou;
        }
    }
    for (const PlatformAgent &agent : liveAgents) {
        if (!agent.board || !rowsOf.contains(*agent.board))
            summary.notOnABoard.append(agent);
    }
    return summary;
}

QHash<QString, int> BoardSummary::here(const QList<PlatformAgent> &agents, const QString &board)
{
    QHash<QString, int> counts;
    for (const PlatformAgent &agent : agents) {
        if (BoardCardState::live(agent) && agent.board == board)
            ++counts[agent.profileID];
    }
    return counts;
}

std::optional<QString> BoardSummary::hereNote(int count)
{
    return BoardWords::here(count);
}

bool BoardSummary::usesCredits(const QList<PlatformAgent> &agents)
{
    return std::ranges::any_of(agents, [](const PlatformAgent &agent) {
        return BoardCardState::live(agent) && agent.placement.isCloud();
    });
}

std::optional<QString> BoardSummary::asking(int count)
{
    return BoardWords::asking(count);
}

std::optional<BoardSummary::Row> BoardSummary::row(const QString &board) const
{
    const auto found = std::ranges::find(rows, board, &Row::board);
    if (found == rows.end())
        return std::nullopt;
    return *found;
}

int BoardSummary::needsYou() const
{
    int total = 0;
    for (const Row &row : rows)
        total += row.needsYou;
    return total;
}

} // namespace quenby
