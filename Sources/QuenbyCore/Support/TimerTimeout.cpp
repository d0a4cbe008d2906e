#include "TimerTimeout.h"

#include <QTimer>

namespace quenby {

TimerTimeout::TimerTimeout(QTimer *timer)
    : m_timer(timer)
{
}

bool TimerTimeout::await_ready() const noexcept
{
    return m_timer == nullptr;
}

void TimerTimeout::await_suspend(std::coroutine_handle<> waiting)
{
    // One shot: the connection is dropped before resuming, so a timer that fires again while
    // the coroutine runs on does not resume it twice.
    m_connection = QObject::connect(m_timer, &QTimer::timeout, m_timer, [this, waiting] {
        QObject::disconnect(m_connection);
        waiting.resume();
    });
}

} // namespace quenby
