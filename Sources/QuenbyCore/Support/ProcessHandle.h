#pragma once

namespace quenby {

// A running program that its owner can look at and ask to end, from any thread.
class ProcessHandle
{
public:
    virtual ~ProcessHandle() = default;

    // Whether it has not ended yet.
    [[nodiscard]] virtual bool isRunning() = 0;
    // Asks it to end (SIGTERM) when it still runs; it does not wait.
    virtual void terminate() = 0;
};

} // namespace quenby
