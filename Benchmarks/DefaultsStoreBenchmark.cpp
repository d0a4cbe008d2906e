// How long the thread that changes settings is held by 1,000 changes in a row, the way a
// window sets keys on every card click, pane change and sidebar toggle. The file already
// holds a realistic number of keys. Only the calling thread's time is measured: writing the
// file is the store's own business, done elsewhere and settled outside the timing.
#include "Support/JsonFileDefaultsStore.h"

#include "Support/TempDir.h"

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

void ThousandSettingsChangesInARow(benchmark::State &state)
{
    const TempDir folder;
    JsonFileDefaultsStore store(folder.filePath(u"Larkwell/defaults.json"_s));
    for (int index = 0; index < 60; ++index)
        store.set(u"seed.%1"_s.arg(index), JSONValue(u"value %1"_s.arg(index)));
    store.flush();

    for (auto _ : state) {
        for (int index = 0; index < 1000; ++index) {
            if (index % 2 == 0)
                store.set(u"board.selectedCard"_s, JSONValue(u"card-%1"_s.arg(index)));
            else
                store.set(u"sidebarCollapsed"_s, JSONValue(index % 4 == 1));
        }
        state.PauseTiming();
        store.flush();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(ThousandSettingsChangesInARow)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
