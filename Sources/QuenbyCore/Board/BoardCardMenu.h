#pragma once

#include "Board/PlatformBoard.h"
#include "Placement/MoveOption.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace quenby {

struct PlatformAgent;
struct PlatformDevice;
class PlatformPlacement;

// The menu a board card shows for its agent (its menu button and its context menu): which
// items, in which order, with which titles, shortcuts and danger marks.
namespace BoardCardMenu {

struct Item
{
    enum Case { move, moveToBoard, open, files, settings, terminal, web, takeOff, end, startEnded, browseFiles, download, removeFromBoard, remove };

    Case value = open;
    // For `move`: the destination, titled for the menu, with why it cannot be chosen now.
    std::optional<MoveOption> option;
    // For `moveToBoard`: the boards the agent may go to.
    QList<PlatformBoard> boards;

    [[nodiscard]] QString title() const;
    [[nodiscard]] std::optional<QString> shortcut() const;
    [[nodiscard]] bool danger() const;

    friend bool operator==(const Item &, const Item &) = default;
};

// `board` is the board the card is on; `files` whether the agent's files can be browsed;
// `thisDevice` this computer's device id.
[[nodiscard]] QList<Item> items(const PlatformAgent &agent,
                                const QList<MoveOption> &moves,
                                const QList<PlatformBoard> &boards,
                                const QString &board,
                                bool files,
                                const std::optional<QString> &thisDevice,
                                const QList<PlatformDevice> &devices,
                                const QDateTime &now);

// How the menu words a move to `placement`.
[[nodiscard]] QString title(const PlatformPlacement &placement, const std::optional<QString> &thisDevice,
                            const QList<PlatformDevice> &devices);

} // namespace BoardCardMenu
} // namespace quenby
