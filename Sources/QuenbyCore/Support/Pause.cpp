#include "Pause.h"

#include "Support/Failure.h"

#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <coroutine>

namespace quenby {

namespace {

// The suspension of one pause: resumed once, by its timer or by its stop, whichever comes first.
// A stop on the timer's own thread resumes the pause inside the stop itself, so whoever stops a
// pause as it goes away (a destructor, the last turn before exit) leaves no frame suspended for
// an event-loop turn that may never come.
class PauseWait
{
public:
    explicit PauseWait(QTimer *timer)
        : m_timer(timer)
    { }
    PauseWait(const PauseWait &) = delete;
    PauseWait &operator=(const PauseWait &) = delete;

    // The compiler may copy an awaiter it is handed, so the awaiter is a pointer to this wait.
    struct Awaiter
    {
        PauseWait *wait;

        [[nodiscard]] bool await_ready() const noexcept { return wait->m_cut; }
        void await_suspend(std::coroutine_handle<> waiting) const { wait->suspend(waiting); }
        void await_resume() const noexcept { }
    };
    [[nodiscard]] Awaiter ended() { return Awaiter { this }; }

    // Called by the stop, on whichever thread requested it.
    void cut()
    {
        if (QThread::currentThread() != m_timer->thread()) {
            // The timer's thread resumes the pause on its next turn; Qt drops the call when the
            // timer (and so this wait) is already gone.
            QMetaObject::invokeMethod(
                m_timer, [this] { resume(); }, Qt::QueuedConnection);
            return;
        }
        // The stop came before the suspension (while the stop's callback was being set up):
        // the pause then never suspends at all.
        m_cut = true;
        resume();
    }

private:
    void suspend(std::coroutine_handle<> waiting)
    {
        m_waiting = waiting;
        m_connection = QObject::connect(m_timer, &QTimer::timeout, m_timer, [this] { resume(); });
    }

    void resume()
    {
        // Once only: the timer and a stop may both arrive, and the resumed coroutine may end
        // (destroying this wait) before control comes back here.
        if (!m_waiting)
            return;
        const std::coroutine_handle<> waiting = m_waiting;
        m_waiting = nullptr;
        QObject::disconnect(m_connection);
        m_timer->stop();
        waiting.resume();
    }

    QTimer *m_timer;
    QMetaObject::Connection m_connection;
    std::coroutine_handle<> m_waiting;
    bool m_cut = false;
};

} // namespace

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
        PauseWait pause(&timer);
        std::stop_callback cut(stop, [&pause] { pause.cut(); });
        co_await pause.ended();
    }
    if (stop.stop_requested())
        throw CancelledError();
}

} // namespace quenby
