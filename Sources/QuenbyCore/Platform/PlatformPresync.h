#pragma once

#include "Placement/PlatformPlacement.h"
#include "Support/JSONValue.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace quenby {

// The copy of an agent that the platform keeps ready at the other place (in the cloud for an
// agent on a computer, on a computer for an agent in the cloud), so that a move is quick.
struct PlatformPresync
{
    // Where the copy stands. Text this copy does not know is kept as `unknown`.
    class State
    {
    public:
        enum Case { ready, updating, behind, preparing, waiting, paused, unknown };

        // Implicit, so a case stands wherever a state is expected. `unknown` built this way
        // carries an empty text; read text with fromRaw().
        State(Case value) noexcept
            : m_value(value)
        { }

        // The state of a raw text, compared exactly (letter case included); any other text
        // gives `unknown` carrying it.
        [[nodiscard]] static State fromRaw(const QString &raw);

        [[nodiscard]] Case value() const noexcept { return m_value; }
        // The platform's text for the state; for `unknown`, the text it was read from.
        [[nodiscard]] QString raw() const;

        friend bool operator==(const State &, const State &) = default;

    private:
        Case m_value;
        QString m_unknownRaw; // only for `unknown`
    };

    std::optional<QString> device;
    // What a presync without a readable state reads as.
    State state = State::fromRaw(QStringLiteral("?"));
    std::optional<PlatformPlacement> at;
    std::optional<qint64> version;
    std::optional<QDateTime> updatedAt;
    std::optional<QString> reason;
    // Share of this month's cloud credits the copy has used, from 0 to 1.
    std::optional<double> monthShare;

    // Absent when the value is absent or not an object; every malformed member falls back.
    [[nodiscard]] static std::optional<PlatformPresync> fromJSON(const std::optional<JSONValue> &json);

    friend bool operator==(const PlatformPresync &, const PlatformPresync &) = default;
};

} // namespace quenby
