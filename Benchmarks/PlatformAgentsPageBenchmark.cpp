// The agents page over a long list, as every read of it runs.
//   Rows: the Live list (filters and the sort) and a table row for each agent, read afresh.
//   Redraw: the same read plus the table's widgets built again, as a poll that changed the
//   list makes the page do.
#include "AgentWorkspace.h"
#include "Platform/PlatformAgent.h"
#include "Presentation/AgentsTableRow.h"
#include "Shell/Agents/PlatformAgentsPage.h"
#include "Shell/AppShell.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

#include <memory>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;

namespace {

struct AgentsBenchWorld
{
    explicit AgentsBenchWorld(int count)
    {
        AppShell::Services services;
        services.platform = &model;
        services.thisMac = &thisMac;
        shell = std::make_unique<AppShell>(workspace, std::move(services));
        publish(count, 0);
        page
            = std::make_unique<PlatformAgentsPage>(PlatformAgentsPage::Props { .model = &model, .shell = shell.get() });
    }

    void publish(int count, int minute)
    {
        static const char *states[] = { "running", "idle", "waiting-user", "suspended", "terminated" };
        QList<PlatformAgent> agents;
        for (int i = 0; i < count; ++i) {
            const QString text = uR"({"id": "agt-%1", "name": "Agent %2", "state": "%3",
                "profile": {"id": "prf-000000000001"}, "runtime": {"type": "codex", "version": "1"},
                "placement": {"target": "cloud"}, "updatedAt": "2026-03-12T%4:%5:00Z"})"_s
                                     .arg(i, 12, 16, QLatin1Char('0'))
                                     .arg(i)
                                     .arg(QString::fromLatin1(states[i % 5]))
                                     .arg(10 + (i % 12))
                                     .arg((i + minute) % 60, 2, 10, QLatin1Char('0'));
            agents.append(*PlatformAgent::fromJSON(JSONValue::fromJSON(text.toUtf8())));
        }
        PlatformModel::Context(model).publishAgents(std::move(agents));
    }

    AgentWorkspace workspace;
    ThisMacModel thisMac;
    PlatformModel model;
    std::unique_ptr<AppShell> shell;
    std::unique_ptr<PlatformAgentsPage> page;
};

void BM_AgentsPageRows(benchmark::State &state)
{
    AgentsBenchWorld world(int(state.range(0)));
    for (auto _ : state) {
        const QList<AgentsTableRow> rows = world.page->rows();
        benchmark::DoNotOptimize(rows.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_AgentsPageRedraw(benchmark::State &state)
{
    AgentsBenchWorld world(int(state.range(0)));
    int minute = 0;
    for (auto _ : state) {
        // A changed list: every row is made again.
        world.publish(int(state.range(0)), ++minute);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_AgentsPageRows)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AgentsPageRedraw)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(5);
