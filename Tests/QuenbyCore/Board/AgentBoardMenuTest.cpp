/*
 * Checks that the menu title offers a move for an agent already on a board and adding otherwise.
 */
#include "Board/AgentBoardMenu.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

TEST(AgentBoardMenuTest, TitleDependsOnWhetherTheAgentIsOnABoard)
{
    EXPECT_EQ(AgentBoardMenu::title(true), u"Move to another board"_s);
    EXPECT_EQ(AgentBoardMenu::title(false), u"Add to a board"_s);
}

} // namespace quenby
