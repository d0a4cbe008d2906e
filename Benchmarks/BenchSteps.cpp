#include "BenchSteps.h"

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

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

} // namespace quenby
