// The route cache of a board of 400 cards and 400 lines: the first call routes everything, a
// call with equal inputs (a hover, a selection, a task update) only builds and compares its
// signature, and a call after one card moved by a unit routes again with the memo.
#include "Shell/Teams/Lines/LineRouteCache.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;

namespace {

struct CacheBenchBoard
{
    QList<LinePair> pairs;
    QHash<QString, CanvasRect> frames;
    QList<CanvasRect> obstacles;
};

// 400 cards on a jittered grid, each line to a card at most two steps away.
CacheBenchBoard cacheBenchBoard()
{
    constexpr int cards = 400;
    std::mt19937 random(1729);
    std::uniform_real_distribution<double> jitter(-35, 35);
    const int side = int(std::ceil(std::sqrt(double(cards))));
    CacheBenchBoard board;
    QStringList ids;
    for (int i = 0; i < cards; ++i) {
        ids.append(u"agt-%1"_s.arg(i, 12, 16, QLatin1Char('0')));
        const CanvasRect frame { (i % side) * 340 + jitter(random), (i / side) * 260 + jitter(random), 200, 120 };
        board.frames.insert(ids.last(), frame);
        board.obstacles.append(frame);
    }
    std::uniform_int_distribution<int> any(0, cards - 1), near(-2, 2);
    QSet<LineKey> keys;
    while (board.pairs.size() < 400) {
        const int from = any(random);
        const int column = std::clamp(from % side + near(random), 0, side - 1);
        const int row = std::clamp(from / side + near(random), 0, side - 1);
        const int to = std::min(row * side + column, cards - 1);
        if (to == from || keys.contains(LineKey(ids[from], ids[to])))
            continue;
        keys.insert(LineKey(ids[from], ids[to]));
        board.pairs.append({ ids[from], ids[to], { LinePermission::sendMessage }, std::nullopt });
    }
    return board;
}

void LineRouteCacheFirst(benchmark::State &state)
{
    const CacheBenchBoard board = cacheBenchBoard();
    for (auto _ : state) {
        LineRouteCache cache;
        benchmark::DoNotOptimize(cache.routes(board.pairs, board.frames, board.obstacles).size());
    }
}
BENCHMARK(LineRouteCacheFirst)->Unit(benchmark::kMillisecond);

void LineRouteCacheUnchanged(benchmark::State &state)
{
    const CacheBenchBoard board = cacheBenchBoard();
    LineRouteCache cache;
    (void)cache.routes(board.pairs, board.frames, board.obstacles);
    for (auto _ : state)
        benchmark::DoNotOptimize(cache.routes(board.pairs, board.frames, board.obstacles).size());
    state.counters["routings"] = double(cache.routings());
}
BENCHMARK(LineRouteCacheUnchanged)->Unit(benchmark::kMicrosecond);

void LineRouteCacheOneCardMoved(benchmark::State &state)
{
    CacheBenchBoard board = cacheBenchBoard();
    LineRouteCache cache;
    (void)cache.routes(board.pairs, board.frames, board.obstacles);
    const QString moved = board.pairs.first().from;
    const qsizetype index = board.obstacles.indexOf(board.frames.value(moved));
    double step = 1;
    for (auto _ : state) {
        board.frames[moved].x += step;
        board.obstacles[index].x += step;
        step = -step;
        benchmark::DoNotOptimize(cache.routes(board.pairs, board.frames, board.obstacles).size());
    }
}
BENCHMARK(LineRouteCacheOneCardMoved)->Unit(benchmark::kMillisecond);

} // namespace
