#pragma once

#include <QString>

#include <optional>

namespace quenby {

class BoardsSupport;

// The board a new agent goes to unless the person picks another.
namespace BoardChoice {

// The board on screen, else the board last launched onto, whichever still exists first;
// nothing while the boards are not known, and never some other board in their place.
// (`default` in the platform's wording, a C++ keyword.)
[[nodiscard]] std::optional<QString> defaultBoard(
    const std::optional<QString> &onScreen, const std::optional<QString> &last, const BoardsSupport &boards);

} // namespace BoardChoice
} // namespace quenby
