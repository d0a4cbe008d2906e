#pragma once

#include <QString>

#include <optional>
#include <variant>

namespace quenby {

// A run or move command of the command-line tool: start a new agent from a profile, or move
// an agent between the cloud and this computer.
struct PlatformCLICommand
{
    // Where a move takes the agent.
    enum class Destination { cloud, local };

    struct Run
    {
        // A profile id.
        QString profile;
        std::optional<QString> name;
        // Start it on this computer rather than in the cloud.
        bool local = false;
        // An absolute, standard path of a folder granted on this computer.
        std::optional<QString> folder;
        // The agent gets the folder read-only.
        bool readOnly = false;

        friend bool operator==(const Run &, const Run &) = default;
    };

    struct Move
    {
        // The agent as the person named it.
        QString agent;
        Destination to = Destination::cloud;
        // An absolute, standard path of a folder on this computer.
        std::optional<QString> folder;
        // Follow the move until it ends, rather than return once it was asked for.
        bool wait = true;

        friend bool operator==(const Move &, const Move &) = default;
    };

    std::variant<Run, Move> value;

    friend bool operator==(const PlatformCLICommand &, const PlatformCLICommand &) = default;
};

} // namespace quenby
