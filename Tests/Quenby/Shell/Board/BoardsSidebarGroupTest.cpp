/*
 * Drives the boards group of the sidebar with clicks, keys and drags, then checks what it shows
 * and what it asked of the boards model. The fixture holds one world, an off-screen page and a
 * group with three boards; a test changes the model or acts on a widget, lets the event loop run,
 * and reads back rows, fields, dialogs and the calls the model recorded. Rows, fields and dialogs
 * come and go with the model, so tests look them up again after a change unless they mean to prove
 * that the same widget was kept. The last tests use thousands of boards in a scrolled column,
 * where rows exist only near the view.
 */
#include "Shell/Board/BoardsSidebarGroup.h"

#include "Board/BoardsSidebar.h"
#include "Design/WorkspaceTheme.h"
#include "Presentation/RowAction.h"
#include "Shell/Board/BoardDeleteDialog.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitDeleteDialog.h"
#include "Shell/Kit/KitDropLine.h"
#include "Shell/Kit/KitField.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitNavCount.h"
#include "Shell/Kit/KitNavField.h"
#include "Shell/Kit/KitNavRow.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitRenameDialog.h"
#include "Shell/Kit/RowContextMenu.h"
#include "Shell/Tour/TourTarget.h"

#include "Quenby/Shell/ShellSidebarFixture.h"
#include "Support/RunTask.h"
#include "Support/WidgetProbe.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Googletest builds a new fixture for each test, so the model's records (`orders`, `renamed`,
// `removed`, `creates`) start empty and the sizes checked in a test count that test's own
// requests.
class BoardsSidebarGroupTest : public ::testing::Test
{
protected:
    BoardsSidebarGroupTest()
    {
        // The list is set before the group exists, so the group starts from a known list of three.
        // Many expected orders and gap numbers below rest on exactly these three ids in this
        // sequence.
        world.boards->setBoards({ PlatformBoard(u"brd-1"_s, u"Launch"_s), PlatformBoard(u"brd-2"_s, u"Research"_s),
            PlatformBoard(u"brd-3"_s, u"Ops"_s) });
        group = new BoardsSidebarGroup(*world.shell, &page);
        page.setAttribute(Qt::WA_DontShowOnScreen);
        page.resize(640, 480);
        // Placed by hand, without a layout. The group takes the left 208 of the page's 640 points,
        // which leaves room for the dialogs and for the controls that the focus tests put at x =
        // 300.
        group->setGeometry(0, 0, 208, 480);
        page.show();
        QApplication::processEvents();
    }

    // Titles of the rows that exist now, in the group's order. A board whose name is being edited
    // in place has no row and is missing here, and in a long scrolled list so are the boards far
    // from the view.
    [[nodiscard]] QStringList titles() const
    {
        QStringList found;
        for (const KitNavRow *row : group->rows())
            found.append(row->props().title.text());
        return found;
    }

    // Null while no new board is being named, which the tests use to tell that the field is gone.
    // The lookup starts at the page and runs afresh on each call, so it does not hold on to a
    // field that was deleted.
    [[nodiscard]] KitNavField *naming() const { return byIdentifier<KitNavField>(page, u"shell-board-naming"_s); }
    [[nodiscard]] KitNavField *renaming() const { return byIdentifier<KitNavField>(page, u"shell-board-renaming"_s); }
    [[nodiscard]] KitNavRow *row(const QString &id) const
    {
        // The identifier is the prefix with the board's id, for example `shell-board-brd-2`. The
        // result is null for a board without a row.
        return byIdentifier<KitNavRow>(page, u"shell-board-"_s + id);
    }

    // The item texts of a row's menu without its separators, or an empty list if the row has no
    // menu. The row is dereferenced at once, so the board must have one when this is called.
    [[nodiscard]] QStringList menuTitles(const QString &id) const
    {
        QStringList found;
        const RowContextMenu *menu = RowContextMenu::of(*row(id));
        if (!menu)
            return found;
        for (const QAction *item : menu->menu()->actions()) {
            if (!item->isSeparator())
                found.append(item->text());
        }
        return found;
    }

    // Chooses the menu item titled `title` of the row, as a person does.
    void choose(const QString &id, const QString &title)
    {
        const RowContextMenu *menu = RowContextMenu::of(*row(id));
        // A fatal assertion in a helper leaves the helper, not the test that called it; the
        // calling test goes on with its next line and fails again at its own checks.
        ASSERT_NE(menu, nullptr);
        // The loop ends as soon as the item was triggered. The action may reorder boards or open a
        // dialog, and the menu's items may be rebuilt by that, so none of them is touched
        // afterwards.
        for (QAction *item : menu->menu()->actions()) {
            if (item->text() == title) {
                item->trigger();
                QApplication::processEvents();
                return;
            }
        }
        FAIL() << "no item " << title.toStdString();
    }

