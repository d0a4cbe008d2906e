/*
 * Drives a LibraryMenu whose selection lives outside it, in a MenuPage reached through a binding.
 * The tests open the menu by a click or through openMenu(), trigger its actions, and compare the
 * values written with the title, accessible name and width of the trigger. When the page itself
 * changes the selection, refresh() has to be called for the trigger to follow.
 */
#include "Shell/Library/LibraryMenu.h"

#include "Support/OpenMenus.h"
#include "Support/WidgetProbe.h"

#include <QAction>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;

namespace {

struct MenuPage
{
    QVariant selection;
    QVariantList writes;
    LibraryMenu::Props props()
    {
        // The binding captures `this`, so the MenuPage must stay in place and outlive the menus
        // made from its props.
        return { u"Sort"_s, { { 1, u"Recent"_s }, { 2, u"Name"_s }, { 3, u"Cost"_s } },
            { [this] { return selection; },
                [this](const QVariant &value) {
                    selection = value;
                    writes.append(value);
                } } };
    }
};

QStringList menuTitles(const QMenu &menu)
{
    QStringList titles;
    for (const QAction *item : menu.actions())
        titles.append(item->text());
    return titles;
}

} // namespace

TEST(LibraryMenuTest, TheMenuListsTheOptionsInOrderWithoutACurrentMark)
{
    MenuPage page;
    page.selection = 2;
    LibraryMenu menu(page.props());
    // The click below aims at the centre of the widget, so the menu needs its real size first.
    test::layOut(menu, menu.sizeHint().width());

    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.rect().center());
    ASSERT_NE(menu.menu(), nullptr);
    EXPECT_TRUE(test::menuShows(*menu.menu()));
    EXPECT_EQ(menuTitles(*menu.menu()), (QStringList { u"Recent"_s, u"Name"_s, u"Cost"_s }));
    // Name is selected, and still no entry is checkable or checked.
    for (const QAction *item : menu.menu()->actions()) {
        SCOPED_TRACE(item->text().toStdString());
        EXPECT_FALSE(item->isCheckable());
        EXPECT_FALSE(item->isChecked());
    }
    menu.menu()->close();
}

TEST(LibraryMenuTest, ChoosingWritesTheValueAlsoWhenItIsTheCurrentOne)
{
    MenuPage page;
    page.selection = 1;
    LibraryMenu menu(page.props());
    EXPECT_EQ(menu.currentTitle(), u"Recent"_s);

    QMenu *options = menu.openMenu();
    options->actions().at(2)->trigger();
    EXPECT_EQ(menu.currentTitle(), u"Cost"_s);
    // Position 2 holds the value 3, which is current by now. Choosing it again is written again,
    // hence 3 twice.
    options->actions().at(2)->trigger();
    EXPECT_EQ(page.writes, (QVariantList { 3, 3 }));
    options->close();
}

TEST(LibraryMenuTest, ASelectionMatchingNoOptionShowsAnEmptyTitle)
{
    MenuPage page;
    page.selection = 9;
    LibraryMenu menu(page.props());
    EXPECT_TRUE(menu.currentTitle().isEmpty());
    // With no title to add, the accessible name is the label alone; with one it reads like "Sort
    // Name".
    EXPECT_EQ(menu.accessibleName(), u"Sort"_s);

    // Label and chevron with the two gaps between them and nothing else.
    LibraryMenu::Props bare = page.props();
    bare.options.clear();
    // Without options there can be no title, so this is the width that a selection of 9 must give
    // as well.
    const int bareWidth = LibraryMenu(bare).sizeHint().width();
    EXPECT_EQ(menu.sizeHint().width(), bareWidth);
    EXPECT_EQ(menu.sizeHint().height(), LibraryMenu::height);
}

TEST(LibraryMenuTest, TheTriggerFollowsASelectionChangedByThePage)
{
    MenuPage page;
    page.selection = 1;
    LibraryMenu menu(page.props());
    const int before = menu.sizeHint().width();
    page.selection = 2;
    menu.refresh();
    EXPECT_EQ(menu.currentTitle(), u"Name"_s);
    EXPECT_EQ(menu.accessibleName(), u"Sort Name"_s);
    EXPECT_NE(menu.sizeHint().width(), before);
    // And back: the width measured for a title is the one it has again.
    page.selection = 1;
    menu.refresh();
    EXPECT_EQ(menu.sizeHint().width(), before);
    // Following the page's selection only reads the binding and never writes to it.
    EXPECT_TRUE(page.writes.isEmpty());
}

TEST(LibraryMenuTest, OnlyTheCapsuleTakesTheClick)
{
    MenuPage page;
    LibraryMenu menu(page.props());
    test::layOut(menu, menu.sizeHint().width());
    // The ends are round with a radius of half the height. The corner point (1, 1) falls outside
    // the curve, while half a height further in the straight upper edge begins, and a point 1
    // below it is inside.
    QTest::mouseClick(&menu, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(menu.menu(), nullptr);
    QTest::mouseClick(&menu, Qt::LeftButton, {}, QPoint(LibraryMenu::height / 2, 1));
    ASSERT_NE(menu.menu(), nullptr);
    menu.menu()->close();
}
