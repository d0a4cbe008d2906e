// The Connections storefront's results, as one draw of the results grid asks for them.
//   Filter and sort: 5,000 read results through the runs, sign-in and verified filters, then
//   the chosen order (name: a case-insensitive collated stable sort; newest: by date with
//   undated last), per draw. The goal is well under a 16 ms frame.
//   Paging: a results grid in a window-sized scroll area taking "Show more" pages of 50 until
//   it holds 1,000 cards, per whole run of 20 pages; each page builds only its new cards.
#include "Library/McpCatalogEntry.h"
#include "Shell/Marketplace/Connections/ConnectionsExplore.h"
#include "Shell/Marketplace/Connections/ExploreResultsGrid.h"

#include <QCoreApplication>
#include <QScrollArea>

#include <benchmark/benchmark.h>

#include <memory>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;

namespace {

QList<McpCatalogEntry> exploreBenchmarkResults(int count)
{
    const QStringList words { u"Postgres"_s, u"figma"_s, u"Slack"_s, u"brave search"_s, u"Notion"_s, u"GitHub"_s };
    QList<McpCatalogEntry> entries;
    entries.reserve(count);
    for (int i = 0; i < count; ++i) {
        std::optional<QDateTime> published;
        if (i % 7 != 0)
            published = QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC).addSecs(qint64(i % 997) * 3600);
        McpCatalogEntry entry(u"io.github.maker%1/server-%2"_s.arg(i % 50).arg(i),
            words.at(i % words.size()) + u' ' + QString::number(i * 7919 % 5000), u"A server read from the catalog."_s,
            u"1.0.0"_s, u"active"_s, published, { i % 3 ? McpDraft::Kind::npm : McpDraft::Kind::remote }, {},
            std::nullopt);
        entry.known = i % 4 != 0;
        entry.signInKind = i % 5 ? u"none"_s : u"key"_s;
        entries.append(entry);
    }
    return entries;
}

void BM_ExploreFilterAndSort(benchmark::State &state)
{
    const QList<McpCatalogEntry> results = exploreBenchmarkResults(5000);
    const auto sort = ConnectionsExplore::Sort(state.range(0));
    for (auto _ : state) {
        QList<McpCatalogEntry> shown = ConnectionsExplore::sorted(
            ConnectionsExplore::filtered(results, Marketplace::Runs::anywhere, Marketplace::SignInFilter::any, true),
            sort);
        benchmark::DoNotOptimize(shown);
    }
    state.SetLabel(ConnectionsExplore::raw(sort).toStdString());
}
BENCHMARK(BM_ExploreFilterAndSort)
    ->Arg(int(ConnectionsExplore::Sort::popular))
    ->Arg(int(ConnectionsExplore::Sort::newest))
    ->Arg(int(ConnectionsExplore::Sort::name))
    ->Unit(benchmark::kMillisecond);

void BM_ExplorePagingTo1000(benchmark::State &state)
{
    const QList<McpCatalogEntry> results = exploreBenchmarkResults(1000);
    for (auto _ : state) {
        QScrollArea scroller;
        scroller.setAttribute(Qt::WA_DontShowOnScreen);
        scroller.setWidgetResizable(true);
        scroller.setFrameShape(QFrame::NoFrame);
        scroller.resize(1216, 900);
        auto *grid = new ExploreResultsGrid;
        scroller.setWidget(grid);
        scroller.show();
        QCoreApplication::sendPostedEvents();
        for (int shown = 50; shown <= 1000; shown += 50) {
            ExploreResultsGrid::Props props;
            props.title = u"Results"_s;
            props.total = 5000;
            props.shown = results.first(shown);
            props.more = shown < 1000;
            grid->setProps(std::move(props));
            QCoreApplication::sendPostedEvents();
        }
        benchmark::DoNotOptimize(grid);
    }
}
BENCHMARK(BM_ExplorePagingTo1000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

namespace {

// One "Show more" page onto a grid that already holds `range(0)` cards: what a press costs,
// the 50 new cards built, measured and placed and what that posted handled. The grid is made,
// settled (its first paint and whatever it left for the event loop) and taken down outside
// the timing: neither the earlier pages nor pulling down a thousand cards are the press's
// work. The press beyond building its cards is the difference between the two arguments.
void BM_ExploreOnePageOnto(benchmark::State &state)
{
    const int before = int(state.range(0));
    const QList<McpCatalogEntry> results = exploreBenchmarkResults(before + 50);
    for (auto _ : state) {
        state.PauseTiming();
        auto scroller = std::make_unique<QScrollArea>();
        scroller->setAttribute(Qt::WA_DontShowOnScreen);
        scroller->setWidgetResizable(true);
        scroller->setFrameShape(QFrame::NoFrame);
        scroller->resize(1216, 900);
        auto *grid = new ExploreResultsGrid;
        scroller->setWidget(grid);
        scroller->show();
        ExploreResultsGrid::Props first;
        first.shown = results.first(before);
        first.more = true;
        grid->setProps(std::move(first));
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
        state.ResumeTiming();
        ExploreResultsGrid::Props next;
        next.shown = results;
        next.more = true;
        grid->setProps(std::move(next));
        QCoreApplication::sendPostedEvents();
        benchmark::DoNotOptimize(grid);
        state.PauseTiming();
        scroller.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ExploreOnePageOnto)->Arg(0)->Arg(950)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
