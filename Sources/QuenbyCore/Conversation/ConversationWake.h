#pragma once

#include <QTimer>

#include <coroutine>
#include <utility>
#include <vector>

namespace quenby {

// Wakes the coroutines that wait on one conversation transport (a reader for the next line,
// senders for the handshake). What the socket or the child process reports wakes them at the
// next pass of the event loop, never inside the signal that reported it. Closing wakes them
// at once: a link let go while the program winds down, or by a test that spins no more, must
// not leave its coroutines suspended, their frames never freed.
//
// Main thread only; each waiter is resumed once per wait. Waiters are not resumed when the
// wake is destroyed.
class ConversationWake
{
public:
    ConversationWake()
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { now(); });
    }

    ConversationWake(const ConversationWake &) = delete;
    ConversationWake &operator=(const ConversationWake &) = delete;

    class Awaiter
    {
    public:
        explicit Awaiter(ConversationWake *wake)
            : m_wake(wake)
        { }
        [[nodiscard]] bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> waiting) { m_wake->m_waiting.push_back(waiting); }
        void await_resume() const noexcept { }

    private:
        ConversationWake *m_wake;
    };

    // `co_await wake.next();` suspends until the next wake. Callers wait in a loop on their
    // own condition: a wake may come for another waiter's sake.
    [[nodiscard]] Awaiter next() { return Awaiter(this); }

    // Wakes every waiter at the next pass of the event loop, and those that start waiting
    // before then.
    void later() { m_timer.start(0); }

    // Wakes every waiter now, before returning. A waiter may run on to its end and let the
    // transport go, and this object with it: the caller touches nothing of it afterwards.
    void now()
    {
        // Taken out first: a resumed waiter may wait again, or end and destroy this object.
        const std::vector<std::coroutine_handle<>> waiting = std::exchange(m_waiting, {});
        for (const std::coroutine_handle<> waiter : waiting)
            waiter.resume();
    }

private:
    QTimer m_timer;
    std::vector<std::coroutine_handle<>> m_waiting;
};

} // namespace quenby
