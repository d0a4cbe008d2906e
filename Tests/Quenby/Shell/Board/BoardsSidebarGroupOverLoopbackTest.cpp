/*
 * Works the sidebar's boards group through a whole shell and checks three things after each
 * action: the request that was sent, what the fake platform now holds and what the rows show.
 * SetUp fills the platform, builds the shell with its own boards model, probes, and then shows the
 * group in a page. Tests act by keys, clicks, drags or row actions, wait with spinFor until the
 * boards model or the platform reaches the expected state, and call settle so that the widgets
 * catch up before they are looked at.
 */
#include "Shell/Board/BoardsSidebarGroup.h"

#include "AgentWorkspace.h"
#include "Presentation/RowAction.h"
#include "Shell/AppShell.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitDeleteDialog.h"
#include "Shell/Kit/KitField.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitNavCount.h"
#include "Shell/Kit/KitNavField.h"
#include "Shell/Kit/KitNavRow.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitRenameDialog.h"

#include "Quenby/Shell/Board/BoardsPlatformFixture.h"
#include "Support/WidgetProbe.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

// The sidebar's boards group of a window whose shell made the application's boards model
// over the fake platform: everything the group starts reaches the platform on loopback.
class BoardsSidebarGroupOverLoopbackTest : public BoardsPlatformFixture
{
protected:
    // The order matters: the fake's boards and agents exist before the models are made, the shell
    // makes the boards model before the probe reads the boards, and the group is built once the
    // three boards have arrived.
    void SetUp() override
    {
        launch = boardsArea.addBoard(u"Launch"_s);
        research = boardsArea.addBoard(u"Research"_s);
        ops = boardsArea.addBoard(u"Ops"_s);
        // Both agents go on Research, so the expected counts are 2 there and 0 on Launch.
        for (const auto &[n, board] : { std::pair { 1, research }, std::pair { 2, research } }) {
            QJsonObject agent = agents.addAgent(agentID(n), u"running"_s, u"Agent %1"_s.arg(n));
            // The board is added to the returned object, which has to be put back for the fake to
            // hold it.
            agent.insert(u"board"_s, board);
            agents.putAgent(agent);
        }
        boardsArea.routeAgents();

        // The platform model is made without makeBoards, because the shell makes the boards model
        // through the factory below. The fixture's own boardsList stays empty in these tests.
        make(boardServices());
        AppShell::Services services;
        services.platform = model.get();
        services.boards = [](PlatformModel &platform, QObject *parent) -> BoardsModel * {
            return new PlatformBoardsModel(platform, parent);
        };
        shell = std::make_unique<AppShell>(workspace, std::move(services));
        probe();
        ASSERT_TRUE(spinFor([this] { return shell->boards().support().boards().size() == 3; }));

        group = new BoardsSidebarGroup(*shell, &page);
        page.setAttribute(Qt::WA_DontShowOnScreen);
        page.resize(720, 520);
        group->setGeometry(0, 0, 208, 520);
        page.show();
        // Keys reach the dialogs' own Return and Escape only in the active window.
        page.activateWindow();
        QApplication::setActiveWindow(&page);
        QApplication::processEvents();
    }

    void TearDown() override
    {
        // The group was built on the shell, so it goes first. Deleting it also takes it out of the
        // page's children, so the page does not delete it again. The shell then goes before the
        // fixture lets go of the platform model it uses.
        delete group;
        shell.reset();
    }

    [[nodiscard]] QStringList titles() const
    {
        QStringList found;
        for (const KitNavRow *row : group->rows())
            found.append(row->props().title.text());
        return found;
    }

    [[nodiscard]] QString boardPath(const QString &id) const { return u"/v1/platform/boards/"_s + id; }

