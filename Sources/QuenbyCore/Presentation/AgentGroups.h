#pragma once

#include <QList>
#include <QString>

#include <array>
#include <functional>

namespace quenby {

struct PlatformAgent;
struct PlatformDevice;

// The groups every count of agents by state is made of, wherever it shows: the Agents page's
// pills and tally, the sidebar's Needs-you badge, the Needs-you page's asks and its running
// list, a profile's tally, a board's needs-you mark, a computer's card in the new-agent sheet,
// the This Computer page's agents box and the banner of a computer that stopped answering. Each count asks these functions, so a
// word holds the same agents on every view and a count is the length of the list under it.
//
// Only live agents (not ended) belong to a group. Groups overlap where an agent is both: an
// agent asleep with a question open needs you and is paused; a moving agent that asks needs
// you and is moving.
namespace AgentGroups {

enum class Group { needsYou, running, moving, paused };
inline constexpr std::array<Group, 4> allGroups { Group::needsYou, Group::running, Group::moving, Group::paused };

// Whether the computer with this device id answers. An empty test counts every computer as
// online.
using MacOnline = std::function<bool(const QString &device)>;

// A computer answers unless its record among the account's devices says it is offline; one
// the list does not hold is not known to be away.
[[nodiscard]] bool answers(const QList<PlatformDevice> &devices, const QString &device);
// That test over a copy of the devices.
[[nodiscard]] MacOnline online(const QList<PlatformDevice> &devices);

[[nodiscard]] bool live(const PlatformAgent &agent);
// Waits for the person's answer: its state asks, or it sleeps with a question open. The
// Needs-you page lists exactly these.
[[nodiscard]] bool needsYou(const PlatformAgent &agent);
// Carries a move, or its state says it moves.
[[nodiscard]] bool moving(const PlatformAgent &agent);
// Was at work on a computer that stopped answering, so it waits for that computer.
[[nodiscard]] bool pausedOffline(const PlatformAgent &agent, const MacOnline &macOnline);
// Not moving, and asleep, archived, or paused by its offline computer.
[[nodiscard]] bool paused(const PlatformAgent &agent, const MacOnline &macOnline = {});
// Not moving, not paused, and up on its machine: running, starting, idle or waiting for
// another agent.
[[nodiscard]] bool running(const PlatformAgent &agent, const MacOnline &macOnline = {});

[[nodiscard]] bool in(Group group, const PlatformAgent &agent, const MacOnline &macOnline = {});
[[nodiscard]] int count(const QList<PlatformAgent> &agents, Group group, const MacOnline &macOnline = {});

} // namespace AgentGroups
} // namespace quenby
