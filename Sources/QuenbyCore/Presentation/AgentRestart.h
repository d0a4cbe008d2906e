#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace quenby {

struct PlatformAgent;
struct PlatformDevice;

// Whether an agent's menus and side panel offer "Restart", what keeps it from running right
// now, and the question asked before a restart that would cut a turn short. The restart itself
// is the platform model's call; nothing here performs it.
namespace AgentRestart {

// The action's name and the confirming button's title.
inline constexpr QStringView title = u"Restart";
// The action's title while the restart request is under way.
inline constexpr QStringView restarting = u"Restarting…";

struct Confirm
{
    QString title;
    // The dialog's body, one paragraph a line.
    QList<QString> lines;
    QString button;

    friend bool operator==(const Confirm &, const Confirm &) = default;
};

// Only a machine that is up can be restarted: running, waiting for the person, idle or asleep.
// Agents that are started instead, that are between states, ended, or in a state this copy
// does not know are not offered it.
[[nodiscard]] bool offered(const PlatformAgent &agent);

// For an agent on a computer the account lists as offline: the computer's name followed by
// " isn’t answering. Restart when it’s back."; none for every other agent.
[[nodiscard]] std::optional<QString> blockedBy(const PlatformAgent &agent, const QList<PlatformDevice> &devices);

// The question before restarting a running agent, whose turn the restart would stop; none for
// any other state, where the restart runs at once.
[[nodiscard]] std::optional<Confirm> confirm(const PlatformAgent &agent);

} // namespace AgentRestart
} // namespace quenby