    // Lets the event loop run, closed dialogs' deferred deletions included.
    static void settle()
    {
        // Running the loop this way can leave deferred deletions waiting, so they are sent
        // explicitly. A closed dialog could otherwise still be found by the next check.
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Drags the row of `board` with the real mouse events of a person, to `to` in the page.
    void dragRow(const QString &board, QPoint to)
    {
        KitNavRow *row = group->row(board);
        ASSERT_NE(row, nullptr);
        // The press lands in the middle of the row's body, which is not the same as the middle of
        // the widget when the row has an outset.
        const QPoint start(row->width() / 2, KitOutsetItem::body(*row).center().y());
        QTest::mousePress(row, Qt::LeftButton, {}, start);
        // The events go to the row, so the target is turned from page coordinates into the row's
        // own.
        const QPoint end = row->mapFrom(&page, to);
        // Five even steps make it a drag and not a jump. From y 15 to y 115 the moves are at 35,
        // 55, 75, 95 and 115, so the last one is where the button is released.
        for (int step = 1; step <= 5; ++step) {
            const QPointF at(start + (end - start) * step / 5);
            // Built by hand so that the left button is stated as held during the move, while no
            // button changes.
            QMouseEvent move(QEvent::MouseMove, at, row->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
            QApplication::sendEvent(row, &move);
        }
        QTest::mouseRelease(row, Qt::LeftButton, {}, end);
        settle();
    }

    // Declared ahead of the shell and the page, so it is in place before they are built and is
    // destroyed after them.
    const KitMotion::Pin still { false };
    AgentWorkspace workspace;
    std::unique_ptr<AppShell> shell;
    QWidget page;
    BoardsSidebarGroup *group = nullptr;
    QString launch;
    QString research;
    QString ops;
};

} // namespace

TEST_F(BoardsSidebarGroupOverLoopbackTest, TheRowsCountThePlatformsAgents)
{
    EXPECT_EQ(titles(), (QStringList { u"Launch"_s, u"Research"_s, u"Ops"_s }));
    EXPECT_EQ(group->count(launch)->count(), 0);
    EXPECT_EQ(group->count(research)->count(), 2);
    EXPECT_EQ(group->count(research)->accessibleName(), u"2 agents"_s);
}

TEST_F(BoardsSidebarGroupOverLoopbackTest, TheRenameDialogSendsTheNameAndTheFieldIsOffUntilTheAnswer)
{
    // Holding the answer freezes the moment between sending and being answered. The hold has to be
    // set before the rename is saved.
    const std::shared_ptr<FakePlatform::Hold> held = fake.hold("PATCH", boardPath(research));
    group->run(research, RowAction::rename);
    settle();
    KitRenameDialog *dialog = group->renameDialog();
    ASSERT_NE(dialog, nullptr);
    QLineEdit *typed = dialog->field()->editor();
    ASSERT_NE(typed, nullptr);
    // Selecting first makes the typed name replace the old one instead of being added to it.
    typed->selectAll();
    QTest::keyClicks(typed, u"Field notes"_s);
    EXPECT_EQ(dialog->value(), u"Field notes"_s);
    EXPECT_TRUE(dialog->saveButton()->isEnabled());
    // The dialog took the keyboard, so Return saves.
    EXPECT_TRUE(typed->hasFocus());
    QTest::keyClick(typed, Qt::Key_Return);
    settle();
    // The dialog closes as soon as the name is sent and does not wait for the platform.
    EXPECT_EQ(group->renameDialog(), nullptr);

    // While the platform has not answered: the row's field with the new name, off.
    ASSERT_TRUE(spinFor([&] { return held->waiting() == 1; }));
    KitNavField *field = group->renamingField();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->objectName(), u"shell-board-renaming"_s);
    EXPECT_EQ(field->editor()->text(), u"Field notes"_s);
    EXPECT_FALSE(field->isEnabled());
    EXPECT_TRUE(shell->boards().working());
    const QList<QJsonObject> sent = bodiesOf("PATCH", boardPath(research));
    ASSERT_EQ(sent.size(), 1);
    // The body carries the name and nothing else.
    EXPECT_EQ(sent.first(), (QJsonObject { { u"name"_s, u"Field notes"_s } }));

    held->release();
    ASSERT_TRUE(spinFor([this] { return !shell->boards().working(); }));
    settle();
    EXPECT_EQ(group->renamingField(), nullptr);
    EXPECT_EQ(titles(), (QStringList { u"Launch"_s, u"Field notes"_s, u"Ops"_s }));
    EXPECT_EQ(boardsArea.board(research)->value(u"name"_s).toString(), u"Field notes"_s);
}

TEST_F(BoardsSidebarGroupOverLoopbackTest, ARefusedRenameKeepsTheFieldOpenWithItsFailureUnderIt)
{
    boardsArea.refuse(FakeBoardsArea::Route::rename, 503, u"unavailable"_s);
    // Starts renaming in the row itself, without the dialog.
    shell->boards().startRenaming(ops);
    settle();
    KitNavField *field = group->renamingField();
    ASSERT_NE(field, nullptr);
    field->editor()->selectAll();
    QTest::keyClicks(field->editor(), u"Operations"_s);
    QTest::keyClick(field->editor(), Qt::Key_Return);
    ASSERT_TRUE(spinFor([this] { return !shell->boards().working() && shell->boards().failures().contains(ops); }));
    settle();
    ASSERT_EQ(bodiesOf("PATCH", boardPath(ops)).size(), 1);
    // The field is asked for again, since the group may have rebuilt its rows after the answer and
    // the earlier pointer may no longer be valid.
    field = group->renamingField();
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->isEnabled());
    EXPECT_EQ(field->editor()->text(), u"Operations"_s);
    QLabel *failure = group->failureLine(ops);
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->text(), shell->boards().failures().value(ops));
    // Needed beside the comparison above, which would also hold if both texts were empty.
    EXPECT_FALSE(failure->text().isEmpty());
    EXPECT_GT(frameIn(page, *failure).top(), frameIn(page, *field).bottom());
    // The typed name lives on in the field only; the platform still has the old one.
    EXPECT_EQ(boardsArea.board(ops)->value(u"name"_s).toString(), u"Ops"_s);

    // Escape gives up: the row and no failure.
    QTest::keyClick(field->editor(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(group->renamingField(), nullptr);
    EXPECT_EQ(group->failureLine(ops), nullptr);
    EXPECT_EQ(titles(), (QStringList { u"Launch"_s, u"Research"_s, u"Ops"_s }));
}

TEST_F(BoardsSidebarGroupOverLoopbackTest, DeletingAsksWithTheCountThenDeletesAndOpensTheNextBoard)
{
    // Research is opened first so that deleting it has to move the shell elsewhere. In the order
    // Launch, Research, Ops the next board is Ops.
    shell->openBoard(research, std::nullopt, false);
    group->run(research, RowAction::delete_);
    auto *dialog = byIdentifier<KitDeleteDialog>(page, u"delete-dialog"_s);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->props().words.title, u"Delete Research?"_s);
    // The 2 is the number of agents that SetUp put on Research.
    EXPECT_EQ(dialog->props().words.message,
        u"The board goes. Its 2 agents keep running and stay in Agents, under Not on a board."_s);
    fake.clearRequests();

    byIdentifier<QAbstractButton>(page, u"delete-confirm"_s)->click();
    settle();
    // Closed before the platform answered.
    EXPECT_EQ(group->deleteDialog(), nullptr);
    ASSERT_TRUE(spinFor([this] { return shell->section() == AppSection::boardOf(ops); }));
    EXPECT_EQ(sentCount(u"DELETE "_s + boardPath(research)), 1);
    EXPECT_EQ(boardsArea.boardIds(), (QList<QString> { launch, ops }));
    settle();
    EXPECT_EQ(titles(), (QStringList { u"Launch"_s, u"Ops"_s }));
}

