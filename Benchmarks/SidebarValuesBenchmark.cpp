// The sidebar's values from the whole agent list, as they are worked out on every change of
// the list: the live count, the needs-you count and the 12 newest loose agents. Then the
// whole sidebar following a new list of the same size (counts, rows and selection).
//   Values: the three derivations over N agents, a quarter of them on boards, one in twenty
//   ended, one in ten waiting for the person, a few without an update time.
//   Sidebar: a new list published to a platform model the shown sidebar observes.
#include "AgentWorkspace.h"
#include "Platform/PlatformAgent.h"
#include "Platform/PlatformSupport.h"
#include "Presentation/SidebarAgents.h"
#include "Shell/AppShell.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/ShellSidebar.h"

#include <QApplication>
#include <QDateTime>
#include <QTimeZone>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

QList<PlatformAgent> sidebarBenchAgents(int count, int seed = 0)
{
    const QDateTime start(QDate(2026, 1, 1), QTime(9, 0), QTimeZone::utc());
    QList<PlatformAgent> agents;
    agents.reserve(count);
    for (int i = 0; i < count; ++i) {
        PlatformAgent agent;
        agent.id = u"agt-%1"_s.arg(i, 12, 10, QLatin1Char('0'));
        agent.name = u"Agent %1"_s.arg(i);
        agent.state = i % 20 == 0 ? PlatformAgentState::terminated
            : i % 10 == 3         ? PlatformAgentState::waitingUser
                                  : PlatformAgentState::running;
        if (i % 37 != 0)
            agent.updatedAt = start.addSecs((i * 7919 + seed) % 86'400);
        if (i % 4 == 0)
            agent.board = u"brd-%1"_s.arg(i % 200);
        agents.append(agent);
    }
    return agents;
}

void SidebarValuesOverTheAgentList(benchmark::State &state)
{
    const QList<PlatformAgent> agents = sidebarBenchAgents(int(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(SidebarAgents::liveCount(agents));
        benchmark::DoNotOptimize(SidebarAgents::needsYouCount(agents));
        QList<PlatformAgent> loose = SidebarAgents::loose(agents);
        benchmark::DoNotOptimize(loose);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(SidebarValuesOverTheAgentList)->Arg(200)->Arg(1000)->Arg(2000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void SidebarFollowsANewAgentList(benchmark::State &state)
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance()) == nullptr) {
        state.SkipWithError("needs the application object");
        return;
    }
    AgentWorkspace workspace;
    PlatformModel platform;
    AppShell shell(workspace, AppShell::Services { .platform = &platform });
    PlatformModel::Context(platform).setSupport(PlatformSupport::present({}));
    ShellSidebar sidebar({ .shell = &shell });
    sidebar.setAttribute(Qt::WA_DontShowOnScreen);
    sidebar.resize(232, 800);
    sidebar.show();
    // Two lists that differ everywhere, so every publication is a real change.
    const QList<PlatformAgent> lists[]
        = { sidebarBenchAgents(int(state.range(0)), 0), sidebarBenchAgents(int(state.range(0)), 1) };
    int next = 0;
    for (auto _ : state) {
        PlatformModel::Context(platform).publishAgents(lists[next]);
        next = 1 - next;
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(SidebarFollowsANewAgentList)->Arg(100)->Arg(1000)->Arg(2000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// One agent of the list changes its state, back and forth: the counts and the newest loose
// agents are worked out again, and only a row whose agent changed is touched.
void SidebarFollowsOneChange(benchmark::State &state)
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance()) == nullptr) {
        state.SkipWithError("needs the application object");
        return;
    }
    AgentWorkspace workspace;
    PlatformModel platform;
    AppShell shell(workspace, AppShell::Services { .platform = &platform });
    PlatformModel::Context(platform).setSupport(PlatformSupport::present({}));
    ShellSidebar sidebar({ .shell = &shell });
    sidebar.setAttribute(Qt::WA_DontShowOnScreen);
    sidebar.resize(232, 800);
    sidebar.show();
    const QList<PlatformAgent> base = sidebarBenchAgents(int(state.range(0)));
    QList<PlatformAgent> changed = base;
    changed[1].state = PlatformAgentState::waitingUser;
    PlatformModel::Context(platform).publishAgents(base);
    QCoreApplication::sendPostedEvents();
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        PlatformModel::Context(platform).publishAgents(flip ? changed : base);
        QCoreApplication::sendPostedEvents();
    }
}
BENCHMARK(SidebarFollowsOneChange)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
