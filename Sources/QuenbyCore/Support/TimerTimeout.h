#pragma once

#include <QMetaObject>

#include <coroutine>

class QTimer;

namespace quenby {

// Awaits the next `timeout` of a timer: `co_await TimerTimeout(&timer);`.
//
// Awaiting the signal through QCoro's generic signal awaiter passes `timeout`'s private
// tag argument through a null reference, which is undefined behaviour; this awaiter takes no
// arguments from the signal at all. The timer must outlive the wait: when it is destroyed
// first, the waiting coroutine is never resumed, as with any awaited signal.
class TimerTimeout
{
public:
    explicit TimerTimeout(QTimer *timer);

    [[nodiscard]] bool await_ready() const noexcept;
    void await_suspend(std::coroutine_handle<> waiting);
    void await_resume() const noexcept { }

private:
    QTimer *m_timer;
    QMetaObject::Connection m_connection;
};

} // namespace quenby
