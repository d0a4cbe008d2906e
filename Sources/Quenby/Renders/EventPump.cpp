/*
 * Lets queued events and timers run on the calling thread for a bounded time. pumpUntil repeats
 * pumpFor between checks of its condition, and each round of pumpFor waits for an event and then
 * runs a nested loop. Deadlines are read from the given clock while the waits use Qt timers, so
 * that clock has to move on for a deadline to be reached.
 */
#include "EventPump.h"

#include "Support/Clock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <cmath>
#include <memory>

namespace quenby::EventPump {

namespace {

// Rounds up, so a timer is not set shorter than asked: 1.2 ms becomes 2 ms.
std::chrono::milliseconds pumpMilliseconds(std::chrono::nanoseconds span)
{
    return std::chrono::ceil<std::chrono::milliseconds>(span);
}

void pumpWaitForEvent(std::chrono::nanoseconds wait)
{
    if (wait <= std::chrono::nanoseconds::zero()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return;
    }
    // Waiting for more events on a quiet queue would never return: the precise timer is the
    // event that ends the wait when nothing else comes.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(pumpMilliseconds(wait));
    // Returns once it has dispatched what came, so a busy queue can end this well before `wait` is
    // over.
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

} // namespace

std::chrono::nanoseconds seconds(double seconds)
{
    return std::chrono::nanoseconds(qint64(std::llround(seconds * 1e9)));
}

void runLoopFor(std::chrono::nanoseconds span)
{
    if (span < std::chrono::milliseconds(1)) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(pumpMilliseconds(span), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

void pumpFor(std::chrono::nanoseconds duration, std::chrono::nanoseconds wait, std::chrono::nanoseconds slice,
    const Clock &clock)
{
    const std::chrono::nanoseconds deadline = clock.monotonic() + duration;
    // Tested between rounds, so a round is not cut short: for 10 ms on a quiet queue, with a wait
    // of 5 and a slice of 4, the second round ends near 18 ms.
    while (clock.monotonic() < deadline) {
        pumpWaitForEvent(wait);
        runLoopFor(slice);
    }
}

void pumpFor(std::chrono::nanoseconds duration, std::chrono::nanoseconds wait, std::chrono::nanoseconds slice)
{
    static const std::shared_ptr<Clock> real = Clock::system();
    pumpFor(duration, wait, slice, *real);
}

bool pumpUntil(const std::function<bool()> &holds, std::chrono::nanoseconds timeout, std::chrono::nanoseconds round,
    std::chrono::nanoseconds wait, std::chrono::nanoseconds slice, const Clock &clock)
{
    const std::chrono::nanoseconds deadline = clock.monotonic() + timeout;
    for (;;) {
        // Asked before the deadline is looked at, so a condition that came true during the last
        // round still counts.
        if (holds())
            return true;
        if (clock.monotonic() >= deadline)
            return false;
        // `round` has to be above zero; otherwise nothing is pumped and the loop spins until the
        // timeout.
        pumpFor(round, wait, slice, clock);
    }
}

} // namespace quenby::EventPump
