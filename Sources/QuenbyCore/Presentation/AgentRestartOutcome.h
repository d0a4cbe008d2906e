#pragma once

#include <QString>

namespace quenby {

// The platform's answer to one request to restart an agent. Only a failure carries words of
// its own; the two successful answers carry none, so equal answers always compare equal.
class AgentRestartOutcome
{
public:
    enum Kind {
        failed,
        now,
        afterTurn,
    };

    // Implicit, so an answer without words stands wherever an outcome is expected
    // (`outcome == AgentRestartOutcome::afterTurn`). A `failed` made this way has an empty
    // reason; give the reason with failure().
    AgentRestartOutcome(Kind kind) noexcept
        : m_kind(kind)
    { }

    // A request that failed, with the failure's user text.
    [[nodiscard]] static AgentRestartOutcome failure(QString reason);
    // A request the platform took, from the "when" text of its answer: "after-turn" waits for
    // the current turn to end; any other text, the empty one too, restarts at once.
    [[nodiscard]] static AgentRestartOutcome fromWhen(const QString &when);

    [[nodiscard]] Kind kind() const noexcept { return m_kind; }
    // The failure's user text; empty for `now` and `afterTurn`.
    [[nodiscard]] const QString &reason() const noexcept { return m_reason; }
    // The platform took the request (`now` or `afterTurn`), so no other restart should be asked.
    [[nodiscard]] bool isUnderWay() const noexcept { return m_kind != failed; }

    friend bool operator==(const AgentRestartOutcome &, const AgentRestartOutcome &) = default;

private:
    Kind m_kind;
    QString m_reason; // only for `failed`
};

} // namespace quenby
