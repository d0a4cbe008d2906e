#include "PairingFlow.h"

#include "Agentd/AgentdError.h"
#include "Agentd/AgentdPairing.h"
#include "Agentd/AgentdStatus.h"
#include "Agentd/DeviceAPI.h"
#include "Agentd/DeviceLedger.h"
#include "Agentd/FlowGuard.h"
#include "Agentd/PlatformDevice.h"
#include "Cloud/CloudFailure.h"
#include "Support/HostFacts.h"
#include "Support/TextRules.h"

#include <QList>
#include <QTextBoundaryFinder>

using namespace Qt::Literals::StringLiterals;

namespace quenby::PairingFlow {
namespace {

const QString kPairingHasAgents = u"pairing_has_agents"_s;
const QString kPairingDeviceNotFound = u"device_not_found"_s;

const PlatformDevice *pairingFound(const QList<PlatformDevice> &devices, const QString &id)
{
    for (const PlatformDevice &device : devices) {
        if (device.id == id)
            return &device;
    }
    return nullptr;
}

// The daemon's refusal of a pairing as the outcome the person sees.
PairingOutcome pairingRefused(const std::exception_ptr &failure)
{
    const QString refusal = code(failure);
    return refusal == kPairingHasAgents ? PairingOutcome::askToReplace() : PairingOutcome::failed(refusal);
}

// A device the platform still lists but refused the daemon for: a new token, handed to the
// daemon under the same id.
QCoro::Task<PairingOutcome> pairingRenewed(
    std::shared_ptr<DeviceAPI> api, std::shared_ptr<AgentdPairing> agentd, QString device, bool replace)
{
    std::exception_ptr failure;
    try {
        const QString token = co_await api->rotate(device);
        (void)co_await agentd->pair(api->serverOrigin(), device, token, replace);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        co_return pairingRefused(failure);
    co_return PairingOutcome::paired(device);
}

// How a deletion of a device ended.
enum class PairingDeletion {
    deleted,
    // The platform no longer had the device.
    gone,
    // It may still be there.
    kept,
};

QCoro::Task<PairingDeletion> pairingDelete(std::shared_ptr<DeviceAPI> api, QString device)
{
    try {
        co_await api->deleteDevice(device);
        co_return PairingDeletion::deleted;
    } catch (const CloudFailure &refusal) {
        co_return refusal.code() == kPairingDeviceNotFound ? PairingDeletion::gone : PairingDeletion::kept;
    } catch (...) {
        co_return PairingDeletion::kept;
    }
}

// Deletes the devices earlier runs registered and never used, and forgets those that came
// into use or went away. Nothing here ends the run.
QCoro::Task<void> pairingCleaned(std::shared_ptr<DeviceAPI> api, std::shared_ptr<DeviceLedger> ledger,
    QList<PlatformDevice> devices, std::optional<QString> replaced)
{
    for (const QString &id : ledger->pending()) {
        if (id == replaced)
            continue;
        const PlatformDevice *listed = pairingFound(devices, id);
        if (listed && !listed->lastSeen && !listed->online) {
            const PairingDeletion deletion = co_await pairingDelete(api, id);
            if (deletion != PairingDeletion::kept)
                ledger->remove(id);
        } else {
            ledger->remove(id);
        }
    }
}

} // namespace

QString fitted(const QString &text)
{
    // Controls go first, so a tab between two words leaves no gap and a line feed at an end
    // does not shield the blanks before it from the trimming.
    QString visible;
    visible.reserve(text.size());
    for (const QChar c : text) {
        if (c.category() != QChar::Other_Control)
            visible.append(c);
    }
    const QString trimmed = TextRules::trimmedWhiteSpace(visible).toString();

    QString result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, trimmed);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end >= 0; end = finder.toNextBoundary()) {
        const qsizetype length = end - start;
        if (result.size() + length <= fittedLimit)
            result.append(QStringView(trimmed).sliced(start, length));
        start = end;
    }
    return result.isEmpty() ? PlatformDevice::fallbackName.toString() : result;
}

QCoro::Task<PairingOutcome> run(std::shared_ptr<DeviceAPI> api, std::shared_ptr<AgentdPairing> agentd,
    std::shared_ptr<DeviceLedger> ledger, std::shared_ptr<FlowGuard> guard, Request request)
{
    const std::optional<FlowGuard::Hold> hold = guard->tryHold();
    if (!hold)
        co_return PairingOutcome::failed(FlowGuard::busyCode.toString());

    std::optional<AgentdStatus> status;
    try {
        status = co_await agentd->status();
    } catch (...) {
        co_return PairingOutcome::failed(code(std::current_exception()));
    }
    if (!status->pairing || !status->pairing->state)
        co_return PairingOutcome::failed(u"agentd_too_old"_s);
    const AgentdStatus::Pairing pairing = *status->pairing;

    QList<PlatformDevice> devices;
    try {
        devices = co_await api->devices();
    } catch (...) {
        co_return PairingOutcome::failed(code(std::current_exception()));
    }

    std::optional<QString> replaced;
    bool adopt = false;
    if (pairing.device && *pairing.state != AgentdStatus::Pairing::State::unpaired) {
        const QString current = *pairing.device;
        const bool refused = *pairing.state == AgentdStatus::Pairing::State::refused;
        const bool deleted = pairing.refused && *pairing.refused == AgentdStatus::Pairing::Refused::deleted;
        if (pairingFound(devices, current)) {
            if (refused && !deleted)
                co_return co_await pairingRenewed(api, agentd, current, request.replace);
            co_return PairingOutcome::paired(current);
        }
        if (!request.connect && !request.replace)
            co_return PairingOutcome::askToConnect();
        replaced = current;
        adopt = refused && deleted;
    }

    co_await pairingCleaned(api, ledger, devices, replaced);

    std::optional<DeviceAPI::Registration> registration;
    try {
        registration = co_await api->registerDevice(request.name, request.osVersion);
    } catch (...) {
        co_return PairingOutcome::failed(code(std::current_exception()));
    }
    const QString fresh = registration->device.id;
    ledger->add(fresh);

    std::exception_ptr pairFailure;
    try {
        (void)co_await agentd->pair(api->serverOrigin(), fresh, registration->token, request.replace);
    } catch (...) {
        pairFailure = std::current_exception();
    }
    if (pairFailure) {
        // An unpaired registration would linger in the account as a computer that never
        // connects; when it cannot be deleted now, the ledger keeps it for the next run.
        const PairingDeletion deletion = co_await pairingDelete(api, fresh);
        if (deletion == PairingDeletion::deleted)
            ledger->remove(fresh);
        co_return pairingRefused(pairFailure);
    }
    ledger->remove(fresh);

    if (request.previous && *request.previous != fresh && request.previous != replaced) {
        const PlatformDevice *earlier = pairingFound(devices, *request.previous);
        if (earlier && !earlier->online)
            (void)co_await pairingDelete(api, *request.previous);
    }

    co_return adopt ? PairingOutcome::offerAdopt(fresh) : PairingOutcome::paired(fresh);
}

QString macName(const HostFacts &facts)
{
    return fitted(facts.name());
}

QString osVersion(const HostFacts &facts)
{
    return facts.osVersion().value_or(u"unknown"_s);
}

QString code(const std::exception_ptr &failure)
{
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const AgentdError &error) {
        return error.code();
    } catch (const CloudFailure &refusal) {
        return refusal.code();
    } catch (...) { }
    return u"unavailable"_s;
}

} // namespace quenby::PairingFlow
