#include "Shell/Board/BoardsSidebarGroup.h"

#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitNavField.h"
#include "Shell/Kit/KitNavRow.h"
#include "Shell/TourTarget.h"

#include "Quenby/Shell/ShellSidebarFixture.h"
#include "Support/RunTask.h"
#include "Support/WidgetProbe.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

class BoardsSidebarGroupTest : public ::testing::Test
{
protected:
    BoardsSidebarGroupTest()
    {
        world.boards->setBoards({ PlatformBoard(u"brd-1"_s, u"Launch"_s), PlatformBoard(u"brd-2"_s, u"Research"_s) });
        group = new BoardsSidebarGroup(*world.shell, &page);
        page.setAttribute(Qt::WA_DontShowOnScreen);
        page.resize(208, 400);
        group->setGeometry(0, 0, 208, 400);
        page.show();
        QApplication::processEvents();
    }

    [[nodiscard]] QStringList titles() const
    {
        QStringList found;
        for (const KitNavRow *row : group->rows())
            found.append(row->props().title);
        return found;
    }

    [[nodiscard]] KitNavField *naming() const { return byIdentifier<KitNavField>(page, u"shell-board-naming"_s); }

    const KitMotion::Pin still { false };
    SidebarWorld world;
    QWidget page;
    BoardsSidebarGroup *group = nullptr;
};

} // namespace

TEST_F(BoardsSidebarGroupTest, ListsTheBoardsAndOpensTheOneClicked)
{
    EXPECT_EQ(titles(), (QStringList { u"Launch"_s, u"Research"_s }));
    EXPECT_EQ(TourTargets::widget(TourTarget::boards), group);
    ASSERT_NE(TourTargets::widget(TourTarget::boardRows), nullptr);
    EXPECT_TRUE(TourTargets::widget(TourTarget::boardRows)->isAncestorOf(group->rows().first()));

    KitNavRow *research = group->rows().at(1);
    QTest::mouseClick(research, Qt::LeftButton, {}, QPoint(research->width() / 2, research->height() / 2));
    EXPECT_TRUE(world.shell->chosen());
    EXPECT_EQ(world.shell->section(), AppSection::boardOf(u"brd-2"_s));
    EXPECT_TRUE(group->rows().at(1)->props().on);
    EXPECT_FALSE(group->rows().at(0)->props().on);

    world.boards->setBoards({ PlatformBoard(u"brd-2"_s, u"Research"_s), PlatformBoard(u"brd-3"_s, u"Ops"_s) });
    EXPECT_EQ(titles(), (QStringList { u"Research"_s, u"Ops"_s }));
    EXPECT_TRUE(group->rows().at(0)->props().on);
}

TEST_F(BoardsSidebarGroupTest, ThePlusNamesANewBoardThatReturnCreates)
{
    EXPECT_EQ(naming(), nullptr);
    auto *add = byIdentifier<QAbstractButton>(page, u"shell-new-board"_s);
    ASSERT_NE(add, nullptr);
    add->click();
    EXPECT_EQ(world.shell->section(), AppSection::newBoard());
    KitNavField *field = naming();
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(shownIn(page, field));

    QTest::keyClicks(field->editor(), u"Roadmap"_s);
    EXPECT_EQ(world.boards->naming(), u"Roadmap"_s);
    QTest::keyClick(field->editor(), Qt::Key_Return);
    ASSERT_TRUE(spinFor([this] { return world.boards->creates == 1 && !world.boards->naming(); }));
    QApplication::processEvents();

    EXPECT_EQ(world.boards->createdNames, QStringList { u"Roadmap"_s });
    EXPECT_EQ(titles(), (QStringList { u"Launch"_s, u"Research"_s, u"Roadmap"_s }));
    EXPECT_TRUE(group->rows().last()->props().on);
    EXPECT_EQ(naming(), nullptr);
}

TEST_F(BoardsSidebarGroupTest, EscapeCancelsAndAFailureShowsUnderTheField)
{
    world.shell->newBoard();
    ASSERT_NE(naming(), nullptr);
    QTest::keyClick(naming()->editor(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(naming(), nullptr);
    EXPECT_FALSE(world.boards->naming());

    world.boards->createFailure = u"Boards can’t be made right now."_s;
    world.shell->newBoard();
    QTest::keyClicks(naming()->editor(), u"Plans"_s);
    QTest::keyClick(naming()->editor(), Qt::Key_Return);
    ASSERT_TRUE(spinFor([this] { return world.boards->creates == 1; }));
    QApplication::processEvents();
    // The name stays for another try, with the sentence under it.
    ASSERT_NE(naming(), nullptr);
    QLabel *failure = nullptr;
    for (QLabel *label : group->findChildren<QLabel *>())
        if (label->text() == u"Boards can’t be made right now."_s)
            failure = label;
    ASSERT_NE(failure, nullptr);
    EXPECT_TRUE(shownIn(page, failure));
    EXPECT_GT(frameIn(page, *failure).top(), frameIn(page, *naming()).bottom());
}
