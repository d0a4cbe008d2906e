/*
 * Lays out row actions as a static card of menu rows, taking its groups from RowMenu and its
 * glyphs from RowActionGlyph, as the real menus do, so the two stay alike when either changes.
 */
#include "Shell/Kit/RowMenuDrawn.h"

#include "Presentation/RowAction.h"
#include "Presentation/RowMenu.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitPopover.h"
#include "Shell/Kit/MenuDivider.h"
#include "Shell/Kit/MenuRow.h"
#include "Shell/Kit/RowActionGlyph.h"

#include <QVBoxLayout>

namespace quenby {

using namespace Qt::Literals::StringLiterals;

KitPopover *RowMenuDrawn::make(const QList<RowAction> &actions, QWidget *parent)
{
    auto *column = new QWidget;
    auto *rows = new QVBoxLayout(column);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    const QList<QList<RowAction>> groups = RowMenu::groups(actions);
    for (qsizetype group = 0; group < groups.size(); ++group) {
        // Dividers go only between groups: three groups get two, and a single group gets none.
        if (group > 0)
            rows->addWidget(new MenuDivider);
        for (const RowAction &action : groups[group]) {
            // No handler is passed to the row; title, glyph, shortcut and danger look are all it
            // carries.
            rows->addWidget(new MenuRow({ .title = action.title(),
                .glyph = RowActionGlyph::of(action),
                .shortcut = action.shortcut(),
                .danger = action.destructive() }));
        }
    }
    auto *card = new KitPopover({ .width = width, .padding = padding }, column, parent);
    KitIdentity::setIdentifier(*card, u"row-menu-drawn"_s);
    return card;
}

} // namespace quenby
