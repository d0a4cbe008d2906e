/*
 * Checks that one list of row actions gives the same menu wherever it appears: built directly,
 * attached as a context menu, behind a more button, or drawn as a popover. RowMenu::groups orders
 * and separates the actions, and the tests flatten a menu to text to compare it with that
 * grouping. Callbacks append to a local list, which tells what ran and how often. Colours are
 * counted in menus painted under a pinned appearance, and the drawn form is also compared with a
 * stored picture.
 */
#include "Shell/Kit/RowMenuItems.h"

#include "Presentation/RowAction.h"
#include "Presentation/RowMenu.h"
#include "Design/ScopedAppearance.h"
#include "Shell/Kit/KitKebab.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitPopover.h"
#include "Shell/Kit/MenuDivider.h"
#include "Shell/Kit/MenuRow.h"
#include "Shell/Kit/RowActionGlyph.h"
#include "Shell/Kit/RowContextMenu.h"
#include "Shell/Kit/RowMenuButton.h"
#include "Shell/Kit/RowMenuDrawn.h"
#include "Support/OpenMenus.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceTheme.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

namespace Theme = WorkspaceTheme;

// Every group, out of order, with a repeat and two custom actions.
QList<RowAction> everyGroup()
{
    // Delete stands first and open fourth, so a menu that kept the given order would fail. Nine
    // actions with rename twice make eight items.
    return { RowAction::delete_, RowAction::customTitled(u"Move up"_s), RowAction::rename, RowAction::open,
        RowAction::end, RowAction::rename, RowAction::removeItem, RowAction::customTitled(u"Alpha"_s),
        RowAction::remove };
}

// The menu's entries as text: each item's title, "—" for a separator.
QStringList menuEntries(const QMenu &menu)
{
    QStringList entries;
    for (const QAction *item : menu.actions())
        entries.append(item->isSeparator() ? u"—"_s : item->text());
    return entries;
}

// What the grouping says the menu shows.
QStringList groupedEntries(const QList<RowAction> &actions)
{
    QStringList entries;
    const QList<QList<RowAction>> groups = RowMenu::groups(actions);
    for (qsizetype group = 0; group < groups.size(); ++group) {
        // The dash goes before each group but the first: three groups give two dashes, and an
        // empty list gives no entries.
        if (group > 0)
            entries.append(u"—"_s);
        for (const RowAction &action : groups[group])
            entries.append(action.title());
    }
    return entries;
}

TEST(RowMenuItemsTest, OneMenuShowsEveryGroupInTheModelsOrderWithSeparators)
{
    QWidget owner;
    // The test does not delete the menu. It is handed an owner, which has to stay in scope for as
    // long as the menu is used.
    QMenu *menu = RowMenuItems::menu(everyGroup(), {}, &owner);
    const QStringList entries = menuEntries(*menu);
    EXPECT_EQ(entries, groupedEntries(everyGroup()));
    // Open alone, the everyday actions, then the ending ones; the repeat shows once.
    EXPECT_EQ(entries.first(), RowAction(RowAction::open).title());
    EXPECT_EQ(entries.count(u"—"_s), 2);
    EXPECT_EQ(entries.count(RowAction(RowAction::rename).title()), 1);
    for (const QAction *item : menu->actions()) {
        if (item->isSeparator())
            continue;
        SCOPED_TRACE(item->text().toStdString());
        // The row action can be read back from its menu item. The assertion stops the test before
        // an empty optional would be dereferenced below.
        const std::optional<RowAction> action = RowMenuItems::action(*item);
        ASSERT_TRUE(action.has_value());
        EXPECT_EQ(action->title(), item->text());
        EXPECT_EQ(RowMenuItems::destructive(*item), action->destructive());
        EXPECT_FALSE(item->icon().isNull());
        // The real items carry no shortcut; only the drawn menu names shortcuts, as text in its
        // rows.
        EXPECT_TRUE(item->shortcut().isEmpty());
    }
}

TEST(RowMenuItemsTest, OnlyDeleteRemoveAndRemoveItemAreDestructive)
{
    // The first four are near misses: they detach or end something, yet must not be marked
    // destructive.
    const QList<RowAction> actions { RowAction::removeFromBoard, RowAction::unlink, RowAction::endAll, RowAction::end,
        RowAction::delete_, RowAction::remove, RowAction::removeItem };
    QWidget owner;
    QMenu *menu = RowMenuItems::menu(actions, {}, &owner);
    QStringList destructive;
    for (const QAction *item : menu->actions()) {
        if (RowMenuItems::destructive(*item))
            destructive.append(item->text());
    }
    EXPECT_EQ(destructive,
        QStringList({ RowAction(RowAction::delete_).title(), RowAction(RowAction::remove).title(),
            RowAction(RowAction::removeItem).title() }));
}

