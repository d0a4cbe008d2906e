/*
 * Checks how a delivered turn is worded and which of its parts are drawn. The header and state
 * texts come from static functions and need no widget; the last test lays out one block and gives
 * it new props twice, so it also catches parts left over from an earlier turn.
 */
#include "Shell/Chat/DeliveredBlock.h"

#include "Shell/Chat/Markdown/ChatMarkdownView.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceTheme.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Sets only the kind and the sender, so a test adds just the parts it wants drawn.
DeliveredTurn turn(DeliveredTurn::Kind kind, const QString &name)
{
    DeliveredTurn t;
    t.kind = kind;
    t.from = { u"agt-1"_s, name, u"ada"_s };
    return t;
}

TEST(DeliveredBlockTest, HeaderIsTheLabelInSentenceCase)
{
    // The sender's name is lowered as a whole, É to é included, so lowering ASCII letters alone
    // would not pass.
    EXPECT_EQ(DeliveredBlock::header(turn(DeliveredTurn::Kind::task, u"Ada Lovelace"_s)), u"Task from ada lovelace"_s);
    EXPECT_EQ(DeliveredBlock::header(turn(DeliveredTurn::Kind::message, u"BOB"_s)), u"Message from bob"_s);
    EXPECT_EQ(DeliveredBlock::header(turn(DeliveredTurn::Kind::result, u"ÉLodie"_s)), u"Result from élodie"_s);
}

TEST(DeliveredBlockTest, StateIsCapitalisedWordByWord)
{
    // FAILED gives Failed, so letters after a word's first are lowered too. Leading and doubled
    // spaces stay as they are, and a null state gives an empty text.
    const std::pair<QString, QString> cases[] = {
        { u"completed"_s, u"Completed"_s },
        { u"FAILED"_s, u"Failed"_s },
        { u"in progress"_s, u"In Progress"_s },
        { u"  cancelled  by owner"_s, u"  Cancelled  By Owner"_s },
        { QString(), QString() },
    };
    for (const auto &[state, shown] : cases) {
        SCOPED_TRACE(state.toStdString());
        EXPECT_EQ(DeliveredBlock::stateWords(state), shown);
    }
}

TEST(DeliveredBlockTest, ShowsOnlyThePartsTheTurnHasWithTheStateColouredByOutcome)
{
    DeliveredTurn result = turn(DeliveredTurn::Kind::result, u"Ada"_s);
    result.task = u"task-0000abcd"_s;
    result.title = u"Fix the build"_s;
    result.state = u"completed"_s;
    DeliveredBlock block({ .turn = result, .style = ConversationStyle::page() });
    layOut(block, 600);
    EXPECT_EQ(block.objectName(), u"chat-delivered"_s);
    EXPECT_EQ(block.headerLabel()->text(), u"Result from ada"_s);
    EXPECT_TRUE(shownIn(block, block.taskLabel()));
    EXPECT_EQ(block.taskLabel()->text(), u"task-0000abcd"_s);
    EXPECT_EQ(block.titleLabel()->text(), u"Fix the build"_s);
    EXPECT_EQ(block.stateLabel()->text(), u"Completed"_s);
    EXPECT_EQ(block.stateLabel()->palette().color(QPalette::WindowText), WorkspaceTheme::ok());
    // An empty body draws no Markdown.
    EXPECT_FALSE(shownIn(block, block.body()));

    result.state = u"failed"_s;
    result.body = u"It broke."_s;
    // The label already has the colour of a completed result, so the new outcome must replace it.
    block.setProps({ .turn = result, .style = ConversationStyle::page() });
    EXPECT_EQ(block.stateLabel()->text(), u"Failed"_s);
    EXPECT_EQ(block.stateLabel()->palette().color(QPalette::WindowText), WorkspaceTheme::bad());
    layOut(block, 600);
    EXPECT_TRUE(shownIn(block, block.body()));
    ASSERT_EQ(block.body()->props().blocks.size(), 1);

    // The message has no task, title, state or body, so the parts the failed result showed must be
    // hidden again.
    block.setProps({ .turn = turn(DeliveredTurn::Kind::message, u"Ada"_s), .style = ConversationStyle::card(1) });
    layOut(block, 400);
    EXPECT_FALSE(shownIn(block, block.taskLabel()));
    EXPECT_FALSE(shownIn(block, block.titleLabel()));
    EXPECT_FALSE(shownIn(block, block.stateLabel()));
    EXPECT_FALSE(shownIn(block, block.body()));
}

} // namespace
