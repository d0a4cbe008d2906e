#pragma once

#include <functional>
#include <vector>

namespace benchmark {
class State;
}

namespace quenby {

// The step loop the window benchmarks share, and its figures: each iteration runs `step` with
// its index, the events then due and `render`, and is timed whole, in milliseconds.
namespace BenchSteps {

[[nodiscard]] std::vector<double> timed(
    benchmark::State &state, const std::function<void(int)> &step, const std::function<void()> &render);
// Reports the median, the 95th percentile and the largest of `times` as median_ms, p95_ms and
// max_ms.
void spread(benchmark::State &state, std::vector<double> times);

} // namespace BenchSteps
} // namespace quenby