TEST(RowMenuItemsTest, SeparatorsOnlyStandBetweenGroupsThatAreThere)
{
    // End and delete_ share a group, so no line parts them. Delete_ and open leave the group
    // between them empty and still get one separator, not two; rename and open are neighbouring
    // groups and get one as well.
    const struct
    {
        QList<RowAction> actions;
        int separators;
    } rows[] = {
        { {}, 0 },
        { { RowAction::end, RowAction::delete_ }, 0 },
        { { RowAction::delete_, RowAction::open }, 1 },
        { { RowAction::rename, RowAction::open }, 1 },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.actions.size());
        QWidget owner;
        QMenu *menu = RowMenuItems::menu(row.actions, {}, &owner);
        EXPECT_EQ(menuEntries(*menu).count(u"—"_s), row.separators);
    }
    QWidget owner;
    // An empty list still yields a menu that can be asked, with nothing in it.
    EXPECT_TRUE(RowMenuItems::menu({}, {}, &owner)->isEmpty());
}

TEST(RowMenuItemsTest, ChoosingAnItemRunsItsActionOnceCustomWordsIncluded)
{
    // The callback keeps a reference to this list, so it is declared before the owner and outlives
    // the menu.
    QList<RowAction> ran;
    QWidget owner;
    QMenu *menu = RowMenuItems::menu(
        everyGroup(), [&ran](const RowAction &action) { ran.append(action); }, &owner);
    for (QAction *item : menu->actions()) {
        if (item->text() == u"Alpha"_s)
            item->trigger();
    }
    // The size is asserted first because first() needs a list that is not empty. It also catches
    // an action that ran twice.
    ASSERT_EQ(ran.size(), 1);
    EXPECT_EQ(ran.first(), RowAction::customTitled(u"Alpha"_s));
    // "Alpha" holds no keyword, so it gets the fallback glyph.
    EXPECT_EQ(RowActionGlyph::of(ran.first()), KitGlyph::more);
}

TEST(RowMenuItemsTest, DestructiveItemsArePaintedInTheBadColour)
{
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        SCOPED_TRACE(int(appearance));
        const ScopedAppearance pinned(appearance);
        QWidget owner;
        QMenu *menu = RowMenuItems::menu({ RowAction::open, RowAction::delete_ }, {}, &owner);
        // The menu is never shown here, so style and size are applied by hand before it is painted
        // and the rectangles of its items are read.
        menu->ensurePolished();
        menu->resize(menu->sizeHint());
        const QImage image = test::picture(*menu);
        const auto countBad = [&image](const QRect &rect) {
            int count = 0;
            // QRect::bottom() and right() lie inside the rectangle, hence the inclusive bounds.
            for (int y = rect.top(); y <= rect.bottom(); ++y) {
                for (int x = rect.left(); x <= rect.right(); ++x)
                    count += test::sameColor(image.pixelColor(x, y), Theme::bad(), 12) ? 1 : 0;
            }
            return count;
        };
        const QList<QAction *> items = menu->actions();
        // Open and delete_ belong to different groups, so the separator is item 1 and delete_ is
        // item 2.
        ASSERT_EQ(items.size(), 3);
        // More than 10 matching pixels ask for real strokes of the item's text or icon. Open must
        // have none at all, which shows that the colour belongs to the item and not to the whole
        // menu.
        EXPECT_GT(countBad(menu->actionGeometry(items[2])), 10);
        EXPECT_EQ(countBad(menu->actionGeometry(items[0])), 0);
    }
}

