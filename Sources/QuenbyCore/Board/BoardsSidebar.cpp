/*
 * Turns the known boards into sidebar rows and answers where a drag or a deletion leads. Both ways
 * of building rows share one template and differ only in where the counts come from. For a drag,
 * measured rows become gap heights and the pointer picks the nearest one; rows of equal height
 * skip the measuring. Drop positions count gaps, not rows, so n rows have n + 1 of them.
 */
#include "BoardsSidebar.h"

#include "Board/BoardCounts.h"
#include "Board/BoardSummary.h"
#include "Board/BoardsSupport.h"
#include "Board/PlatformBoard.h"
#include "Platform/PlatformAgent.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace quenby::BoardsSidebar {

bool shown(const BoardsSupport &support)
{
    return support.isPresent();
}

namespace {

// Both forms of the rows: `countOf(index, board)` gives the board's counts at its place.
template<typename CountOf>
QList<Row> boardsSidebarRows(const QList<PlatformBoard> &boards, CountOf countOf)
{
    QList<Row> result;
    result.reserve(boards.size());
    for (qsizetype index = 0; index < boards.size(); ++index) {
        const PlatformBoard &board = boards[index];
        const BoardCounts::Count count = countOf(index, board);
        result.append(Row {
            .id = board.id,
            .name = board.name,
            .agents = count.agents,
            .needsYou = count.needsYou > 0,
            .canMoveUp = index > 0,
            .canMoveDown = index < boards.size() - 1,
        });
    }
    return result;
}

} // namespace

QList<Row> rows(const BoardsSupport &support,
                const QList<PlatformAgent> &agents,
                const QHash<QString, ConversationModel::Status> &statuses)
{
    const QList<PlatformBoard> &boards = support.boards();
    const QList<BoardSummary::Row> counts = BoardSummary::counted(agents, boards, statuses);
    // The summary's rows follow the boards one for one.
    return boardsSidebarRows(boards, [&counts](qsizetype index, const PlatformBoard &) {
        const BoardSummary::Row &count = counts[index];
        return BoardCounts::Count { .agents = count.agents, .needsYou = count.needsYou };
    });
}

QList<Row> rows(const BoardsSupport &support, const BoardCounts &counts)
{
    return boardsSidebarRows(
        support.boards(), [&counts](qsizetype, const PlatformBoard &board) { return counts.of(board.id); });
}

QList<double> gaps(const QList<Extent> &rows)
{
    if (rows.isEmpty())
        return {};
    QList<double> heights { rows.first().top };
    // A border between two rows lies midway in the space separating them: rows 0 to 20 and 24 to
    // 44 give 0, 22 and 44.
    for (qsizetype index = 1; index < rows.size(); ++index)
        heights.append((rows[index - 1].bottom + rows[index].top) / 2);
    heights.append(rows.last().bottom);
    return heights;
}

int dropLine(double y, const QList<double> &gaps)
{
    if (!std::isfinite(y) || gaps.size() < 2)
        return 0;
    qsizetype best = 0;
    double bestDistance = std::abs(gaps.first() - y);
    for (qsizetype index = 1; index < gaps.size(); ++index) {
        const double distance = std::abs(gaps[index] - y);
        // The strict comparison keeps the upper gap on a tie. With gaps 0, 22 and 44, a pointer at
        // 30 picks 1 and one at 11 picks 0.
        if (distance < bestDistance) {
            best = index;
            bestDistance = distance;
        }
    }
    return static_cast<int>(best);
}

int dropLine(double y, double pitch, int count)
{
    // Written as a negation so that a NaN pitch is turned away along with zero and negative ones.
    if (!(pitch > 0) || !std::isfinite(y) || count <= 0)
        return 0;
    // Kept within the rows before it becomes a whole number: a far pointer over a tiny pitch
    // gives a quotient no int holds.
    const double position = std::clamp(std::round(y / pitch), 0.0, static_cast<double>(count));
    return static_cast<int>(position);
}

std::optional<ShellLanding> afterDelete(const QString &deleted,
                                        const std::optional<QString> &open,
                                        const QList<PlatformBoard> &remaining,
                                        const QList<QString> &was)
{
    // An empty `open` differs from any id, so a window showing no board stays where it is.
    if (open != deleted)
        return std::nullopt;
    QSet<QString> left;
    for (const PlatformBoard &board : remaining)
        left.insert(board.id);
    const qsizetype at = std::max<qsizetype>(was.indexOf(deleted), 0);
    // The next board below is preferred, then the nearest above. Other boards may have gone as
    // well, so each candidate must still be left: from a, b, c, d with b deleted and c gone too,
    // the window opens d.
    for (qsizetype index = at + 1; index < was.size(); ++index) {
        if (left.contains(was[index]))
            return ShellLanding::board(was[index]);
    }
    for (qsizetype index = at - 1; index >= 0; --index) {
        if (left.contains(was[index]))
            return ShellLanding::board(was[index]);
    }
    if (remaining.isEmpty())
        return ShellLanding::agents();
    // Reached when the search found no old neighbour that is left, though other boards exist.
    return ShellLanding::board(remaining.first().id);
}

bool leavingCancels(const QString &text)
{
    return text.trimmed().isEmpty();
}

QString spoken(const Row &row)
{
    return BoardWords::spoken(row.agents, row.needsYou);
}

} // namespace quenby::BoardsSidebar
