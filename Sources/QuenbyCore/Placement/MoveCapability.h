#pragma once

#include "Cloud/JSONValue.h"
#include "Placement/PlatformMove.h"

#include <QList>
#include <QString>

#include <optional>

namespace quenby {

// Which kinds of move the platform supports, with the account's moves as it lists them.
// No capability at all means the platform offers no moves.
struct MoveCapability
{
    class Support
    {
    public:
        enum Case { managed, folder, unknown };

        // Never fails: a word that is none of the known ones makes `unknown` with the word.
        explicit Support(const QString &word);

        [[nodiscard]] Case value() const { return m_case; }
        [[nodiscard]] const QString &raw() const { return m_raw; }

        friend bool operator==(const Support &, const Support &) = default;
        friend bool operator==(const Support &support, Case value) { return support.m_case == value; }

    private:
        Case m_case;
        QString m_raw;
    };

    // In the order given, duplicates kept.
    QList<Support> supports;
    QList<PlatformMove> moves;

    // Absent unless the value is an object with a "supports" array; string elements of it
    // become supports, and the readable moves of an optional "moves" array are kept.
    [[nodiscard]] static std::optional<MoveCapability> fromJSON(const std::optional<JSONValue> &json);

    friend bool operator==(const MoveCapability &, const MoveCapability &) = default;
};

} // namespace quenby
