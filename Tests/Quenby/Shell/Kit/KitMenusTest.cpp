/*
 * Turns a QMenu filled with plain actions into the kit's entries and shows it as a KitMenuWindow,
 * checking both against literal values. KitMenusWorld supplies a menu with one row of each kind,
 * and its actions write their titles into one list when they run. The tests read entries directly
 * with KitMenus::entries, or open the window with popup or popupBelow and look at its rows, its
 * place and the QMenu's own signals. A window that opens is closed again before its test ends, by
 * choosing a row or by closeMenu.
 */
#include "Shell/Kit/KitMenus.h"

#include "Shell/Kit/KitMenuLabel.h"
#include "Shell/Kit/MenuHeading.h"
#include "Shell/Kit/MenuRow.h"
#include "Shell/Kit/RowMenuItems.h"
#include "Shell/Kit/RowMenuStyle.h"

#include "Support/OpenMenus.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

// A filter's menu as pages build them: the chosen option checked, a row with keys, a group
// under a heading, a destructive row, a faded one, a hidden one and a submenu.
struct KitMenusWorld
{
    QWidget owner;
    // Built after owner, because members are initialised in the order they are declared, and
    // deleted with it as its child unless the menu goes earlier.
    QMenu *menu = new QMenu(&owner);
    // Titles of the actions that ran, in order, so comparing the whole list also catches a row
    // that ran twice or a wrong one that ran too.
    QStringList triggered;

    KitMenusWorld()
    {
        owner.resize(300, 200);
        owner.show();
        QAction *all = add(u"All places"_s);
        all->setCheckable(true);
        QAction *cloud = add(u"Cloud"_s);
        cloud->setCheckable(true);
        cloud->setChecked(true);
        add(u"Search"_s)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
        // The entry has to give back this "T" as its shortcut, while for Search the text "Ctrl+K"
        // comes from a real QKeySequence.
        KitMenus::setKeys(*add(u"Tidy up"_s), u"T"_s);
        // A section or separator makes no entry of its own. It shows up as dividerBefore on the
        // row after it, and a section also gives that row its heading, so here both land on
        // "Upload a folder".
        menu->addSection(u"Your own"_s);
        QAction *upload = KitMenuLabel::make(u"Upload a folder"_s, KitGlyph::folder, menu);
        connect(upload);
        menu->addAction(upload);
        menu->addSeparator();
        QAction *remove = add(u"Remove"_s);
        RowMenuItems::setDestructive(*remove, true);
        add(u"Publish · Soon"_s)->setEnabled(false);
        // The menu holds eleven actions counting the section and the separator. Without those two
        // and this hidden row, eight entries are left.
        add(u"Hidden"_s)->setVisible(false);
        QMenu *boards = menu->addMenu(u"Boards"_s);
        QAction *launch = boards->addAction(u"Launch week"_s);
        // Connected by hand because the action belongs to the submenu, and add() would put it in
        // the outer menu.
        QObject::connect(launch, &QAction::triggered, &owner, [this] { triggered.append(u"Launch week"_s); });
    }

    QAction *add(const QString &title)
    {
        QAction *action = menu->addAction(title);
        connect(action);
        return action;
    }

    // Takes owner as the context, so the connection ends with it. The lambda keeps this, so a
    // world must stay where it was built and not be copied.
    void connect(QAction *action)
    {
        QObject::connect(action, &QAction::triggered, &owner, [this, action] { triggered.append(action->text()); });
    }
};

} // namespace