TEST_F(BoardsSidebarGroupOverLoopbackTest, ARefusedDeleteStaysAndSaysWhyUnderTheRow)
{
    shell->openBoard(launch, std::nullopt, false);
    boardsArea.refuse(FakeBoardsArea::Route::remove, 503, u"unavailable"_s);
    group->run(launch, RowAction::delete_);
    byIdentifier<QAbstractButton>(page, u"delete-confirm"_s)->click();
    ASSERT_TRUE(spinFor([this] { return shell->boards().failures().contains(launch); }));
    settle();
    // Launch was the open board and stays open, as nothing was deleted.
    EXPECT_EQ(shell->section(), AppSection::boardOf(launch));
    EXPECT_EQ(titles(), (QStringList { u"Launch"_s, u"Research"_s, u"Ops"_s }));
    ASSERT_NE(group->failureLine(launch), nullptr);
    EXPECT_EQ(group->deleteDialog(), nullptr);
}

TEST_F(BoardsSidebarGroupOverLoopbackTest, DroppingARowSendsTheWholeNewOrder)
{
    // The first board below the last.
    dragRow(launch, QPoint(40, frameIn(page, *group->row(ops)).bottom() + 8));
    ASSERT_TRUE(spinFor([this] { return boardsArea.boardIds() == QList<QString> { research, ops, launch }; }));
    const QList<QJsonObject> sent = bodiesOf("PUT", u"/v1/platform/boards/order"_s);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first(), (QJsonObject { { u"boards"_s, QJsonArray { research, ops, launch } } }));
    // The platform has the new order before the model has its answer, so the rows are checked only
    // after the model stops working.
    ASSERT_TRUE(spinFor([this] { return !shell->boards().working(); }));
    settle();
    EXPECT_EQ(titles(), (QStringList { u"Research"_s, u"Ops"_s, u"Launch"_s }));

    // Into the gap right under itself: nothing is sent.
    fake.clearRequests();
    // Ops is in the middle by now, and 3 pixels below its own bottom edge is still its own place.
    // The order would come out unchanged, so there must be no PUT.
    dragRow(ops, QPoint(40, frameIn(page, *group->row(ops)).bottom() + 3));
    EXPECT_TRUE(bodiesOf("PUT", u"/v1/platform/boards/order"_s).isEmpty());
}

TEST_F(BoardsSidebarGroupOverLoopbackTest, ARefusedOrderKeepsTheRowsAndSaysWhyUnderTheDraggedOne)
{
    boardsArea.refuse(FakeBoardsArea::Route::order, 503, u"unavailable"_s);
    // Dropping above Launch would give Ops, Launch, Research. The request is sent and refused, so
    // the rows keep their old order.
    dragRow(ops, QPoint(40, frameIn(page, *group->row(launch)).top() - 6));
    ASSERT_TRUE(spinFor([this] { return shell->boards().failures().contains(ops); }));
    settle();
    ASSERT_EQ(bodiesOf("PUT", u"/v1/platform/boards/order"_s).size(), 1);
    EXPECT_EQ(titles(), (QStringList { u"Launch"_s, u"Research"_s, u"Ops"_s }));
    QLabel *failure = group->failureLine(ops);
    ASSERT_NE(failure, nullptr);
    // The failure is kept under the id of the dragged board, so its line sits below the row of Ops
    // and not where the row was dropped.
    EXPECT_GT(frameIn(page, *failure).top(), frameIn(page, *group->row(ops)).bottom());
}

} // namespace quenby::test
