#pragma once

#include <QFuture>
#include <QThreadPool>
#include <QtConcurrentRun>

#include <QCoroFuture>
#include <QCoroTask>

#include <exception>
#include <optional>
#include <utility>

namespace quenby {

// Runs `work` (blocking, answering a T) on `pool` and gives its answer, or rethrows what it
// threw, to the awaiting coroutine on its own thread. Once started the work runs to its
// end: the caller can only stop waiting.
//
// Callers hand this task on rather than await it in place: gcc 12 destroys a lambda's
// captures twice when the lambda is a temporary inside a co_await.
template<typename T, typename Work> QCoro::Task<T> onPool(QThreadPool &pool, Work work)
{
    struct Outcome
    {
        std::optional<T> value;
        std::exception_ptr failure;
    };
    QFuture<Outcome> future = QtConcurrent::run(&pool, [work = std::move(work)]() mutable {
        Outcome outcome;
        try {
            outcome.value.emplace(work());
        } catch (...) {
            outcome.failure = std::current_exception();
        }
        return outcome;
    });
    Outcome outcome = co_await future;
    if (outcome.failure)
        std::rethrow_exception(outcome.failure);
    co_return std::move(*outcome.value);
}

} // namespace quenby
