#pragma once

#include "Support/JSONValue.h"
#include "Support/KeptWord.h"

#include <QDateTime>
#include <QList>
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

    // "agt-" and exactly 12 lower-case hexadecimal digits.
    [[nodiscard]] static bool isAgent(const QString &text);

    // Absent unless the value is an object whose "agent" is an agent id. "state" is taken
    // when it is text; "since" is whole milliseconds since 1970, else no time.
    [[nodiscard]] static std::optional<HostAccess> fromJSON(const std::optional<JSONValue> &json);

    // The records of the answer's "agents" array in its order, skipping elements that are
    // not records and keeping duplicates; empty when the answer has no such array.
    [[nodiscard]] static QList<HostAccess> list(const JSONValue &answer);

    friend bool operator==(const HostAccess &, const HostAccess &) = default;
};

} // namespace quenby
