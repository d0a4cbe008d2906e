#pragma once

#include "Cloud/JSONValue.h"
#include "Placement/PlatformPlacement.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace quenby {

// A copy of an agent's work that the platform keeps at a place, so that a move there only
// has to carry the changes.
struct PlatformCopy
{
    class State
    {
    public:
        enum Case { kept, unverified, stranded, releasing, unknown };

        // Never fails: a word that is none of the known ones makes `unknown` with the word.
        explicit State(const QString &word);

        [[nodiscard]] Case value() const { return m_case; }
        [[nodiscard]] const QString &raw() const { return m_raw; }

        friend bool operator==(const State &, const State &) = default;
        friend bool operator==(const State &state, Case value) { return state.m_case == value; }

    private:
        Case m_case;
        QString m_raw;
    };

    QString id;
    std::optional<PlatformPlacement> at;
    // The saved version of the agent's work that the copy holds.
    std::optional<qint64> version;
    std::optional<State> state;
    std::optional<QDateTime> keptUntil;
    std::optional<QDateTime> createdAt;

    // Absent unless the value is an object with a non-empty string "id".
    [[nodiscard]] static std::optional<PlatformCopy> fromJSON(const std::optional<JSONValue> &json);

    friend bool operator==(const PlatformCopy &, const PlatformCopy &) = default;
};

} // namespace quenby
