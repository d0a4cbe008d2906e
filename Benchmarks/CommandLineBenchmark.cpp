// Start to exit of the larkwell command-line tool, as a shell runs it: the whole process, from
// exec to its exit status. `help` is the tool alone (no account, no network); the capability
// probe is the entry's earliest answer; `ls` signs in from the keyring, probes the platform,
// reads the agents and the devices from the fake platform and prints the table. The `ls`
// figure needs a Secret Service (run the program through Tests/Scripts/with-keyring.sh) and a
// build that takes the platform's address from the environment (the `measure` preset, which
// scripts/start-cost --stand-in builds on).
#include "Fakes/Platform/FakeAgentsArea.h"
#include "Fakes/Platform/FakeDevicesArea.h"
#include "Fakes/Platform/FakeLibraryArea.h"
#include "Support/CommandLineWorld.h"
#include "Support/DevelopmentBuild.h"

#include <QJsonObject>

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby::test;

namespace {

void runToolOnce(benchmark::State &state, const CommandLineWorld &world, const QStringList &arguments, int exit)
{
    for (auto _ : state) {
        const CommandLineRun run = world.runArguments(arguments);
        if (run.exit != exit) {
            state.SkipWithError(
                ("the tool answered " + std::to_string(run.exit) + ": " + run.err.toStdString()).c_str());
            return;
        }
        benchmark::DoNotOptimize(run.out);
    }
}

void CommandLineHelp(benchmark::State &state)
{
    const CommandLineWorld world;
    runToolOnce(state, world, { u"--larkwell"_s, world.folder(u"work"_s), u"help"_s }, 0);
}
BENCHMARK(CommandLineHelp)->Unit(benchmark::kMillisecond);

void CommandLineCapabilityProbe(benchmark::State &state)
{
    const CommandLineWorld world;
    runToolOnce(state, world, { u"--larkwell-commands-v2"_s }, 0);
}
BENCHMARK(CommandLineCapabilityProbe)->Unit(benchmark::kMillisecond);

// `ls` over N agents (every twentieth ended): through the shim's form ("--larkwell <folder>
// ls") and typed to the executable itself ("larkwell ls"). The 20-agent run is the anchor:
// what the tool costs before the list grows.
void commandLineListOf(benchmark::State &state, bool typed)
{
    // The run build never points at a stand-in: measure this one in the `measure` preset.
    if (!developmentBuild()) {
        state.SkipWithError(developmentBuildOnly);
        return;
    }
    if (!keyringAvailable()) {
        state.SkipWithError("needs a Secret Service; run through Tests/Scripts/with-keyring.sh");
        return;
    }
    CommandLineWorld world;
    world.signIn();
    world.platform.area<FakeLibraryArea>();
    world.platform.area<FakeDevicesArea>().addDevice(u"dev-00000000000c"_s, u"Workbench"_s);
    FakeAgentsArea &agents = world.platform.area<FakeAgentsArea>();
    const qint64 count = state.range(0);
    for (qint64 i = 1; i <= count; ++i)
        agents.addAgent(u"agt-"_s + QString::number(i, 16).rightJustified(12, u'0'),
            i % 20 == 0 ? u"terminated"_s : u"idle"_s, u"agent "_s + QString::number(i));
    const QStringList arguments
        = typed ? QStringList { u"ls"_s } : QStringList { u"--larkwell"_s, world.folder(u"work"_s), u"ls"_s };
    runToolOnce(state, world, arguments, 0);
    state.SetItemsProcessed(state.iterations() * count);
}

void CommandLineList(benchmark::State &state)
{
    commandLineListOf(state, false);
}
BENCHMARK(CommandLineList)->Arg(20)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void CommandLineListTyped(benchmark::State &state)
{
    commandLineListOf(state, true);
}
BENCHMARK(CommandLineListTyped)->Arg(20)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
