// The guided tour's frame map over a window with every target marked, deep in nested layouts
// as the sidebar and pages hold them, while the window is resized in 60 steps, one per turn of
// the event loop. Each step moves and resizes dozens of widgets; the map should be computed
// once per turn, not once per event.
#include "Shell/Tour/TourFrames.h"
#include "Shell/Tour/TourTarget.h"

#include <QApplication>
#include <QBoxLayout>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>

using namespace quenby;

namespace {

struct TourBenchWindow
{
    TourBenchWindow()
    {
        window.setAttribute(Qt::WA_DontShowOnScreen);
        auto *row = new QHBoxLayout(&window);
        QWidget *columns[] = { new QWidget, new QWidget };
        row->addWidget(columns[0]);
        row->addWidget(columns[1], 1);
        QVBoxLayout *stacks[] = { new QVBoxLayout(columns[0]), new QVBoxLayout(columns[1]) };
        const QList<TourTarget> &all = TourTargets::all();
        for (qsizetype i = 0; i < all.size(); ++i) {
            // Four holders deep, with a few unmarked neighbours at each depth.
            QWidget *holder = new QWidget;
            stacks[i % 2]->addWidget(holder);
            QWidget *at = holder;
            for (int depth = 0; depth < 4; ++depth) {
                auto *box = new QVBoxLayout(at);
                for (int n = 0; n < 2; ++n)
                    box->addWidget(new QWidget);
                auto *inner = new QWidget;
                inner->setMinimumHeight(8);
                box->addWidget(inner);
                at = inner;
            }
            tourTarget(at, all[i]);
        }
        window.resize(800, 600);
        window.show();
        QCoreApplication::processEvents();
        frames = std::make_unique<TourFrames>(window);
    }

    QWidget window;
    std::unique_ptr<TourFrames> frames;
};

void TourFramesFollowAWindowResize(benchmark::State &state)
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance()) == nullptr) {
        state.SkipWithError("needs the application object");
        return;
    }
    TourBenchWindow bench;
    int recomputed = 0;
    int resizes = 0;
    for (auto _ : state) {
        const int before = bench.frames->recomputations();
        for (int step = 1; step <= 60; ++step) {
            bench.window.resize(800 + step * 6, 600 + step * 3);
            QCoreApplication::processEvents();
        }
        recomputed += bench.frames->recomputations() - before;
        resizes += 60;
        bench.window.resize(800, 600);
        QCoreApplication::processEvents();
    }
    state.counters["recomputations_per_resize"] = benchmark::Counter(double(recomputed) / std::max(resizes, 1));
    state.counters["targets"] = double(bench.frames->frames().size());
}
BENCHMARK(TourFramesFollowAWindowResize)->Unit(benchmark::kMillisecond);

} // namespace
