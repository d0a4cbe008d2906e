#pragma once

#include <functional>
#include <vector>

namespace benchmark {
class State;
}

namespace quenby {

// The step loop the window benchmarks share: each iteration runs `step` with its index, the
// events then due and `render`, and is timed whole, in milliseconds.
namespace BenchSteps {

[[nodiscard]] std::vector<double> timed(
    benchmark::State &state, const std::function<void(int)> &step, const std::function<void()> &render);

} // namespace BenchSteps
} // namespace quenby
