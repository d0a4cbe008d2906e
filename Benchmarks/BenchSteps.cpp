/*
 * Times each step separately, so that slow ones are not lost in an average. The times come back in
 * step order, which lets a caller split them by index; spread sorts its own copy.
 */
#include "BenchSteps.h"

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace quenby {

std::vector<double> BenchSteps::timed(
    benchmark::State &state, const std::function<void(int)> &step, const std::function<void()> &render)
{
    std::vector<double> times;
    times.reserve(size_t(state.max_iterations));
    int index = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        step(index++);
        QApplication::processEvents();
        render();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return times;
}

void BenchSteps::spread(benchmark::State &state, std::vector<double> times)
{
    if (times.empty())
        return;
    std::sort(times.begin(), times.end());
    // Of 10 times, share 0.95 gives index 9, the largest; the bound keeps a share of 1 inside the
    // list.
    const auto at
        = [&](double share) { return times[std::min(times.size() - 1, size_t(share * double(times.size())))]; };
    state.counters["median_ms"] = at(0.5);
    state.counters["p95_ms"] = at(0.95);
    state.counters["max_ms"] = times.back();
}

} // namespace quenby
