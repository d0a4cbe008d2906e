/*
 * Builds the same lines on each call for cards numbered row by row, 20 to a row. The far lines
 * come first, then neighbours in a row, then cards below, each stage filling only what the earlier
 * ones left of the count.
 */
#include "BoardBenchLines.h"

#include "Board/LinePermission.h"

#include <QSet>

#include <utility>

namespace quenby::BoardBenchLines {

QString agent(int card)
{
    return QStringLiteral("agt-%1").arg(card + 1, 12, 16, QLatin1Char('0'));
}

namespace {

QList<BoardEdge> benchFarEdges(int count)
{
    const QSet<LinePermission> both { LinePermission::delegateTask, LinePermission::sendMessage };
    const QSet<LinePermission> message { LinePermission::sendMessage };
    QList<std::pair<int, int>> across;
    QList<std::pair<int, int>> down;
    // Row 0 gives card 0 to card 398, row 19 card 380 to card 18.
    for (int row = 0; row < 20; ++row)
        across.append({ row * 20, (19 - row) * 20 + 18 });
    // Odd columns but the ninth, whose cards are terminals on the lines layer's board.
    for (const int column : { 1, 3, 5, 7, 11, 13, 15, 17 })
        down.append({ column, 19 * 20 + 18 - column });
    QList<BoardEdge> edges;
    for (qsizetype n = 0; edges.size() < count && n < across.size(); ++n) {
        // After eight turns the columns run out and the -1 pair is passed over, so at most 28 far
        // lines exist.
        for (const auto &[from, to] : { across.at(n), n < down.size() ? down.at(n) : std::pair { -1, -1 } }) {
            if (from >= 0 && edges.size() < count)
                edges.append(BoardEdge { agent(from), agent(to), edges.size() % 2 ? message : both, {} });
        }
    }
    return edges;
}

} // namespace

QList<BoardEdge> edges(int count, int far, const std::function<bool(int)> &isAgent)
{
    const QSet<LinePermission> both { LinePermission::delegateTask, LinePermission::sendMessage };
    QList<BoardEdge> edges = benchFarEdges(far);
    // count also bounds the card numbers, so it must not exceed the cards on the board. With 400
    // agents and 20 far lines, this loop adds 20 * 19 = 380 and the next adds none.
    for (int n = 0; n + 1 < count && edges.size() < count; ++n) {
        if (isAgent(n) && n % 20 != 19 && isAgent(n + 1))
            edges.append(BoardEdge { agent(n), agent(n + 1), both, {} });
    }
    for (int n = 0; n + 20 < count && edges.size() < count; ++n) {
        if (isAgent(n))
            edges.append(BoardEdge { agent(n), agent(n + 20), both, {} });
    }
    return edges;
}

} // namespace quenby::BoardBenchLines
