/*
 * Checks how open tasks are worked out from the conversations of a board's agents, and how that
 * answer is cached. Most tests replace whole conversations through say() and then ask
 * BoardOpenTasks, which reads delivered turns and tool calls and finds a call's receiver by its
 * published name. Counters show how much was walked or worked out again, and a static table keeps
 * when a task was first seen. The last test needs no fixture, since it filters a ready-made list
 * by line or by board.
 */
#include "Shell/Teams/BoardOpenTasks.h"

#include "Conversation/ConversationItem.h"
#include "Conversation/ConversationModel.h"
#include "Platform/PlatformAgent.h"
#include "Shell/Models/ConversationStore.h"
#include "Shell/Models/PlatformModel.h"

#include "Support/TestClock.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

const QString kGiver = u"agt-0000000000a1"_s;
const QString kTaker = u"agt-0000000000a2"_s;
const QString kThird = u"agt-0000000000a3"_s;

PlatformAgent openTasksAgent(const QString &id, const QString &name)
{
    PlatformAgent agent;
    agent.id = id;
    agent.name = name;
    return agent;
}

// The body and the sender's name are fixed, so tests vary only the kind, the sender's id, the task
// id and the title.
ConversationItem openTasksTurn(qint64 id, DeliveredTurn::Kind kind, const QString &from, std::optional<QString> task,
    std::optional<QString> title = std::nullopt)
{
    DeliveredTurn turn;
    turn.kind = kind;
    turn.from = DeliveredSender { from, u"Sender"_s, u"sender"_s };
    turn.task = std::move(task);
    turn.title = std::move(title);
    return ConversationItem { id, ConversationItem::User { u"body"_s }, turn };
}

ConversationItem openTasksCall(qint64 id, const QString &title, const QString &summary,
    const QString &status = u"completed"_s, std::optional<QString> detail = std::nullopt)
{
    ConversationTool call { u"call-%1"_s.arg(id), u"mcp"_s, title, status, summary, std::move(detail) };
    return ConversationItem { id, ConversationItem::Tools { { call }, {} }, std::nullopt };
}

ConversationItem openTasksMessage(qint64 id)
{
    return ConversationItem { id, ConversationItem::Message { u"thinking about it"_s }, std::nullopt };
}

class BoardOpenTasksTest : public ::testing::Test
{
public:
    // Stores and the first-seen table are reached through static functions, so leftovers of an
    // earlier test are dropped before agents are published. The names matter as much as the ids: a
    // delegate call names its receiver only as Builder or Reviewer.
    BoardOpenTasksTest()
    {
        ConversationStore::disconnectAll();
        BoardOpenTasks::firstSeen().clear();
        PlatformModel::Context(platform).publishAgents({ openTasksAgent(kGiver, u"Planner"_s),
            openTasksAgent(kTaker, u"Builder"_s), openTasksAgent(kThird, u"Reviewer"_s) });
    }
    ~BoardOpenTasksTest() override { ConversationStore::disconnectAll(); }

    // Replaces the agent's whole conversation instead of adding to it. A test that wants earlier
    // items to stay must pass them again.
    void say(const QString &agent, QList<ConversationItem> items)
    {
        ConversationModel model;
        model.items = std::move(items);
        ConversationStore::store(agent, platform)->setModel(std::move(model));
    }

    PlatformModel platform;
    std::shared_ptr<TestClock> clock = std::make_shared<TestClock>();
    BoardOpenTasks open { platform, clock };
    const QSet<QString> board { kGiver, kTaker, kThird };
};

} // namespace