TEST(RowMenuItemsTest, TheContextMenuOpensTheSameItemsAtThePointer)
{
    QWidget page;
    page.resize(200, 60);
    test::layOut(page, 200);
    QList<RowAction> ran;
    RowContextMenu &attached
        = RowContextMenu::attach(page, everyGroup(), [&ran](const RowAction &action) { ran.append(action); });
    EXPECT_EQ(RowContextMenu::of(page), &attached);
    EXPECT_EQ(page.contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_EQ(menuEntries(*attached.menu()), groupedEntries(everyGroup()));
    // This is the signal Qt sends for a secondary click under the custom policy, emitted directly
    // so that no mouse event is needed.
    Q_EMIT page.customContextMenuRequested(QPoint(20, 20));
    EXPECT_TRUE(test::menuShows(*attached.menu()));
    test::closeMenu(*attached.menu());
    // Attaching again replaces the actions, on the same attachment.
    RowContextMenu &again = RowContextMenu::attach(page, { RowAction::open }, {});
    // The attachment is the same object, so earlier references to it stay valid. Its menu is asked
    // for again, since the items have changed.
    EXPECT_EQ(&again, &attached);
    EXPECT_EQ(menuEntries(*again.menu()), QStringList({ RowAction(RowAction::open).title() }));
    // No actions: a secondary click opens nothing.
    RowContextMenu::attach(page, {}, {});
    Q_EMIT page.customContextMenuRequested(QPoint(20, 20));
    // The menu is still dereferenced after an empty list was attached, so menu() must not turn
    // null when there is nothing to show.
    EXPECT_FALSE(test::menuShows(*again.menu()));
}

TEST(RowMenuItemsTest, TheMoreButtonOpensTheSameItemsAndStaysPressedWhileTheyShow)
{
    QWidget page;
    auto *button = new RowMenuButton({ .actions = everyGroup(), .label = u"Actions for Notes"_s });
    KitLayout::Row({ button, KitLayout::Stretch {} }, 0, QMargins(10, 10, 10, 10)).attachTo(&page);
    test::layOut(page, 120);
    EXPECT_EQ(button->kebab()->toolTip(), u"Actions for Notes"_s);
    EXPECT_EQ(button->kebab()->accessibleName(), u"Actions for Notes"_s);
    EXPECT_EQ(KitOutsetItem::frame(*button).size(), QSize(26, 26));
    EXPECT_EQ(menuEntries(*button->menu()), groupedEntries(everyGroup()));

    // body() is in the kebab's own coordinates, as mouseClick needs, while frame() above is in
    // those of the parent.
    QTest::mouseClick(button->kebab(), Qt::LeftButton, {}, KitOutsetItem::body(*button->kebab()).center());
    EXPECT_TRUE(test::menuShows(*button->menu()));
    EXPECT_TRUE(button->kebab()->props().on);
    test::closeMenu(*button->menu());
    // The pressed look follows the menu, not the mouse: closing the menu without another click has
    // to clear it.
    EXPECT_FALSE(button->kebab()->props().on);
}

// A row drawn again while its menu is open (a refresh of the page under it) keeps the menu
// open, and the items then run what the row was last given; new items make a new menu.
TEST(RowMenuItemsTest, AnOpenMenuOutlivesTheRowBeingDrawnAgainWithTheSameItems)
{
    QWidget page;
    QStringList ran;
    // `who` is captured by value because the returned closure outlives the parameter; `ran` is
    // captured by reference so that both callbacks write to one list.
    const auto runAs = [&ran](const QString &who) {
        return [&ran, who](const RowAction &action) { ran.append(who + u':' + action.title()); };
    };
    // The same list is given twice below, so the second setProps changes only the label and the
    // callback.
    const QList<RowAction> items { RowAction::customTitled(u"Check again"_s), RowAction::removeItem };
    auto *button = new RowMenuButton({ .actions = items, .label = u"More"_s, .run = runAs(u"first"_s) });
    KitLayout::Row({ button, KitLayout::Stretch {} }, 0, QMargins(10, 10, 10, 10)).attachTo(&page);
    test::layOut(page, 120);
    QTest::mouseClick(button->kebab(), Qt::LeftButton, {}, KitOutsetItem::body(*button->kebab()).center());
    // A QPointer turns null when its menu is deleted, which lets the test tell a kept menu from a
    // replaced one without touching freed memory.
    const QPointer<QMenu> open = button->menu();
    ASSERT_TRUE(open && test::menuShows(*open));

    button->setProps({ .actions = items, .label = u"More for Studio"_s, .run = runAs(u"second"_s) });
    ASSERT_TRUE(open);
    EXPECT_TRUE(test::menuShows(*open));
    EXPECT_EQ(button->menu(), open.data());
    open->actions().first()->trigger();
    // The item was made while the first callback was set but runs the second, so the callback is
    // looked up when the item is triggered, not fixed when the menu is built.
    EXPECT_EQ(ran, QStringList { u"second:Check again"_s });
    test::closeMenu(*open);

    button->setProps({ .actions = { RowAction::customTitled(u"Check again"_s) }, .label = u"More"_s });
    // With other items the old menu is already gone when setProps returns. A plain pointer from
    // menu() must therefore not be kept across such a call.
    EXPECT_TRUE(open.isNull());
    EXPECT_EQ(menuEntries(*button->menu()).size(), 1);
}

TEST(RowMenuItemsTest, AnInvisibleMoreButtonKeepsItsPlaceAndTakesNoClick)
{
    QWidget page;
    auto *button = new RowMenuButton({ .actions = everyGroup(), .visible = false, .label = u"More"_s });
    auto *after = new QWidget;
    after->setFixedSize(10, 10);
    KitLayout::Row({ button, after, KitLayout::Stretch {} }).attachTo(&page);
    test::layOut(page, 120);
    EXPECT_EQ(KitOutsetItem::frame(*button).size(), QSize(26, 26));
    // The neighbour starts at 26, exactly the button's width, so hiding the button does not close
    // up the row.
    EXPECT_EQ(after->x(), 26);
    EXPECT_FALSE(button->kebab()->isVisible());
    // The plain neighbour paints nothing of its own, so an empty rectangle means that the hidden
    // button left no ink.
    EXPECT_EQ(test::inkedBounds(test::picture(page)), QRect());
    QTest::mouseClick(&page, Qt::LeftButton, {}, QPoint(13, 13));
    EXPECT_FALSE(test::menuShows(*button->menu()));
}

TEST(RowMenuItemsTest, TheDrawnMenuShowsTheSameRowsAndDividersWithShortcuts)
{
    QWidget owner;
    QMenu *menu = RowMenuItems::menu(everyGroup(), {}, &owner);
    // The popover is made without an owner, so the test holds it in a unique_ptr and deletes it
    // itself.
    std::unique_ptr<KitPopover> drawn(RowMenuDrawn::make(everyGroup()));
    EXPECT_EQ(drawn->objectName(), u"row-menu-drawn"_s);
    QStringList entries;
    QStringList shortcuts;
    const auto *column = drawn->content()->layout();
    for (int index = 0; index < column->count(); ++index) {
        QWidget *piece = column->itemAt(index)->widget();
        if (qobject_cast<MenuDivider *>(piece)) {
            entries.append(u"—"_s);
        } else if (auto *row = qobject_cast<MenuRow *>(piece)) {
            entries.append(row->props().title);
            // A row without a shortcut adds an empty string, so that places in the list keep
            // matching the rows.
            shortcuts.append(row->props().shortcut.value_or(QString()));
            // Column and menu are walked by one index, dividers included. This works only while
            // both hold the same pieces in the same order.
            const std::optional<RowAction> action = RowMenuItems::action(*menu->actions()[index]);
            ASSERT_TRUE(action.has_value());
            EXPECT_EQ(row->props().danger, action->destructive());
            EXPECT_EQ(row->props().glyph, RowActionGlyph::of(*action));
        }
    }
    EXPECT_EQ(entries, menuEntries(*menu));
    // Dividers add nothing, so the list has one place for each of the eight items, starting with
    // Return for open.
    EXPECT_EQ(shortcuts,
        QStringList(
            { u"Return"_s, u"Ctrl+R"_s, QString(), QString(), QString(), u"Ctrl+Backspace"_s, QString(), QString() }));
}

TEST(RowMenuItemsTest, RendersTheDrawnMenuAndTheRealOne)
{
    test::RenderSheet sheet(u"row-menus"_s, 3);
    sheet.add(u"drawn"_s, RowMenuDrawn::make(everyGroup()));
    sheet.add(u"drawn, ending only"_s, RowMenuDrawn::make({ RowAction::end, RowAction::delete_ }));
    auto *buttons = new QWidget;
    KitLayout::Row({ new RowMenuButton({ .actions = everyGroup(), .label = u"More"_s }),
                       new RowMenuButton({ .actions = everyGroup(), .visible = false, .label = u"More"_s }) },
        8)
        .attachTo(buttons);
    sheet.add(u"more button, hidden one"_s, buttons);
    const QImage light = sheet.renderAll();
    // The limit is tight on a scale where equal pictures give 0.0 and a missing golden gives 1.0,
    // so a lost file fails as well.
    EXPECT_LT(test::RenderSheet::goldenDifference(
                  light, test::RenderSheet::goldenPath(u"Quenby/Shell/Kit/Goldens"_s, u"row-menus-light.png"_s)),
        0.005);
    // The desktop's menu with the bad style, as a picture of its own.
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        const ScopedAppearance pinned(appearance);
        QWidget owner;
        QMenu *menu = RowMenuItems::menu(everyGroup(), {}, &owner);
        menu->ensurePolished();
        menu->resize(menu->sizeHint());
        // These pictures are saved without an expectation: the desktop's style draws the real
        // menu, so its pixels can vary between machines.
        test::RenderSheet::save(test::picture(*menu, Theme::overlay()),
            u"row-menu-real-"_s + (appearance == Appearance::light ? u"light"_s : u"dark"_s));
    }
}

} // namespace
} // namespace quenby
