#pragma once

#include <QCoreApplication>
#include <QMetaObject>

#include <QCoroTask>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <stop_token>
#include <type_traits>
#include <utility>

namespace quenby {

namespace untilStoppedDetail {

template<typename T> struct Race
{
    std::optional<T> value;
    std::exception_ptr failure;
    bool finished = false;
    bool stopped = false;
    std::coroutine_handle<> waiter;

    void wake()
    {
        if (std::coroutine_handle<> waiting = std::exchange(waiter, {}))
            waiting.resume();
    }
};

template<typename T> QCoro::Task<void> runRace(QCoro::Task<T> task, std::shared_ptr<Race<T>> race)
{
    try {
        race->value.emplace(co_await std::move(task));
    } catch (...) {
        race->failure = std::current_exception();
    }
    race->finished = true;
    race->wake();
}

template<typename T> struct RaceAwaiter
{
    std::shared_ptr<Race<T>> race;

    [[nodiscard]] bool await_ready() const noexcept { return race->finished || race->stopped; }
    void await_suspend(std::coroutine_handle<> waiting) noexcept { race->waiter = waiting; }
    void await_resume() const noexcept { }
};

} // namespace untilStoppedDetail

// Awaits `task` unless `stop` is requested first: answers its value, rethrows its failure, or
// answers none once the stop came. The task is not cut short: it goes on to its end unwatched,
// so this is for work whose end no one needs once the caller has stopped (the process ends).
// Await it on the main thread: the stop's wake-up goes through the application's event loop,
// never inside whoever requested the stop.
template<typename T> QCoro::Task<std::optional<T>> untilStopped(QCoro::Task<T> task, std::stop_token stop)
{
    static_assert(!std::is_void_v<T>, "untilStopped needs a task with a value");
    using namespace untilStoppedDetail;
    auto race = std::make_shared<Race<T>>();
    // Tasks start at once; this one carries the work on whether or not anyone still waits.
    QCoro::Task<void> runner = runRace(std::move(task), race);
    std::stop_callback onStop(stop, [race] {
        auto stopNow = [race] {
            race->stopped = true;
            race->wake();
        };
        if (QCoreApplication *application = QCoreApplication::instance())
            QMetaObject::invokeMethod(application, stopNow, Qt::QueuedConnection);
        else
            stopNow();
    });
    co_await RaceAwaiter<T> { race };
    if (!race->finished)
        co_return std::nullopt;
    if (race->failure)
        std::rethrow_exception(race->failure);
    co_return std::move(race->value);
}

} // namespace quenby
