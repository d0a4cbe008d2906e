// The board canvas from a synthetic input event to a rendered picture of the window, on a board
// of 400 seeded cards, offscreen, 1440 x 900 at pixel ratios 1 and 2: precise (touchpad) pans at
// zoom 0.25, 0.58 and 1, pinches, Ctrl+wheel zooms, and live drags of one card and of 20 cards.
// Each iteration is one step: the event is delivered through the application (and so through the
// canvas's event filter), pending work of the event loop runs, and the whole window is rendered
// into a QImage. Reported: the median, the 95th percentile and the largest step in milliseconds,
// and, for pans, how many cards were handed over and how often the board layer was built per step
// (both stay 0 while a pan is live: a pan step moves the drawn cards and builds nothing), and
// how many cards' widgets were drawn per step.
#include "BenchSteps.h"

#include "Board/BoardLayout.h"
#include "Board/Canvas.h"
#include "Board/PlatformBoard.h"
#include "Design/WorkspaceFont.h"
#include "Shell/Board/BoardModel.h"
#include "Shell/Board/BoardSurfaceModel.h"
#include "Shell/Board/Canvas/CanvasSurface.h"
#include "Shell/Board/Canvas/PanProbe.h"

#include "Support/VirtualTime.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

BoardLayout canvasBenchCards(int count)
{
    BoardLayout layout;
    for (int n = 0; n < count; ++n) {
        const double x = (n % 20) * 440.0;
        const double y = (n / 20) * 228.0;
        layout.cards.append(BoardCard { .id = QUuid(uint(n + 1), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x43),
            .kind = n % 10 == 9 ? u"terminal"_s : u"agent"_s,
            .agent = QStringLiteral("agt-%1").arg(n + 1, 12, 16, QLatin1Char('0')),
            .frame = { x, y, 400, 188 },
            .extra = {} });
    }
    return layout;
}

