#pragma once

#include <QString>

namespace quenby {

// A request to a board's page to bring one agent's card into view; `launched`: the agent has
// just been started from the launch sheet, so its card is placed first. The board page whose
// id is `board` acts on it and clears it.
struct BoardFocus
{
    QString board;
    QString agent;
    bool launched = false;

    friend bool operator==(const BoardFocus &, const BoardFocus &) = default;
};

} // namespace quenby
