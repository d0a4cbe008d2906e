#pragma once

#include <QString>

#include <utility>
#include <variant>

namespace quenby {

// The page the window lands on: one board, or the agents page.
struct ShellLanding
{
    struct Board
    {
        QString id;
        friend bool operator==(const Board &, const Board &) = default;
    };
    struct Agents
    {
        friend bool operator==(const Agents &, const Agents &) = default;
    };

    std::variant<Board, Agents> value;

    [[nodiscard]] static ShellLanding board(QString id) { return ShellLanding { Board { std::move(id) } }; }
    [[nodiscard]] static ShellLanding agents() { return ShellLanding { Agents {} }; }

    friend bool operator==(const ShellLanding &, const ShellLanding &) = default;
};

} // namespace quenby
