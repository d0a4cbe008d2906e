// The open tasks and the delivered-turn count of a board of 24 agents whose conversations hold
// 5,000 items each (messages, tool calls, a fifth of them team calls and delivered turns): cold
// (a new view walks every item), cached (a drawing that changes nothing), after one
// conversation changed without a task event (only it is walked again) and after one gained a
// task (it is walked again and the tasks worked out anew).
#include "Shell/Teams/BoardOpenTasks.h"

#include "Conversation/ConversationItem.h"
#include "Conversation/ConversationModel.h"
#include "Platform/PlatformAgent.h"
#include "Shell/Models/ConversationStore.h"
#include "Shell/Models/PlatformModel.h"

#include <benchmark/benchmark.h>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kTaskAgents = 24;
constexpr int kTaskItems = 5000;

QString taskAgentID(int n)
{
    return u"agt-%1"_s.arg(n, 12, 16, QLatin1Char('0'));
}

QString taskID(int agent, int item)
{
    return u"task-%1"_s.arg(agent * kTaskItems + item, 8, 16, QLatin1Char('0'));
}

// Every tenth item a delivered turn: a task from the next agent, answered by a result ten
// items later. Every tenth a "delegate_task" call to the next agent, which returns it five
// items later; the rest are messages and other tool calls. Nearly every task is answered, as
// on a board that works: the delegated tasks of the last hundred items stay open.
ConversationModel taskConversation(int agent, int salt)
{
    ConversationModel model;
    model.items.reserve(kTaskItems);
    const int nextAgent = (agent + 1) % kTaskAgents;
    const int previousAgent = (agent + kTaskAgents - 1) % kTaskAgents;
    const QString next = taskAgentID(nextAgent);
    for (int i = 0; i < kTaskItems; ++i) {
        ConversationItem item;
        item.id = i + salt;
        const auto tool = [&item, i](const QString &title, const QString &summary) {
            item.kind = ConversationItem::Tools {
                { ConversationTool { u"c%1"_s.arg(i), u"mcp"_s, title, u"completed"_s, summary, std::nullopt } }, {}
            };
        };
        switch (i % 10) {
        case 0: {
            const bool given = i % 20 == 0;
            DeliveredTurn turn;
            turn.kind = given ? DeliveredTurn::Kind::task : DeliveredTurn::Kind::result;
            turn.from = DeliveredSender { next, u"Agent"_s, u"agent"_s };
            turn.task = taskID(agent, given ? i : i - 10);
            turn.title = u"Look at part %1"_s.arg(i);
            item.kind = ConversationItem::User { u"Please look at it."_s };
            item.delivered = turn;
            break;
        }
        case 3:
            tool(u"delegate_task"_s, u"Give a task · Agent %1 · %2"_s.arg(nextAgent).arg(taskID(agent, i)));
            break;
        case 8:
            // The last hundred items' tasks are still being worked on.
            if (i < kTaskItems - 100)
                tool(u"return_result"_s, u"Result · %1"_s.arg(taskID(previousAgent, i - 5)));
            else
                item.kind = ConversationItem::Message { u"Still on it."_s };
            break;
        case 6:
            tool(u"Run tests"_s, u"all passed"_s);
            break;
        default:
            item.kind = ConversationItem::Message { u"Working through the next step of the change."_s };
            break;
        }
        model.items.append(std::move(item));
    }
    return model;
}

struct TaskBoard
{
    TaskBoard()
    {
        ConversationStore::disconnectAll();
        QList<PlatformAgent> agents;
        for (int n = 0; n < kTaskAgents; ++n) {
            PlatformAgent agent;
            agent.id = taskAgentID(n);
            agent.name = u"Agent %1"_s.arg(n);
            agents.append(agent);
            ids.insert(agent.id);
        }
        PlatformModel::Context(platform).publishAgents(agents);
        for (int n = 0; n < kTaskAgents; ++n)
            ConversationStore::store(taskAgentID(n), platform)->setModel(taskConversation(n, 0));
    }
    ~TaskBoard() { ConversationStore::disconnectAll(); }

