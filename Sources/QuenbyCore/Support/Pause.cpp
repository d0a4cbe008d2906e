#include "Pause.h"

#include "Support/Failure.h"
#include "Support/TimerTimeout.h"

#include <QMetaObject>
#include <QTimer>

#include <algorithm>
#include <climits>

namespace quenby {

QCoro::Task<void> pauseFor(std::chrono::milliseconds duration, std::stop_token stop)
{
    if (stop.stop_requested())
        throw CancelledError();
    // QTimer takes whole milliseconds as an int.
    const auto wait = std::clamp<std::chrono::milliseconds::rep>(duration.count(), 0, INT_MAX);
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    timer.start(int(wait));
    {
        // The stop may come from another thread: the timer is restarted on its own thread
        // through a queued call, which Qt drops if the timer is already gone.
        std::stop_callback cut(stop, [&timer] {
            QMetaObject::invokeMethod(
                &timer, [&timer] { timer.start(0); }, Qt::QueuedConnection);
        });
        co_await TimerTimeout(&timer);
    }
    if (stop.stop_requested())
        throw CancelledError();
}

} // namespace quenby
