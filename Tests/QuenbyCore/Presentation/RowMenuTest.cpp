/*
 * Checks how a flat list of row actions becomes a menu of sections. The sections run from opening
 * through changing and ending to deleting, and inside a section a sort key sets the order. Callers
 * can therefore pass actions in any order, and the given order matters only between actions with
 * equal keys.
 */
#include "Presentation/RowMenu.h"

#include <QList>
#include <QString>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// A menu as text, one section per entry, so a whole layout compares in one line.
QStringList rowMenuOutline(const QList<QList<RowAction>> &menu)
{
    // Sections stay separate strings, so an action in the wrong section looks different from one
    // in the wrong place within its section.
    QStringList outline;
    for (const QList<RowAction> &section : menu) {
        QStringList titles;
        for (const RowAction &action : section)
            titles.append(action.title());
        outline.append(titles.join(u" | "_s));
    }
    return outline;
}

TEST(RowMenuTest, ActionsLandInTheirSectionsInMenuOrder)
{
    struct MenuCase
    {
        const char *name;
        QList<RowAction> actions;
        QStringList outline;
    };
    // Sections without actions are left out, so an empty list gives an empty menu. Sorting has to
    // be stable: remove and delete_ share a key and appear in whichever order they came. A repeat
    // goes at its later place, so B, A, B becomes "B | A".
    const QList<MenuCase> cases {
        { "nothing", {}, {} },
        { "a repeat is dropped", { RowAction::delete_, RowAction::open, RowAction::rename, RowAction::delete_ },
            { u"Open"_s, u"Rename…"_s, u"Delete…"_s } },
        { "custom actions sit before stop all",
            { RowAction::end, RowAction::stopAll, RowAction::customTitled(u"Edit as JSON"_s), RowAction::rename },
            { u"Rename… | Edit as JSON | Stop all"_s, u"End…"_s } },
        { "equal keys keep their given order", { RowAction::remove, RowAction::delete_ },
            { u"Remove from My library… | Delete…"_s } },
        { "equal keys the other way round", { RowAction::removeItem, RowAction::remove, RowAction::delete_ },
            { u"Remove… | Remove from My library… | Delete…"_s } },
        { "the ending section by key",
            { RowAction::unlink, RowAction::end, RowAction::endAll, RowAction::removeFromBoard },
            { u"Remove from board | Unlink | End all… | End…"_s } },
        { "the changing section by key, not by declaration",
            { RowAction::replaceValue, RowAction::useIn, RowAction::update, RowAction::makeLead, RowAction::pasteKey,
                RowAction::reconnect, RowAction::addToBoard, RowAction::duplicate },
            { u"Duplicate | Add to board… | Use in… | Make lead | Update | Reconnect… | Paste a key… | "
              u"Replace value…"_s } },
        { "custom actions keep their order and only exact repeats go",
            { RowAction::customTitled(u"B"_s), RowAction::customTitled(u"A"_s), RowAction::customTitled(u"B"_s),
                RowAction::open },
            { u"Open"_s, u"B | A"_s } },
    };
    for (const MenuCase &entry : cases) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(rowMenuOutline(RowMenu::groups(entry.actions)), entry.outline);
    }
}

TEST(RowMenuTest, SectionsHoldTheActionsThemselves)
{
    const RowAction json = RowAction::customTitled(u"Edit as JSON"_s);
    const QList<QList<RowAction>> menu = RowMenu::groups({ RowAction::delete_, json, RowAction::open });
    // The outline sees titles alone, so a custom action worded "Open" would pass there for the
    // fixed one. Comparing the actions themselves rules that out.
    const QList<QList<RowAction>> expected { { RowAction::open }, { json }, { RowAction::delete_ } };
    EXPECT_EQ(menu, expected);
}

} // namespace
