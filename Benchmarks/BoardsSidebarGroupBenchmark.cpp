// The sidebar's boards group of an account with many boards, as it follows one change: a board
// renamed (one row's title), and a new agent list that moves one agent to another board (two
// rows' counts). The rows are kept by board, so each change should cost the records changed,
// not a row rebuilt per board. A poll's list is decoded and lined up against the list shown on
// a pool thread, so the main thread publishes it knowing what changed: the moves below are
// published so, as the list's first or its last record. `AgentListWalk` is that lining up
// alone, the pool's share, over the same lists; `AgentListReadersFields` one walk reading only
// the fields the list's readers follow, what each would cost the main thread without it.
#include "AgentWorkspace.h"
#include "Board/PlatformBoard.h"
#include "Platform/AgentListChange.h"
#include "Platform/AgentListRead.h"
#include "Platform/PlatformAgent.h"
#include "Shell/AppShell.h"
#include "Shell/Board/BoardsModel.h"
#include "Shell/Board/BoardsSidebarGroup.h"
#include "Shell/Models/PlatformModel.h"

#include <QApplication>

#include <array>

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

QList<PlatformBoard> groupBenchBoards(int count, const QString &firstName)
{
    QList<PlatformBoard> boards;
    boards.reserve(count);
    for (int i = 0; i < count; ++i)
        boards.append(
            PlatformBoard(u"brd-%1"_s.arg(i, 12, 10, QLatin1Char('0')), i == 0 ? firstName : u"Board %1"_s.arg(i), i));
    return boards;
}

// Two agents a board, each list made anew as a poll decodes it; the agent at `mover` sits on
// board `moved` (its own is `mover / 2`).
QList<PlatformAgent> groupBenchAgents(int boards, int moved, int mover = 0)
{
    QList<PlatformAgent> agents;
    for (int i = 0; i < 2 * boards; ++i) {
        PlatformAgent agent;
        agent.id = u"agt-%1"_s.arg(i, 12, 10, QLatin1Char('0'));
        agent.name = u"Agent %1"_s.arg(i);
        agent.state = PlatformAgentState::running;
        agent.board = u"brd-%1"_s.arg(i == mover ? moved : i / 2, 12, 10, QLatin1Char('0'));
        agents.append(agent);
    }
    return agents;
}

struct GroupBenchWindow
{
    explicit GroupBenchWindow(int boards)
    {
        shell.boards().seed(groupBenchBoards(boards, u"Launch"_s));
        PlatformModel::Context(platform).publishAgents(groupBenchAgents(boards, 0));
        group = new BoardsSidebarGroup(shell, &window);
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.resize(232, 800);
        group->setGeometry(0, 0, 232, 800);
        window.show();
        QCoreApplication::processEvents();
    }

    AgentWorkspace workspace;
    PlatformModel platform;
    AppShell shell { workspace, AppShell::Services { .platform = &platform } };
    QWidget window;
    BoardsSidebarGroup *group = nullptr;
};

// Publishes the two lists by turns, each read as a poll reads it: lined up beforehand against
// the other, the list shown when it is published.
void groupBenchMoves(benchmark::State &state, GroupBenchWindow &bench, const std::array<QList<PlatformAgent>, 2> &lists)
{
    const auto readOf = [&](int which) {
        AgentListRead read { .list = { .agents = lists.at(which), .ids = {} }, .against = lists.at(1 - which), .change = {} };
        read.change = AgentListChange::lineUp(read.against, read.list.agents, 1);
        return read;
    };
    const AgentListRead reads[] = { readOf(0), readOf(1) };
    // Through the empty list, so the list shown is the very one the first read was lined up
    // against rather than an equal one.
    PlatformModel::Context(bench.platform).publishAgents({});
    PlatformModel::Context(bench.platform).publishAgents(lists.at(1));
    QCoreApplication::processEvents();
    int next = 0;
    for (auto _ : state) {
        PlatformModel::Context(bench.platform).publishRead(reads[next]);
        QCoreApplication::processEvents();
        next = 1 - next;
    }
    if (bench.platform.agentChange().all || bench.platform.agents().constData() != lists.at(1 - next).constData())
        state.SkipWithError("the one record moved was not named");
    state.SetItemsProcessed(state.iterations() * (lists.at(0).size() / 2));
}

void BoardsGroupFollowsARename(benchmark::State &state)
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance()) == nullptr) {
        state.SkipWithError("needs the application object");
        return;
    }
    const int count = int(state.range(0));
    GroupBenchWindow bench(count);
    const QList<PlatformBoard> lists[]
        = { groupBenchBoards(count, u"Launch week"_s), groupBenchBoards(count, u"Launch"_s) };
    int next = 0;
    for (auto _ : state) {
        bench.shell.boards().seed(lists[next]);
        QCoreApplication::processEvents();
        next = 1 - next;
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BoardsGroupFollowsARename)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BoardsGroupFollowsAnAgentMove(benchmark::State &state)
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance()) == nullptr) {
        state.SkipWithError("needs the application object");
        return;
    }
    const int count = int(state.range(0));
    GroupBenchWindow bench(count);
    groupBenchMoves(state, bench, { groupBenchAgents(count, 1), groupBenchAgents(count, 0) });
}
BENCHMARK(BoardsGroupFollowsAnAgentMove)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The last agent of the list moved between its own board and the first.
void BoardsGroupFollowsTheLastAgentsMove(benchmark::State &state)
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance()) == nullptr) {
        state.SkipWithError("needs the application object");
        return;
    }
    const int count = int(state.range(0));
    const int last = 2 * count - 1;
    GroupBenchWindow bench(count);
    groupBenchMoves(state, bench, { groupBenchAgents(count, 0, last), groupBenchAgents(count, last / 2, last) });
}
BENCHMARK(BoardsGroupFollowsTheLastAgentsMove)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

// Telling what those two lists changed, and nothing else: the walk the group's figure holds.
void AgentListWalk(benchmark::State &state)
{
    const int count = int(state.range(0));
    const int last = 2 * count - 1;
    const QList<PlatformAgent> lists[] = { groupBenchAgents(count, 0, last), groupBenchAgents(count, last / 2, last) };
    int next = 0;
    for (auto _ : state) {
        const std::optional<AgentListChange> change = AgentListChange::between(lists[1 - next], lists[next], 1);
        if (!change || change->all || change->positions != QList<qsizetype> { last }) {
            state.SkipWithError("the change was not told exactly");
            return;
        }
        next = 1 - next;
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(AgentListWalk)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

// One walk over the lists above reading only what the list's readers follow of a record (its
// state, whether it waits, its reason, whether it moves, and its board beside the one before at
// its place), with nothing counted or kept: less than any reader of a fresh list can do.
void AgentListReadersFields(benchmark::State &state)
{
    const int count = int(state.range(0));
    const QList<PlatformAgent> lists[] = { groupBenchAgents(count, 0), groupBenchAgents(count, 1) };
    int next = 0;
    for (auto _ : state) {
        qsizetype moved = 0;
        qsizetype read = 0;
        const QList<PlatformAgent> &was = lists[1 - next];
        const QList<PlatformAgent> &now = lists[next];
        for (qsizetype i = 0; i < now.size(); ++i) {
            const PlatformAgent &agent = now.at(i);
            read += int(agent.state.value()) + agent.waiting.has_value() + agent.reason.has_value() + agent.move.has_value();
            moved += agent.board != was.at(i).board ? 1 : 0;
        }
        benchmark::DoNotOptimize(read);
        if (moved != 1) {
            state.SkipWithError("the one board changed was not found");
            return;
        }
        next = 1 - next;
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(AgentListReadersFields)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

