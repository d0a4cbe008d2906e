#pragma once

#include "Support/Clock.h"
#include "Support/TestClock.h"

#include <QDir>

#include <QCoroTask>

#include <atomic>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>

namespace quenby::test {

// A task the test lets run on its own and looks at later: done, its value or its failure.
template<typename T> struct Pending
{
    bool done = false;
    std::optional<std::conditional_t<std::is_void_v<T>, std::monostate, T>> value;
    std::exception_ptr error;
};

template<typename T> std::shared_ptr<Pending<T>> launch(QCoro::Task<T> task)
{
    auto pending = std::make_shared<Pending<T>>();
    [](QCoro::Task<T> running, std::shared_ptr<Pending<T>> into) -> QCoro::Task<void> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(running);
                into->value.emplace();
            } else {
                into->value.emplace(co_await std::move(running));
            }
        } catch (...) {
            into->error = std::current_exception();
        }
        into->done = true;
    }(std::move(task), pending);
    return pending;
}

// The failure as type E, or none when it is of another type (or there is none).
template<typename E> std::optional<E> failureAs(const std::exception_ptr &failure)
{
    if (!failure)
        return std::nullopt;
    try {
        std::rethrow_exception(failure);
    } catch (const E &expected) {
        return expected;
    } catch (...) {
        return std::nullopt;
    }
}

// A test clock that counts its monotonic readings: the lock reads it once when it starts
// waiting and once after every failed attempt, so the count tells how far a wait has got.
class CountingClock final : public Clock
{
public:
    QDateTime now() const override { return clock.now(); }
    std::chrono::nanoseconds monotonic() const override
    {
        ++readings;
        return clock.monotonic();
    }

    TestClock clock;
    mutable std::atomic<int> readings { 0 };
};

// How many descriptors this process has open (the listing's own included, the same each time).
inline qsizetype openDescriptors()
{
    return QDir(QStringLiteral("/proc/self/fd"))
        .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
        .size();
}

} // namespace quenby::test
