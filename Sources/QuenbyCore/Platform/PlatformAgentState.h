#pragma once

#include "Presentation/AgentRow.h"

#include <QString>

#include <cstddef>

namespace quenby {

// An agent's state as the platform reports it. Reading is total: a text this copy does not
// know is kept as `unknown` with the text exactly as sent, so it can still be shown.
class PlatformAgentState
{
public:
    enum Case {
        created,
        starting,
        running,
        waitingUser,
        waitingAgent,
        idle,
        suspended,
        archived,
        moving,
        failed,
        terminated,
        unknown,
    };

    // Implicit, so a case stands wherever a state is expected (`state == PlatformAgentState::idle`).
    // `unknown` built this way carries an empty text; read text with fromRaw().
    PlatformAgentState(Case value) noexcept
        : m_value(value)
    { }

    // The state of a raw text, compared exactly (letter case included); any other text
    // gives `unknown` carrying it.
    [[nodiscard]] static PlatformAgentState fromRaw(const QString &raw);

    [[nodiscard]] Case value() const noexcept { return m_value; }
    // The platform's text for the state; for `unknown`, the text it was read from.
    [[nodiscard]] QString raw() const;

    // The state as the interface names it.
    [[nodiscard]] QString words() const;
    // The label of the action that starts an agent in this state.
    [[nodiscard]] QString startWords() const;
    [[nodiscard]] bool isEnded() const;
    [[nodiscard]] bool canStart() const;
    [[nodiscard]] bool waitingForYou() const;
    // Whether the agent's conversation and terminal can be reached.
    [[nodiscard]] bool canTalk() const;
    // The colour class of the agent's row in a list.
    [[nodiscard]] AgentRow::Tone tone() const;

    friend bool operator==(const PlatformAgentState &, const PlatformAgentState &) = default;

private:
    Case m_value;
    QString m_unknownRaw; // only for `unknown`; empty for every named case
};

[[nodiscard]] size_t qHash(const PlatformAgentState &state, size_t seed = 0) noexcept;

} // namespace quenby
