#pragma once

#include "Support/KeptWord.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace quenby {

// The daemon's record of one agent's permission to run commands on this Mac, outside its
// own machine. Identified by the agent id.
struct HostAccess
{
    // The person's answer for the agent; a text the daemon added later is kept as it came.
    struct StateWords
    {
        enum Case { allowed, denied, asked, unknown };
        static constexpr WordTable<Case, 3> words { {
            { allowed, u"allowed" },
            { denied, u"denied" },
            { asked, u"asked" },
        } };
    };
    using State = KeptWord<StateWords>;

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
