/*
 * Builds real menus from row actions and reads actions back from menu items. fill stores in each
 * item what action() needs to make the action again, and marks destructive items with a property.
 */
#include "Shell/Kit/RowMenuItems.h"

#include "Presentation/RowAction.h"
#include "Presentation/RowMenu.h"
#include "Shell/Kit/KitGlyph.h"
#include "Shell/Kit/RowActionGlyph.h"
#include "Shell/Kit/RowMenuStyle.h"

#include <QAction>
#include <QMenu>

namespace quenby {
namespace {

// Written by fill and setDestructive and read by destructive(); an item without it counts as not
// destructive.
constexpr const char *destructiveProperty = "rowMenuDestructive";

} // namespace

void RowMenuItems::fill(QMenu &menu, const QList<RowAction> &actions, const Run &run)
{
    const QList<QList<RowAction>> groups = RowMenu::groups(actions);
    for (qsizetype group = 0; group < groups.size(); ++group) {
        // Items already in the menu stay, and no separator is put between them and the first
        // group.
        if (group > 0)
            menu.addSeparator();
        for (const RowAction &rowAction : groups[group]) {
            const KitGlyph glyph = RowActionGlyph::of(rowAction);
            QAction *item = menu.addAction(KitGlyphs::icon(glyph), rowAction.title());
            // The case and, for a custom action, its words: enough to make the action again.
            item->setData(QVariantList { int(rowAction.value()), rowAction.title() });
            item->setProperty(destructiveProperty, rowAction.destructive());
            RowMenuStyle::setGlyph(*item, glyph);
            // The handler holds copies of `run` and the action, so the caller's list may go away;
            // with the menu as context, the connection ends when the menu is destroyed.
            QObject::connect(item, &QAction::triggered, &menu, [run, rowAction] {
                if (run)
                    run(rowAction);
            });
        }
    }
}

QMenu *RowMenuItems::menu(const QList<RowAction> &actions, const Run &run, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    RowMenuStyle::apply(*menu);
    fill(*menu, actions, run);
    return menu;
}

void RowMenuItems::setDestructive(QAction &item, bool destructive)
{
    item.setProperty(destructiveProperty, destructive);
}

bool RowMenuItems::destructive(const QAction &item)
{
    return item.property(destructiveProperty).toBool();
}

std::optional<RowAction> RowMenuItems::action(const QAction &item)
{
    const QVariantList parts = item.data().toList();
    // An item that carries no such pair, such as a separator, gives no action.
    if (parts.size() != 2)
        return std::nullopt;
    const auto value = RowAction::Case(parts[0].toInt());
    if (value == RowAction::custom)
        return RowAction::customTitled(parts[1].toString());
    // The stored title matters for custom actions alone; a rename item comes back from its case
    // number.
    return RowAction(value);
}

} // namespace quenby
