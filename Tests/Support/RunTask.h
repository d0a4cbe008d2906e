#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <QCoroTask>

#include "Support/UntilDone.h"

#include <chrono>
#include <exception>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace quenby::test {

// Runs a task to completion on the current thread's event loop and hands back its value,
// rethrowing its exception. QCoro::waitFor never returns when the task throws, so tests
// use this instead. Without a limit the waits here last until done (Support/UntilDone.h).

namespace detail {

template<typename T> struct Outcome
{
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value {};
    std::exception_ptr error;
    bool done = false;
};

template<typename T> QCoro::Task<void> capture(QCoro::Task<T> task, Outcome<T> *outcome)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            outcome->value = true;
        } else {
            outcome->value.emplace(co_await std::move(task));
        }
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
}

// Turns the event loop until `condition()` holds or `limit` passes. Without a limit the loop
// still wakes now and then, so a condition another thread sets without posting an event is seen.
template<typename Condition> bool spinWhile(Condition condition, std::chrono::milliseconds limit)
{
    bool expired = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &deadline, [&expired] { expired = true; });
    // A timer's event alone wakes the loop.
    QTimer wake;
    if (limit == untilDone) {
        wake.start(50);
    } else {
        deadline.start(limit);
    }
    while (!condition() && !expired)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return condition();
}

inline void spinUntil(const bool &done, std::chrono::milliseconds limit = untilDone)
{
    if (!spinWhile([&done] { return done; }, limit))
        throw std::runtime_error("the task did not finish in time");
}

} // namespace detail

template<typename T> T runTask(QCoro::Task<T> task, std::chrono::milliseconds limit = untilDone)
{
    detail::Outcome<T> outcome;
    auto runner = detail::capture(std::move(task), &outcome);
    detail::spinUntil(outcome.done, limit);
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*outcome.value);
}

// Runs the event loop until `condition()` holds (or, given a limit, that passes); true when it
// held.
template<typename Condition> bool spinFor(Condition condition, std::chrono::milliseconds limit = untilDone)
{
    return detail::spinWhile(condition, limit);
}

} // namespace quenby::test
