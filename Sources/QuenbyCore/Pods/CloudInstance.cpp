#include "CloudInstance.h"

#include "Pods/CloudSessionRecord.h"
#include "Pods/CloudTimestamp.h"

#include <algorithm>

namespace quenby {

CloudInstance::CloudInstance(const CloudSessionRecord &record)
    : id(record.id)
    , device(record.device)
    , project(record.project)
    , agent(record.agent())
    , agentName(record.agentName())
    , machine(record.machine)
    , phase(record.phase)
    , isWorkspace(!record.localPath.has_value())
    , startedAt(CloudTimestamp::parse(record.activatedAt))
    , error(record.error)
    , lifecycle(record.lifecycle)
{ }

bool CloudInstance::isRunning() const
{
    return phase != CloudPhase::local && phase != CloudPhase::failed;
}

bool CloudInstance::canResume() const
{
    return isWorkspace && phase == CloudPhase::local
        && (lifecycle == CloudLifecycle::suspended || lifecycle == CloudLifecycle::archived);
}

std::optional<double> CloudInstance::elapsed(const QDateTime &now) const
{
    if (!isRunning() || !startedAt)
        return std::nullopt;
    // A start stamped by a server clock ahead of ours must not read as negative time.
    return std::max(0.0, double(startedAt->msecsTo(now)) / 1000.0);
}

std::optional<double> CloudInstance::machineHours(const QDateTime &now) const
{
    const auto seconds = elapsed(now);
    if (!seconds)
        return std::nullopt;
    return *seconds / 3600.0 * double(machine.weight());
}

} // namespace quenby
