/*
 * Defines the shared logging category and a stopwatch that writes its stages to it.
 */
#include "CloudLog.h"

#include "Support/Clock.h"

namespace quenby::CloudLog {

Q_LOGGING_CATEGORY(cloud, "cloud")

Stages::Stages(QUuid id, std::shared_ptr<const Clock> clock)
    : id(id)
    , clock(clock ? std::move(clock) : Clock::system())
{
    // Read in the body because `start` is declared before `clock` and so is initialised first.
    // `this->` picks the member, as the parameter may have been moved from.
    start = this->clock->monotonic();
}

qint64 Stages::elapsedMilliseconds() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(clock->monotonic() - start).count();
}

void Stages::mark(const QString &stage) const
{
    qCInfo(cloud, "handoff %s stage=%s ms=%lld", qUtf8Printable(id.toString(QUuid::WithoutBraces)),
        qUtf8Printable(stage), static_cast<long long>(elapsedMilliseconds()));
}

} // namespace quenby::CloudLog
