/*
 * Disconnects in a fixed order: the account's device record first, then the daemon's pairing, then
 * the optional clean-up. Failures up to the unpairing stop the run; later ones are only noted in
 * the outcome. The helpers turn exceptions into codes, with an empty result meaning that the run
 * may go on.
 */
#include "DisconnectFlow.h"

#include "Agentd/AgentdDisconnecting.h"
#include "Agentd/DeviceAPI.h"
#include "Agentd/FlowGuard.h"
#include "Agentd/PairingFlow.h"
#include "Agentd/PlatformDevice.h"
#include "Cloud/CloudFailure.h"

#include <QList>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby::DisconnectFlow {
namespace {

// The code that stops the run, or none when the failure only says the device is gone.
std::optional<QString> disconnectStopsOn(const std::exception_ptr &failure)
{
    try {
        // Rethrowing is how the stored failure's type is recovered. A refusal with another code,
        // or another exception type, falls through to the general code below.
        std::rethrow_exception(failure);
    } catch (const CloudFailure &refusal) {
        if (refusal.code() == u"device_not_found")
            return std::nullopt;
    } catch (...) { }
    return PairingFlow::code(failure);
}

// Removes the device from the account; the code that stops the run when that failed.
QCoro::Task<std::optional<QString>> disconnectRemoved(std::shared_ptr<DeviceAPI> api, QString paired)
{
    std::exception_ptr failure;
    try {
        const QList<PlatformDevice> devices = co_await api->devices();
        const bool listed = std::any_of(
            devices.cbegin(), devices.cend(), [&paired](const PlatformDevice &device) { return device.id == paired; });
        // A device that is not listed counts as removed. So if unpairing fails after the deletion,
        // a second run with the same id skips this and goes straight to unpairing.
        if (listed)
            co_await api->deleteDevice(paired);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        co_return disconnectStopsOn(failure);
    co_return std::nullopt;
}

} // namespace

QCoro::Task<DisconnectOutcome> run(std::shared_ptr<DeviceAPI> api, std::shared_ptr<AgentdDisconnecting> agentd,
    std::optional<QString> paired, bool removeFiles, Unregister unregister, std::shared_ptr<FlowGuard> guard)
{
    // Kept in the coroutine's frame, so the guard stays held across each co_await and is freed on
    // whichever co_return ends the run.
    const std::optional<FlowGuard::Hold> hold = guard->tryHold();
    if (!hold)
        co_return DisconnectOutcome::stopped(FlowGuard::busyCode.toString());

    if (paired) {
        if (!api)
            co_return DisconnectOutcome::stopped(u"sign_in_required"_s);
        if (const std::optional<QString> stop = co_await disconnectRemoved(api, *paired))
            co_return DisconnectOutcome::stopped(*stop);
    }

    try {
        co_await agentd->unpair();
    } catch (...) {
        co_return DisconnectOutcome::stopped(PairingFlow::code(std::current_exception()));
    }

    std::optional<QString> failure;
    if (removeFiles) {
        try {
            (void)co_await agentd->imageRemove();
        } catch (...) {
            failure = PairingFlow::code(std::current_exception());
        }
    }
    std::exception_ptr unregisterFailure;
    try {
        // Calling an empty std::function would throw and be reported as a failed step.
        if (unregister)
            co_await unregister();
    } catch (...) {
        unregisterFailure = std::current_exception();
    }
    // The earlier failure wins: when both steps fail, the image's code is the one reported.
    if (unregisterFailure && !failure)
        failure = PairingFlow::code(unregisterFailure);
    co_return DisconnectOutcome::done(failure);
}

} // namespace quenby::DisconnectFlow
