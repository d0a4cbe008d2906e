#pragma once

namespace quenby {

// What is done to a team run as a whole.
enum class RunAction {
    // Its agents are stopped.
    stop,
    // Its agents are ended.
    end,
    // The run is cut loose from its saved team; its agents keep running.
    unlink,
    // The run is taken off its board.
    remove,
};

} // namespace quenby
