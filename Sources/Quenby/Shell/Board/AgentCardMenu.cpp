/*
 * Turns the card's menu items into rows of a kit menu window. For each item entries() asks text(),
 * glyph() and separatedBefore() for the looks and wraps the Choose callback in the row's action;
 * menu() only puts the result in a window. Nothing here keeps state, but each action holds its own
 * copy of the callback, so whatever that callback captures must stay valid for as long as a row
 * can be chosen.
 */
#include "Shell/Board/AgentCardMenu.h"

#include "Board/PlatformBoard.h"
#include "Cloud/CloudWords.h"
#include "Shell/Kit/KitIdentity.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

using Item = BoardCardMenu::Item;

KitGlyph AgentCardMenu::glyph(const Item &item)
{
    // There is no default label, so compilers that warn about unhandled enumerators can point out
    // a new one. Until it gets a case, it falls through to the "more" glyph at the end.
    switch (item.value) {
    case Item::move:
        // A move without an option gets the mac glyph, as does one to a place that is not the
        // cloud.
        return item.option && item.option->to.isCloud() ? KitGlyph::cloud : KitGlyph::mac;
    case Item::moveToBoard:
        return KitGlyph::board;
    case Item::open:
        return KitGlyph::open;
    case Item::files:
    case Item::browseFiles:
        return KitGlyph::folder;
    case Item::settings:
        return KitGlyph::gear;
    case Item::terminal:
        return KitGlyph::terminal;
    case Item::web:
        return KitGlyph::web;
    case Item::takeOff:
    case Item::removeFromBoard:
        return KitGlyph::x;
    case Item::end:
        return KitGlyph::stop;
    case Item::startEnded:
        return KitGlyph::agents;
    case Item::download:
        return KitGlyph::download;
    case Item::remove:
        return KitGlyph::trash;
    }
    return KitGlyph::more;
}

QString AgentCardMenu::text(const Item &item)
{
    // Only a move with a disabling code gets the longer words. The same three conditions switch
    // the row off in entries(), so change both together or a faded row loses its reason.
    if (item.value != Item::move || !item.option || !item.option->disabledBy)
        return item.title();
    const QString &code = *item.option->disabledBy;
    return item.title() + u" — "_s + CloudWords::sentenceOrCode(code);
}

bool AgentCardMenu::separatedBefore(const QList<Item> &items, qsizetype index)
{
    // An index outside the list, or any index into an empty one, answers false instead of reading
    // past the items.
    if (index < 0 || index >= items.size())
        return false;
    const Item &item = items[index];
    // The end entry gets its divider even at index 0. Removal is compared with the first item by
    // value: in open, settings, removeFromBoard it is parted at index 2, while alone in the list
    // it equals the first item and is not.
    if (item.value == Item::end)
        return true;
    // An ended agent kept long enough shows this entry alone: nothing to part it from.
    return item.value == Item::removeFromBoard && !(items.first() == item);
}

QList<KitMenuWindow::Entry> AgentCardMenu::entries(const QList<Item> &items, const Choose &choose)
{
    QList<KitMenuWindow::Entry> shown;
    for (qsizetype index = 0; index < items.size(); ++index) {
        const Item &item = items[index];
        KitMenuWindow::Entry entry { .title = text(item),
            .glyph = glyph(item),
            .shortcut = item.shortcut(),
            .danger = item.danger(),
            .enabled = !(item.value == Item::move && item.option && item.option->disabledBy),
            .dividerBefore = separatedBefore(items, index),
            .submenu = {},
            .action = {} };
        // This entry only opens its submenu, so its own action stays empty and the board rows
        // carry the choice.
        if (item.value == Item::moveToBoard) {
            for (const PlatformBoard &board : item.boards) {
                // The action copies the item and the board, because it runs after this loop and
                // its references are gone.
                entry.submenu.append(KitMenuWindow::Entry { .title = board.name,
                    .glyph = std::nullopt,
                    .shortcut = std::nullopt,
                    .danger = false,
                    .enabled = true,
                    .dividerBefore = false,
                    .submenu = {},
                    .action = [choose, item, board] {
                        if (choose)
                            choose(item, board);
                    } });
            }
            // With no other board to go to the entry stays, but there is nothing to open.
            entry.enabled = !entry.submenu.isEmpty();
        } else {
            // The nullopt tells the receiver that no board was picked. An empty callback is
            // allowed and gives rows that do nothing when chosen.
            entry.action = [choose, item] {
                if (choose)
                    choose(item, std::nullopt);
            };
        }
        shown.append(std::move(entry));
    }
    return shown;
}

KitMenuWindow *AgentCardMenu::menu(const QList<Item> &items, const Choose &choose)
{
    auto *made = new KitMenuWindow(entries(items, choose), { .width = width, .padding = padding });
    KitIdentity::setIdentifier(*made, u"card-menu"_s);
    return made;
}

} // namespace quenby
