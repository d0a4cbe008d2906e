// Routing a board's lines: a cold batch, a warm batch that keeps everything through the memo,
// dragging one card (only its neighbourhood reroutes), adding a card (everything reroutes),
// and one line between two far cards across a dense field, whose corner visibility must cost
// what the search explores rather than corners squared.
#include "BoardBenchLines.h"

#include "Board/LineRouting.h"
#include "Board/LineRoutingMemo.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

struct RoutingBenchBoard
{
    QHash<QString, CanvasRect> cards;
    QList<QString> ids;
    QList<LineRouting::Line> lines;

    [[nodiscard]] QList<CanvasRect> obstacles() const
    {
        QList<CanvasRect> out;
        for (const QString &id : ids)
            out.append(cards[id]);
        return out;
    }
};

// M cards on a jittered square grid; each line joins a card to one at most two grid steps away.
RoutingBenchBoard routingBenchBoard(int cardCount, int lineCount)
{
    std::mt19937 random(1729);
    std::uniform_real_distribution<double> jitter(-35, 35), width(120, 220), height(80, 140);
    const int side = int(std::ceil(std::sqrt(double(cardCount))));
    RoutingBenchBoard board;
    for (int i = 0; i < cardCount; ++i) {
        board.ids.append(u"card%1"_s.arg(i));
        board.cards.insert(board.ids.last(),
            {(i % side) * 320 + jitter(random), (i / side) * 240 + jitter(random), width(random), height(random)});
    }
    std::uniform_int_distribution<int> any(0, cardCount - 1), near(-2, 2);
    for (int l = 0; l < lineCount; ++l) {
        const int from = any(random);
        const int column = std::clamp(from % side + near(random), 0, side - 1);
        const int row = std::clamp(from / side + near(random), 0, side - 1);
        int to = std::min(row * side + column, cardCount - 1);
        if (to == from)
            to = (from + 1) % cardCount;
        board.lines.append({u"line%1"_s.arg(l), board.ids[from], board.ids[to]});
    }
    return board;
}

void routingBenchArgs(benchmark::internal::Benchmark *bench)
{
    for (int m : {25, 100, 400}) {
        bench->Args({m, m});
        if (std::min(4 * m, 400) != m)
            bench->Args({m, std::min(4 * m, 400)});
    }
}

void BoardRoutesCold(benchmark::State &state)
{
    const RoutingBenchBoard board = routingBenchBoard(int(state.range(0)), int(state.range(1)));
    const QList<CanvasRect> obstacles = board.obstacles();
    for (auto _ : state)
        benchmark::DoNotOptimize(LineRouting::routes(board.lines, board.cards, obstacles));
    // What the visibility caches of one batch's first pass hold, against a dense table per pair.
    LineRouting::WallsByPair shared;
    for (const LineRouting::Line &line : board.lines)
        (void)LineRouting::route(board.cards[line.from], board.cards[line.to], obstacles, std::nullopt, &shared);
    double bytes = 0, dense = 0;
    for (const auto &[pair, walls] : shared.made) {
        bytes += double(walls->cacheBytes());
        dense += double(walls->corners.size() * walls->corners.size());
    }
    state.counters["wallSets"] = double(shared.made.size());
    state.counters["cacheBytes"] = bytes;
    state.counters["denseTableBytes"] = dense;
}
BENCHMARK(BoardRoutesCold)->Apply(routingBenchArgs)->Unit(benchmark::kMillisecond);

void BoardRoutesWarmMemo(benchmark::State &state)
{
    const RoutingBenchBoard board = routingBenchBoard(int(state.range(0)), int(state.range(1)));
    const QList<CanvasRect> obstacles = board.obstacles();
    LineRoutingMemo memo;
    (void)LineRouting::routes(board.lines, board.cards, obstacles, &memo);
    for (auto _ : state)
        benchmark::DoNotOptimize(LineRouting::routes(board.lines, board.cards, obstacles, &memo));
}
BENCHMARK(BoardRoutesWarmMemo)->Apply(routingBenchArgs)->Unit(benchmark::kMillisecond);