// A board of 400 cards behind a canvas in a window of its own.
struct CanvasBench
{
    CanvasBench(double zoom, qreal ratio)
        : ratio(ratio)
    {
        board = std::make_unique<BoardModel>(u"brd-00000000be02"_s, nullptr, BoardStorage(), BoardWrites::recorded(),
            BoardModel::Services { .clock = std::shared_ptr<Clock>(std::shared_ptr<Clock>(), &time.clock()),
                .timers = [this] { return time.timer(); } });
        board->received(PlatformBoard(board->id(), u"Big"_s, 0, canvasBenchCards(400), 1), time.clock().now());
        model = std::make_unique<BoardSurfaceModel>(*board);
        window.setAttribute(Qt::WA_DontShowOnScreen);
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        surface = new CanvasSurface(*model, {}, { .timer = [this] { return time.timer(); } }, &window);
        column->addWidget(surface);
        window.resize(1440, 900);
        window.show();
        QApplication::setActiveWindow(&window);
        board->setView({ { -2000 * zoom, -1000 * zoom }, zoom });
        QApplication::processEvents();
        surface->sharpenAll();
        image = QImage(window.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        render();
    }

    ~CanvasBench()
    {
        delete surface;
        model.reset();
        board.reset();
    }

    void render()
    {
        QPainter painter(&image);
        window.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }

    [[nodiscard]] QPointF global(QPointF local) const { return surface->viewport()->mapToGlobal(local); }

    void wheel(QPoint pixel, QPoint angle, Qt::KeyboardModifiers modifiers, QPointF at = { 720, 450 })
    {
        QWheelEvent event(at, global(at), pixel, angle, Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(surface->viewport(), &event);
    }

    void pinch(double value, QPointF at = { 720, 450 })
    {
        QNativeGestureEvent event(
            Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2, at, at, global(at), value, QPointF());
        QApplication::sendEvent(surface->viewport(), &event);
    }

    test::VirtualTime time;
    std::unique_ptr<BoardModel> board;
    std::unique_ptr<BoardSurfaceModel> model;
    QWidget window;
    CanvasSurface *surface = nullptr;
    QImage image;
    qreal ratio = 1;
};

// Runs `step` once per iteration, timing it with the render that follows, and reports the
// spread of the steps.
void canvasSteps(benchmark::State &state, CanvasBench &bench, const std::function<void(int)> &step)
{
    PanProbe::reset();
    PanProbe::setOn(true);
    std::vector<double> times = BenchSteps::timed(state, step, [&bench] { bench.render(); });
    BenchSteps::spread(state, times);
    const double steps = double(std::max<size_t>(times.size(), 1));
    state.counters["handed_over_per_step"] = double(PanProbe::countOf(PanProbe::handedOver)) / steps;
    state.counters["built_per_step"] = double(PanProbe::countOf(PanProbe::surface)) / steps;
    state.counters["cards_drawn_per_step"] = double(PanProbe::countOf(PanProbe::cardDrawn)) / steps;
    state.counters["cards_built"] = double(bench.surface->builtCards().size());
    PanProbe::reset();
}

constexpr int kCanvasSteps = 240;

void CanvasPrecisePan(benchmark::State &state)
{
    const double zoom = double(state.range(0)) / 100;
    CanvasBench bench(zoom, qreal(state.range(1)));
    // Back and forth sideways within the live bound: 6 points a step, 40 steps each way.
    canvasSteps(state, bench, [&](int index) {
        const int direction = (index / 40) % 2 == 0 ? -6 : 6;
        bench.wheel({ direction, 2 * (direction > 0 ? 1 : -1) }, {}, {});
    });
}
BENCHMARK(CanvasPrecisePan)
    ->ArgsProduct({ { 25, 58, 100 }, { 1, 2 } })
    ->Iterations(kCanvasSteps)
    ->Unit(benchmark::kMillisecond);

void CanvasPanAcross(benchmark::State &state)
{
    const double zoom = double(state.range(0)) / 100;
    CanvasBench bench(zoom, qreal(state.range(1)));
    // One way all along: the live pan is committed each time it strays 40 % of the width.
    canvasSteps(state, bench, [&](int) { bench.wheel({ -12, 0 }, {}, {}); });
}
BENCHMARK(CanvasPanAcross)
    ->ArgsProduct({ { 25, 58, 100 }, { 1, 2 } })
    ->Iterations(kCanvasSteps)
    ->Unit(benchmark::kMillisecond);

void CanvasPinch(benchmark::State &state)
{
    CanvasBench bench(0.8, qreal(state.range(0)));
    // In and out by 2 % a step, committing whenever the zoom leaves the band.
    canvasSteps(state, bench, [&](int index) { bench.pinch((index / 30) % 2 == 0 ? 0.02 : -0.02); });
}
BENCHMARK(CanvasPinch)->Arg(1)->Arg(2)->Iterations(kCanvasSteps)->Unit(benchmark::kMillisecond);

void CanvasCtrlWheel(benchmark::State &state)
{
    CanvasBench bench(0.8, qreal(state.range(0)));
    // Wheel notches with Ctrl, in and out: each one zooms the committed view at the pointer.
    canvasSteps(state, bench, [&](int index) {
        bench.wheel({}, { 0, (index / 6) % 2 == 0 ? 120 : -120 }, Qt::ControlModifier, { 600, 400 });
    });
}
BENCHMARK(CanvasCtrlWheel)->Arg(1)->Arg(2)->Iterations(kCanvasSteps)->Unit(benchmark::kMillisecond);

void CanvasDragCards(benchmark::State &state)
{
    CanvasBench bench(1, qreal(state.range(1)));
    const int count = int(state.range(0));
    // The cards in view, the first `count` of them selected: a drag of one moves them all.
    const QList<BoardCard> visible
        = Canvas::visible(bench.board->surfaceCards(), bench.board->view(), bench.board->size(), 0);
    QSet<QUuid> chosen;
    for (int n = 0; n < count && n < visible.size(); ++n)
        chosen.insert(visible[n].id);
    bench.board->setSelection(chosen);
    const QHash<QUuid, CanvasRect> starts = bench.board->dragStarts(visible.first().id);
    canvasSteps(state, bench, [&](int index) {
        const double phase = (index % 60) < 30 ? index % 30 : 30 - index % 30;
        bench.board->move(starts, 4 * phase, 2 * phase);
    });
    state.counters["dragged"] = double(starts.size());
}
BENCHMARK(CanvasDragCards)
    ->ArgsProduct({ { 1, 20 }, { 1, 2 } })
    ->Iterations(kCanvasSteps)
    ->Unit(benchmark::kMillisecond);

} // namespace
