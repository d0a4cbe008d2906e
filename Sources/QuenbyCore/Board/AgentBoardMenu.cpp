/*
 * Words the menu item by whether the agent already has a board.
 */
#include "AgentBoardMenu.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::AgentBoardMenu {

QString title(bool onBoard)
{
    return onBoard ? u"Move to another board"_s : u"Add to a board"_s;
}

} // namespace quenby::AgentBoardMenu
