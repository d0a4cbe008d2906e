#pragma once

#include "Pods/CloudLifecycle.h"
#include "Pods/CloudMachine.h"
#include "Pods/CloudPhase.h"
#include "Runtimes/CLIProvider.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

namespace quenby {

struct CloudSessionRecord;

// The flat, display-ready view of one pod session that the pod lists show. It holds no
// clock: everything that depends on the time takes `now`.
struct CloudInstance
{
    QUuid id;
    // The computer that owns the pod.
    QUuid device;
    QString project;
    // Absent when the catalogue does not know the runtime id.
    std::optional<CLIProvider> agent;
    QString agentName;
    CloudMachine machine = CloudMachine::standard;
    CloudPhase phase = CloudPhase::unknown;
    // A workspace pod has no folder on a computer behind it.
    bool isWorkspace = false;
    // When the pod reached the cloud.
    std::optional<QDateTime> startedAt;
    std::optional<QString> error;
    std::optional<CloudLifecycle> lifecycle;

    explicit CloudInstance(const CloudSessionRecord &record);
    // Without `agentName` the row shows the runtime's catalogue name, or "agent" when the
    // runtime is unknown too.
    CloudInstance(QUuid id, QUuid device, QString project, std::optional<CLIProvider> agent,
        std::optional<QString> agentName, CloudMachine machine, CloudPhase phase, bool isWorkspace,
        std::optional<QDateTime> startedAt, std::optional<QString> error, std::optional<CloudLifecycle> lifecycle);

    // Anything but a pod that is back on its computer or failed counts as running.
    [[nodiscard]] bool isRunning() const;
    // Stopped, yet still holding something on the platform (or in a lifecycle not known).
    [[nodiscard]] bool isParked() const;
    // Only a pod on its way up or in the cloud can be stopped; one already stopping cannot.
    [[nodiscard]] bool canStop() const;
    // Only a parked workspace can be started again; a pod with a folder goes back to it.
    [[nodiscard]] bool canResume() const;
    // "Suspended", "Archived" or "Not running" for a stopped pod in that lifecycle; absent
    // otherwise, also for one that is active or has no lifecycle.
    [[nodiscard]] std::optional<QString> parkedLabel() const;
    // "holding its disk" while the pod is suspended or archived, whatever its phase.
    [[nodiscard]] std::optional<QString> parkedCost() const;
    // Whether the computer with pod device id `device` started the pod.
    [[nodiscard]] bool ownedBy(const QUuid &device) const;
    // Seconds in the cloud, never below 0; absent for a stopped pod or an unknown start.
    [[nodiscard]] std::optional<double> elapsed(const QDateTime &now) const;
    // Running hours weighted by the machine size; absent exactly when `elapsed` is.
    [[nodiscard]] std::optional<double> machineHours(const QDateTime &now) const;

    friend bool operator==(const CloudInstance &, const CloudInstance &) = default;
};

} // namespace quenby
