/*
 * Flattens a session record into display values and answers what a pod's state allows. Phase and
 * lifecycle are read together: isRunning looks at the phase alone, and the parked answers add the
 * lifecycle for pods that are not running. The time figures build on each other, machineHours
 * scaling what elapsed returns for the same `now`.
 */
#include "CloudInstance.h"

#include "Pods/CloudSessionRecord.h"
#include "Pods/CloudTimestamp.h"

#include "Runtimes/AgentAdapter.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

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

// Members are initialised in the order the header declares them, so `agent` must stay declared
// before `agentName`. The name's fallback reads this->agent because the parameter has been moved
// from by then.
CloudInstance::CloudInstance(QUuid id, QUuid device, QString project, std::optional<CLIProvider> agent,
    std::optional<QString> agentName, CloudMachine machine, CloudPhase phase, bool isWorkspace,
    std::optional<QDateTime> startedAt, std::optional<QString> error, std::optional<CloudLifecycle> lifecycle)
    : id(id)
    , device(device)
    , project(std::move(project))
    , agent(std::move(agent))
    , agentName(agentName   ? std::move(*agentName)
              : this->agent ? this->agent->adapter().displayName
                            : u"agent"_s)
    , machine(machine)
    , phase(phase)
    , isWorkspace(isWorkspace)
    , startedAt(std::move(startedAt))
    , error(std::move(error))
    , lifecycle(lifecycle)
{ }

bool CloudInstance::isRunning() const
{
    // An unknown phase counts as running, so such a pod still appears in the live list and its
    // hours are counted once its start is known.
    return phase != CloudPhase::local && phase != CloudPhase::failed;
}

bool CloudInstance::isParked() const
{
    // An absent lifecycle equals none of these values, so a stopped pod without one is not parked;
    // neither is an active one.
    return !isRunning()
        && (lifecycle == CloudLifecycle::suspended || lifecycle == CloudLifecycle::archived
            || lifecycle == CloudLifecycle::unknown);
}

bool CloudInstance::canStop() const
{
    // There is no default case: each phase is placed by hand. An unknown phase runs by isRunning
    // yet cannot be stopped.
    switch (phase.value()) {
    case CloudPhase::preparing:
    case CloudPhase::ready:
    case CloudPhase::starting:
    case CloudPhase::cloud:
        return true;
    case CloudPhase::stopping:
    case CloudPhase::returning:
    case CloudPhase::local:
    case CloudPhase::failed:
    case CloudPhase::unknown:
        break;
    }
    return false;
}

bool CloudInstance::canResume() const
{
    // Narrower than isParked: an unknown lifecycle parks a pod but does not let it resume, and a
    // failed phase rules it out too.
    return isWorkspace && phase == CloudPhase::local
        && (lifecycle == CloudLifecycle::suspended || lifecycle == CloudLifecycle::archived);
}

std::optional<QString> CloudInstance::parkedLabel() const
{
    if (isRunning() || !lifecycle)
        return std::nullopt;
    switch (lifecycle->value()) {
    case CloudLifecycle::suspended:
        return u"Suspended"_s;
    case CloudLifecycle::archived:
        return u"Archived"_s;
    case CloudLifecycle::unknown:
        return u"Not running"_s;
    case CloudLifecycle::active:
        break;
    }
    return std::nullopt;
}

std::optional<QString> CloudInstance::parkedCost() const
{
    if (lifecycle == CloudLifecycle::suspended || lifecycle == CloudLifecycle::archived)
        return u"holding its disk"_s;
    return std::nullopt;
}

bool CloudInstance::ownedBy(const QUuid &device) const
{
    return device == this->device;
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
    // For example, 5400 seconds at a weight of 2 is 1.5 hours times 2, so 3 machine-hours.
    return *seconds / 3600.0 * double(machine.weight());
}

} // namespace quenby
