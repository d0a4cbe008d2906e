#pragma once

#include <QCoroTask>

#include <coroutine>
#include <deque>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

namespace quenby {

// A group of tasks that run at the same time, whose outcomes are taken in the order they
// finish: the chunk requests a transfer keeps in flight. The owner starts tasks, takes the
// next outcome when it wants one, and drains the group before it goes. Everything runs on
// one thread; a finishing task resumes the owner inside that task's own resumption.
template<typename T> class SFTPWindow
{
public:
    SFTPWindow() = default;
    SFTPWindow(const SFTPWindow &) = delete;
    SFTPWindow &operator=(const SFTPWindow &) = delete;

    // Starts awaiting `task` (which has already started) beside the others.
    void add(QCoro::Task<T> task)
    {
        ++m_state->running;
        // The runner goes on by itself: a task that is let go runs to its end and frees itself.
        [[maybe_unused]] QCoro::Task<void> runner = run(std::move(task), m_state);
    }

    // Tasks started whose outcome has not been taken.
    [[nodiscard]] int outstanding() const { return m_state->running + int(m_state->finished.size()); }

    // The outcome of the next task to finish (or of one that finished already), its failure
    // thrown. There must be one outstanding.
    QCoro::Task<T> next()
    {
        if (outstanding() == 0)
            throw std::logic_error("no task is outstanding");
        // Named, not a temporary: gcc 12 destroys temporaries of a co_await operand twice.
        Finished finished { m_state };
        co_await finished;
        Outcome outcome = std::move(m_state->finished.front());
        m_state->finished.pop_front();
        if (outcome.failure)
            std::rethrow_exception(outcome.failure);
        co_return std::move(*outcome.value);
    }

    // Waits for every outstanding task; their values and failures are dropped.
    QCoro::Task<void> drain()
    {
        m_state->finished.clear();
        while (m_state->running > 0) {
            Finished finished { m_state };
            co_await finished;
            m_state->finished.clear();
        }
    }

private:
    struct Outcome
    {
        std::optional<T> value;
        std::exception_ptr failure;
    };

    struct State
    {
        std::deque<Outcome> finished;
        int running = 0;
        std::coroutine_handle<> waiter;
    };

    struct Finished
    {
        std::shared_ptr<State> state;

        [[nodiscard]] bool await_ready() const noexcept { return !state->finished.empty(); }
        void await_suspend(std::coroutine_handle<> waiting) noexcept { state->waiter = waiting; }
        void await_resume() const noexcept { }
    };

    static QCoro::Task<void> run(QCoro::Task<T> task, std::shared_ptr<State> state)
    {
        Outcome outcome;
        try {
            outcome.value.emplace(co_await std::move(task));
        } catch (...) {
            outcome.failure = std::current_exception();
        }
        --state->running;
        state->finished.push_back(std::move(outcome));
        if (std::coroutine_handle<> waiting = std::exchange(state->waiter, {}))
            waiting.resume();
    }

    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace quenby
