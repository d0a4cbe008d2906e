#include "Shell/Kit/KitMenuWindow.h"

#include "Shell/Kit/KitPopover.h"
#include "Shell/Kit/MenuDivider.h"
#include "Shell/Kit/MenuRow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

// Four rows: Open, a faded Move, Boards (with two boards beside it) and, after a divider,
// End; every choice is written down by title.
struct MenuWorld
{
    QStringList chosen;

    KitMenuWindow::Entry entry(const QString &title, bool enabled = true)
    {
        return KitMenuWindow::Entry { .title = title,
            .glyph = std::nullopt,
            .shortcut = std::nullopt,
            .danger = false,
            .enabled = enabled,
            .dividerBefore = false,
            .submenu = {},
            .action = [this, title] { chosen.append(title); } };
    }

    std::unique_ptr<KitMenuWindow> make()
    {
        KitMenuWindow::Entry boards = entry(u"Boards"_s);
        boards.action = {};
        boards.submenu = { entry(u"Research"_s), entry(u"Launch"_s) };
        KitMenuWindow::Entry end = entry(u"End"_s);
        end.dividerBefore = true;
        end.danger = true;
        return std::make_unique<KitMenuWindow>(
            QList<KitMenuWindow::Entry> { entry(u"Open"_s), entry(u"Move"_s, false), boards, end },
            KitMenuWindow::Props {});
    }
};

std::optional<qsizetype> at(qsizetype index)
{
    return index;
}

} // namespace

TEST(KitMenuWindowTest, ArrowsMoveOverTheRowsThatCanBeChosenAndWrap)
{
    MenuWorld world;
    const std::unique_ptr<KitMenuWindow> menu = world.make();
    menu->popup(QPoint(40, 40));
    ASSERT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->current(), std::nullopt);
    const struct
    {
        Qt::Key key;
        std::optional<qsizetype> current;
    } steps[] = {
        { Qt::Key_Down, at(0) },
        { Qt::Key_Down, at(2) }, // the faded Move is passed over
        { Qt::Key_Down, at(3) },
        { Qt::Key_Down, at(0) }, // past the end, back to the top
        { Qt::Key_Up, at(3) },
        { Qt::Key_Up, at(2) },
        { Qt::Key_Up, at(0) },
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(testing::Message() << "key " << step.key);
        QTest::keyClick(menu.get(), step.key);
        EXPECT_EQ(menu->current(), step.current);
        // Only the current row is drawn lit.
        for (qsizetype i = 0; i < menu->rows().size(); ++i)
            EXPECT_EQ(menu->rows().at(i)->props().look.has_value(), step.current == i) << "row " << i;
    }
    EXPECT_TRUE(world.chosen.isEmpty());
    EXPECT_TRUE(menu->isVisible());
}

