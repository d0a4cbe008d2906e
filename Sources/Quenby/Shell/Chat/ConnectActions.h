#pragma once

#include "Credentials/ConnectRuntime.h"

#include <functional>
#include <optional>

namespace quenby {

// The hooks into the runtime connect flow that the surface hosting a conversation offers:
// the not-connected rows of the thread start a connect or a retry through them. Absent
// (an empty optional where it is passed) where no connect flow is hosted, and then those
// rows offer no buttons.
struct ConnectActions
{
    // Starts connecting that runtime.
    std::function<void(ConnectRuntime)> connect;
    // Asks the agent to try again, as after connecting elsewhere.
    std::function<void()> tryAgain;
    // The runtime of the agent in view, when known.
    std::optional<ConnectRuntime> runtime;
};

} // namespace quenby
