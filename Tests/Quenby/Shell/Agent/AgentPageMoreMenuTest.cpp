/*
 * Builds the menu from lists of item descriptions and checks what Qt ends up with, first through
 * the static builder with callbacks that record their arguments, then through the button that
 * holds the items and opens the menu. menuRow writes the descriptions and menuShape turns a built
 * QMenu back into strings, so order, enabled state and check state compare as one list. Actions
 * run through trigger(), so no mouse event is needed.
 */
#include "Shell/Agent/AgentPageMoreMenu.h"

#include "Shell/Kit/RowMenuItems.h"

#include <QMenu>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

using Item = AgentPageMoreItem;

Item menuRow(QString title, Item::Does does, Item::Kind kind = Item::Kind::action)
{
    Item item;
    item.kind = kind;
    item.title = std::move(title);
    item.glyph = KitGlyph::open;
    item.does = does;
    return item;
}

// Separators and submenus are matched first, so their enabled and checked state is left out. For a
// plain action the marks add up: a disabled, checked one would read "Title (off) [x]".
QStringList menuShape(const QMenu &menu)
{
    QStringList shape;
    for (const QAction *item : menu.actions()) {
        if (item->isSeparator())
            shape.append(u"—"_s);
        else if (item->menu())
            shape.append(item->text() + u" >"_s);
        else
            shape.append(item->text() + (item->isEnabled() ? QString() : u" (off)"_s)
                + (item->isCheckable() ? (item->isChecked() ? u" [x]"_s : u" [ ]"_s) : QString()));
    }
    return shape;
}

TEST(AgentPageMoreMenuTest, TheMenuKeepsTheItemsOrderWithSubmenusSwitchesAndText)
{
    Item move = menuRow(u"Move"_s, Item::Does::nothing, Item::Kind::submenu);
    Item dest = menuRow(u"Move to Cloud"_s, Item::Does::move);
    dest.to = PlatformPlacement::cloud();
    Item toggle = menuRow(u"Keep a copy ready"_s, Item::Does::presync, Item::Kind::toggle);
    toggle.checked = true;
    move.items = { dest, menuRow({}, Item::Does::nothing, Item::Kind::divider), toggle };
    Item restart = menuRow(u"Restart"_s, Item::Does::restart);
    restart.enabled = false;
    Item reason = menuRow(u"Desk isn’t answering."_s, Item::Does::nothing, Item::Kind::text);
    Item end = menuRow(u"End…"_s, Item::Does::end);
    end.destructive = true;

    std::optional<PlatformPlacement> movedTo;
    QList<bool> toggled;
    int ends = 0;
    AgentPageMoreMenu::Actions actions;
    actions.move = [&](const PlatformPlacement &to) { movedTo = to; };
    actions.presync = [&](bool on) { toggled.append(on); };
    actions.end = [&] { ++ends; };

    QWidget owner;
    QMenu *menu = AgentPageMoreMenu::menu(
        { move, restart, reason, menuRow({}, Item::Does::nothing, Item::Kind::divider), end }, actions, &owner);

    // Restart is off because its item says so, while the sentence is off through its text kind
    // alone, as its item was left enabled.
    EXPECT_EQ(menuShape(*menu),
        (QStringList { u"Move >"_s, u"Restart (off)"_s, u"Desk isn’t answering. (off)"_s, u"—"_s, u"End…"_s }));
    QMenu *sub = menu->actions().first()->menu();
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(menuShape(*sub), (QStringList { u"Move to Cloud"_s, u"—"_s, u"Keep a copy ready [x]"_s }));
    EXPECT_TRUE(RowMenuItems::destructive(*menu->actions().last()));

    sub->actions().first()->trigger();
    EXPECT_EQ(movedTo, PlatformPlacement::cloud());
    // trigger() flips a checkable action before its handler runs, so the switch that started
    // checked reports false, the new state.
    sub->actions().last()->trigger();
    EXPECT_EQ(toggled, QList<bool> { false });
    menu->actions().last()->trigger();
    EXPECT_EQ(ends, 1);
}

TEST(AgentPageMoreMenuTest, TheButtonIsNamedAndEachOpeningMakesAFreshMenu)
{
    int forks = 0;
    AgentPageMoreMenu button({ .items = { menuRow(u"Fork…"_s, Item::Does::fork) },
        .label = u"More for Scout"_s,
        .actions = { .fork = [&] { ++forks; } } });
    EXPECT_EQ(button.objectName(), u"platform-agent-more"_s);
    EXPECT_EQ(button.accessibleName(), u"More for Scout"_s);
    QMenu *first = button.open(false);
    first->actions().first()->trigger();
    EXPECT_EQ(forks, 1);

    // The new props replace the old ones whole, so the fork row and its callback are gone from the
    // next menu.
    button.setProps({ .items = { menuRow(u"End…"_s, Item::Does::end) }, .label = u"More for Scout"_s });
    QMenu *second = button.open(false);
    EXPECT_EQ(menuShape(*second), QStringList { u"End…"_s });
    EXPECT_EQ(button.openMenu(), second);
}

} // namespace
} // namespace quenby::test
