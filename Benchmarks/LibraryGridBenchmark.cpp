// The library card grid at the size of a large library: 200 cards, each with a tile, meta
// line, chips, state and action, as a page shows them.
//   Build: the grid made from its items and laid out at 1000 points (three columns).
//   Resize: the grid laid out again across its thresholds, 990 (two columns), 1020 (three)
//   and 1050 (four), so every pass changes the columns and every card's width.
#include "Shell/Library/LibraryCard.h"
#include "Shell/Library/LibraryGrid.h"
#include "Shell/Library/LibraryMeta.h"
#include "Shell/Library/LibraryState.h"
#include "Shell/Library/LibraryTrailing.h"

#include <QCoreApplication>
#include <QScrollArea>

#include <benchmark/benchmark.h>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;

namespace {

QStringList benchmarkGridIds(int count)
{
    QStringList ids;
    for (int i = 0; i < count; ++i)
        ids.append(QString::number(i));
    return ids;
}

QWidget *benchmarkGridCard(const QString &id)
{
    LibraryItem item;
    item.title = u"Profile "_s + id;
    item.description = id.toInt() % 3 == 0 ? u"Reviews every pull request and leaves short notes."_s : QString();
    item.chips = LibraryViews::chips({ u"github"_s, u"linear"_s, u"sentry"_s, u"slack"_s }, 3);
    item.menu = { RowAction::open, RowAction::rename, RowAction::remove };
    item.attention = id.toInt() % 11 == 0;
    return new LibraryCard({ item, {} },
        { nullptr, new LibraryMeta(u"3 skills · 2 connections"_s), new LibraryState(u"Ready"_s, LibraryState::Tone::ok),
            new LibraryTrailing(u"2 min ago"_s) });
}

// The page that places the grid scrolls it: a window-sized scroll area around the grid, so
// what is painted is what a window shows.
struct GridPage
{
    explicit GridPage(const QStringList &ids)
    {
        scroller.setAttribute(Qt::WA_DontShowOnScreen);
        scroller.setWidgetResizable(true);
        scroller.setFrameShape(QFrame::NoFrame);
        scroller.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroller.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroller.resize(1000, 900);
        grid = new LibraryGrid(benchmarkGridCard);
        grid->setItems(ids);
        scroller.setWidget(grid);
        scroller.show();
        // What the event loop does next: layout requests, polish, the first paint.
        QCoreApplication::sendPostedEvents();
    }

    void resize(int width)
    {
        scroller.resize(width, 900);
        QCoreApplication::sendPostedEvents();
    }

    QScrollArea scroller;
    LibraryGrid *grid = nullptr;
};

void LibraryGridBuild(benchmark::State &state)
{
    const QStringList ids = benchmarkGridIds(int(state.range(0)));
    for (auto _ : state) {
        GridPage page(ids);
        benchmark::DoNotOptimize(page.grid->card(ids.last())->geometry());
    }
}
BENCHMARK(LibraryGridBuild)->Arg(200)->Unit(benchmark::kMillisecond);

void LibraryGridResize(benchmark::State &state)
{
    const QStringList ids = benchmarkGridIds(int(state.range(0)));
    GridPage page(ids);
    const int widths[] = { 990, 1020, 1050 };
    int pass = 0;
    for (auto _ : state) {
        page.resize(widths[pass++ % 3]);
        benchmark::DoNotOptimize(page.grid->card(ids.last())->geometry());
    }
}
BENCHMARK(LibraryGridResize)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace
