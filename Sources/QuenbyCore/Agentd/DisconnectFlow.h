#pragma once

#include "Agentd/DisconnectOutcome.h"

#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace quenby {

class AgentdDisconnecting;
class DeviceAPI;
class FlowGuard;

// Taking this computer out of the account again, undoing what pairing did.
namespace DisconnectFlow {

// A clean-up step the caller supplies; the application's unregisters the daemon's login
// item. Fails by throwing.
using Unregister = std::function<QCoro::Task<void>()>;

// One whole disconnect. Never fails; codes are PairingFlow::code() of the failures.
//
// 1. With a `paired` device: without `api` (nobody signed in) the run stops with
//    "sign_in_required". Otherwise the account's devices are read, and the device deleted
//    when they list it. A "device_not_found" refusal of either means it is gone already;
//    any other failure stops the run with its code while the daemon keeps its pairing.
// 2. The daemon forgets its pairing; that failing stops the run with its code.
// 3. From here the run always ends done: with `removeFiles` the daemon removes its guest
//    image, then `unregister` runs; the code of the first of them that failed, if any, is
//    the outcome's.
//
// Only one run holds `guard` at a time, shared with pairing; a run that finds it held stops
// at once with FlowGuard::busyCode, having done nothing. Each shared object must outlive the
// task.
[[nodiscard]] QCoro::Task<DisconnectOutcome> run(std::shared_ptr<DeviceAPI> api,
    std::shared_ptr<AgentdDisconnecting> agentd, std::optional<QString> paired, bool removeFiles, Unregister unregister,
    std::shared_ptr<FlowGuard> guard);

} // namespace DisconnectFlow
} // namespace quenby
