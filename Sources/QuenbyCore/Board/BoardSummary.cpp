/*
 * Counts the live agents on boards, and how many of them ask for the person, from an index of
 * board ids to row positions. The counting pass looks an agent's board up in that index and raises
 * the rows it finds. The full summary then walks the agents a second time with the same index, to
 * gather the live agents the count passed over. Nothing is kept between calls, so a result
 * reflects just the lists handed in.
 */
#include "BoardSummary.h"

#include "Board/BoardCardState.h"
#include "Board/BoardWords.h"
#include "Board/PlatformBoard.h"

#include <QHash>

#include <algorithm>

namespace quenby {

namespace {

// Each board's rows by id (a repeated id has a row each), so the agents are walked once
// rather than once per board: an account's sidebar recounts on every agent-list change.
QHash<QString, QList<qsizetype>> boardSummaryRowsByBoard(const QList<PlatformBoard> &boards)
{
    QHash<QString, QList<qsizetype>> rowsOf;
    rowsOf.reserve(boards.size());
    for (qsizetype index = 0; index < boards.size(); ++index)
        rowsOf[boards.at(index).id].append(index);
    return rowsOf;
}

QList<BoardSummary::Row> boardSummaryCounted(const QList<PlatformAgent> &agents,
                                             const QList<PlatformBoard> &boards,
                                             const QHash<QString, QList<qsizetype>> &rowsOf,
                                             const QHash<QString, ConversationModel::Status> &statuses)
{
    QList<BoardSummary::Row> rows;
    rows.reserve(boards.size());
    for (const PlatformBoard &board : boards)
        rows.append(BoardSummary::Row { .board = board.id });
    // The agents are read where they lie: a copy of each live one costs more than the count.
    for (const PlatformAgent &agent : agents) {
        // The board test has to stay ahead of the lookup below, which dereferences the optional.
        if (!agent.board || !BoardCardState::live(agent))
            continue;
        // The positions found here index into rows, so rowsOf must be built from this same boards
        // list in this same order.
        const auto found = rowsOf.constFind(*agent.board);
        if (found == rowsOf.cend())
            continue;
        // An agent without a status entry is still judged, with an empty status, rather than
        // skipped.
        const auto status = statuses.constFind(agent.id);
        const bool asks
            = BoardCardState::asks(agent, status == statuses.cend() ? std::nullopt : std::optional(*status));
        // For boards A, B, A the index gives A the rows 0 and 2, so one live agent on A raises
        // both and the duplicate rows stay equal.
        for (const qsizetype index : *found) {
            ++rows[index].agents;
            if (asks)
                ++rows[index].needsYou;
        }
    }
    return rows;
}

} // namespace

BoardSummary BoardSummary::of(const QList<PlatformAgent> &agents,
                              const QList<PlatformBoard> &boards,
                              const QHash<QString, ConversationModel::Status> &statuses)
{
    const QHash<QString, QList<qsizetype>> rowsOf = boardSummaryRowsByBoard(boards);
    BoardSummary summary;
    summary.rows = boardSummaryCounted(agents, boards, rowsOf, statuses);
    // The test is the complement of the one in the count: a live agent lands either in a row or
    // here, never in both.
    for (const PlatformAgent &agent : agents) {
        if (BoardCardState::live(agent) && (!agent.board || !rowsOf.contains(*agent.board)))
            summary.notOnABoard.append(agent);
    }
    return summary;
}

QList<BoardSummary::Row> BoardSummary::counted(const QList<PlatformAgent> &agents,
                                               const QList<PlatformBoard> &boards,
                                               const QHash<QString, ConversationModel::Status> &statuses)
{
    return boardSummaryCounted(agents, boards, boardSummaryRowsByBoard(boards), statuses);
}

QHash<QString, int> BoardSummary::here(const QList<PlatformAgent> &agents, const QString &board)
{
    QHash<QString, int> counts;
    for (const PlatformAgent &agent : agents) {
        // An agent with no board compares unequal to any id, an empty one included.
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
    // An empty list gives false.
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
    // A board listed twice is added twice: two rows with 2 asking agents give 4.
    for (const Row &row : rows)
        total += row.needsYou;
    return total;
}

} // namespace quenby