TEST(KitMenuWindowTest, ReturnChoosesOnceAfterClosingAndEscapeClosesWithoutChoosing)
{
    const struct
    {
        const char *name;
        QList<Qt::Key> keys;
        QStringList chosen;
    } cases[] = {
        { "return on the first row", { Qt::Key_Down, Qt::Key_Return }, { u"Open"_s } },
        { "enter on the last row", { Qt::Key_Up, Qt::Key_Enter }, { u"End"_s } },
        { "space", { Qt::Key_Down, Qt::Key_Space }, { u"Open"_s } },
        { "escape", { Qt::Key_Down, Qt::Key_Escape }, {} },
        { "return with no current row", { Qt::Key_Return }, {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MenuWorld world;
        const std::unique_ptr<KitMenuWindow> menu = world.make();
        bool shownWhenChosen = true;
        menu->popup(QPoint(40, 40));
        QObject::connect(
            menu.get(), &KitMenuWindow::closed, menu.get(), [&] { shownWhenChosen = !world.chosen.isEmpty(); });
        for (Qt::Key key : c.keys) {
            if (menu->isVisible())
                QTest::keyClick(menu.get(), key);
        }
        EXPECT_EQ(world.chosen, c.chosen);
        EXPECT_EQ(menu->isVisible(), c.keys.last() == Qt::Key_Return && c.chosen.isEmpty());
        if (!c.chosen.isEmpty()) {
            EXPECT_FALSE(shownWhenChosen) << "the menu closes before the action runs";
        }
    }
}

TEST(KitMenuWindowTest, TheMenusKeysAreNotThePagesItOpenedFrom)
{
    // A page whose Escape goes back and whose Return sends, with the menu opened from a button
    // inside it: the menu's keys move, choose and close in the menu alone.
    QWidget page;
    auto *button = new QWidget(&page);
    page.resize(300, 200);
    page.show();
    QStringList pageKeys;
    for (const auto &[keys, name] : { std::pair { Qt::Key_Escape, "escape" }, std::pair { Qt::Key_Return, "return" },
             std::pair { Qt::Key_Down, "down" } }) {
        auto *shortcut = new QShortcut(QKeySequence(keys), &page);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(shortcut, &QShortcut::activated, &page,
            [&pageKeys, name = QString::fromLatin1(name)] { pageKeys.append(name); });
    }
    MenuWorld world;
    auto *menu = new KitMenuWindow({ world.entry(u"Open"_s), world.entry(u"End"_s) }, KitMenuWindow::Props {}, button);
    // The page's window is the active one and the menu has the keyboard, as on a desktop.
    QApplication::setActiveWindow(&page);
    const auto opened = [](KitMenuWindow *shown, QPoint at) {
        shown->popup(at);
        shown->setFocus(Qt::PopupFocusReason);
        return QApplication::focusWidget() == shown;
    };
    ASSERT_TRUE(opened(menu, page.mapToGlobal(QPoint(10, 10))));
    QTest::keyClick(menu, Qt::Key_Down);
    EXPECT_EQ(menu->current(), at(0));
    QTest::keyClick(menu, Qt::Key_Escape);
    EXPECT_FALSE(menu->isVisible());
    auto *again = new KitMenuWindow({ world.entry(u"Open"_s), world.entry(u"End"_s) }, KitMenuWindow::Props {}, button);
    ASSERT_TRUE(opened(again, page.mapToGlobal(QPoint(10, 10))));
    QTest::keyClick(again, Qt::Key_Down);
    QTest::keyClick(again, Qt::Key_Return);
    EXPECT_EQ(world.chosen, QStringList { u"Open"_s });
    EXPECT_FALSE(again->isVisible());
    EXPECT_TRUE(pageKeys.isEmpty()) << pageKeys.join(u' ').toStdString();

    // With the menu gone, the page's keys are its own again.
    page.setFocusPolicy(Qt::StrongFocus);
    page.setFocus();
    QTest::keyClick(&page, Qt::Key_Escape);
    EXPECT_EQ(pageKeys, QStringList { u"escape"_s });
}

TEST(KitMenuWindowTest, RightOpensTheSubmenuBesideItsRowLeftClosesItAndItsChoiceClosesAll)
{
    MenuWorld world;
    const std::unique_ptr<KitMenuWindow> menu = world.make();
    menu->popup(QPoint(40, 40));
    QTest::keyClick(menu.get(), Qt::Key_Down);
    QTest::keyClick(menu.get(), Qt::Key_Right);
    EXPECT_EQ(menu->submenu(), nullptr) << "Open has no submenu";
    QTest::keyClick(menu.get(), Qt::Key_Down);
    QTest::keyClick(menu.get(), Qt::Key_Right);
    ASSERT_NE(menu->submenu(), nullptr);
    KitMenuWindow *boards = menu->submenu();
    EXPECT_TRUE(boards->isVisible());
    EXPECT_EQ(boards->current(), at(0)) << "opened by the keys, its first row is current";
    EXPECT_GE(boards->body().left(), menu->body().right() - 4) << "beside the menu, not over it";
    QTest::keyClick(boards, Qt::Key_Left);
    EXPECT_EQ(menu->submenu(), nullptr);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(world.chosen.isEmpty());

    QTest::keyClick(menu.get(), Qt::Key_Return);
    ASSERT_NE(menu->submenu(), nullptr);
    QTest::keyClick(menu->submenu(), Qt::Key_Down);
    QTest::keyClick(menu->submenu(), Qt::Key_Return);
    EXPECT_EQ(world.chosen, QStringList { u"Launch"_s });
    EXPECT_FALSE(menu->isVisible());
}

TEST(KitMenuWindowTest, TheCardShowsTheRowsWithDividersAndStaysOnTheScreen)
{
    MenuWorld world;
    const std::unique_ptr<KitMenuWindow> menu = world.make();
    EXPECT_TRUE(menu->windowFlags().testFlag(Qt::Popup));
    EXPECT_EQ(menu->findChildren<MenuDivider *>().size(), 1);
    EXPECT_EQ(menu->rows().at(2)->props().submenu, true);
    EXPECT_FALSE(menu->rows().at(1)->isEnabled());
    EXPECT_TRUE(menu->rows().at(3)->props().danger);

    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect room = screen->availableGeometry();
    const struct
    {
        const char *name;
        QPoint asked;
    } cases[] = {
        { "inside", room.topLeft() + QPoint(30, 30) },
        { "past the right edge", QPoint(room.right() - 20, room.top() + 30) },
        { "past the bottom", QPoint(room.left() + 30, room.bottom() - 20) },
        { "past the corner", room.bottomRight() },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        menu->popup(c.asked);
        const QRect body = menu->body();
        EXPECT_TRUE(room.contains(body)) << body.x() << "," << body.y() << " " << body.width() << "x" << body.height();
        if (room.contains(QRect(c.asked, body.size()))) {
            EXPECT_EQ(body.topLeft(), c.asked) << "where there is room, the corner is where it was asked";
        }
        menu->close();
    }
    // Dropped from a button 30 tall near the bottom, the menu opens upwards from the button's
    // top, not over the button; with room below, under it as asked.
    for (const QPoint under : { QPoint(room.left() + 30, room.bottom() - 20), room.topLeft() + QPoint(30, 60) }) {
        menu->popup(under, 30);
        const QRect body = menu->body();
        EXPECT_TRUE(room.contains(body));
        if (under.y() + body.height() > room.bottom() + 1)
            EXPECT_EQ(body.bottom() + 1, under.y() - 30) << "opened over the button";
        else
            EXPECT_EQ(body.topLeft(), under);
        menu->close();
    }
    // The still card is the same rows, the one asked drawn as under the pointer.
    const std::unique_ptr<KitPopover> still(KitMenuWindow::card(menu->entries(), KitMenuWindow::Props {}, 2));
    const QList<MenuRow *> rows = still->findChildren<MenuRow *>();
    ASSERT_EQ(rows.size(), 4);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows.at(i)->props().title, menu->entries().at(i).title);
        EXPECT_EQ(rows.at(i)->props().look.has_value(), i == 2);
    }
}

