#pragma once

#include <QString>

#include <optional>
#include <variant>

namespace quenby {

// A command of the command-line tool other than run, move and presync: join an agent's
// terminal, list the agents, or show the usage.
struct CloudCLICommand
{
    struct Attach
    {
        // The agent as the person named it: an id, the start of one, or a name.
        QString agent;
        // Ask the platform to hand the agent over to this terminal.
        bool hold = true;
        // Let that hand-over stop a running turn.
        bool force = false;
        // One of the agent machine's shells instead of the agent's own terminal.
        bool shell = false;
        // Which shell ("shell", "shell-2" ...); none for the first.
        std::optional<QString> session;

        friend bool operator==(const Attach &, const Attach &) = default;
    };

    struct List
    {
        friend bool operator==(const List &, const List &) = default;
    };

    struct Help
    {
        friend bool operator==(const Help &, const Help &) = default;
    };

    std::variant<Attach, List, Help> value;

    friend bool operator==(const CloudCLICommand &, const CloudCLICommand &) = default;
};

} // namespace quenby
