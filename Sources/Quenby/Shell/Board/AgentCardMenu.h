#pragma once

#include "Board/BoardCardMenu.h"
#include "Shell/Kit/KitGlyph.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QMenu;
class QWidget;

namespace quenby {

struct PlatformBoard;

// The menu of an agent card, one QMenu for both of its showings (the header's context menu
// and the "More" pop-up): the entries in the order given, titled and drawn with their glyphs,
// a separator before "End…" and before a "Remove from board" that is not the first entry,
// "End…" and "Delete…" in the bad colour (RowMenuStyle), a move that cannot be started
// greyed and saying why, and the boards of "Move to another board" in a submenu. No entry
// acts here: a choice is handed back once, with the chosen board for the submenu's items.
namespace AgentCardMenu {

using Choose = std::function<void(const BoardCardMenu::Item &, const std::optional<PlatformBoard> &)>;

[[nodiscard]] KitGlyph glyph(const BoardCardMenu::Item &item);
// The words of the entry; a move that cannot be started reads "title — why".
[[nodiscard]] QString text(const BoardCardMenu::Item &item);
// Whether the entry draws a separator above itself in the list `items`.
[[nodiscard]] bool separatedBefore(const QList<BoardCardMenu::Item> &items, qsizetype index);

// A new menu holding the entries, owned by `parent`.
[[nodiscard]] QMenu *menu(const QList<BoardCardMenu::Item> &items, const Choose &choose, QWidget *parent);

} // namespace AgentCardMenu
} // namespace quenby
