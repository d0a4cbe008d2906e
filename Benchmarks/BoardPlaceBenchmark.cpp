// How long finding a free spot for a new card takes on a crowded board: the cards are
// packed round the wanted point so tightly that the search has to walk out past all of them.
#include "Board/Canvas.h"

#include <QList>

#include <benchmark/benchmark.h>

#include <cmath>

using namespace quenby;

namespace {

// side x side cards of 300 by 200, 40 apart, centred on the origin.
QList<CanvasRect> packedBoard(int side)
{
    QList<CanvasRect> frames;
    const double start = -(side * 340.0) / 2;
    for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; ++column)
            frames.append({ start + column * 340.0, start + row * 240.0, 300, 200 });
    }
    return frames;
}

void PlaceOnPackedBoard(benchmark::State &state)
{
    const auto side = static_cast<int>(std::lround(std::sqrt(static_cast<double>(state.range(0)))));
    const QList<CanvasRect> frames = packedBoard(side);
    for (auto _ : state)
        benchmark::DoNotOptimize(Canvas::place({ 420, 300 }, { 0, 0 }, frames));
    state.counters["cards"] = static_cast<double>(frames.size());
}
BENCHMARK(PlaceOnPackedBoard)->Arg(16)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);

// Every ring blocked: the whole search runs before the fallback below the lowest card.
void PlaceWhenNothingIsFree(benchmark::State &state)
{
    const QList<CanvasRect> frames { { -100'000, -100'000, 200'000, 200'000 } };
    for (auto _ : state)
        benchmark::DoNotOptimize(Canvas::place({ 420, 300 }, { 0, 0 }, frames));
}
BENCHMARK(PlaceWhenNothingIsFree)->Unit(benchmark::kMillisecond);

} // namespace
