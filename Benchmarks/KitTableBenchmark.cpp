// The kit table at the sizes a long agents list reaches. The table is not lazy: every row is
// built and laid out, visible or not, so both figures grow with the rows.
//   Build: the table made from its props, five label cells and a ••• button per row.
//   Layout: the whole table laid out again at a new width (every row resolves its columns),
//   then the window's visible part painted.
#include "Shell/Kit/KitKebab.h"
#include "Shell/Kit/KitTable.h"
#include "Shell/Kit/KitTableRow.h"

#include <QCoreApplication>
#include <QLabel>
#include <QScrollArea>

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;

namespace {

KitTable::Props benchmarkTableProps(int rows)
{
    KitTable::Props props;
    props.columns = {
        { u"AGENT"_s, std::nullopt },
        { u"STATE"_s, 150.0 },
        { u"Working on"_s, 190.0 },
        { u"Last"_s, 150.0 },
        { u"Cost"_s, 98.0, Qt::AlignRight },
    };
    for (int i = 0; i < rows; ++i)
        props.rows.append(u"agent-%1"_s.arg(i));
    props.selected = u"agent-3"_s;
    props.dim = [](int row) { return row % 7 == 0; };
    props.attention = [](int row) { return row % 11 == 0; };
    props.onSelect = [](int) {};
    props.cell = [](int row, int column) -> QWidget * {
        switch (column) {
        case 0:
            return new QLabel(u"Agent number %1"_s.arg(row));
        case 1:
            return new QLabel(u"Running"_s);
        case 2:
            return new QLabel(u"Sources/Quenby/Shell/Kit/KitTable.cpp"_s);
        case 3:
            return new QLabel(u"2 min ago"_s);
        default:
            return new QLabel(u"$0.42"_s);
        }
    };
    props.trailing = [](int) -> QWidget * { return new KitKebab({ .label = u"More"_s }); };
    return props;
}

// The page that places the table scrolls it: a window-sized scroll area around the table, so
// what is painted is what a window shows.
struct TablePage
{
    explicit TablePage(const KitTable::Props &props)
    {
        scroller.setAttribute(Qt::WA_DontShowOnScreen);
        scroller.setWidgetResizable(true);
        scroller.resize(800, 900);
        table = new KitTable(props);
        scroller.setWidget(table);
        scroller.show();
        // What the event loop does next: layout requests, polish, the first paint.
        QCoreApplication::sendPostedEvents();
    }

    QScrollArea scroller;
    KitTable *table = nullptr;
};

void KitTableBuild(benchmark::State &state)
{
    const KitTable::Props props = benchmarkTableProps(int(state.range(0)));
    for (auto _ : state) {
        TablePage page(props);
        benchmark::DoNotOptimize(page.table->rowCount());
    }
}
BENCHMARK(KitTableBuild)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

void KitTableLayout(benchmark::State &state)
{
    TablePage page(benchmarkTableProps(int(state.range(0))));
    int width = 800;
    for (auto _ : state) {
        // Between two widths above the minimum, so every pass resolves new columns.
        width = width == 800 ? 700 : 800;
        page.scroller.resize(width, 900);
        QCoreApplication::sendPostedEvents();
        benchmark::DoNotOptimize(page.table->row(page.table->rowCount() - 1)->geometry());
    }
}
BENCHMARK(KitTableLayout)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace
