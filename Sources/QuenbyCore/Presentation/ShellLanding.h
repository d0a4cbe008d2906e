#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <variant>

namespace quenby {

class BoardsSupport;
class PlatformSupport;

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
    // Where the window stands before it has landed.
    [[nodiscard]] static ShellLanding initial() { return agents(); }

    // The first page once the platform and its boards are known: the board opened `last`
    // while it still exists, else the first board, else the agents page. Nothing means wait
    // for the next change; also nothing once the person has picked a page (`chosen`), whose
    // choice a late answer must not undo.
    [[nodiscard]] static std::optional<ShellLanding> page(const PlatformSupport &platform,
                                                          const BoardsSupport &boards,
                                                          const std::optional<QString> &last,
                                                          bool chosen);
    // The same for a window without boards: the agents page once the platform is known.
    [[nodiscard]] static std::optional<ShellLanding> page(const PlatformSupport &platform, bool chosen);

    friend bool operator==(const ShellLanding &, const ShellLanding &) = default;
};

} // namespace quenby
