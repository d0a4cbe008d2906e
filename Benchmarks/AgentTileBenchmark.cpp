// 300 face tiles on show and idle, as on a long page of agents: two thirds awake (a blink
// every 5.6 s), one third asleep (a snore every 9 s, its letters drawn for 3.1 s), each on its
// own name's offset. One iteration runs the event loop for one second of wall time with the
// real timers and animations and draws what changed; the CPU time reported is that second's
// cost on the main thread, painting included.
#include "Shell/Agent/AgentTile.h"
#include "Shell/Kit/KitMotion.h"

#include <QApplication>
#include <QEventLoop>
#include <QGridLayout>
#include <QTimer>
#include <QWidget>

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

void IdleTilesForOneSecond(benchmark::State &state)
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance()) == nullptr) {
        state.SkipWithError("needs the application object");
        return;
    }
    const KitMotion::Pin moving(true);
    const int count = int(state.range(0));
    QWidget page;
    auto *grid = new QGridLayout(&page);
    grid->setSpacing(8);
    for (int i = 0; i < count; ++i) {
        const TileFace face = i % 3 == 2 ? TileFace::asleep : TileFace::awake;
        grid->addWidget(new AgentTile({ .name = u"Agent %1"_s.arg(i), .size = 32, .face = face }), i / 20, i % 20);
    }
    page.setAttribute(Qt::WA_DontShowOnScreen);
    page.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        QEventLoop second;
        QTimer::singleShot(1000, &second, &QEventLoop::quit);
        second.exec();
    }
    state.counters["tiles"] = double(count);
}
BENCHMARK(IdleTilesForOneSecond)->Arg(300)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