// Twenty thousand boards make the first rows and one that counts the rest; the card stays
// inside the screen's room, its rows scroll, and the keys bring the current row into view.
TEST(KitMenuWindowTest, AMenuOfManyRowsIsCutStaysOnTheScreenAndScrolls)
{
    MenuWorld world;
    QList<KitMenuWindow::Entry> boards;
    for (int i = 0; i < 20'000; ++i)
        boards.append(world.entry(u"Board %1"_s.arg(i)));
    KitMenuWindow menu(boards, KitMenuWindow::Props {});
    ASSERT_EQ(menu.rows().size(), KitMenuWindow::rowLimit + 1);
    EXPECT_EQ(
        menu.rows().at(KitMenuWindow::rowLimit - 1)->props().title, u"Board %1"_s.arg(KitMenuWindow::rowLimit - 1));
    MenuRow *more = menu.rows().last();
    EXPECT_EQ(more->props().title, u"19,800 more"_s);
    EXPECT_FALSE(more->isEnabled());
    // A list cut once is not cut again; one row past the limit shows itself.
    EXPECT_EQ(KitMenuWindow::capped(menu.entries()).size(), KitMenuWindow::rowLimit + 1);
    EXPECT_EQ(KitMenuWindow::capped(boards.first(KitMenuWindow::rowLimit + 1)).last().title,
        u"Board %1"_s.arg(KitMenuWindow::rowLimit));

    // The menu's own rows after such a list, a divider or a heading apart, stay shown and
    // can be chosen; a short group of its own before the list stays too.
    QList<KitMenuWindow::Entry> withOwn { world.entry(u"Open board"_s) };
    withOwn.append(boards);
    withOwn[1].dividerBefore = true;
    KitMenuWindow::Entry create = world.entry(u"New board…"_s);
    create.dividerBefore = true;
    withOwn.append(create);
    KitMenuWindow::Entry manage = world.entry(u"Manage boards"_s);
    manage.heading = u"Boards"_s;
    withOwn.append(manage);
    const QList<KitMenuWindow::Entry> cut = KitMenuWindow::capped(withOwn);
    ASSERT_EQ(cut.size(), 1 + KitMenuWindow::rowLimit + 1 + 2);
    EXPECT_EQ(cut.first().title, u"Open board"_s);
    EXPECT_EQ(cut.at(KitMenuWindow::rowLimit).title, u"Board %1"_s.arg(KitMenuWindow::rowLimit - 1));
    EXPECT_EQ(cut.at(KitMenuWindow::rowLimit + 1).title, u"19,800 more"_s);
    EXPECT_EQ(cut.at(KitMenuWindow::rowLimit + 2).title, u"New board…"_s);
    EXPECT_TRUE(cut.at(KitMenuWindow::rowLimit + 2).enabled);
    EXPECT_EQ(cut.last().title, u"Manage boards"_s);
    EXPECT_EQ(KitMenuWindow::capped(cut).size(), cut.size());

    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect room = screen->availableGeometry();
    menu.popup(room.topLeft() + QPoint(30, 30));
    ASSERT_TRUE(menu.isVisible());
    const QRect body = menu.body();
    EXPECT_TRUE(room.contains(body)) << body.x() << "," << body.y() << " " << body.width() << "x" << body.height();
    QScrollBar *bar = menu.scroller()->verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), 0);

    // Up from nothing goes to the last row that can be chosen, scrolled into view.
    QTest::keyClick(&menu, Qt::Key_Up);
    ASSERT_EQ(menu.current(), at(KitMenuWindow::rowLimit - 1));
    EXPECT_GT(bar->value(), 0);
    MenuRow *last = menu.rows().at(KitMenuWindow::rowLimit - 1);
    const QRect shown(last->mapTo(menu.scroller()->viewport(), QPoint(0, 0)), last->size());
    EXPECT_TRUE(menu.scroller()->viewport()->rect().contains(shown));
    QTest::keyClick(&menu, Qt::Key_Return);
    EXPECT_EQ(world.chosen, QStringList { u"Board %1"_s.arg(KitMenuWindow::rowLimit - 1) });

    // A short menu asks for no more room than its rows, with nothing to scroll.
    const std::unique_ptr<KitMenuWindow> few = world.make();
    few->popup(room.topLeft() + QPoint(30, 30));
    EXPECT_EQ(few->scroller()->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(few->scroller()->height(), few->scroller()->widget()->sizeHint().height());
    few->close();
}

} // namespace quenby::test
