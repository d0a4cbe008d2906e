#pragma once

#include <QLoggingCategory>
#include <QString>
#include <QUuid>

#include <chrono>
#include <memory>

namespace quenby {

class Clock;

// The log of the cloud code: pods, their ssh connections and the runtime toolchains, all in
// the one "cloud" category.
namespace CloudLog {

Q_DECLARE_LOGGING_CATEGORY(cloud)

// A stopwatch for one hand-off: each mark logs how long after the start a named stage was
// reached. Copies measure from the same start.
struct Stages
{
    QUuid id;
    // A reading of the clock's monotonic time, which keeps counting while the machine sleeps.
    std::chrono::nanoseconds start { 0 };
    std::shared_ptr<const Clock> clock;

    explicit Stages(QUuid id, std::shared_ptr<const Clock> clock = {});

    // Logs "handoff <id> stage=<stage> ms=<milliseconds since start>" at the info level.
    void mark(const QString &stage) const;

    // Whole milliseconds since `start`, rounded toward zero.
    [[nodiscard]] qint64 elapsedMilliseconds() const;
};

} // namespace CloudLog
} // namespace quenby
