/*
 * Checks the wording of the board delete dialog and what its two buttons do. The words come from a
 * static call and need no dialog. The buttons are clicked on a real dialog over a fake sidebar
 * world, whose boards object records the ids it was told to remove.
 */
#include "Shell/Board/BoardDeleteDialog.h"

#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitDeleteDialog.h"

#include "Quenby/Shell/ShellSidebarFixture.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

TEST(BoardDeleteDialogTest, SaysWhatBecomesOfTheBoardsAgents)
{
    struct Case
    {
        int agents;
        QString message;
    };
    // A negative count reads like none: -2 gives the same sentence as 0. One agent has its own
    // singular sentence, and from there on the number is written out.
    for (const Case &c :
        { Case { 0, u"The board goes. It has no agents."_s }, Case { -2, u"The board goes. It has no agents."_s },
            Case { 1, u"The board goes. Its agent keeps running and stays in Agents, under Not on a board."_s },
            Case { 3, u"The board goes. Its 3 agents keep running and stay in Agents, under Not on a board."_s } }) {
        SCOPED_TRACE(c.agents);
        const DeleteWords words = BoardDeleteDialog::words(u"Q3 plans?"_s, c.agents);
        // The name exactly as it is, then the question mark.
        EXPECT_EQ(words.title, u"Delete Q3 plans??"_s);
        EXPECT_EQ(words.message, c.message);
        EXPECT_TRUE(words.dependents.isEmpty());
        EXPECT_TRUE(words.permanent);
        EXPECT_EQ(words.button, u"Delete board"_s);
    }
}

TEST(BoardDeleteDialogTest, CancelOnlyClosesAndConfirmClosesBeforeTheBoardIsDeleted)
{
    SidebarWorld world;
    world.boards->setBoards({ PlatformBoard(u"brd-1"_s, u"Launch"_s), PlatformBoard(u"brd-2"_s, u"Research"_s) });
    QStringList seen;
    // The close callback notes how many boards were removed at the moment it runs, which turns the
    // order of closing and deleting into text that can be compared.
    BoardDeleteDialog dialog(
        { .shell = world.shell.get(), .board = PlatformBoard(u"brd-2"_s, u"Research"_s), .agents = 0, .close = [&] {
             seen.append(u"closed with %1 deleted"_s.arg(world.boards->removed.size()));
         } });
    EXPECT_FALSE(dialog.dialog()->props().working);
    EXPECT_FALSE(dialog.dialog()->props().scrim);
    EXPECT_EQ(dialog.dialog()->props().glyph, KitGlyph::trash);

    dialog.dialog()->cancelButton()->click();
    EXPECT_EQ(seen, QStringList { u"closed with 0 deleted"_s });
    EXPECT_TRUE(world.boards->removed.isEmpty());

    dialog.dialog()->confirmButton()->click();
    // The second entry still says 0 although brd-2 is removed by now, so closing came first.
    EXPECT_EQ(seen, (QStringList { u"closed with 0 deleted"_s, u"closed with 0 deleted"_s }));
    EXPECT_EQ(world.boards->removed, QStringList { u"brd-2"_s });
    // The confirm button never shows a working state of its own.
    EXPECT_TRUE(dialog.dialog()->confirmButton()->isEnabled());
}
