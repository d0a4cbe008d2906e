#pragma once

#include "Agentd/AgentdClient.h"
#include "Support/Pause.h"

#include <functional>
#include <memory>
#include <stop_token>

namespace quenby {

class Clock;
class CommandLineConsole;
class LoginItems;

// Everything a run of the command-line tool reaches besides the platform: its console, the
// local agent daemon, the daemon's login item, the time, and the stop the person asks for with
// Ctrl+C. Made once by the tool's entry; tests make it with fakes.
struct CloudCommandContext
{
    // A read-only client of the daemon with the given time-out, in seconds.
    using Agentd = std::function<AgentdClient(double timeout)>;

    std::shared_ptr<CommandLineConsole> console;
    Agentd agentd;
    // The daemon's login item; none when it cannot be made here.
    std::shared_ptr<LoginItems> daemonLoginItem;
    std::shared_ptr<Clock> clock;
    // The move follower's pause between reads; empty: the real pause.
    Sleep sleep;
    // Requested when the person interrupts the tool.
    std::stop_token stop;
};

} // namespace quenby
