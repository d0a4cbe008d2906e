// The sidebar's boards group of an account with many boards, as it follows one change: a board
// renamed (one row's title), and a new agent list that moves one agent to another board (two
// rows' counts). The rows are kept by board, so each change should cost the walk over the
// list, not a row rebuilt per board.
#include "AgentWorkspace.h"
#include "Board/PlatformBoard.h"
#include "Platform/PlatformAgent.h"
#include "Shell/AppShell.h"
#include "Shell/Board/BoardsModel.h"
#include "Shell/Board/BoardsSidebarGroup.h"
#include "Shell/Models/PlatformModel.h"

#include <QApplication>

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

QList<PlatformAgent> groupBenchAgents(int boards, int moved)
{
    QList<PlatformAgent> agents;
    for (int i = 0; i < 2 * boards; ++i) {
        PlatformAgent agent;
        agent.id = u"agt-%1"_s.arg(i, 12, 10, QLatin1Char('0'));
        agent.name = u"Agent %1"_s.arg(i);
        agent.state = PlatformAgentState::running;
        agent.board = u"brd-%1"_s.arg(i == 0 ? moved : i / 2, 12, 10, QLatin1Char('0'));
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
    const QList<PlatformAgent> lists[] = { groupBenchAgents(count, 1), groupBenchAgents(count, 0) };
    int next = 0;
    for (auto _ : state) {
        PlatformModel::Context(bench.platform).publishAgents(lists[next]);
        QCoreApplication::processEvents();
        next = 1 - next;
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BoardsGroupFollowsAnAgentMove)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
