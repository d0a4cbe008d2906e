// The Needs-you page over a large account. Lists: the asks (sorted latest first), the agents
// at work and the summary, worked out from the whole agent list as on every draw; N agents,
// one in twenty ended, one in fifty waiting for the person (a few asleep with an approval
// recorded), half running, some undated. Page: the shown page following one agent's change
// back and forth over 100 to 10,000 agents (over 5,000, about 150 cards and 2,400 agents at
// work, of whom only the rows near the view are made), which touches only that agent's card
// or row; the 100-agent page is the anchor.
#include "AgentWorkspace.h"
#include "Platform/PlatformAgent.h"
#include "Platform/PlatformSupport.h"
#include "Presentation/NeedsYouLists.h"
#include "Shell/AppShell.h"
#include "Shell/Models/ConversationStore.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/NeedsYou/NeedsYouPage.h"

#include <QApplication>
#include <QDateTime>
#include <QTimeZone>

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

QList<PlatformAgent> needsYouBenchAgents(int count)
{
    const QDateTime start(QDate(2026, 1, 1), QTime(9, 0), QTimeZone::utc());
    QList<PlatformAgent> agents;
    agents.reserve(count);
    for (int i = 0; i < count; ++i) {
        PlatformAgent agent;
        agent.id = u"agt-%1"_s.arg(i, 12, 10, QLatin1Char('0'));
        agent.name = u"Agent %1"_s.arg(i);
        agent.state = i % 20 == 0 ? PlatformAgentState::terminated
            : i % 50 == 3         ? PlatformAgentState::waitingUser
            : i % 2 == 0          ? PlatformAgentState::running
                                  : PlatformAgentState::idle;
        if (i % 100 == 7) {
            agent.state = PlatformAgentState::suspended;
            agent.waiting = PlatformWaiting { u"apr-%1"_s.arg(i), u"Push?"_s };
        }
        if (i % 37 != 0)
            agent.updatedAt = start.addSecs((i * 7919) % 86'400);
        agents.append(agent);
    }
    return agents;
}

void NeedsYouListsOverTheAgentList(benchmark::State &state)
{
    const QList<PlatformAgent> agents = needsYouBenchAgents(int(state.range(0)));
    for (auto _ : state) {
        QList<qsizetype> asking = NeedsYouLists::asking(agents);
        QList<qsizetype> working = NeedsYouLists::working(agents);
        benchmark::DoNotOptimize(asking);
        benchmark::DoNotOptimize(working);
        benchmark::DoNotOptimize(NeedsYouLists::summary(asking.size(), working.size()));
    }
    state.counters["asks"] = double(NeedsYouLists::asking(agents).size());
    state.counters["working"] = double(NeedsYouLists::working(agents).size());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(NeedsYouListsOverTheAgentList)->Arg(100)->Arg(500)->Arg(1000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void NeedsYouPageFollowsOneChange(benchmark::State &state)
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance()) == nullptr) {
        state.SkipWithError("needs the application object");
        return;
    }
    AgentWorkspace workspace;
    PlatformModel platform;
    AppShell shell(workspace, AppShell::Services { .platform = &platform });
    PlatformModel::Context(platform).setSupport(PlatformSupport::present({}));
    const QList<PlatformAgent> base = needsYouBenchAgents(int(state.range(0)));
    QList<PlatformAgent> changed = base;
    // A running agent turns to ask, and back.
    changed[2].state = PlatformAgentState::waitingUser;
    PlatformModel::Context(platform).publishAgents(base);
    NeedsYouPage page({ .platform = &platform, .boards = &shell.boards(), .shell = &shell });
    page.setAttribute(Qt::WA_DontShowOnScreen);
    page.resize(1280, 900);
    page.show();
    QCoreApplication::sendPostedEvents();
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        PlatformModel::Context(platform).publishAgents(flip ? changed : base);
        QCoreApplication::sendPostedEvents();
    }
    state.counters["cards"] = double(page.cards().size());
    state.counters["rows_made"] = double(page.rows().size());
    ConversationStore::disconnectAll();
}
BENCHMARK(NeedsYouPageFollowsOneChange)->Arg(100)->Arg(1000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
