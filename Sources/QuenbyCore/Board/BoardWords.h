#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace quenby {

// The sentences about a board as a whole: deleting it, taking an agent off it, naming it and
// where a new agent on it comes from.
namespace BoardWords {

// The button of board toasts.
inline constexpr QStringView undo = u"Undo";
// The hint while a new board's name is edited.
inline constexpr QStringView naming = u"Name the board in the sidebar · Return to keep it";

// The boards list of the window's sidebar: its heading and the menu of a row.
inline constexpr QStringView sidebarLabel = u"Boards";
inline constexpr QStringView newBoard = u"New board";
inline constexpr QStringView rename = u"Rename";
inline constexpr QStringView moveUp = u"Move up";
inline constexpr QStringView moveDown = u"Move down";
inline constexpr QStringView deleteMenu = u"Delete board…";
// The dialog that renames a board from its row's menu, and the mark of a row being dragged.
inline constexpr QStringView renameTitle = u"Rename board";
inline constexpr QStringView renameLabel = u"Name";
inline constexpr QStringView renameSave = u"Save";
inline constexpr QStringView grip = u"⋮⋮";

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

// What a screen reader says for a board's row in the sidebar: its agents, and whether one of
// them needs the person.
[[nodiscard]] QString spoken(int agents, bool needsYou);
// The board header's count of agents that ask for the person; none below 1.
[[nodiscard]] std::optional<QString> asking(int count);
// The note on a profile offered in the add panel: how many of its agents live on the board;
// none below 1.
[[nodiscard]] std::optional<QString> here(int count);

} // namespace BoardWords
} // namespace quenby
