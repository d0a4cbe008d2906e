/*
 * Decides whether a restart is offered, what blocks it and what to ask first. The three functions
 * are independent: offered() and confirm() look at the agent's state, while blockedBy() looks only
 * at where it is placed.
 */
#include "AgentRestart.h"

#include "Agentd/PlatformDevice.h"
#include "Platform/PlatformAgent.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby::AgentRestart {

bool offered(const PlatformAgent &agent)
{
    // Names each state instead of using a default, so a compiler that checks enum switches can
    // point out a new one.
    switch (agent.state.value()) {
    case PlatformAgentState::running:
    case PlatformAgentState::waitingUser:
    case PlatformAgentState::idle:
    case PlatformAgentState::suspended:
        return true;
    case PlatformAgentState::created:
    case PlatformAgentState::archived:
    case PlatformAgentState::failed:
    case PlatformAgentState::starting:
    case PlatformAgentState::waitingAgent:
    case PlatformAgentState::moving:
    case PlatformAgentState::terminated:
    case PlatformAgentState::unknown:
        return false;
    }
    return false;
}

std::optional<QString> blockedBy(const PlatformAgent &agent, const QList<PlatformDevice> &devices)
{
    // The cloud always answers, and a computer the account does not list says nothing about
    // whether it is up: only a listed computer known to be offline blocks the restart.
    const std::optional<QString> device = agent.placement.device();
    // Also guards the lookup below, which dereferences the device id.
    if (!agent.placement.isLocal() || !device)
        return std::nullopt;
    const auto found = std::find_if(
        devices.cbegin(), devices.cend(), [&](const PlatformDevice &candidate) { return candidate.id == *device; });
    if (found == devices.cend() || found->online)
        return std::nullopt;
    // For an offline computer named Studio this reads "Studio isn’t answering. Restart when it’s
    // back."
    return found->name + u" isn’t answering. Restart when it’s back."_s;
}

std::optional<Confirm> confirm(const PlatformAgent &agent)
{
    // The question warns about a turn being cut short, so waiting, idle and suspended agents get
    // none even though offered() accepts them.
    if (agent.state != PlatformAgentState::running)
        return std::nullopt;
    return Confirm {
        .title = u"Restart "_s + agent.name + u"?"_s,
        .lines = {
            u"It’s in the middle of a turn. Restarting stops that turn."_s,
            u"Its machine starts again from its saved work and runs its startup commands. The conversation stays."_s,
        },
        .button = title.toString(),
    };
}

} // namespace quenby::AgentRestart
