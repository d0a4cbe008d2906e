// A card row of 200 library cards, three columns, in a window-sized scroll area as a
// marketplace shelf shows it, resized from 800 to 1600 points in 50-point steps.
//   Step: one resize of the sweep (the widths come round again, so every card's height at
//   each width has been measured before: what a person dragging the window edge back and
//   forth costs).
//   Cold sweep: the whole sweep on cards never measured at any of its widths, per sweep.
#include "Shell/Library/CardRow.h"
#include "Shell/Library/LibraryCard.h"
#include "Shell/Library/LibraryMeta.h"
#include "Shell/Library/LibraryState.h"
#include "Shell/Library/LibraryTrailing.h"

#include <QCoreApplication>
#include <QScrollArea>

#include <benchmark/benchmark.h>

#include <memory>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;

namespace {

QStringList cardRowIds(int count)
{
    QStringList ids;
    for (int i = 0; i < count; ++i)
        ids.append(QString::number(i));
    return ids;
}

QWidget *cardRowCard(const QString &id)
{
    LibraryItem item;
    item.title = u"Connection "_s + id;
    item.description = id.toInt() % 3 == 0 ? u"Reads issues and pull requests and answers in the thread."_s : QString();
    item.chips = LibraryViews::chips({ u"github"_s, u"linear"_s, u"sentry"_s, u"slack"_s }, 3);
    item.menu = { RowAction::open, RowAction::remove };
    return new LibraryCard({ item, {} },
        { nullptr, new LibraryMeta(u"12 tools · remote"_s), new LibraryState(u"Ready"_s, LibraryState::Tone::ok),
            new LibraryTrailing(u"1,204 installs"_s) });
}

struct CardRowPage
{
    explicit CardRowPage(const QStringList &ids)
    {
        scroller.setAttribute(Qt::WA_DontShowOnScreen);
        scroller.setWidgetResizable(true);
        scroller.setFrameShape(QFrame::NoFrame);
        scroller.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroller.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroller.resize(800, 900);
        row = new CardRow(cardRowCard, 3);
        row->setItems(ids);
        scroller.setWidget(row);
        scroller.show();
        QCoreApplication::sendPostedEvents();
    }

    void resize(int width)
    {
        scroller.resize(width, 900);
        QCoreApplication::sendPostedEvents();
    }

    QScrollArea scroller;
    CardRow *row = nullptr;
};

constexpr int cardRowNarrowest = 800;
constexpr int cardRowWidest = 1600;
constexpr int cardRowStep = 50;

void CardRowResizeStep(benchmark::State &state)
{
    const QStringList ids = cardRowIds(int(state.range(0)));
    CardRowPage page(ids);
    int width = cardRowNarrowest;
    for (auto _ : state) {
        width = width >= cardRowWidest ? cardRowNarrowest : width + cardRowStep;
        page.resize(width);
        benchmark::DoNotOptimize(page.row->card(ids.last())->geometry());
    }
}
BENCHMARK(CardRowResizeStep)->Arg(200)->Unit(benchmark::kMillisecond);

void CardRowColdSweep(benchmark::State &state)
{
    const QStringList ids = cardRowIds(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto page = std::make_unique<CardRowPage>(ids);
        state.ResumeTiming();
        for (int width = cardRowNarrowest + cardRowStep; width <= cardRowWidest; width += cardRowStep)
            page->resize(width);
        benchmark::DoNotOptimize(page->row->card(ids.last())->geometry());
        state.PauseTiming();
        page.reset();
        state.ResumeTiming();
    }
    state.counters["steps"] = (cardRowWidest - cardRowNarrowest) / cardRowStep;
}
BENCHMARK(CardRowColdSweep)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace
