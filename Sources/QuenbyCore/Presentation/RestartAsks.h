#pragma once

#include "Platform/PlatformAgentState.h"
#include "Presentation/AgentRestartOutcome.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace quenby {

struct PlatformAgent;

// The platform's answers to restart requests, one per agent, each valid only while the agent
// stays as it was when the answer came: once its state or its "restart to apply" flag
// changes, the restart has happened (or something else did) and the answer lapses. This keeps
// an agent whose restart is already under way from being offered another one.
class RestartAsks
{
public:
    RestartAsks() = default;

    // Keeps the answer with the agent's state and flag as they are now, replacing any
    // earlier answer for the agent.
    void record(const PlatformAgent &agent, const AgentRestartOutcome &outcome);
    // The answer for the agent while its state and flag are still those it was given with.
    [[nodiscard]] std::optional<AgentRestartOutcome> answer(const PlatformAgent &agent) const;
    // Whether a restart may be offered: the agent's notice allows one and no restart asked
    // for it is under way (none was asked, or the last ask failed).
    [[nodiscard]] bool offers(const PlatformAgent &agent) const;
    // Drops every answer whose agent is gone from `agents` or no longer in the same state
    // with the same flag, so the answers do not pile up over the model's life.
    void prune(const QList<PlatformAgent> &agents);

    [[nodiscard]] bool isEmpty() const { return m_asks.isEmpty(); }

    friend bool operator==(const RestartAsks &, const RestartAsks &) = default;

private:
    struct Ask
    {
        AgentRestartOutcome outcome;
        PlatformAgentState state;
        bool restartToApply;

        [[nodiscard]] bool stillFits(const PlatformAgent &agent) const;

        friend bool operator==(const Ask &, const Ask &) = default;
    };

    QHash<QString, Ask> m_asks;
};

} // namespace quenby
