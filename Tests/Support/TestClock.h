#pragma once

#include "Support/Clock.h"

#include <QDateTime>

#include <atomic>
#include <chrono>
#include <mutex>

namespace quenby::test {

// A clock that moves only when a test moves it.
class TestClock final : public Clock
{
public:
    explicit TestClock(QDateTime start = QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC))
        : m_now(std::move(start))
    { }

    QDateTime now() const override
    {
        std::lock_guard guard(m_lock);
        return m_now;
    }

    std::chrono::nanoseconds monotonic() const override
    {
        std::lock_guard guard(m_lock);
        const std::chrono::nanoseconds reading = m_monotonic;
        m_monotonic += m_stepEachReading;
        return reading;
    }

    // Moves both readings forward (or the wall clock backward, with a negative step).
    void advance(std::chrono::milliseconds step)
    {
        std::lock_guard guard(m_lock);
        m_now = m_now.addMSecs(step.count());
        if (step.count() > 0)
            m_monotonic += step;
    }

    // Each monotonic reading comes `step` after the one before, as if every piece of work
    // between two readings took that long.
    void stepEachReading(std::chrono::nanoseconds step)
    {
        std::lock_guard guard(m_lock);
        m_stepEachReading = step;
    }

    void setNow(QDateTime now)
    {
        std::lock_guard guard(m_lock);
        m_now = std::move(now);
    }

private:
    mutable std::mutex m_lock;
    QDateTime m_now;
    mutable std::chrono::nanoseconds m_monotonic { 0 };
    std::chrono::nanoseconds m_stepEachReading { 0 };
};

} // namespace quenby::test
