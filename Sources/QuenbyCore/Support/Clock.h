#pragma once

#include <QDateTime>

#include <chrono>
#include <memory>

namespace quenby {

// The time source of everything that decides by time, injected so tests never sleep.
class Clock
{
public:
    virtual ~Clock() = default;

    // Wall-clock time, for stamps that are compared with the platform's.
    [[nodiscard]] virtual QDateTime now() const = 0;
    // A monotonic reading that keeps counting while the machine sleeps; only differences
    // between two readings mean anything.
    [[nodiscard]] virtual std::chrono::nanoseconds monotonic() const = 0;

    // The real clock (CLOCK_REALTIME and CLOCK_BOOTTIME).
    [[nodiscard]] static std::shared_ptr<Clock> system();
    // Wall-clock time standing still at `at`, so a render's "2 min ago" reads the same on
    // every run; the monotonic reading stays real, since only its differences mean anything.
    [[nodiscard]] static std::shared_ptr<Clock> still(QDateTime at);
};

} // namespace quenby
