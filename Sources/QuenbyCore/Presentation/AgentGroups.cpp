/*
 * Sorts agents into the groups that counts and lists are built from. in() sends a group to its own
 * predicate and count() tallies what in() accepts, so both follow one rule. The predicates build
 * on each other: live() gates them, moving() takes an agent out of running and paused, and
 * pausedOffline() moves one from running to paused when its computer does not answer. Nothing is
 * stored here; the answer depends on the agent record and the MacOnline test passed in.
 */
#include "Presentation/AgentGroups.h"

#include "Agentd/PlatformDevice.h"
#include "Platform/PlatformAgent.h"

#include <algorithm>

namespace quenby::AgentGroups {
namespace {

// Up on its machine, whatever its conversation is doing.
bool upOnItsMachine(const PlatformAgentState &state)
{
    // A state not listed here, including one added later, counts as not up, so such an agent stays
    // out of running().
    switch (state.value()) {
    case PlatformAgentState::running:
    case PlatformAgentState::starting:
    case PlatformAgentState::waitingAgent:
    case PlatformAgentState::idle:
        return true;
    default:
        return false;
    }
}

bool groupsAnswer(const MacOnline &macOnline, const QString &device)
{
    // Calling an empty std::function throws, so the empty test is settled first.
    return !macOnline || macOnline(device);
}

} // namespace

bool answers(const QList<PlatformDevice> &devices, const QString &device)
{
    const auto found = std::ranges::find(devices, device, &PlatformDevice::id);
    return found == devices.cend() || found->online;
}

MacOnline online(const QList<PlatformDevice> &devices)
{
    // Captures the list by value, so the returned test may outlive the caller's list but does not
    // see later changes to it.
    return [devices](const QString &device) { return answers(devices, device); };
}

bool live(const PlatformAgent &agent)
{
    return !agent.state.isEnded();
}

bool needsYou(const PlatformAgent &agent)
{
    return live(agent) && agent.shownState() == PlatformAgentState::waitingUser;
}

bool moving(const PlatformAgent &agent)
{
    return live(agent) && (agent.move.has_value() || agent.state == PlatformAgentState::moving);
}

bool pausedOffline(const PlatformAgent &agent, const MacOnline &macOnline)
{
    if (!live(agent) || moving(agent))
        return false;
    // An agent asking on a computer that stopped answering is paused too: its card says so,
    // and its answer waits for that computer.
    if (!upOnItsMachine(agent.state) && agent.state != PlatformAgentState::waitingUser)
        return false;
    // Without a device id there is no computer to ask, so the agent is not paused offline.
    const std::optional<QString> device = agent.placement.device();
    return agent.placement.isLocal() && device && !groupsAnswer(macOnline, *device);
}

bool paused(const PlatformAgent &agent, const MacOnline &macOnline)
{
    if (!live(agent) || moving(agent))
        return false;
    return agent.state == PlatformAgentState::suspended || agent.state == PlatformAgentState::archived
        || pausedOffline(agent, macOnline);
}

bool running(const PlatformAgent &agent, const MacOnline &macOnline)
{
    return live(agent) && !moving(agent) && upOnItsMachine(agent.state) && !pausedOffline(agent, macOnline);
}

bool in(Group group, const PlatformAgent &agent, const MacOnline &macOnline)
{
    switch (group) {
    case Group::needsYou:
        return needsYou(agent);
    case Group::running:
        return running(agent, macOnline);
    case Group::moving:
        return moving(agent);
    case Group::paused:
        return paused(agent, macOnline);
    }
    return false;
}

int count(const QList<PlatformAgent> &agents, Group group, const MacOnline &macOnline)
{
    return int(std::ranges::count_if(
        agents, [group, &macOnline](const PlatformAgent &agent) { return in(group, agent, macOnline); }));
}

} // namespace quenby::AgentGroups
