#pragma once

#include "Board/BoardLayoutSaver.h"

#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace quenby {

class PlatformModel;

// The four things a board writes to the platform, as functions, so a sample board can run the
// same save cycle and agent writes as a live one while talking to nobody.
struct BoardWrites
{
    // Answers none when done, else the failure's sentence.
    using SetBoard = std::function<QCoro::Task<std::optional<QString>>(QString agent, std::optional<QString> board)>;
    using End = std::function<QCoro::Task<std::optional<QString>>(QString agent)>;
    using Refresh = std::function<QCoro::Task<void>()>;
    using Sink = std::function<void(const QString &line)>;

    // Saves the layout over the given version and answers the board as saved, or throws
    // (BoardLayoutConflict, CloudFailure, ...).
    BoardLayoutSaver::SaveLayout saveLayout;
    // Puts the agent on that board, or on none.
    SetBoard setBoard;
    // Ends the agent.
    End end;
    // Run after every agent write.
    Refresh refresh;

    // Talks to the platform of `platform`: every save asks it for a fresh client (its failure,
    // "sign_in_required" or "not_deployed", is thrown as it comes); an agent goes on a board
    // through the window's boards model (the "unavailable" sentence while there is none); an
    // end is the platform model's, followed by its refresh. The refresh does nothing: the
    // platform model keeps its agent list current by itself.
    [[nodiscard]] static BoardWrites live(PlatformModel &platform);

    // Talks to nobody and tells `sink` one line per write: "layout <board> v<version>",
    // "board <agent> <board or none>", "end <agent>". Saves never fail and answer versions 1,
    // 2, 3 and on, counted by all copies of this record together.
    [[nodiscard]] static BoardWrites recorded(Sink sink = {});
};

} // namespace quenby
