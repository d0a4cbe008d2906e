#pragma once

#include <QDateTime>

#include <optional>

namespace quenby {

// When an agent was last saved: at a point in time, or never (it has no saved version at
// all). Compared by value.
class LastSaved
{
public:
    [[nodiscard]] static LastSaved at(QDateTime date) { return LastSaved(std::move(date)); }
    [[nodiscard]] static LastSaved never() { return LastSaved(std::nullopt); }

    [[nodiscard]] bool isNever() const { return !m_at; }
    // The time of the newest saved version; absent for `never`.
    [[nodiscard]] const std::optional<QDateTime> &date() const { return m_at; }

    friend bool operator==(const LastSaved &, const LastSaved &) = default;

private:
    explicit LastSaved(std::optional<QDateTime> at)
        : m_at(std::move(at))
    { }

    std::optional<QDateTime> m_at;
};

} // namespace quenby
