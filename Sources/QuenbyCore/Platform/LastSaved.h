#pragma once

#include <QDateTime>

#include <optional>

namespace quenby {

class JSONValue;

// An agent's newest saved version: when it was made, or that there is none at all.
class LastSaved
{
public:
    [[nodiscard]] static LastSaved at(QDateTime date);
    [[nodiscard]] static LastSaved never();

    [[nodiscard]] bool isNever() const { return !m_date; }
    // The time of the newest saved version; absent for `never`.
    [[nodiscard]] const std::optional<QDateTime> &date() const { return m_date; }

    // The platform's "lastSavedAt" member: an internet date-time (with fractional seconds,
    // else without) gives `at`, null gives `never`; a string that is no such date, a member of
    // any other kind, and no member at all give nothing.
    [[nodiscard]] static std::optional<LastSaved> fromJSON(const std::optional<JSONValue> &json);

    friend bool operator==(const LastSaved &, const LastSaved &) = default;

private:
    explicit LastSaved(std::optional<QDateTime> date)
        : m_date(std::move(date))
    { }

    std::optional<QDateTime> m_date;
};

} // namespace quenby
