#pragma once

#include "Board/BoardWords.h"
#include "Conversation/ConversationModel.h"
#include "Presentation/ShellLanding.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace quenby {

class BoardCounts;
class BoardsSupport;
struct PlatformAgent;
struct PlatformBoard;

// The model side of the sidebar's boards list: its rows, where a dragged row drops, where
// the window goes after a board is deleted and what a row says. Keeps no state.
namespace BoardsSidebar {

struct Row
{
    QString id;
    QString name;
    // Live agents on the board.
    int agents = 0;
    // At least one of them asks for the person.
    bool needsYou = false;
    bool canMoveUp = false;
    bool canMoveDown = false;

    friend bool operator==(const Row &, const Row &) = default;
};

// A row's measured vertical extent on screen.
struct Extent
{
    double top = 0;
    double bottom = 0;
};

inline constexpr QStringView label = BoardWords::sidebarLabel;
inline constexpr QStringView newBoard = BoardWords::newBoard;
inline constexpr QStringView rename = BoardWords::rename;
inline constexpr QStringView moveUp = BoardWords::moveUp;
inline constexpr QStringView moveDown = BoardWords::moveDown;
inline constexpr QStringView deleteBoard = BoardWords::deleteMenu;

// Whenever the boards are known, even with none.
[[nodiscard]] bool shown(const BoardsSupport &support);
[[nodiscard]] QList<Row> rows(const BoardsSupport &support,
                              const QList<PlatformAgent> &agents,
                              const QHash<QString, ConversationModel::Status> &statuses);
// The same rows from counts kept from one agent list to the next (no statuses).
[[nodiscard]] QList<Row> rows(const BoardsSupport &support, const BoardCounts &counts);
// The heights a dragged row can drop at: above the first row, between each pair, below the
// last; none for no rows.
[[nodiscard]] QList<double> gaps(const QList<Extent> &rows);
// The drop position nearest to `y`: 0 before the first row, n after the last of n.
[[nodiscard]] int dropLine(double y, const QList<double> &gaps);
// The same for `count` rows of one height `pitch`.
[[nodiscard]] int dropLine(double y, double pitch, int count);
// The page to go to after `deleted` goes; nothing to stay where the window is. `was` holds
// the board ids in sidebar order before the deletion.
[[nodiscard]] std::optional<ShellLanding> afterDelete(const QString &deleted,
                                                      const std::optional<QString> &open,
                                                      const QList<PlatformBoard> &remaining,
                                                      const QList<QString> &was);
// Leaving the rename field with a blank name cancels the rename.
[[nodiscard]] bool leavingCancels(const QString &text);
[[nodiscard]] QString spoken(const Row &row);

} // namespace BoardsSidebar
} // namespace quenby
