// The tabbed panes with 16 panes of two tabs each: building the whole tree of widgets and
// laying it out in a 1600 by 900 window, and then one tab moved by a drop onto another pane's
// middle (the layout operation, then the panes brought up to date, widgets kept by id). The
// moves go back and forth between two panes, so every iteration does the same work.
#include "Presentation/PaneTabs.h"
#include "Presentation/PaneTabsWords.h"
#include "Shell/Kit/KitPaneView.h"
#include "Shell/Kit/KitPanes.h"
#include "Shell/Kit/PaneDrop.h"
#include "Design/WorkspaceFont.h"

#include <QApplication>
#include <QLabel>

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

constexpr int panesBenchCount = 16;

PaneTabs panesBenchLayout()
{
    PaneTabs layout(u"shell-1"_s);
    layout.add(u"shell-2"_s);
    for (int pane = 2; pane <= panesBenchCount; ++pane) {
        const PaneTabs::Edge edge = pane % 2 == 0 ? PaneTabs::Edge::right : PaneTabs::Edge::bottom;
        layout.split(u"shell-"_s + QString::number(pane * 2 - 1), edge);
        layout.add(u"shell-"_s + QString::number(pane * 2));
    }
    return layout;
}

struct PanesBench
{
    PaneTabs layout = panesBenchLayout();
    QWidget window;
    KitPanes *panes = nullptr;

    PanesBench()
    {
        panes = new KitPanes(
            { .layout = { .get = [this] { return layout; }, .set = [this](const PaneTabs &value) { layout = value; } },
                .title = [](const QString &tab) { return PaneTabsWords::terminal(tab); },
                .glyph = KitGlyph::terminal,
                .newLabel = PaneTabsWords::newTerminal(),
                .content = [](const QString &tab) { return new QLabel(tab); } },
            &window);
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.resize(1600, 900);
        panes->resize(1600, 900);
        window.show();
        QApplication::processEvents();
    }
};

void KitPanesBuild(benchmark::State &state)
{
    WorkspaceFont::registerUnbundled();
    for (auto _ : state) {
        PanesBench bench;
        benchmark::DoNotOptimize(bench.panes->pane(u"p2"_s));
    }
    state.counters["panes"] = double(panesBenchLayout().panes().size());
}
BENCHMARK(KitPanesBuild)->Unit(benchmark::kMillisecond);

void KitPanesTabMove(benchmark::State &state)
{
    WorkspaceFont::registerUnbundled();
    PanesBench bench;
    const QList<PaneTabs::Pane> panes = bench.layout.panes();
    const QString from = panes.first().id;
    const QString to = panes.last().id;
    bool forth = true;
    for (auto _ : state) {
        const QString target = forth ? to : from;
        bench.panes->setDragging(u"shell-2"_s);
        PaneDrop *layer = bench.panes->pane(target)->dropLayer();
        benchmark::DoNotOptimize(layer->performDrop(QPointF(layer->width() / 2.0, layer->height() / 2.0)));
        // The tab widgets the move retired go as they would on the next turn of the loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        forth = !forth;
    }
}
BENCHMARK(KitPanesTabMove)->Unit(benchmark::kMicrosecond);

} // namespace