// One card in the middle moves back and forth by 60 points, one batch per move, as a drag
// does: the memo is warm from the batch before, the obstacle list keeps its length, and only
// the lines near the card (old or new place) or ending at it are routed again. Those include
// the few lines of the board that span most of it (their neighbourhood holds every card).
void BoardRoutesDragOneCard(benchmark::State &state)
{
    RoutingBenchBoard board = routingBenchBoard(int(state.range(0)), int(state.range(1)));
    LineRoutingMemo memo;
    (void)LineRouting::routes(board.lines, board.cards, board.obstacles(), &memo);
    const QString dragged = board.ids[board.ids.size() / 2];
    double step = 60;
    // Settle both places once, so that every measured batch is a move of a warm memo.
    for (int settle = 0; settle < 2; ++settle) {
        board.cards[dragged].x += step;
        step = -step;
        (void)LineRouting::routes(board.lines, board.cards, board.obstacles(), &memo);
    }
    std::size_t changed = 0, batches = 0;
    for (auto _ : state) {
        state.PauseTiming();
        board.cards[dragged].x += step;
        step = -step;
        QHash<QString, LineRoute> before;
        for (auto it = memo.finals.cbegin(); it != memo.finals.cend(); ++it)
            before.insert(it.key(), it->route);
        state.ResumeTiming();
        const QHash<QString, LineRoute> after = LineRouting::routes(board.lines, board.cards, board.obstacles(), &memo);
        state.PauseTiming();
        for (auto it = after.cbegin(); it != after.cend(); ++it)
            changed += before.value(it.key()) == *it ? 0 : 1;
        ++batches;
        state.ResumeTiming();
    }
    state.counters["routesChanged"] = batches ? double(changed) / double(batches) : 0;
    // What the memo keeps of walls and their corner visibility from one batch to the next.
    double keptBytes = 0;
    for (const auto &[pair, walls] : memo.walls)
        keptBytes += double(walls->bytes());
    state.counters["keptWalls"] = double(memo.walls.size());
    // Lines that kept their routes although the dragged card moved near them.
    state.counters["keptAround"] = double(memo.keptAroundMoves);
    state.counters["keptBytes"] = keptBytes;
}
BENCHMARK(BoardRoutesDragOneCard)->Apply(routingBenchArgs)->Unit(benchmark::kMillisecond);

// The board page's board (400 cards of 400 by 260 in rows of 20, 380 lines between neighbours
// and 20 across the whole board, all of which pass its middle) with its middle card dragged a
// little further each batch, as the page's drag steps move it, each batch asked on the move;
// and the same with the top left card dragged (card 0), an end of a line across the board.
// Reported: the lines routed afresh per batch and of them the crossing ones, and the batch at
// rest after the drag ("rest_ms"), which routes the stand-ins afresh; its routes must be those
// of a fresh routing of the final layout.
void BoardRoutesDragThroughCrossingLines(benchmark::State &state)
{
    constexpr int cards = 400;
    constexpr int crossing = 20;
    QHash<QString, CanvasRect> frames;
    QList<QString> ids;
    for (int n = 0; n < cards; ++n) {
        ids.append(BoardBenchLines::agent(n));
        frames.insert(ids.last(), { (n % 20) * 440.0, (n / 20) * 288.0, 400, 260 });
    }
    QList<LineRouting::Line> lines;
    const QList<BoardEdge> edges = BoardBenchLines::edges(cards, crossing, [](int) { return true; });
    for (qsizetype n = 0; n < edges.size(); ++n)
        lines.append({ u"line%1"_s.arg(n), edges[n].from, edges[n].to });
    const auto obstacles = [&] {
        QList<CanvasRect> out;
        for (const QString &id : ids)
            out.append(frames[id]);
        return out;
    };
    LineRoutingMemo memo;
    (void)LineRouting::routes(lines, frames, obstacles(), &memo);
    const QString dragged = ids[int(state.range(0))];
    const CanvasRect start = frames[dragged];
    int step = 0;
    double routed = 0;
    double routedCrossing = 0;
    memo.moving = true;
    for (auto _ : state) {
        ++step;
        frames[dragged].x = start.x + 12 * step % 1200;
        frames[dragged].y = start.y + 6 * step % 600;
        benchmark::DoNotOptimize(LineRouting::routes(lines, frames, obstacles(), &memo));
        routed += double(memo.routedAgain.size());
        for (qsizetype n = 0; n < crossing; ++n)
            routedCrossing += memo.routedAgain.contains(lines[n].key) ? 1 : 0;
    }
    const double batches = double(std::max<qint64>(state.iterations(), 1));
    state.counters["routed_per_batch"] = routed / batches;
    state.counters["crossing_routed_per_batch"] = routedCrossing / batches;
    memo.moving = false;
    const auto rest = std::chrono::steady_clock::now();
    const QHash<QString, LineRoute> rested = LineRouting::routes(lines, frames, obstacles(), &memo);
    state.counters["rest_ms"] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - rest).count();
    state.counters["rest_routed"] = double(memo.routedAgain.size());
    if (rested != LineRouting::routes(lines, frames, obstacles()))
        state.SkipWithError("the routes at rest are not those of a fresh routing");
}
BENCHMARK(BoardRoutesDragThroughCrossingLines)->ArgName("card")->Arg(10 * 20 + 10)->Arg(0)->Iterations(60)->Unit(benchmark::kMillisecond);

