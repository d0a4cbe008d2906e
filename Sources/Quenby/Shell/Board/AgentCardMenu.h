#pragma once

#include "Board/BoardCardMenu.h"
#include "Shell/Kit/KitGlyph.h"
#include "Shell/Kit/KitMenuWindow.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace quenby {

struct PlatformBoard;

// The menu of an agent card, one kit menu window for both of its showings (the header's
// context menu and the "More" pop-up): the entries in the order given, titled and drawn with
// their glyphs and shortcuts, a divider before "End…" and before a "Remove from board" that is
// not the first entry, "End…" and "Delete…" in the bad colour, a move that cannot be started
// faded and saying why, and the boards of "Move to another board" in a submenu. No entry
// acts here: a choice is handed back once, with the chosen board for the submenu's items.
namespace AgentCardMenu {

using Choose = std::function<void(const BoardCardMenu::Item &, const std::optional<PlatformBoard> &)>;

[[nodiscard]] KitGlyph glyph(const BoardCardMenu::Item &item);
// The words of the entry; a move that cannot be started reads "title — why".
[[nodiscard]] QString text(const BoardCardMenu::Item &item);
// Whether the entry draws a separator above itself in the list `items`.
[[nodiscard]] bool separatedBefore(const QList<BoardCardMenu::Item> &items, qsizetype index);

inline constexpr qreal width = 236;
inline constexpr qreal padding = 6;

// The rows of the menu, as the window and the still renders draw them.
[[nodiscard]] QList<KitMenuWindow::Entry> entries(const QList<BoardCardMenu::Item> &items, const Choose &choose);
// A new menu window ("card-menu") holding the entries. It is a window of its own, with no
// parent: a card sits in the canvas through a proxy, which would draw a child pop-up into the
// scene, clipped by the canvas, where a click on its rows chooses nothing. Its caller owns it.
[[nodiscard]] KitMenuWindow *menu(const QList<BoardCardMenu::Item> &items, const Choose &choose);

} // namespace AgentCardMenu
} // namespace quenby
