/*
 * Supplies two time sources: a real one shared by the whole process, and one whose wall time is
 * frozen while its monotonic reading is delegated to the real one.
 */
#include "Clock.h"

#include <time.h>

namespace quenby {
namespace {

class SystemClock final : public Clock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }

    std::chrono::nanoseconds monotonic() const override
    {
        timespec ts {};
        clock_gettime(CLOCK_BOOTTIME, &ts);
        return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
    }
};

class StillClock final : public Clock
{
public:
    explicit StillClock(QDateTime at)
        : m_at(std::move(at))
    { }

    QDateTime now() const override { return m_at; }
    std::chrono::nanoseconds monotonic() const override { return Clock::system()->monotonic(); }

private:
    QDateTime m_at;
};

} // namespace

std::shared_ptr<Clock> Clock::still(QDateTime at)
{
    return std::make_shared<StillClock>(std::move(at));
}

std::shared_ptr<Clock> Clock::system()
{
    // Initialised once, on the first call, even when several threads make that call together.
    static const auto clock = std::make_shared<SystemClock>();
    return clock;
}

} // namespace quenby