// A card appears (and disappears on the next batch): the obstacle list changes length.
void BoardRoutesAddCard(benchmark::State &state)
{
    RoutingBenchBoard board = routingBenchBoard(int(state.range(0)), int(state.range(1)));
    LineRoutingMemo memo;
    (void)LineRouting::routes(board.lines, board.cards, board.obstacles(), &memo);
    bool added = false;
    for (auto _ : state) {
        if (added) {
            board.cards.remove(board.ids.takeLast());
        } else {
            board.ids.append(u"added"_s);
            board.cards.insert(u"added"_s, {-400, -300, 160, 100});
        }
        added = !added;
        benchmark::DoNotOptimize(LineRouting::routes(board.lines, board.cards, board.obstacles(), &memo));
    }
}
BENCHMARK(BoardRoutesAddCard)->Apply(routingBenchArgs)->Unit(benchmark::kMillisecond);

// A board's most lines, each between two far cards of the field, on a board a person keeps
// (400 cards) beside one of thousands: each line is routed around at most the cards nearest
// its way, so the thousands cost about what the few hundred do.
void BoardRoutesFarLinesAcrossThousandsOfCards(benchmark::State &state)
{
    RoutingBenchBoard board = routingBenchBoard(int(state.range(0)), 0);
    std::mt19937 random(4099);
    std::uniform_int_distribution<int> any(0, int(board.ids.size()) - 1);
    for (int l = 0; l < 400; ++l) {
        const int from = any(random);
        const int to = int(board.ids.size()) - 1 - from == from ? (from + 1) % int(board.ids.size())
                                                               : int(board.ids.size()) - 1 - from;
        board.lines.append({ u"far%1"_s.arg(l), board.ids[from], board.ids[to] });
    }
    const QList<CanvasRect> obstacles = board.obstacles();
    for (auto _ : state)
        benchmark::DoNotOptimize(LineRouting::routes(board.lines, board.cards, obstacles));
}
BENCHMARK(BoardRoutesFarLinesAcrossThousandsOfCards)->Arg(400)->Arg(10000)->Unit(benchmark::kMillisecond);

// Two cards at opposite corners of a dense field, one line, walls built anew each time.
void BoardRouteFarPairAcrossDenseField(benchmark::State &state)
{
    const RoutingBenchBoard board = routingBenchBoard(int(state.range(0)), 0);
    const QList<CanvasRect> obstacles = board.obstacles();
    const CanvasRect a = board.cards[board.ids.first()], b = board.cards[board.ids.last()];
    std::size_t corners = 0, known = 0, bytes = 0;
    bool detoured = false;
    for (auto _ : state) {
        LineRouting::WallsByPair shared;
        const LineRoute route = LineRouting::route(a, b, obstacles, std::nullopt, &shared);
        detoured = route.detoured;
        benchmark::DoNotOptimize(route);
        for (const auto &[pair, walls] : shared.made) {
            corners = walls->corners.size();
            known = walls->knownPairs();
            bytes = walls->cacheBytes();
        }
    }
    state.counters["corners"] = double(corners);
    state.counters["pairsKept"] = double(known);
    state.counters["cacheBytes"] = double(bytes);
    state.counters["denseTableBytes"] = double(corners * corners);
    state.counters["detoured"] = detoured ? 1 : 0;
}
BENCHMARK(BoardRouteFarPairAcrossDenseField)->Arg(25)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);

} // namespace