TEST_F(BoardOpenTasksTest, DeliveredTasksAndDelegateCallsOpenTasksThatAnswersClose)
{
    // Only the first turn opens a task here: a plain message that carries task-0000000f opens
    // nothing. The return_result call closes task-0000000c, which the giver's conversation opens.
    say(kTaker,
        { openTasksMessage(1),
            openTasksTurn(2, DeliveredTurn::Kind::task, kGiver, u"task-0000000a"_s, u"Write the parser"_s),
            openTasksTurn(3, DeliveredTurn::Kind::message, kGiver, u"task-0000000f"_s),
            openTasksCall(4, u"return_result"_s, u"Result · task-0000000c"_s) });
    // Of these calls only the first, whose tool name has a prefix, leaves a task open. The second
    // failed, the third has its id in the detail but is answered by the taker, and the fourth
    // names a receiver no agent has. The last item is a task turn without an id, so it is not
    // listed.
    say(kGiver,
        { openTasksCall(1, u"mcp__larkwell__delegate_task"_s, u"Give a task · Builder · task-0000000b"_s),
            openTasksCall(2, u"delegate_task"_s, u"Give a task · Reviewer"_s, u"failed"_s, u"task-0000000d"_s),
            openTasksCall(3, u"delegate_task"_s, u"Give a task · Reviewer"_s, u"completed"_s, u"id task-0000000c"_s),
            openTasksCall(4, u"delegate_task"_s, u"Give a task · Nobody · task-0000000e"_s),
            openTasksTurn(5, DeliveredTurn::Kind::task, kThird, std::nullopt, u"No id"_s) });

    const QList<BoardTasks::Open> tasks = open.openTasks(board);
    // Ids in ascending order: the giver's conversation first, then the taker's.
    ASSERT_EQ(tasks.size(), 2);
    EXPECT_EQ(tasks.at(0).task, u"task-0000000b"_s);
    EXPECT_EQ(tasks.at(0).from, kGiver);
    EXPECT_EQ(tasks.at(0).to, kTaker);
    EXPECT_EQ(tasks.at(0).title, std::nullopt);
    EXPECT_EQ(tasks.at(1).task, u"task-0000000a"_s);
    EXPECT_EQ(tasks.at(1).from, kGiver);
    EXPECT_EQ(tasks.at(1).to, kTaker);
    EXPECT_EQ(tasks.at(1).title, u"Write the parser"_s);

    // A result delivered back, in any conversation of the board, closes a task for good.
    say(kThird, { openTasksTurn(1, DeliveredTurn::Kind::result, kTaker, u"task-0000000a"_s) });
    // The giver now holds a task turn for task-0000000a as well, yet the result in the third
    // conversation keeps it closed, so only task-0000000b is left.
    say(kGiver,
        { openTasksCall(1, u"delegate_task"_s, u"Give a task · Builder · task-0000000b"_s),
            openTasksTurn(2, DeliveredTurn::Kind::task, kThird, u"task-0000000a"_s) });
    const QList<BoardTasks::Open> later = open.openTasks(board);
    ASSERT_EQ(later.size(), 1);
    EXPECT_EQ(later.first().task, u"task-0000000b"_s);
}

TEST_F(BoardOpenTasksTest, ATaskKeepsTheTimeThisProcessFirstSawItOpen)
{
    say(kTaker, { openTasksTurn(1, DeliveredTurn::Kind::task, kGiver, u"task-00000100"_s) });
    const QDateTime first = clock->now();
    ASSERT_EQ(open.openTasks(board).size(), 1);
    clock->advance(std::chrono::minutes(5));
    // The new model has the same task and one more message. Without the kept first sighting, the
    // recomputed answer would carry a time five minutes later.
    say(kTaker, { openTasksTurn(1, DeliveredTurn::Kind::task, kGiver, u"task-00000100"_s), openTasksMessage(2) });
    EXPECT_EQ(open.openTasks(board).first().since, first);

    // Another board's view of the same task shares the table.
    BoardOpenTasks elsewhere(platform, clock);
    EXPECT_EQ(elsewhere.openTasks({ kGiver, kTaker }).first().since, first);
    EXPECT_EQ(BoardOpenTasks::firstSeen().value(u"task-00000100"_s), first);
}

