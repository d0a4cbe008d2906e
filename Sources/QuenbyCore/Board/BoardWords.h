#pragma once

#include <QString>
#include <QStringView>

namespace quenby {

// The sentences about a board as a whole: deleting it, taking an agent off it, naming it and
// where a new agent on it comes from.
namespace BoardWords {

// The button of board toasts.
inline constexpr QStringView undo = u"Undo";
// The hint while a new board's name is edited.
inline constexpr QStringView naming = u"Name the board in the sidebar · Return to keep it";

struct DeleteBoardWords
{
    QString title;
    QString body;
    QString keep;
    QString deleteButton;

    friend bool operator==(const DeleteBoardWords &, const DeleteBoardWords &) = default;
};

// The dialog that deletes a board with `agents` agents on it.
[[nodiscard]] DeleteBoardWords deleteBoard(const QString &name, int agents);
// The toast after an agent's card is taken off a board.
[[nodiscard]] QString takenOff(const QString &name);
// Where a new agent on a board comes from.
[[nodiscard]] QString incoming(const QString &profile, const QString &board);

} // namespace BoardWords
} // namespace quenby
