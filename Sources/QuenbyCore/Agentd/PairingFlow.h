#pragma once

#include "Agentd/PairingOutcome.h"

#include <QString>

#include <QCoroTask>

#include <exception>
#include <memory>
#include <optional>

namespace quenby {

class AgentdPairing;
class DeviceAPI;
class DeviceLedger;
class FlowGuard;
class HostFacts;

// Making this computer an agent host of the signed-in account: the platform registers it as
// a device and issues a device token, and the local agent daemon is told the platform's
// origin, the device id and the token. A run also deletes again the devices that earlier
// runs registered here but that never came into use, with the help of the device ledger.
namespace PairingFlow {

// The longest text, in UTF-16 units, that fitted() gives.
inline constexpr qsizetype fittedLimit = 80;

// A text fit to register this computer with: control characters removed wherever they
// stand, then white space and line breaks trimmed at both ends, then the characters (as a
// person sees them) that fit into fittedLimit UTF-16 units, taken in order; one too long for
// the room left is skipped and a later, shorter one may still fit. A text that ends up empty
// gives PlatformDevice::fallbackName.
[[nodiscard]] QString fitted(const QString &text);

// What the person and the This Computer model bring to a run.
struct Request
{
    // The person agreed to replace the daemon's pairing, which still holds agents.
    bool replace = false;
    // The person agreed to connect this computer although the daemon knows another device.
    bool connect = false;
    // The device this computer had before, deleted from the account once the new pairing
    // holds and it is offline. Only ever ThisDeviceRecord::read() of this machine.
    std::optional<QString> previous;
    // What the computer is registered as: macName() and osVersion().
    QString name;
    QString osVersion;
};

// One whole pairing. Never fails: every failure ends as PairingOutcome::failed with code()
// of it. The calls are made one after the other; the account's devices are read once and
// every decision is taken on that list.
//
// 1. The daemon's status; one without a pairing state fails with "agentd_too_old".
// 2. The account's devices.
// 3. When the daemon holds a device (in any state but unpaired) that the account lists, the
//    run ends paired with it, after a new token when the platform refused it for any reason
//    but its deletion; a device the account lacks asks to connect unless the request
//    connects or replaces, and is then the device being replaced (and a deleted one asks
//    for adoption at the end).
// 4. Each ledger id but the replaced device: deleted when listed as never seen and offline
//    (and dropped from the ledger once gone, or when the platform no longer has it), dropped
//    from the ledger when not listed, seen or online.
// 5. A new registration, recorded in the ledger until the daemon is paired with it; when the
//    daemon refuses, the device is deleted again (its id stays in the ledger when that
//    fails, for the next run), and "pairing_has_agents" asks to replace.
// 6. The previous device, when it is not the new one nor the replaced one and the account
//    lists it offline, is deleted; that failing does not matter.
//
// Only one run holds `guard` at a time; a run that finds it held fails at once with
// FlowGuard::busyCode, having done nothing. Each shared object must outlive the task.
[[nodiscard]] QCoro::Task<PairingOutcome> run(std::shared_ptr<DeviceAPI> api, std::shared_ptr<AgentdPairing> agentd,
    std::shared_ptr<DeviceLedger> ledger, std::shared_ptr<FlowGuard> guard, Request request);

// The name this computer is registered under: its own name, fitted.
[[nodiscard]] QString macName(const HostFacts &facts);
// The system version it is registered with, such as "12" or "24.04"; "unknown" for a system
// that names none (a rolling release), since the platform keeps a version for every device.
[[nodiscard]] QString osVersion(const HostFacts &facts);

// The code of a failure: a daemon error's or a platform failure's own, "unavailable" for
// anything else.
[[nodiscard]] QString code(const std::exception_ptr &failure);

} // namespace PairingFlow
} // namespace quenby