    // A press on the row and one move to `to` (in the row's coordinates), the button held.
    static void pressAndMove(KitNavRow *from, QPoint start, QPoint to)
    {
        // Leaves the button down so that a test can look at the group in the middle of a drag. The
        // caller sends the release if it wants a drop.
        QTest::mousePress(from, Qt::LeftButton, {}, start);
        // A move with the button held carries no button of its own and names the left one in the
        // set of buttons held. It is sent directly, not posted, so its effect can be read on the
        // next line.
        QMouseEvent move(
            QEvent::MouseMove, QPointF(to), from->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(from, &move);
    }

    // A press on the row, moves to `to` (in the row's coordinates) in a few steps, a release.
    void drag(KitNavRow *from, QPoint start, QPoint to)
    {
        QTest::mousePress(from, Qt::LeftButton, {}, start);
        // Multiplying before dividing makes the fourth step land exactly on `to`. Points are
        // rounded on division: for a way of 10 points down the steps are at 3, 5, 8 and 10.
        for (int step = 1; step <= 4; ++step) {
            QMouseEvent move(QEvent::MouseMove, QPointF(start + (to - start) * step / 4),
                from->mapToGlobal(QPointF(start + (to - start) * step / 4)), Qt::NoButton, Qt::LeftButton, {});
            QApplication::sendEvent(from, &move);
        }
        QTest::mouseRelease(from, Qt::LeftButton, {}, to);
        QApplication::processEvents();
    }

    // Lets the event loop run, closed dialogs' deferred deletions included.
    static void settle()
    {
        // `processEvents()` by itself leaves deferred deletions in the queue, so they are sent
        // explicitly. Without that a closed dialog would still be found by its identifier.
        // Pointers to widgets that may have closed must not be used after this.
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A group in a scrolled column 300 points tall, as the sidebar holds it, shown and settled.
    struct Scrolled
    {
        // The shell is taken by reference and has to outlive this object; the tests pass the one
        // of the fixture's world. This group is a second one on that shell, beside the fixture's
        // own, and both follow the same model.
        explicit Scrolled(AppShell &shell)
        {
            window.setAttribute(Qt::WA_DontShowOnScreen);
            scroll = new QScrollArea(&window);
            auto *scrolled = new QWidget;
            group = new BoardsSidebarGroup(shell, scrolled);
            auto *column = new QVBoxLayout(scrolled);
            column->setContentsMargins(0, 0, 0, 0);
            column->addWidget(group);
            // Lets the scrolled widget take the width of the view and the height its layout asks
            // for, which is what gives the scroll bar its range.
            scroll->setWidgetResizable(true);
            // The scrolled widget was made without a parent; from here the scroll area owns it,
            // and with it the column and the group.
            scroll->setWidget(scrolled);
            scroll->setGeometry(0, 0, 208, 300);
            window.resize(208, 300);
            window.show();
            settle();
        }

        // Owns the scroll area and through it the group; the two pointers below only refer into it
        // and are valid as long as it lives.
        QWidget window;
        QScrollArea *scroll = nullptr;
        BoardsSidebarGroup *group = nullptr;
    };

    // Declared first, so motion is pinned before the world and the widgets are built and stays
    // pinned until after they are destroyed. The checks that read positions and visibility right
    // after a change count on it.
    const KitMotion::Pin still { false };
    // Must stay ahead of `page`: members are destroyed in reverse, so the page takes its group
    // down while the shell it was built on still exists.
    SidebarWorld world;
    QWidget page;
    // Owned by `page` as its parent, not by the fixture.
    BoardsSidebarGroup *group = nullptr;
};

} // namespace

TEST_F(BoardsSidebarGroupTest, ListsTheBoardsAndOpensTheOneClicked)
{
    EXPECT_EQ(titles(), (QStringList { u"Launch"_s, u"Research"_s, u"Ops"_s }));
    ASSERT_NE(TourTargets::widget(TourTarget::boards), nullptr);
    // The target for the boards lies inside the group and has to enclose the "+" button; the
    // target for the rows has to enclose the rows. A tour that points at either would miss them if
    // the widgets were nested differently.
    EXPECT_TRUE(group->isAncestorOf(TourTargets::widget(TourTarget::boards)));
    EXPECT_TRUE(
        TourTargets::widget(TourTarget::boards)->isAncestorOf(byIdentifier<QWidget>(page, u"shell-new-board"_s)));
    ASSERT_NE(TourTargets::widget(TourTarget::boardRows), nullptr);
    EXPECT_TRUE(TourTargets::widget(TourTarget::boardRows)->isAncestorOf(group->rows().first()));

    // Kept for the comparison further down, after the list has changed.
    KitNavRow *research = group->rows().at(1);
    QTest::mouseClick(research, Qt::LeftButton, {}, QPoint(research->width() / 2, research->height() / 2));
    EXPECT_TRUE(world.shell->chosen());
    EXPECT_EQ(world.shell->section(), AppSection::boardOf(u"brd-2"_s));
    EXPECT_TRUE(group->rows().at(1)->props().on);
    EXPECT_FALSE(group->rows().at(0)->props().on);

    // Rows are kept by board: a board that stays keeps its row.
    world.boards->setBoards({ PlatformBoard(u"brd-2"_s, u"Research"_s), PlatformBoard(u"brd-4"_s, u"Docs"_s) });
    EXPECT_EQ(titles(), (QStringList { u"Research"_s, u"Docs"_s }));
    // The board went from the second place to the first, yet the pointer is the same. Had the rows
    // been matched by place, the old row of `brd-1` would now stand here.
    EXPECT_EQ(group->rows().at(0), research);
    EXPECT_TRUE(research->props().on);

    // While the page "new" shows, no row is on.
    world.shell->newBoard();
    for (const KitNavRow *shown : group->rows())
        EXPECT_FALSE(shown->props().on);
}

TEST_F(BoardsSidebarGroupTest, ShowsNothingUntilTheBoardsAreKnownAndTheHeaderWithNone)
{
    // Unknown and absent both hide the whole group, its header included. A list brings it back
    // even when it is empty: then the header with its "+" shows above no rows, so a first board
    // can be made.
    world.boards->setBoardsSupport(BoardsSupport::unknown());
    EXPECT_TRUE(group->isHidden());
    EXPECT_FALSE(shownIn(page, byIdentifier<QWidget>(page, u"shell-new-board"_s)));
    world.boards->setBoardsSupport(BoardsSupport::absent());
    EXPECT_TRUE(group->isHidden());
    world.boards->setBoards({});
    EXPECT_FALSE(group->isHidden());
    EXPECT_TRUE(shownIn(page, byIdentifier<QWidget>(page, u"shell-new-board"_s)));
    EXPECT_TRUE(group->rows().isEmpty());
}

TEST_F(BoardsSidebarGroupTest, CountsLiveAgentsAndMarksTheBoardThatNeedsThePerson)
{
    PlatformAgent asking = SidebarWorld::agent(u"a"_s, PlatformAgentState::suspended, 1, u"brd-2"_s);
    asking.waiting = PlatformWaiting { u"apr-1"_s, u"Push?"_s };
    // `brd-3` gets three agents, but the terminated one is not counted, which leaves 2. An idle
    // agent does count.
    world.publishAgents({ asking, SidebarWorld::agent(u"b"_s, PlatformAgentState::running, 2, u"brd-3"_s),
        SidebarWorld::agent(u"c"_s, PlatformAgentState::idle, 3, u"brd-3"_s),
        SidebarWorld::agent(u"d"_s, PlatformAgentState::terminated, 4, u"brd-3"_s) });

    // The expected count, mark and spoken name of one board. The accent colour is the only visible
    // sign that a board needs the person, so the spoken name has to say it in words.
    struct Case
    {
        QString board;
        qint64 count;
        bool accent;
        QString spoken;
    };
    // A board without agents still shows its count of 0. The spoken form uses the singular for
    // exactly one, so `brd-2` reads "1 agent" and the others "agents".
    for (const Case &c :
        { Case { u"brd-1"_s, 0, false, u"0 agents"_s }, Case { u"brd-2"_s, 1, true, u"1 agent, needs your OK"_s },
            Case { u"brd-3"_s, 2, false, u"2 agents"_s } }) {
        SCOPED_TRACE(c.board.toStdString());
        KitNavCount *count = group->count(c.board);
        ASSERT_NE(count, nullptr);
        EXPECT_TRUE(shownIn(page, count));
        EXPECT_EQ(count->count(), c.count);
        EXPECT_EQ(count->color(), c.accent ? WorkspaceTheme::accent() : WorkspaceTheme::text3());
        EXPECT_EQ(count->accessibleName(), c.spoken);
    }

    // The agent answered: the count stays, the mark goes.
    asking.waiting.reset();
    // The agent is still suspended and still counted, but being suspended is not enough for the
    // mark once nothing is waiting. The list published replaces the one before it, so `brd-3`
    // drops to 0.
    world.publishAgents({ asking });
    EXPECT_EQ(group->count(u"brd-2"_s)->count(), 1);
    EXPECT_EQ(group->count(u"brd-2"_s)->color(), WorkspaceTheme::text3());
    EXPECT_EQ(group->count(u"brd-3"_s)->count(), 0);
}

TEST_F(BoardsSidebarGroupTest, TheRowMenuOffersOnlyTheMovesThatExist)
{
    // With three boards the first lacks "Move up", the last lacks "Move down" and the middle one
    // has both.
    EXPECT_EQ(menuTitles(u"brd-1"_s), (QStringList { u"Open"_s, u"Rename…"_s, u"Move down"_s, u"Delete…"_s }));
    EXPECT_EQ(
        menuTitles(u"brd-2"_s), (QStringList { u"Open"_s, u"Rename…"_s, u"Move up"_s, u"Move down"_s, u"Delete…"_s }));
    EXPECT_EQ(menuTitles(u"brd-3"_s), (QStringList { u"Open"_s, u"Rename…"_s, u"Move up"_s, u"Delete…"_s }));
    // The remaining board is first and last at once, so neither move is left.
    world.boards->setBoards({ PlatformBoard(u"brd-2"_s, u"Research"_s) });
    EXPECT_EQ(menuTitles(u"brd-2"_s), (QStringList { u"Open"_s, u"Rename…"_s, u"Delete…"_s }));
}

TEST_F(BoardsSidebarGroupTest, TheMenuOpensAndMovesBoards)
{
    choose(u"brd-3"_s, u"Open"_s);
    EXPECT_EQ(world.shell->section(), AppSection::boardOf(u"brd-3"_s));

    choose(u"brd-2"_s, u"Move up"_s);
    // Each move sends the whole order, not the one board that moved, so the size of `orders`
    // counts the requests.
    ASSERT_EQ(world.boards->orders.size(), 1);
    EXPECT_EQ(world.boards->orders.last(), (QStringList { u"brd-2"_s, u"brd-1"_s, u"brd-3"_s }));
    EXPECT_EQ(titles(), (QStringList { u"Research"_s, u"Launch"_s, u"Ops"_s }));
    // The menus follow the new places.
    EXPECT_FALSE(menuTitles(u"brd-2"_s).contains(u"Move up"_s));
    EXPECT_TRUE(menuTitles(u"brd-1"_s).contains(u"Move up"_s));

    // The order is now `brd-2`, `brd-1`, `brd-3`, so moving `brd-1` down swaps it with `brd-3`. An
    // order worked out from the first list would have put it back in the middle of a different
    // sequence.
    choose(u"brd-1"_s, u"Move down"_s);
    ASSERT_EQ(world.boards->orders.size(), 2);
    EXPECT_EQ(world.boards->orders.last(), (QStringList { u"brd-2"_s, u"brd-3"_s, u"brd-1"_s }));

    // Other custom words do nothing.
    group->run(u"brd-1"_s, RowAction::customTitled(u"Shuffle"_s));
    // An action with an unfamiliar title is ignored, so no third order is sent.
    EXPECT_EQ(world.boards->orders.size(), 2);
}

TEST_F(BoardsSidebarGroupTest, TheRenameDialogSavesThroughTheRowsField)
{
    choose(u"brd-2"_s, u"Rename…"_s);
    KitRenameDialog *dialog = byIdentifier<KitRenameDialog>(page, u"rename-dialog"_s);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(shownIn(page, dialog));
    EXPECT_EQ(dialog->props().title, u"Rename board"_s);
    EXPECT_EQ(dialog->props().label, u"Name"_s);
    EXPECT_EQ(dialog->props().primary, u"Save"_s);
    EXPECT_EQ(dialog->value(), u"Research"_s);
    // The field still holds the present name, so there is nothing to save yet.
    EXPECT_FALSE(dialog->saveButton()->isEnabled());

    // Cancel closes it and sends nothing.
    dialog->cancelButton()->click();
    // The dialog is deleted later, not on the click. Without this the lookup below could still
    // find it.
    settle();
    EXPECT_EQ(byIdentifier<KitRenameDialog>(page, u"rename-dialog"_s), nullptr);
    EXPECT_FALSE(group->renamingBoard());

    // Opened a second time to show that a cancelled rename leaves nothing behind that keeps the
    // dialog from coming back. The pointer from the first time is dead by now and is replaced.
    choose(u"brd-2"_s, u"Rename…"_s);
    dialog = byIdentifier<KitRenameDialog>(page, u"rename-dialog"_s);
    ASSERT_NE(dialog, nullptr);
    QLineEdit *typed = dialog->field()->findChild<QLineEdit *>();
    ASSERT_NE(typed, nullptr);
    // The present name is in the field; selecting it makes the typed text replace it instead of
    // adding to it.
    typed->selectAll();
    QTest::keyClicks(typed, u"  Field notes "_s);
    dialog->saveButton()->click();
    settle();
    EXPECT_EQ(byIdentifier<KitRenameDialog>(page, u"rename-dialog"_s), nullptr);
    // The blanks around the typed name are gone in what is sent. The model records a rename as id
    // and name joined by `=`.
    EXPECT_EQ(world.boards->renamed, QStringList { u"brd-2=Field notes"_s });
    EXPECT_TRUE(world.boards->orders.isEmpty());
    EXPECT_TRUE(world.boards->removed.isEmpty());
}

TEST_F(BoardsSidebarGroupTest, TheInlineRenameReplacesTheRowUntilItCloses)
{
    world.boards->startRenaming(u"brd-1"_s);
    QApplication::processEvents();
    KitNavField *field = renaming();
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(shownIn(page, field));
    EXPECT_EQ(field->editor()->text(), u"Launch"_s);
    // No row, so no menu and no drag, until the rename closes.
    EXPECT_EQ(row(u"brd-1"_s), nullptr);
    EXPECT_EQ(titles(), (QStringList { u"Research"_s, u"Ops"_s }));
    // The field takes the place the row had: it stands above the row of the second board, not at
    // the end of the list.
    EXPECT_LT(frameIn(page, *field).top(), frameIn(page, *row(u"brd-2"_s)).top());

    field->editor()->selectAll();
    QTest::keyClicks(field->editor(), u"Launch week"_s);
    // The typed text reaches the model key by key, before Return; Return then sends what the model
    // holds.
    EXPECT_EQ(world.boards->renameText(), u"Launch week"_s);
    QTest::keyClick(field->editor(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(world.boards->renamed, QStringList { u"brd-1=Launch week"_s });
    EXPECT_EQ(renaming(), nullptr);
    // The rename has closed, so the board has a row again, with its menu and its drag.
    ASSERT_NE(row(u"brd-1"_s), nullptr);

    world.boards->startRenaming(u"brd-3"_s);
    QApplication::processEvents();
    ASSERT_NE(renaming(), nullptr);
    QTest::keyClick(renaming()->editor(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(renaming(), nullptr);
    EXPECT_FALSE(world.boards->renaming());
    // Still the one rename from before: Escape closed the field without sending anything.
    EXPECT_EQ(world.boards->renamed.size(), 1);
}

TEST_F(BoardsSidebarGroupTest, AFailureShowsUnderItsRowAndTheNewBoardsOnlyWhileNaming)
{
    world.boards->setFailure(u"brd-2"_s, u"That name is taken."_s);
    QLabel *line = group->failureLine(u"brd-2"_s);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), u"That name is taken."_s);
    EXPECT_TRUE(shownIn(page, line));
    // A message is shown as it is written. Left to detect the format, a label could take text with
    // angle brackets for markup.
    EXPECT_EQ(line->textFormat(), Qt::PlainText);
    const QRect under = frameIn(page, *line);
    EXPECT_GT(under.top(), frameIn(page, *row(u"brd-2"_s)).bottom());
    // The line has a place of its own between the two rows, so the row of `brd-3` moves down
    // instead of being covered.
    EXPECT_LT(under.bottom(), frameIn(page, *row(u"brd-3"_s)).top());
    EXPECT_EQ(group->failureLine(u"brd-1"_s), nullptr);

    // Also under the rename field of that board.
    world.boards->startRenaming(u"brd-2"_s);
    // Set once more after the rename has opened, so that this check does not depend on whether
    // opening it keeps the earlier message.
    world.boards->setFailure(u"brd-2"_s, u"That name is taken."_s);
    QApplication::processEvents();
    ASSERT_NE(renaming(), nullptr);
    ASSERT_NE(group->failureLine(u"brd-2"_s), nullptr);
    EXPECT_GT(frameIn(page, *group->failureLine(u"brd-2"_s)).top(), frameIn(page, *renaming()).bottom());
    world.boards->stopRenaming();
    // Closing the rename takes the message with it; the row that comes back shows no line.
    EXPECT_EQ(group->failureLine(u"brd-2"_s), nullptr);

    // The new board's failure waits for its field.
    world.boards->setFailure(u"new"_s, u"Boards can’t be made right now."_s);
    // The model holds the failure already, but without the naming field there is nothing for the
    // line to stand under. It appears once `setNaming` opens the field, with no need to set the
    // failure again.
    EXPECT_EQ(group->failureLine(u"new"_s), nullptr);
    world.boards->setNaming(u"Plans"_s);
    QApplication::processEvents();
    ASSERT_NE(group->failureLine(u"new"_s), nullptr);
    ASSERT_NE(naming(), nullptr);
    EXPECT_GT(frameIn(page, *group->failureLine(u"new"_s)).top(), frameIn(page, *naming()).bottom());
}

TEST_F(BoardsSidebarGroupTest, BothFieldsAreOffWhileTheModelWorks)
{
    // Keeps the create pending until `finishCreate()`, so the time while the model works can be
    // looked at.
    world.boards->holdCreate = true;
    // A new name and a rename can be open at the same moment. That is needed here, because the
    // work of one field has to switch off both.
    world.shell->newBoard();
    world.boards->startRenaming(u"brd-1"_s);
    QApplication::processEvents();
    ASSERT_NE(naming(), nullptr);
    ASSERT_NE(renaming(), nullptr);
    EXPECT_TRUE(naming()->isEnabled());
    EXPECT_TRUE(renaming()->isEnabled());

    QTest::keyClicks(naming()->editor(), u"Roadmap"_s);
    QTest::keyClick(naming()->editor(), Qt::Key_Return);
    ASSERT_TRUE(world.boards->working());
    EXPECT_FALSE(naming()->isEnabled());
    EXPECT_FALSE(renaming()->isEnabled());
    // A second create cannot start from the field.
    QTest::keyClick(naming()->editor(), Qt::Key_Return);
    // The Return before went to a field that is off, so the number of creates stays at one. Two
    // would mean that a quick second key makes a second board.
    EXPECT_EQ(world.boards->creates, 1);

    world.boards->finishCreate();
    // The end of the create arrives through the event loop, so the test waits for it instead of
    // reading the state at once.
    ASSERT_TRUE(spinFor([this] { return !world.boards->working(); }));
    QApplication::processEvents();
    ASSERT_NE(renaming(), nullptr);
    EXPECT_TRUE(renaming()->isEnabled());
}

TEST_F(BoardsSidebarGroupTest, ThePlusNamesANewBoardThatReturnCreates)
{
    EXPECT_EQ(naming(), nullptr);
    auto *add = byIdentifier<QAbstractButton>(page, u"shell-new-board"_s);
    ASSERT_NE(add, nullptr);
    // The "+" opens the page for a new board and the field in the sidebar in one step.
    add->click();
    EXPECT_EQ(world.shell->section(), AppSection::newBoard());
    KitNavField *field = naming();
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(shownIn(page, field));

    QTest::keyClicks(field->editor(), u"Roadmap"_s);
    EXPECT_EQ(world.boards->naming(), u"Roadmap"_s);
    QTest::keyClick(field->editor(), Qt::Key_Return);
    // Waits for both: the create has been sent and the naming has ended. The first alone is true
    // before the answer is handled, when the field could still be there.
    ASSERT_TRUE(spinFor([this] { return world.boards->creates == 1 && !world.boards->naming(); }));
    QApplication::processEvents();

    EXPECT_EQ(world.boards->createdNames, QStringList { u"Roadmap"_s });
    // The new board is added at the end, and its row is the one that is on, so the shell has moved
    // from the page for a new board to the board itself.
    EXPECT_EQ(titles(), (QStringList { u"Launch"_s, u"Research"_s, u"Ops"_s, u"Roadmap"_s }));
    EXPECT_TRUE(group->rows().last()->props().on);
    EXPECT_EQ(naming(), nullptr);
}

TEST_F(BoardsSidebarGroupTest, EscapeCancelsAndAFailureShowsUnderTheField)
{
    world.shell->newBoard();
    ASSERT_NE(naming(), nullptr);
    // Escape ends the naming in the model too, not just the field on the screen, or the field
    // would come back with the next change.
    QTest::keyClick(naming()->editor(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(naming(), nullptr);
    EXPECT_FALSE(world.boards->naming());

    world.boards->createFailure = u"Boards can’t be made right now."_s;
    world.shell->newBoard();
    QTest::keyClicks(naming()->editor(), u"Plans"_s);
    QTest::keyClick(naming()->editor(), Qt::Key_Return);
    // Only the create is waited for here. The naming does not end after a failure, so waiting for
    // that as in the test before would run out.
    ASSERT_TRUE(spinFor([this] { return world.boards->creates == 1; }));
    QApplication::processEvents();
    // The name stays for another try, with the sentence under it.
    ASSERT_NE(naming(), nullptr);
    QLabel *failure = group->failureLine(u"new"_s);
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->text(), u"Boards can’t be made right now."_s);
    EXPECT_TRUE(shownIn(page, failure));
    EXPECT_GT(frameIn(page, *failure).top(), frameIn(page, *naming()).bottom());
}

TEST_F(BoardsSidebarGroupTest, TheDeleteDialogAsksWithTheBoardsAgentsAndCancelSendsNothing)
{
    // Running, idle and suspended agents all belong to the number in the question: the message has
    // to speak of 3.
    world.publishAgents({ SidebarWorld::agent(u"a"_s, PlatformAgentState::running, 1, u"brd-2"_s),
        SidebarWorld::agent(u"b"_s, PlatformAgentState::idle, 2, u"brd-2"_s),
        SidebarWorld::agent(u"c"_s, PlatformAgentState::suspended, 3, u"brd-2"_s) });
    choose(u"brd-2"_s, u"Delete…"_s);
    auto *dialog = byIdentifier<KitDeleteDialog>(page, u"delete-dialog"_s);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(shownIn(page, dialog));
    EXPECT_EQ(dialog->props().words.title, u"Delete Research?"_s);
    EXPECT_EQ(dialog->props().words.message,
        u"The board goes. Its 3 agents keep running and stay in Agents, under Not on a board."_s);
    EXPECT_TRUE(dialog->props().words.permanent);
    // The question opens ready to be answered, not in the state it would show while a deletion is
    // under way.
    EXPECT_FALSE(dialog->props().working);
    EXPECT_EQ(dialog->props().glyph, KitGlyph::trash);
    auto *confirm = byIdentifier<QAbstractButton>(page, u"delete-confirm"_s);
    ASSERT_NE(confirm, nullptr);

    dialog->cancelButton()->click();
    settle();
    EXPECT_EQ(byIdentifier<KitDeleteDialog>(page, u"delete-dialog"_s), nullptr);
    // Cancel clears the board the question was about and closes the dialog; the two are checked
    // apart because the dialog follows from that state.
    EXPECT_FALSE(group->deleting());
    EXPECT_TRUE(world.boards->removed.isEmpty());
}

TEST_F(BoardsSidebarGroupTest, ConfirmingClosesAtOnceAndMovesOffTheDeletedBoardsPage)
{
    // The board to be deleted is the one shown, so the shell has to leave its page. `brd-2` is the
    // second of three, and the page that follows is that of the next board, `brd-3`.
    world.shell->openBoard(u"brd-2"_s, std::nullopt, false);
    choose(u"brd-2"_s, u"Delete…"_s);
    auto *confirm = byIdentifier<QAbstractButton>(page, u"delete-confirm"_s);
    ASSERT_NE(confirm, nullptr);
    confirm->click();
    settle();
    EXPECT_EQ(byIdentifier<KitDeleteDialog>(page, u"delete-dialog"_s), nullptr);
    EXPECT_EQ(world.boards->removed, QStringList { u"brd-2"_s });
    EXPECT_EQ(world.shell->section(), AppSection::boardOf(u"brd-3"_s));
    EXPECT_EQ(titles(), (QStringList { u"Launch"_s, u"Ops"_s }));

    // A refused deletion leaves the board, the page and its failure under the row.
    world.boards->removeFails = true;
    // The page shown is again that of the board to be deleted, so a move away from it would be
    // seen. The dialog closes in this case too, and the refusal is told under the row instead of
    // in the dialog.
    choose(u"brd-3"_s, u"Delete…"_s);
    ASSERT_NE(byIdentifier<QAbstractButton>(page, u"delete-confirm"_s), nullptr);
    byIdentifier<QAbstractButton>(page, u"delete-confirm"_s)->click();
    settle();
    EXPECT_EQ(world.shell->section(), AppSection::boardOf(u"brd-3"_s));
    EXPECT_EQ(titles(), (QStringList { u"Launch"_s, u"Ops"_s }));
    ASSERT_NE(group->failureLine(u"brd-3"_s), nullptr);
    EXPECT_EQ(byIdentifier<KitDeleteDialog>(page, u"delete-dialog"_s), nullptr);
}

TEST_F(BoardsSidebarGroupTest, AMenuActionForABoardNoLongerListedOpensNothing)
{
    // `brd-2` loses its row here and with it its menu, so the actions are run on the group
    // directly by id. An id that is not in the list must leave both the state and the dialogs
    // empty, as there is no name to ask with.
    world.boards->setBoards({ PlatformBoard(u"brd-1"_s, u"Launch"_s) });
    group->run(u"brd-2"_s, RowAction::rename);
    group->run(u"brd-2"_s, RowAction::delete_);
    EXPECT_FALSE(group->renamingBoard());
    EXPECT_FALSE(group->deleting());
    EXPECT_EQ(group->renameDialog(), nullptr);
    EXPECT_EQ(group->deleteDialog(), nullptr);
}

TEST_F(BoardsSidebarGroupTest, DraggingARowShowsTheGripAndTheLineAndDropsWhereReleased)
{
    KitNavRow *first = row(u"brd-1"_s);
    // The height is taken from the middle of the row's body, which need not be the middle of its
    // widget. The press has to land on the body for the drag to start there.
    const QPoint start(first->width() / 2, KitOutsetItem::body(*first).center().y());
    // Below the last row: the gap after it.
    const QPoint below = first->mapFrom(&page, QPoint(10, frameIn(page, *row(u"brd-3"_s)).bottom() + 6));

    pressAndMove(first, start, below);
    EXPECT_EQ(group->dragging(), u"brd-1"_s);
    // Gaps are numbered from 0 above the first row to n below the last, so three rows have the
    // gaps 0 to 3.
    EXPECT_EQ(group->line(), 3);
    EXPECT_TRUE(first->props().dragging);
    EXPECT_TRUE(shownIn(page, group->gripOf(u"brd-1"_s)));
    EXPECT_EQ(group->gripOf(u"brd-1"_s)->text(), u"⋮⋮"_s);
    // The grip stands where the count was while the row is dragged, so the two are not shown
    // together.
    EXPECT_FALSE(shownIn(page, group->count(u"brd-1"_s)));
    ASSERT_TRUE(shownIn(page, group->dropLine()));
    // Its middle on the gap below the last row.
    const QRect line = frameIn(page, *group->dropLine());
    EXPECT_NEAR(line.center().y(), frameIn(page, *row(u"brd-3"_s)).bottom(), 2);

    QTest::mouseRelease(first, Qt::LeftButton, {}, below);
    QApplication::processEvents();
    // One order for the whole drag: moving over gaps sends nothing, only the release does.
    ASSERT_EQ(world.boards->orders.size(), 1);
    // The gap is counted in the list as it was, with the dragged board still in it. Gap 3 of
    // `brd-1`, `brd-2`, `brd-3` therefore puts `brd-1` last.
    EXPECT_EQ(world.boards->orders.first(), (QStringList { u"brd-2"_s, u"brd-3"_s, u"brd-1"_s }));
    EXPECT_FALSE(group->dragging());
    EXPECT_FALSE(group->line());
    // The release clears the dragged board and the gap, and the line goes with them. A line left
    // standing would promise a drop that is over.
    EXPECT_FALSE(shownIn(page, group->dropLine()));
    // The drag was no click.
    EXPECT_FALSE(world.shell->chosen());
    EXPECT_TRUE(shownIn(page, group->count(u"brd-1"_s)));
    EXPECT_EQ(titles(), (QStringList { u"Research"_s, u"Ops"_s, u"Launch"_s }));
}

TEST_F(BoardsSidebarGroupTest, TheGapsBesideTheDraggedRowDrawNoLineAndDropNothing)
{
    KitNavRow *middle = row(u"brd-2"_s);
    const QPoint start(middle->width() / 2, KitOutsetItem::body(*middle).center().y());
    // Down 10 points: still nearest the gap under the row itself.
    drag(middle, start, start + QPoint(0, 10));
    // The nearest gap was the one below the row, and dropping a board there leaves the order as it
    // is, so no request is sent.
    EXPECT_TRUE(world.boards->orders.isEmpty());

    pressAndMove(middle, start, start + QPoint(0, -10));
    // The gap is tracked although nothing is drawn for it. Gaps 1 and 2 lie on either side of the
    // second row, and both would leave it in place. At the fixed pitch they are at 33 and 67, so
    // from a middle near 50 a move of 10 up is nearest 33.
    EXPECT_EQ(group->line(), 1);
    EXPECT_FALSE(shownIn(page, group->dropLine()));
    QTest::mouseRelease(middle, Qt::LeftButton, {}, start + QPoint(0, -10));
    EXPECT_TRUE(world.boards->orders.isEmpty());

    // Above the first row lands the board first.
    drag(middle, start, middle->mapFrom(&page, QPoint(10, frameIn(page, *row(u"brd-1"_s)).top() - 8)));
    // A point above the first row belongs to gap 0, as there is no gap further up. Still just one
    // order is recorded, so the two drags before it added nothing.
    ASSERT_EQ(world.boards->orders.size(), 1);
    EXPECT_EQ(world.boards->orders.first(), (QStringList { u"brd-2"_s, u"brd-1"_s, u"brd-3"_s }));
}

// The model drops into the gaps of the whole list: the row shown as the rename field keeps its
// gaps, or every gap below it would land the dragged board a place above its line.
TEST_F(BoardsSidebarGroupTest, ADragBesideAnOpenRenameLandsWhereItsLineShows)
{
    world.boards->startRenaming(u"brd-2"_s);
    settle();
    ASSERT_NE(renaming(), nullptr);
    // Three boards make four gaps although only two rows exist while the middle one is a field.
    EXPECT_EQ(group->gaps().size(), 4);
    KitNavRow *first = row(u"brd-1"_s);
    const QPoint start(first->width() / 2, KitOutsetItem::body(*first).center().y());
    const QPoint below = first->mapFrom(&page, QPoint(10, frameIn(page, *row(u"brd-3"_s)).bottom() + 6));
    pressAndMove(first, start, below);
    // Counted over the two rows alone this would be 2. The model would read that as the gap before
    // `brd-3` and give `brd-2`, `brd-1`, `brd-3`, one place above the line that was drawn.
    EXPECT_EQ(group->line(), 3);
    ASSERT_TRUE(shownIn(page, group->dropLine()));
    EXPECT_NEAR(frameIn(page, *group->dropLine()).center().y(), frameIn(page, *row(u"brd-3"_s)).bottom(), 2);
    QTest::mouseRelease(first, Qt::LeftButton, {}, below);
    QApplication::processEvents();
    ASSERT_EQ(world.boards->orders.size(), 1);
    EXPECT_EQ(world.boards->orders.first(), (QStringList { u"brd-2"_s, u"brd-3"_s, u"brd-1"_s }));
}

TEST_F(BoardsSidebarGroupTest, AMoveShorterThanSixPointsIsAClickNotADrag)
{
    KitNavRow *first = row(u"brd-1"_s);
    const QPoint start(first->width() / 2, first->height() / 2);
    // The steps lie 1, 3, 4 and 5 points from the press, so none of them reaches the six that
    // begin a drag. The release then counts as a click and opens the board.
    drag(first, start, start + QPoint(0, 5));
    EXPECT_FALSE(group->dragging());
    EXPECT_FALSE(group->line());
    EXPECT_TRUE(world.boards->orders.isEmpty());
    EXPECT_EQ(world.shell->section(), AppSection::boardOf(u"brd-1"_s));
}

TEST_F(BoardsSidebarGroupTest, TheGapsComeFromTheFramesOrFromTheFixedPitch)
{
    // The gaps depend on the ids and on the frames, so the rows need nothing else.
    const QList<BoardsSidebar::Row> three { { .id = u"a"_s }, { .id = u"b"_s }, { .id = u"c"_s } };
    EXPECT_TRUE(BoardsSidebarGroup::gaps({}, {}).isEmpty());
    // Unmeasured: 0, 34k - 1 inside, 34n - 2 at the end.
    EXPECT_EQ(BoardsSidebarGroup::gaps(three, {}), (QList<double> { 0, 33, 67, 100 }));
    // Frames for two of the three rows. One missing frame makes all gaps come from the fixed
    // pitch, since mixing measured and assumed places could put them out of order. For three rows
    // that gives 34 - 1 = 33, 68 - 1 = 67 and 102 - 2 = 100.
    const QMap<QString, QRectF> two { { u"a"_s, QRectF(0, 0, 200, 34) }, { u"b"_s, QRectF(0, 40, 200, 34) } };
    EXPECT_EQ(BoardsSidebarGroup::gaps(three, two), (QList<double> { 0, 33, 67, 100 }));
    QMap<QString, QRectF> all = two;
    all.insert(u"c"_s, QRectF(0, 100, 200, 34));
    // With all rows measured, an inner gap is halfway between the bottom of one row and the top of
    // the next: 34 and 40 give 37, 74 and 100 give 87. The outer gaps are the top of the first row
    // and the bottom of the last.
    EXPECT_EQ(BoardsSidebarGroup::gaps(three, all), (QList<double> { 0, 37, 87, 134 }));

    // Measured in the window: the rows' own frames.
    const QList<double> shown = group->gaps();
    ASSERT_EQ(shown.size(), 4);
    EXPECT_DOUBLE_EQ(shown.first(), frameIn(*group->rows().first()->parentWidget(), *group->rows().first()).top());
    // `QRect::bottom()` is the last row of points inside the rectangle, one less than top plus
    // height, so 1 is added to get the edge the gaps use.
    EXPECT_DOUBLE_EQ(shown.last(), frameIn(*group->rows().last()->parentWidget(), *group->rows().last()).bottom() + 1);

    // Whether a line is drawn: a new order at a valid gap.
    struct Case
    {
        std::optional<QString> dragging;
        std::optional<int> line;
        bool drawn;
    };
    // For the first of three rows the gaps 0 and 1 are beside it and change nothing, while 2 and 3
    // do. The last argument is the number of gaps: with 4 of them, 4 and -1 are out of range. A
    // board that is not listed, no dragged board, and no gap draw nothing either.
    for (const Case &c : { Case { u"a"_s, 3, true }, Case { u"a"_s, 0, false }, Case { u"a"_s, 1, false },
             Case { u"a"_s, 2, true }, Case { u"b"_s, 0, true }, Case { u"a"_s, 4, false }, Case { u"a"_s, -1, false },
             Case { u"z"_s, 0, false }, Case { std::nullopt, 2, false }, Case { u"a"_s, std::nullopt, false } }) {
        // The -9 stands for a missing gap in the trace, as -1 is itself one of the cases.
        SCOPED_TRACE(c.dragging.value_or(u"-"_s).toStdString() + " at " + std::to_string(c.line.value_or(-9)));
        EXPECT_EQ(BoardsSidebarGroup::drawsLine(three, c.dragging, c.line, 4), c.drawn);
    }
    const QList<BoardsSidebar::Row> one { { .id = u"a"_s } };
    // A single board has two gaps and both are beside it, so no drag of it can ever draw a line.
    EXPECT_FALSE(BoardsSidebarGroup::drawsLine(one, u"a"_s, 0, 2));
    EXPECT_FALSE(BoardsSidebarGroup::drawsLine(one, u"a"_s, 1, 2));
}

TEST_F(BoardsSidebarGroupTest, AStillDrawsTheDragAndTheOpenMenuWithoutInput)
{
    world.publishAgents({ SidebarWorld::agent(u"a"_s, PlatformAgentState::running, 1, u"brd-3"_s) });
    QWidget other;
    other.setAttribute(Qt::WA_DontShowOnScreen);
    // Built on the same shell as the fixture's group, but in a window of its own. The state passed
    // in stands for the press, the move and the open menu, so no event is sent to it. Gap 2 is not
    // beside the first row, so the line is drawn.
    auto *frozen = new BoardsSidebarGroup(
        *world.shell, BoardsSidebarGroup::Still { .dragging = u"brd-1"_s, .line = 2, .menu = u"brd-3"_s }, &other);
    other.resize(208, 480);
    frozen->setGeometry(0, 0, 208, 480);
    other.show();
    QApplication::processEvents();
    EXPECT_TRUE(frozen->row(u"brd-1"_s)->props().dragging);
    EXPECT_TRUE(shownIn(other, frozen->gripOf(u"brd-1"_s)));
    EXPECT_TRUE(shownIn(other, frozen->dropLine()));
    // The row with its menu open shows no trailing count.
    EXPECT_FALSE(shownIn(other, frozen->count(u"brd-3"_s)));
    // The open menu hides the count for another reason than a drag does, so no grip takes its
    // place. The row of `brd-2`, which is in neither state, keeps its count.
    EXPECT_FALSE(shownIn(other, frozen->gripOf(u"brd-3"_s)));
    EXPECT_TRUE(shownIn(other, frozen->count(u"brd-2"_s)));
}

TEST_F(BoardsSidebarGroupTest, AClosingDialogHandsTheKeyboardBackInsteadOfToTheNextControl)
{
    // A control after the group in the tab chain, as the title bar's buttons are.
    auto *elsewhere = new QLineEdit(&page);
    // At x = 300 it lies outside the group, which ends at 208, so the two do not overlap.
    elsewhere->setGeometry(300, 10, 120, 30);
    elsewhere->show();
    page.activateWindow();
    // Qt gives the keyboard to a widget only in the active window, and this window is not on a
    // screen. Without it `focusWidget()` would stay null and the checks below would have nothing
    // to look at.
    QApplication::setActiveWindow(&page);
    settle();

    // Each dialog is opened twice: once with no control holding the keyboard and once from the
    // text field. What has to happen on closing differs: nothing takes it in the first case, and
    // the field gets it back in the second.
    for (const bool hadFocus : { false, true }) {
        for (const RowAction &action : { RowAction(RowAction::delete_), RowAction(RowAction::rename) }) {
            SCOPED_TRACE(action.title().toStdString() + (hadFocus ? " from the field" : " from nothing"));
            if (hadFocus)
                elsewhere->setFocus(Qt::OtherFocusReason);
            else if (QWidget *focused = QApplication::focusWidget())
                focused->clearFocus();
            group->run(u"brd-1"_s, action);
            settle();
            QWidget *dialog = action.value() == RowAction::rename ? static_cast<QWidget *>(group->renameDialog())
                                                                  : group->deleteDialog();
            ASSERT_NE(dialog, nullptr);
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            // The keyboard has to be inside the dialog first, or Escape would go elsewhere and the
            // return of the focus would prove nothing.
            ASSERT_TRUE(dialog->isAncestorOf(QApplication::focusWidget()));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            // Runs the deferred deletion as well. Qt moves the focus on when the widget holding it
            // goes away, so the result is read after the dialog is gone for good.
            settle();
            EXPECT_EQ(group->deleteDialog(), nullptr);
            EXPECT_EQ(group->renameDialog(), nullptr);
            QWidget *focused = QApplication::focusWidget();
            if (hadFocus) {
                EXPECT_EQ(focused, elsewhere);
            } else {
                // No control takes it (and draws its ring), "+" included.
                EXPECT_TRUE(!focused || focused == &page) << focused->metaObject()->className();
            }
        }
    }
    // Four dialogs were left with Escape, and none of them deleted or renamed anything.
    EXPECT_TRUE(world.boards->removed.isEmpty());
    EXPECT_TRUE(world.boards->renamed.isEmpty());
}

TEST_F(BoardsSidebarGroupTest, ReturnOnANewBoardsNameLeavesTheKeyboardToNoOtherControl)
{
    // A control after the group in the tab chain, as the title bar's buttons are.
    auto *elsewhere = new QLineEdit(&page);
    elsewhere->setGeometry(300, 10, 120, 30);
    elsewhere->show();
    page.activateWindow();
    QApplication::setActiveWindow(&page);
    settle();
    // Keeps each create open until `finishCreate()`, so that there is a stretch of time in which
    // the field is off and the focus can be read.
    world.boards->holdCreate = true;

    for (const bool fails : { true, false }) {
        SCOPED_TRACE(fails ? "refused" : "made");
        // An empty value lets the create succeed, a sentence makes it fail. The refused pass comes
        // first and has to clear the value again for the second.
        world.boards->createFailure = fails ? std::optional(u"That name is taken."_s) : std::nullopt;
        world.shell->newBoard();
        settle();
        ASSERT_NE(naming(), nullptr);
        naming()->editor()->setFocus(Qt::OtherFocusReason);
        // The focus change may need the event loop, so the test waits until the editor has it.
        // Otherwise the keys would prove nothing about where the keyboard goes afterwards.
        ASSERT_TRUE(spinFor([&] { return QApplication::focusWidget() == naming()->editor(); }));
        QTest::keyClicks(naming()->editor(), u"Roadmap"_s);
        QTest::keyClick(naming()->editor(), Qt::Key_Return);
        ASSERT_TRUE(world.boards->working());
        ASSERT_FALSE(naming()->isEnabled());
        // While the field is off no other control takes the keyboard (and draws its ring).
        const QWidget *meanwhile = QApplication::focusWidget();
        // The class name is read only when the check fails, and it fails only if some widget has
        // the focus, so the pointer is not null at that point.
        EXPECT_TRUE(!meanwhile || meanwhile == &page) << meanwhile->metaObject()->className();

        world.boards->finishCreate();
        ASSERT_TRUE(spinFor([this] { return !world.boards->working(); }));
        settle();
        QWidget *focused = QApplication::focusWidget();
        if (fails) {
            // Refused: the field is on again and takes the keyboard back.
            ASSERT_NE(naming(), nullptr);
            EXPECT_EQ(focused, naming()->editor());
            // Ends the naming that a refusal leaves open, so the second pass starts without a
            // field and without the old name in it.
            QTest::keyClick(naming()->editor(), Qt::Key_Escape);
            settle();
        } else {
            // The board was made, so the field is gone and cannot take the keyboard back. It goes
            // to no other control, and at most to the page itself.
            EXPECT_EQ(naming(), nullptr);
            EXPECT_TRUE(!focused || focused == &page) << focused->metaObject()->className();
        }
    }
}

TEST_F(BoardsSidebarGroupTest, ADragWhoseRowGoesEndsWithoutADrop)
{
    // One way in which the dragged row can disappear with the button still down. `meanwhile` makes
    // the change on the model, as news from elsewhere would.
    struct Case
    {
        const char *name;
        std::function<void(SidebarWorld &)> meanwhile;
    };
    const Case cases[] = {
        { "the board left the list",
            [](SidebarWorld &world) {
                world.boards->setBoards(
                    { PlatformBoard(u"brd-2"_s, u"Research"_s), PlatformBoard(u"brd-3"_s, u"Ops"_s) });
            } },
        { "its rename opened", [](SidebarWorld &world) { world.boards->startRenaming(u"brd-1"_s); } },
        { "the boards became unknown",
            [](SidebarWorld &world) { world.boards->setBoardsSupport(BoardsSupport::unknown()); } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes what the case before left: an open rename, a list without `brd-1`, or boards that
        // are unknown. Setting a list makes them known again.
        world.boards->stopRenaming();
        world.boards->setBoards({ PlatformBoard(u"brd-1"_s, u"Launch"_s), PlatformBoard(u"brd-2"_s, u"Research"_s),
            PlatformBoard(u"brd-3"_s, u"Ops"_s) });
        settle();
        // Looked up in each pass, as the case before took the row away and a new one was made for
        // the board.
        KitNavRow *first = row(u"brd-1"_s);
        ASSERT_NE(first, nullptr);
        const QPoint start(first->width() / 2, first->height() / 2);
        const QPoint below = first->mapFrom(&page, QPoint(10, frameIn(page, *row(u"brd-3"_s)).bottom() + 6));
        pressAndMove(first, start, below);
        ASSERT_EQ(group->dragging(), u"brd-1"_s);
        ASSERT_TRUE(shownIn(page, group->dropLine()));

        // No release is sent in this test, so the drag has to end through the change alone. A row
        // that is gone would never get the release, and the line would stay.
        c.meanwhile(world);
        settle();
        EXPECT_FALSE(group->dragging());
        EXPECT_FALSE(group->line());
        EXPECT_FALSE(shownIn(page, group->dropLine()));
        world.boards->setBoards({ PlatformBoard(u"brd-1"_s, u"Launch"_s), PlatformBoard(u"brd-2"_s, u"Research"_s),
            PlatformBoard(u"brd-3"_s, u"Ops"_s) });
        // The board is back under the same id. The ended drag must not be taken up again by its
        // new row.
        settle();
        EXPECT_FALSE(shownIn(page, group->dropLine()));
    }
    // Checked once for the three cases together: none of the broken-off drags sent an order.
    EXPECT_TRUE(world.boards->orders.isEmpty());
}

TEST_F(BoardsSidebarGroupTest, ThousandsOfBoardsMakeRowsOnlyNearTheViewAndAChangeTouchesOnlyItsRow)
{
    QList<PlatformBoard> many;
    for (int index = 0; index < 2000; ++index)
        many.append(PlatformBoard(u"brd-%1"_s.arg(index), u"Board %1"_s.arg(index), index));
    world.boards->setBoards(many);
    Scrolled scrolledGroup(*world.shell);
    QScrollArea *scroll = scrolledGroup.scroll;
    BoardsSidebarGroup *tall = scrolledGroup.group;

    // Every board has its place at the rows' pitch; only those in or near the view have a row.
    const QMap<QString, QRectF> frames = tall->frames();
    ASSERT_EQ(frames.size(), 2000);
    // The rows stand 2 points apart, so the tops are a row's height plus 2 from one another. The
    // expected places are worked out from this rather than from fixed numbers.
    const int pitch = KitNavRow::rowHeight + 2;
    EXPECT_EQ(frames.value(u"brd-1500"_s).top(), 1500.0 * pitch);
    // The last row has no gap below it, hence the 2 less. The height covers the boards without a
    // row too, or the scroll bar would end early.
    EXPECT_GT(tall->height(), 2000 * pitch - 2);
    const qsizetype madeAtTop = tall->rows().size();
    // As many rows as fit whole into the 300 points of the view have to exist. The limit of 100
    // leaves room for rows kept ready beyond its edges but is far from 2000.
    EXPECT_GE(madeAtTop, 300 / pitch);
    EXPECT_LT(madeAtTop, 100);
    ASSERT_NE(tall->row(u"brd-0"_s), nullptr);
    EXPECT_EQ(tall->row(u"brd-1999"_s), nullptr);
    EXPECT_EQ(frameIn(*tall->row(u"brd-5"_s)->parentWidget(), *tall->row(u"brd-5"_s)).top(), 5 * pitch);

    // A change to a board far from the view makes no row; one in view touches that row alone.
    KitNavRow *second = tall->row(u"brd-1"_s);
    // A copy of the place, to be compared once the list has changed.
    const QRect secondAt = second->geometry();
    // One change far outside the view and one inside it, sent in a single new list.
    many[1500].name = u"Far away"_s;
    many[2].name = u"Renamed"_s;
    world.boards->setBoards(many);
    settle();
    EXPECT_EQ(tall->row(u"brd-1500"_s), nullptr);
    EXPECT_EQ(tall->row(u"brd-2"_s)->props().title.text(), u"Renamed"_s);
    // The neighbour of the renamed row is the same object in the same place, so the change did not
    // rebuild or move the rows around it.
    EXPECT_EQ(tall->row(u"brd-1"_s), second);
    EXPECT_EQ(second->geometry(), secondAt);

    // Scrolled to the end: the last rows are made where they belong, the first let go.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    // The rows for the new place are made in the event loop after the bar has moved. Pointers to
    // the rows from the top of the list may be dead after this.
    settle();
    KitNavRow *last = tall->row(u"brd-1999"_s);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->props().title.text(), u"Board 1999"_s);
    EXPECT_TRUE(shownIn(scrolledGroup.window, last));
    EXPECT_EQ(frameIn(*last->parentWidget(), *last).top(), 1999 * pitch);
    // Rows are let go as well as made, which is what keeps their number under 100 after a jump
    // over the whole list.
    EXPECT_EQ(tall->row(u"brd-0"_s), nullptr);
    EXPECT_LT(tall->rows().size(), 100);
    // A click on a row made late opens its board, as any row's does.
    QTest::mouseClick(last, Qt::LeftButton, {}, QPoint(last->width() / 2, last->height() / 2));
    EXPECT_EQ(world.shell->section(), AppSection::boardOf(u"brd-1999"_s));

    // The rows made take the keyboard in the list's order.
    const QList<KitNavRow *> made = tall->rows();
    QList<KitNavRow *> chained;
    QWidget *next = made.first();
    // Follows the ring of the focus chain from the first row until it comes back to it, and
    // collects the rows on the way. Rows made late are added to the chain after older ones, so
    // without care the Tab key would visit them out of the list's order.
    do {
        if (auto *each = qobject_cast<KitNavRow *>(next); each && made.contains(each))
            chained.append(each);
        next = next->nextInFocusChain();
    } while (next != made.first());
    EXPECT_EQ(chained, made);
}

TEST_F(BoardsSidebarGroupTest, CountsAndTitlesFollowEachNewListOfAgentsAndBoards)
{
    // Lists made anew each time, as a poll publishes them: equal strings, none shared.
    const auto boardsWith = [](const QString &firstName, bool swapped) {
        QList<PlatformBoard> made;
        for (int index = 0; index < 60; ++index)
            made.append(PlatformBoard(u"brd-%1"_s.arg(index), index == 0 ? firstName : u"Board %1"_s.arg(index), index));
        // Swapped after building, so both boards keep the numbers they were made with and just
        // their places in the list differ. The group has to go by the place in the list.
        if (swapped)
            made.swapItemsAt(1, 2);
        return made;
    };
    // Two agents on each board; the first agent on `first`, the second asking on `second`.
    const auto agentsWith = [](const QString &first, const QString &second, int extra) {
        QList<PlatformAgent> made;
        // Agents 2 and 3 go to `brd-1`, 4 and 5 to `brd-2`, and so on up to 118 and 119 on
        // `brd-59`. Agents 0 and 1 go where `first` and `second` say. With an `extra` of 2, agents
        // 120 and 121 come to 60 % 60 = 0, which is `brd-0` again.
        for (int index = 0; index < 120 + extra; ++index) {
            made.append(SidebarWorld::agent(u"a%1"_s.arg(index),
                index == 1 ? PlatformAgentState::waitingUser : PlatformAgentState::running, std::nullopt,
                index == 0 ? first : index == 1 ? second : u"brd-%1"_s.arg(index / 2 % 60)));
        }
        return made;
    };
    world.boards->setBoards(boardsWith(u"Launch"_s, false));
    world.publishAgents(agentsWith(u"brd-0"_s, u"brd-0"_s, 0));
    settle();
    // Count and mark of a board as one value. A board without a count gives -1, which no expected
    // value contains, so it fails a comparison instead of crashing it.
    const auto counted = [this](const QString &board) {
        const KitNavCount *count = group->count(board);
        return count ? std::pair<qint64, bool>(count->count(), count->color() == WorkspaceTheme::accent())
                     : std::pair<qint64, bool>(-1, false);
    };
    ASSERT_EQ(counted(u"brd-0"_s), (std::pair<qint64, bool>(2, true)));
    ASSERT_EQ(counted(u"brd-1"_s), (std::pair<qint64, bool>(2, false)));
    // `brd-3` has the same name, place and agents in each of the steps below, so its row must stay
    // the same object to the end.
    KitNavRow *third = row(u"brd-3"_s);
    ASSERT_NE(third, nullptr);

    // The lists to publish and what the first three boards have to show afterwards, each as count
    // and mark.
    struct Step
    {
        const char *name;
        QList<PlatformBoard> boards;
        QList<PlatformAgent> agents;
        QString firstTitle;
        QList<std::pair<QString, std::pair<qint64, bool>>> counts;
    };
    // The steps build on one another, each differing from the one before in a single respect.
    // Moving agent 0 from `brd-0` to `brd-1` turns 2 and 2 into 1 and 3; moving the asking agent
    // to `brd-2` then leaves 0, 3 and 3 and takes the mark along. In the last step both are back
    // on `brd-0` with two more, which makes 4.
    const Step steps[] = {
        { "one agent moved", boardsWith(u"Launch"_s, false), agentsWith(u"brd-1"_s, u"brd-0"_s, 0), u"Launch"_s,
            { { u"brd-0"_s, { 1, true } }, { u"brd-1"_s, { 3, false } }, { u"brd-2"_s, { 2, false } } } },
        { "the asking agent moved", boardsWith(u"Launch"_s, false), agentsWith(u"brd-1"_s, u"brd-2"_s, 0),
            u"Launch"_s, { { u"brd-0"_s, { 0, false } }, { u"brd-1"_s, { 3, false } }, { u"brd-2"_s, { 3, true } } } },
        { "a board renamed", boardsWith(u"Launch week"_s, false), agentsWith(u"brd-1"_s, u"brd-2"_s, 0),
            u"Launch week"_s,
            { { u"brd-0"_s, { 0, false } }, { u"brd-1"_s, { 3, false } }, { u"brd-2"_s, { 3, true } } } },
        { "two boards swapped", boardsWith(u"Launch week"_s, true), agentsWith(u"brd-1"_s, u"brd-2"_s, 0),
            u"Launch week"_s,
            { { u"brd-0"_s, { 0, false } }, { u"brd-1"_s, { 3, false } }, { u"brd-2"_s, { 3, true } } } },
        { "agents added", boardsWith(u"Launch week"_s, true), agentsWith(u"brd-0"_s, u"brd-0"_s, 2), u"Launch week"_s,
            { { u"brd-0"_s, { 4, true } }, { u"brd-1"_s, { 2, false } }, { u"brd-2"_s, { 2, false } } } },
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        // Both lists are new objects each time, even where their contents are equal. A comparison
        // by identity would see a change on each row here.
        world.boards->setBoards(step.boards);
        world.publishAgents(step.agents);
        settle();
        ASSERT_NE(row(u"brd-0"_s), nullptr);
        EXPECT_EQ(row(u"brd-0"_s)->props().title.text(), step.firstTitle);
        for (const auto &[board, count] : step.counts) {
            SCOPED_TRACE(board.toStdString());
            EXPECT_EQ(counted(board), count);
        }
        // A row whose board nothing changed is the same row, still counting its two.
        EXPECT_EQ(row(u"brd-3"_s), third);
        EXPECT_EQ(counted(u"brd-3"_s), (std::pair<qint64, bool>(2, false)));
    }
    // The swapped boards stand in their new order, and the first can no longer move up.
    EXPECT_EQ(titles().mid(0, 3), (QStringList { u"Launch week"_s, u"Board 2"_s, u"Board 1"_s }));
    // The menus are compared with the model's own title for the move, so the check follows the
    // wording if that changes.
    EXPECT_FALSE(menuTitles(u"brd-0"_s).contains(BoardsSidebar::moveUp.toString()));
    EXPECT_TRUE(menuTitles(u"brd-2"_s).contains(BoardsSidebar::moveUp.toString()));
}

TEST_F(BoardsSidebarGroupTest, ANewListFarFromTheViewIsReadOnceItsRowsAreNeeded)
{
    // Lists made anew each time, as a poll publishes them: equal strings, none shared.
    struct Change
    {
        qsizetype at;
        QString id;
        QString name;
    };
    const auto listed = [](const QList<Change> &changes) {
        QList<PlatformBoard> made;
        for (int index = 0; index < 2000; ++index)
            made.append(PlatformBoard(u"brd-%1"_s.arg(index), u"Board %1"_s.arg(index), index));
        for (const Change &change : changes)
            made[change.at] = PlatformBoard(change.id, change.name, change.at);
        return made;
    };
    // Two agents on a board the first list does not hold.
    world.publishAgents({ SidebarWorld::agent(u"a"_s, PlatformAgentState::running, 1, u"brd-new"_s),
        SidebarWorld::agent(u"b"_s, PlatformAgentState::idle, 2, u"brd-new"_s) });
    const QList<PlatformBoard> first = listed({});
    world.boards->setBoards(first);
    // Built after the first list was set and settled at the top, so the group has read that list
    // before the changed one arrives.
    Scrolled scrolledGroup(*world.shell);
    QScrollArea *scroll = scrolledGroup.scroll;
    BoardsSidebarGroup *tall = scrolledGroup.group;
    const int pitch = KitNavRow::rowHeight + 2;
    // Its board is the same in all the lists of this test. The row is compared by pointer after
    // each change that happens while it is in view.
    KitNavRow *kept = tall->row(u"brd-1"_s);
    ASSERT_NE(kept, nullptr);

    // One renamed in view; far from it one renamed, two swapped and one replaced by another.
    world.boards->setBoards(listed({ { 2, u"brd-2"_s, u"Renamed"_s }, { 1500, u"brd-1500"_s, u"Far away"_s },
        { 1200, u"brd-1201"_s, u"Board 1201"_s }, { 1201, u"brd-1200"_s, u"Board 1200"_s },
        { 1800, u"brd-new"_s, u"Newcomer"_s } }));
    settle();
    EXPECT_EQ(tall->row(u"brd-2"_s)->props().title.text(), u"Renamed"_s);
    EXPECT_EQ(tall->row(u"brd-1"_s), kept);
    EXPECT_EQ(tall->row(u"brd-1500"_s), nullptr);
    // The places name the boards of the new list.
    const QMap<QString, QRectF> frames = tall->frames();
    // One board was replaced, not added, so the number of places stays the same.
    EXPECT_EQ(frames.size(), 2000);
    // The two boards changed places, so `brd-1200` now stands at 1201 and the other at 1200.
    // Places remembered by id from the first list would give the old ones.
    EXPECT_EQ(frames.value(u"brd-1200"_s).top(), 1201.0 * pitch);
    EXPECT_EQ(frames.value(u"brd-1201"_s).top(), 1200.0 * pitch);
    EXPECT_EQ(frames.value(u"brd-new"_s).top(), 1800.0 * pitch);
    EXPECT_FALSE(frames.contains(u"brd-1800"_s));
    // The delete question for a board far away counts its agents.
    tall->run(u"brd-new"_s, RowAction::delete_);
    // Searched in the window of the scrolled group, since the question was asked there and not on
    // the fixture's page.
    auto *question = byIdentifier<KitDeleteDialog>(scrolledGroup.window, u"delete-dialog"_s);
    ASSERT_NE(question, nullptr);
    // The board has no row, and its agents were published before any list held it. The number
    // therefore has to come from the agents and the new list, not from a count on the screen.
    EXPECT_EQ(question->props().words.message,
        u"The board goes. Its 2 agents keep running and stay in Agents, under Not on a board."_s);
    question->cancelButton()->click();
    settle();

    // Back to the list read before: the row in view shows its old name again.
    world.boards->setBoards(first);
    settle();
    // The changed name must not outlive the list it came with, even though the first list is the
    // very one that was read before.
    EXPECT_EQ(tall->row(u"brd-2"_s)->props().title.text(), u"Board 2"_s);
    EXPECT_EQ(tall->row(u"brd-1"_s), kept);

    // The changed list again, then scrolled to each changed place: the rows made there show
    // the boards the new list holds, where it holds them.
    world.boards->setBoards(listed({ { 1500, u"brd-1500"_s, u"Far away"_s }, { 1200, u"brd-1201"_s, u"Board 1201"_s },
        { 1201, u"brd-1200"_s, u"Board 1200"_s }, { 1800, u"brd-new"_s, u"Newcomer"_s } }));
    settle();
    // One place to scroll to and the board expected there. `scrollTo` and `top` differ by one
    // pitch for a swapped board.
    struct Visit
    {
        const char *name;
        int scrollTo;
        QString board;
        QString title;
        int top;
    };
    // The swapped pair is visited from the same scroll position: the two are a single pitch apart,
    // so both are in view from there.
    const Visit visits[] = {
        { "renamed", 1500 * pitch, u"brd-1500"_s, u"Far away"_s, 1500 * pitch },
        { "swapped", 1200 * pitch, u"brd-1200"_s, u"Board 1200"_s, 1201 * pitch },
        { "its partner", 1200 * pitch, u"brd-1201"_s, u"Board 1201"_s, 1200 * pitch },
        { "replaced", 1800 * pitch, u"brd-new"_s, u"Newcomer"_s, 1800 * pitch },
    };
    for (const Visit &visit : visits) {
        SCOPED_TRACE(visit.name);
        scroll->verticalScrollBar()->setValue(visit.scrollTo);
        settle();
        KitNavRow *made = tall->row(visit.board);
        // Rows are made on arrival, so this row is built from the new list after the view has
        // moved far from where that list was first read.
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->props().title.text(), visit.title);
        EXPECT_EQ(frameIn(*made->parentWidget(), *made).top(), visit.top);
        EXPECT_TRUE(shownIn(scrolledGroup.window, made));
    }
    // The last visit left the view at place 1800, where the replaced board used to be. It has
    // neither a row nor a place, so nothing of the old list is left there.
    EXPECT_EQ(tall->row(u"brd-1800"_s), nullptr);
    EXPECT_EQ(tall->frames().size(), 2000);
    EXPECT_FALSE(tall->frames().contains(u"brd-1800"_s));
}
