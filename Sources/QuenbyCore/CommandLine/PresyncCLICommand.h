#pragma once

#include <QString>

#include <optional>
#include <variant>

namespace quenby {

// A presync command of the command-line tool: keep a copy of an agent ready at the other
// place, or stop keeping it.
struct PresyncCLICommand
{
    struct On
    {
        // The agent as the person named it.
        QString agent;
        // The computer named with "--mac".
        std::optional<QString> mac;

        friend bool operator==(const On &, const On &) = default;
    };

    struct Off
    {
        QString agent;

        friend bool operator==(const Off &, const Off &) = default;
    };

    std::variant<On, Off> value;

    friend bool operator==(const PresyncCLICommand &, const PresyncCLICommand &) = default;
};

} // namespace quenby
