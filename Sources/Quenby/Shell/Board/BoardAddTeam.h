#pragma once

#include "Board/PlatformTeam.h"

#include <QList>

#include <functional>

namespace quenby {

// The team tools of a board's add panel: the board's line-connect switch, saving the board as
// a team and adding one of the saved teams.
struct BoardAddTeam
{
    bool connecting = false;
    std::function<void(bool)> setConnecting;
    std::function<void()> saveAsTeam;
    QList<PlatformTeam> teams;
    std::function<void(const PlatformTeam &)> add;
};

} // namespace quenby
