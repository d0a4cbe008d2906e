// The catalog sheet's results on the All tab, paged in 50 at a time by its cursor.
//   Paging to 1,000: from the first page to 1,000 rows, twenty reads, each appended and
//   drawn (the source answers at once), per whole run.
//   Step over 1,000: one arrow press among 1,000 rows: the pick moves, the two rows whose
//   selection changed are redrawn, and the new pick's detail is read and drawn.
#include "Shell/Marketplace/Connections/CatalogResultRow.h"
#include "Shell/Marketplace/Connections/ConnectionCatalogSheet.h"
#include "Shell/Models/PlatformModel.h"

#include "Fakes/Marketplace/HeldCatalogSource.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <memory>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int catalogBenchPage = 50;

McpCatalogEntry catalogBenchEntry(int index)
{
    return McpCatalogEntry(u"io.github.acme/server-%1"_s.arg(index), u"Server %1"_s.arg(index),
        u"Reads issues and pull requests and answers in the thread."_s, u"1.0.0"_s, u"active"_s, std::nullopt,
        { McpDraft::Kind::remote }, {}, std::nullopt);
}

struct CatalogBenchSheet
{
    CatalogBenchSheet()
    {
        held.page() = [](QString, std::optional<QString> cursor) {
            const int start = cursor ? cursor->toInt() : 0;
            CatalogSource::Slice slice;
            for (int index = start; index < start + catalogBenchPage; ++index)
                slice.entries.append(catalogBenchEntry(index));
            slice.cursor = QString::number(start + catalogBenchPage);
            slice.total = 5000;
            return slice;
        };
        held.server() = [](McpCatalogEntry entry) {
            McpCatalogServer server;
            server.name = entry.name;
            server.version = entry.version;
            server.remotes.append({ u"streamable-http"_s, u"https://mcp.acme.dev/mcp"_s, {} });
            return server;
        };
        sheet = std::make_unique<ConnectionCatalogSheet>(ConnectionCatalogSheet::Props {
            .platform = &platform, .source = held.source(), .tab = ConnectionCatalogSheet::Tab::all });
        sheet->setAttribute(Qt::WA_DontShowOnScreen);
        sheet->resize(ConnectionCatalogSheet::idealSheet);
        sheet->show();
        settle();
    }

    static void settle()
    {
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
    }

    // Scrolls to the end until `rows` are listed, as a person reading down the list does.
    void pageTo(int rows)
    {
        QScrollBar *bar = sheet->resultsArea()->verticalScrollBar();
        for (int read = 0; read < rows / catalogBenchPage * 2 && sheet->state().all.size() < rows; ++read) {
            bar->setValue(bar->maximum());
            settle();
            sheet->rowShown(sheet->state().all.constLast().name);
            settle();
        }
    }

    PlatformModel platform { PlatformModel::Services {} };
    quenby::test::HeldCatalogSource held;
    std::unique_ptr<ConnectionCatalogSheet> sheet;
};

bool catalogBenchHasApplication(benchmark::State &state)
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr)
        return true;
    state.SkipWithError("needs the application object");
    return false;
}

void CatalogSheetPagingTo1000(benchmark::State &state)
{
    if (!catalogBenchHasApplication(state))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        auto bench = std::make_unique<CatalogBenchSheet>();
        state.ResumeTiming();
        bench->pageTo(1000);
        benchmark::DoNotOptimize(bench->sheet->rows().size());
        state.PauseTiming();
        bench.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(CatalogSheetPagingTo1000)->Unit(benchmark::kMillisecond);

void CatalogSheetStepOver1000(benchmark::State &state)
{
    if (!catalogBenchHasApplication(state))
        return;
    CatalogBenchSheet bench;
    bench.pageTo(1000);
    int delta = 1;
    for (auto _ : state) {
        bench.sheet->move(delta);
        CatalogBenchSheet::settle();
        delta = -delta;
        benchmark::DoNotOptimize(bench.sheet->state().pick.has_value());
    }
}
BENCHMARK(CatalogSheetStepOver1000)->Unit(benchmark::kMillisecond);

} // namespace
