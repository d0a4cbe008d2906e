#pragma once

#include <QDateTime>
#include <QString>

#include <cstddef>
#include <variant>

class QTimeZone;

namespace quenby {

// The start of a range of changes of an agent's workspace.
struct FilesSince
{
    // Since the person's last message to the agent.
    struct LastMessage
    {
        friend bool operator==(const LastMessage &, const LastMessage &) = default;
    };
    struct Time
    {
        QDateTime date;
        friend bool operator==(const Time &, const Time &) = default;
    };
    // Since a saved version, by its id.
    struct Version
    {
        QString id;
        friend bool operator==(const Version &, const Version &) = default;
    };

    std::variant<LastMessage, Time, Version> value;

    // The range as the service takes it: "last-message", "time:<date in UTC>" or "version:<id>".
    [[nodiscard]] QString query() const;

    // Since the start of the day that holds `now` in `zone`.
    [[nodiscard]] static FilesSince today(const QDateTime &now, const QTimeZone &zone);

    friend bool operator==(const FilesSince &, const FilesSince &) = default;
};

// By the case first, then its payload.
[[nodiscard]] std::size_t qHash(const FilesSince &since, std::size_t seed = 0);

} // namespace quenby