    PlatformModel platform;
    QSet<QString> ids;
};

void BoardOpenTasksCold(benchmark::State &state)
{
    TaskBoard board;
    qsizetype open = 0;
    for (auto _ : state) {
        BoardOpenTasks tasks(board.platform);
        open = tasks.openTasks(board.ids).size();
        benchmark::DoNotOptimize(open);
    }
    state.counters["open"] = double(open);
    state.counters["items"] = double(kTaskAgents * kTaskItems);
}
BENCHMARK(BoardOpenTasksCold)->Unit(benchmark::kMillisecond);

void BoardOpenTasksCached(benchmark::State &state)
{
    TaskBoard board;
    BoardOpenTasks tasks(board.platform);
    (void)tasks.openTasks(board.ids);
    for (auto _ : state)
        benchmark::DoNotOptimize(tasks.openTasks(board.ids).size());
}
BENCHMARK(BoardOpenTasksCached)->Unit(benchmark::kMicrosecond);

void BoardOpenTasksOneChanged(benchmark::State &state)
{
    TaskBoard board;
    BoardOpenTasks tasks(board.platform);
    (void)tasks.openTasks(board.ids);
    const std::shared_ptr<ConversationStore> store = ConversationStore::store(taskAgentID(7), board.platform);
    const ConversationModel one = taskConversation(7, 0);
    const ConversationModel other = taskConversation(7, 1);
    bool flip = false;
    for (auto _ : state) {
        state.PauseTiming();
        store->setModel((flip = !flip) ? other : one);
        state.ResumeTiming();
        benchmark::DoNotOptimize(tasks.openTasks(board.ids).size());
    }
}
BENCHMARK(BoardOpenTasksOneChanged)->Unit(benchmark::kMillisecond);

// One conversation gains a task turn and loses it again: the tasks are worked out anew.
void BoardOpenTasksOneNewTask(benchmark::State &state)
{
    TaskBoard board;
    BoardOpenTasks tasks(board.platform);
    (void)tasks.openTasks(board.ids);
    const std::shared_ptr<ConversationStore> store = ConversationStore::store(taskAgentID(7), board.platform);
    const ConversationModel one = taskConversation(7, 0);
    ConversationModel other = one;
    ConversationItem given;
    given.id = kTaskItems;
    given.kind = ConversationItem::User { u"One more."_s };
    DeliveredTurn turn;
    turn.kind = DeliveredTurn::Kind::task;
    turn.from = DeliveredSender { taskAgentID(8), u"Agent"_s, u"agent"_s };
    turn.task = u"task-ffffffff"_s;
    given.delivered = turn;
    other.items.append(given);
    bool flip = false;
    for (auto _ : state) {
        state.PauseTiming();
        store->setModel((flip = !flip) ? other : one);
        state.ResumeTiming();
        benchmark::DoNotOptimize(tasks.openTasks(board.ids).size());
    }
    state.counters["workings"] = double(tasks.workings());
}
BENCHMARK(BoardOpenTasksOneNewTask)->Unit(benchmark::kMillisecond);

void BoardDeliveredCountCold(benchmark::State &state)
{
    TaskBoard board;
    qint64 delivered = 0;
    for (auto _ : state) {
        BoardOpenTasks tasks(board.platform);
        delivered = tasks.deliveredCount(board.ids);
        benchmark::DoNotOptimize(delivered);
    }
    state.counters["delivered"] = double(delivered);
}
BENCHMARK(BoardDeliveredCountCold)->Unit(benchmark::kMillisecond);

void BoardDeliveredCountCached(benchmark::State &state)
{
    TaskBoard board;
    BoardOpenTasks tasks(board.platform);
    (void)tasks.deliveredCount(board.ids);
    for (auto _ : state)
        benchmark::DoNotOptimize(tasks.deliveredCount(board.ids));
}
BENCHMARK(BoardDeliveredCountCached)->Unit(benchmark::kMicrosecond);

} // namespace
