/*
 * Pins the exact English text that BoardWords returns, so a change of wording has to be made here
 * too. Tables pair an agent count with the full expected sentence, and the curly apostrophe, the
 * middle dot and the ellipsis character are part of the match.
 */
#include "Board/BoardWords.h"

#include <QList>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

TEST(BoardWordsTest, DeleteBoardBodyFollowsTheAgentCount)
{
    struct Case
    {
        int agents;
        QString body;
    };
    // Minus one and zero share the no-agents sentence, 1 has a singular form without a number, and
    // 5 stands for the plural form that prints the count.
    const std::vector<Case> cases {
        { -1, u"The board goes. It has no agents."_s },
        { 0, u"The board goes. It has no agents."_s },
        { 1, u"The board goes. Its agent keeps running and stays in Agents, under Not on a board."_s },
        { 5, u"The board goes. Its 5 agents keep running and stay in Agents, under Not on a board."_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.agents);
        EXPECT_EQ(BoardWords::deleteBoard(u"Launch"_s, c.agents),
                  (BoardWords::DeleteBoardWords { u"Delete Launch?"_s, c.body, u"Cancel"_s, u"Delete board"_s }));
    }
}

TEST(BoardWordsTest, ToastAndIncomingSentences)
{
    EXPECT_EQ(BoardWords::takenOff(u"Scout"_s), u"Scout is off this board. It’s still in Agents."_s);
    EXPECT_EQ(BoardWords::incoming(u"Researcher"_s, u"Launch"_s), u"From the Researcher profile, on Launch."_s);
    EXPECT_EQ(BoardWords::undo, u"Undo");
    EXPECT_EQ(BoardWords::naming, u"Name the board in the sidebar · Return to keep it");
}

} // namespace quenby

namespace quenby {

TEST(BoardWordsTest, SidebarRowSpokenAndCountedLines)
{
    struct Case
    {
        int agents;
        bool needsYou;
        QString spoken;
    };
    // Count and needsYou are separate parts: 0 and 12 take the plural, 1 the singular, and the OK
    // note is appended after either form.
    const QList<Case> cases {
        { 0, false, u"0 agents"_s },
        { 1, false, u"1 agent"_s },
        { 1, true, u"1 agent, needs your OK"_s },
        { 12, true, u"12 agents, needs your OK"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.spoken.toStdString());
        EXPECT_EQ(BoardWords::spoken(c.agents, c.needsYou), c.spoken);
    }
    EXPECT_EQ(BoardWords::deleteMenu, u"Delete board\u2026");
}

} // namespace quenby
