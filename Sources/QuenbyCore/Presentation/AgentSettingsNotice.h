#pragma once

#include <QString>

#include <optional>

namespace quenby {

class AgentRestartOutcome;
class PlatformAgentState;
struct PlatformAgent;

// The notice at the top of an agent's settings: whether changed settings wait for a restart,
// what went wrong setting up its machine, and whether a restart may be offered at all.
struct AgentSettingsNotice
{
    // "Settings changed since this agent started" while a restart would apply them.
    std::optional<QString> restart;
    // The setup problems of the agent's machine in one line.
    std::optional<QString> issues;
    // What the failed or timed-out startup command printed.
    std::optional<QString> output;
    // A restart may be offered for the agent now. The one rule for that: the settings sheet,
    // the side panel and the profiles page all ask here.
    bool canRestart = false;

    // Whether an agent in this state can be restarted: not while it starts, waits on another
    // agent, moves or has ended, and not in a state this copy does not know.
    [[nodiscard]] static bool restartable(const PlatformAgentState &state);
    // `canRestart` of the agent's notice, without making the rest of it: a restartable state
    // and no move under way.
    [[nodiscard]] static bool restartAllowed(const PlatformAgent &agent);

    // The notice of `agent`. `startupRow` is the number under which the settings list shows
    // the failed startup command; a caller that shows that list passes it and shows the
    // command's output there, so the notice then leaves the output out.
    [[nodiscard]] static AgentSettingsNotice of(const PlatformAgent &agent, std::optional<qint64> startupRow);

    // The words for the platform's answer to a restart request: none while it restarts at
    // once, "Restarts after its turn", or the failure's own text.
    [[nodiscard]] static std::optional<QString> answered(const AgentRestartOutcome &outcome);

    friend bool operator==(const AgentSettingsNotice &, const AgentSettingsNotice &) = default;
};

} // namespace quenby