TEST(KitMenusTest, TheMenusRowsBecomeTheKitsEntriesWithTheChosenOneChecked)
{
    KitMenusWorld world;
    const QList<KitMenuWindow::Entry> entries = KitMenus::entries(*world.menu);
    // What one entry should look like. Only the number of submenu rows is compared, not their
    // content.
    struct Row
    {
        QString title;
        bool checked;
        bool enabled;
        bool danger;
        bool dividerBefore;
        std::optional<QString> heading;
        std::optional<QString> shortcut;
        std::optional<KitGlyph> glyph;
        qsizetype submenu;
    };
    const QList<Row> wanted {
        { u"All places"_s, false, true, false, false, std::nullopt, std::nullopt, std::nullopt, 0 },
        { u"Cloud"_s, true, true, false, false, std::nullopt, std::nullopt, std::nullopt, 0 },
        { u"Search"_s, false, true, false, false, std::nullopt, u"Ctrl+K"_s, std::nullopt, 0 },
        // Keys said apart from the title.
        { u"Tidy up"_s, false, true, false, false, std::nullopt, u"T"_s, std::nullopt, 0 },
        { u"Upload a folder"_s, false, true, false, true, u"Your own"_s, std::nullopt, KitGlyph::folder, 0 },
        { u"Remove"_s, false, true, true, true, std::nullopt, std::nullopt, std::nullopt, 0 },
        { u"Publish · Soon"_s, false, false, false, false, std::nullopt, std::nullopt, std::nullopt, 0 },
        { u"Boards"_s, false, true, false, false, std::nullopt, std::nullopt, std::nullopt, 1 },
    };
    // Asserted and not just expected, because the loop below indexes entries by the positions in
    // wanted.
    ASSERT_EQ(entries.size(), wanted.size());
    for (qsizetype i = 0; i < wanted.size(); ++i) {
        const Row &row = wanted.at(i);
        const KitMenuWindow::Entry &entry = entries.at(i);
        SCOPED_TRACE(row.title.toStdString());
        EXPECT_EQ(entry.title, row.title);
        EXPECT_EQ(entry.checked, row.checked);
        EXPECT_EQ(entry.enabled, row.enabled);
        EXPECT_EQ(entry.danger, row.danger);
        EXPECT_EQ(entry.dividerBefore, row.dividerBefore);
        EXPECT_EQ(entry.heading, row.heading);
        EXPECT_EQ(entry.shortcut, row.shortcut);
        EXPECT_EQ(entry.glyph, row.glyph);
        EXPECT_EQ(entry.submenu.size(), row.submenu);
        // A row either opens a submenu or has something to run, never both. The disabled "Publish
        // · Soon" still carries its action, so enabled is what tells it apart.
        EXPECT_EQ(bool(entry.action), row.submenu == 0);
    }
}

