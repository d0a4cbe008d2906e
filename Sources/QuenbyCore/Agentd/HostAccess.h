#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace quenby {

// The daemon's record of one agent's permission to run commands on this Mac, outside its
// own machine. Identified by the agent id.
struct HostAccess
{
    // The person's answer for the agent; a text the daemon added later is kept as it came.
    class State
    {
    public:
        enum Case { allowed, denied, asked, unknown };

        // Never fails: exact, case-sensitive matching; any other text makes `unknown`.
        explicit State(const QString &raw);

        [[nodiscard]] Case value() const { return m_case; }
        [[nodiscard]] const QString &raw() const { return m_raw; }

        friend bool operator==(const State &, const State &) = default;
        friend bool operator==(const State &state, Case value) { return state.m_case == value; }

    private:
        Case m_case;
        QString m_raw;
    };

    QString agent;
    std::optional<State> state;
    // When the current state began.
    std::optional<QDateTime> since;

    [[nodiscard]] const QString &id() const { return agent; }
    [[nodiscard]] bool isAllowed() const { return state && *state == State::allowed; }
    // The agent waits for the person's answer.
    [[nodiscard]] bool isWaiting() const { return state && *state == State::asked; }

    friend bool operator==(const HostAccess &, const HostAccess &) = default;
};

} // namespace quenby