TEST_F(BoardOpenTasksTest, AnAnswerCachedPerRevisionWalksOnlyWhatChanged)
{
    // One task comes from a call and one from a delivered turn. The call is not a delivered turn,
    // so the delivered count is 1 while two tasks are open.
    say(kGiver, { openTasksCall(1, u"delegate_task"_s, u"Give a task · Builder · task-00000200"_s) });
    say(kTaker, { openTasksTurn(1, DeliveredTurn::Kind::task, kGiver, u"task-00000201"_s), openTasksMessage(2) });
    say(kThird, { openTasksMessage(1) });
    const QList<BoardTasks::Open> first = open.openTasks(board);
    EXPECT_EQ(open.deliveredCount(board), 1);
    EXPECT_EQ(open.walks(), 3);

    EXPECT_EQ(open.openTasks(board), first);
    EXPECT_EQ(open.deliveredCount(board), 1);
    EXPECT_EQ(open.walks(), 3);
    EXPECT_EQ(open.workings(), 1);

    // More text in a conversation walks it again, but gives no task event to work out.
    say(kTaker,
        { openTasksTurn(1, DeliveredTurn::Kind::task, kGiver, u"task-00000201"_s), openTasksMessage(2),
            openTasksMessage(3) });
    EXPECT_EQ(open.openTasks(board), first);
    EXPECT_EQ(open.walks(), 4);
    EXPECT_EQ(open.workings(), 1);

    // Only this conversation changed, so walks goes from 4 to 5. The result is a new task event,
    // so the answer is worked out a second time and the delivered count rises to 2.
    say(kThird, { openTasksMessage(1), openTasksTurn(2, DeliveredTurn::Kind::result, kGiver, u"task-00000200"_s) });
    const QList<BoardTasks::Open> after = open.openTasks(board);
    EXPECT_EQ(open.walks(), 5);
    EXPECT_EQ(open.workings(), 2);
    ASSERT_EQ(after.size(), 1);
    EXPECT_EQ(after.first().task, u"task-00000201"_s);
    EXPECT_EQ(open.deliveredCount(board), 2);

    // A renamed receiver changes the answer without any conversation changing.
    PlatformModel::Context(platform).publishAgents({ openTasksAgent(kGiver, u"Planner"_s),
        openTasksAgent(kTaker, u"Builder 2"_s), openTasksAgent(kThird, u"Builder"_s) });
    // Dropping the result opens task-00000200 again. Its call still says Builder, a name that now
    // belongs to the third agent, so the receiver changes with it.
    say(kThird, { openTasksMessage(1) });
    const QList<BoardTasks::Open> renamed = open.openTasks(board);
    ASSERT_EQ(renamed.size(), 2);
    EXPECT_EQ(renamed.first().to, kThird);
    // Fewer agents: only theirs count.
    EXPECT_EQ(open.deliveredCount({ kGiver }), 0);
}

TEST(BoardOpenTasksLineTest, ALineCarriesItsOwnDirectionAndTheBackOneOnlyWhenTwoWay)
{
    const QList<BoardTasks::Open> open {
        { u"task-00000001"_s, kGiver, kTaker, std::nullopt, {} },
        { u"task-00000002"_s, kTaker, kGiver, u"Back"_s, {} },
        { u"task-00000003"_s, kGiver, kThird, std::nullopt, {} },
    };
    // The pair reads from taker to giver, and nullopt means no way back, so only task-00000002
    // fits. The first task runs between the same agents but against the line.
    const LinePair oneWay { kTaker, kGiver, { LinePermission::delegateTask }, std::nullopt };
    const QList<BoardTasks::Open> onOneWay = BoardOpenTasks::tasks(open, oneWay);
    ASSERT_EQ(onOneWay.size(), 1);
    EXPECT_EQ(onOneWay.first().task, u"task-00000002"_s);

    const LinePair twoWay { kGiver, kTaker, { LinePermission::delegateTask },
        QSet<LinePermission> { LinePermission::delegateTask } };
    const QList<BoardTasks::Open> onTwoWay = BoardOpenTasks::tasks(open, twoWay);
    ASSERT_EQ(onTwoWay.size(), 2);
    EXPECT_EQ(onTwoWay.at(0).task, u"task-00000001"_s);
    EXPECT_EQ(onTwoWay.at(1).task, u"task-00000002"_s);

    // Listed tasks with an end off this board are not drawn.
    const QList<BoardTasks::Open> listed = BoardOpenTasks::onBoard(open, { kGiver, kTaker });
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed.at(1).task, u"task-00000002"_s);
}