TEST(KitMenusTest, ATitleFromElsewhereIsOneLineAndNeverReadsAsKeys)
{
    QWidget owner;
    owner.resize(300, 200);
    owner.show();
    QMenu menu(&owner);
    // A QMenu would draw the text after a tab as the shortcut, a line break would make a second
    // line, and U+202E turns the reading direction so that "txt.exe" looks like "exe.txt".
    const QStringList titles { u"Launch week\tCtrl+Q"_s, u"Roadmap\nDelete everything"_s, u"Q3 \u202Etxt.exe"_s };
    for (const QString &title : titles)
        menu.addAction(title);
    const QList<KitMenuWindow::Entry> entries = KitMenus::entries(menu);
    ASSERT_EQ(entries.size(), titles.size());
    for (const KitMenuWindow::Entry &entry : entries) {
        SCOPED_TRACE(entry.title.toStdString());
        EXPECT_EQ(entry.shortcut, std::nullopt);
    }

    KitMenuWindow *window = KitMenus::popup(menu, owner.mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(window);
    // The tab and the line break each become one space and the direction mark is dropped, so the
    // words stay and only their effect goes.
    const QStringList shown { u"Launch week Ctrl+Q"_s, u"Roadmap Delete everything"_s, u"Q3 txt.exe"_s };
    ASSERT_EQ(window->rows().size(), shown.size());
    for (qsizetype i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(shown.at(i).toStdString());
        MenuRow *row = window->rows().at(i);
        EXPECT_EQ(row->shownTitle(), shown.at(i));
        EXPECT_EQ(row->text(), shown.at(i));
        // A title that kept its line break could make the row taller than the fixed height.
        EXPECT_EQ(row->height(), MenuRow::rowHeight);
    }
    closeMenu(menu);
}

TEST(KitMenusTest, TheMenuShowsAsTheKitsPopOverAndChoosingARowTriggersItsActionOnce)
{
    KitMenusWorld world;
    world.menu->setAttribute(Qt::WA_DeleteOnClose);
    QSignalSpy showing(world.menu, &QMenu::aboutToShow);
    QSignalSpy hiding(world.menu, &QMenu::aboutToHide);
    // Reads null once the menu is deleted, which the raw pointer in world cannot tell.
    const QPointer<QMenu> menu(world.menu);

    KitMenuWindow *window = KitMenus::popup(*world.menu, world.owner.mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(window);
    EXPECT_EQ(showing.count(), 1);
    EXPECT_TRUE(menuShows(*world.menu));
    EXPECT_FALSE(world.menu->isVisible()) << "the desktop's menu showed too";
    // The check is drawn on the chosen row only, and read out as checked.
    ASSERT_EQ(window->rows().size(), 8);
    EXPECT_FALSE(window->rows().at(0)->props().checked);
    EXPECT_TRUE(window->rows().at(1)->props().checked);
    EXPECT_TRUE(window->rows().at(1)->isChecked());
    EXPECT_EQ(window->findChildren<MenuHeading *>().size(), 1);

    // A click on "Cloud" runs it once and closes the pop-over; the menu, made to go once
    // closed, goes after that.
    QTest::mouseClick(window->rows().at(1), Qt::LeftButton);
    EXPECT_EQ(world.triggered, QStringList { u"Cloud"_s });
    EXPECT_EQ(hiding.count(), 1);
    // Deferred deletes are delivered by hand, as no event loop runs here. From this point
    // world.menu no longer points to a live menu, so only the QPointer is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(menu.isNull());
}

// A menu dropped from a button stands under the face asked, the gap below it; the owner's
// whole rectangle when no face is named.
TEST(KitMenusTest, AMenuDroppedFromAButtonStandsUnderItsFace)
{
    KitMenusWorld world;
    // Corners are relative to the owner, which is 300 by 200. With no face the menu starts at y
    // 200 plus the gap, so a gap of 4 gives 204. The face starts at y 20 and is 40 high, which
    // gives 60, where QRect::bottom() would give 59.
    const struct
    {
        int gap;
        std::optional<QRect> face;
        QPoint corner;
    } rows[] = {
        { 0, std::nullopt, QPoint(0, 200) },
        { 4, std::nullopt, QPoint(0, 204) },
        { 0, QRect(10, 20, 30, 40), QPoint(10, 60) },
    };
    for (const auto &row : rows) {
        KitMenuWindow *window = KitMenus::popupBelow(*world.menu, world.owner, row.gap, row.face);
        ASSERT_TRUE(window);
        EXPECT_EQ(window->body().topLeft(), world.owner.mapToGlobal(row.corner)) << row.gap;
        // Each case opens the same menu again, so it has to be closed before the next one.
        closeMenu(*world.menu);
    }
}

TEST(KitMenusTest, ASubmenusRowTriggersItsOwnActionAndAnEmptyMenuShowsNothing)
{
    KitMenusWorld world;
    KitMenuWindow *window = KitMenus::popup(*world.menu, world.owner.mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(window);
    // A reference into the window, so it is used only before closeMenu.
    const QList<KitMenuWindow::Entry> &entries = window->entries();
    ASSERT_EQ(entries.last().submenu.size(), 1);
    // Runs the inner row straight from its entry, without opening the submenu. The list must then
    // hold that title alone, so no outer row ran with it.
    entries.last().submenu.first().action();
    EXPECT_EQ(world.triggered, QStringList { u"Launch week"_s });
    closeMenu(*world.menu);
    EXPECT_FALSE(menuShows(*world.menu));

    // Its only row is hidden, which counts as empty: popup returns null and nothing is left open
    // to close.
    QMenu empty(&world.owner);
    empty.addAction(u"Hidden"_s)->setVisible(false);
    EXPECT_EQ(KitMenus::popup(empty, QPoint(0, 0)), nullptr);
    EXPECT_FALSE(menuShows(empty));
}

} // namespace quenby::test
