// The lines layer over the board canvas on a board of 400 seeded cards and 400 lines,
// offscreen, 1440 x 900: an evaluation that changes nothing (what every change of a neighbour
// of the layer costs it), a pinch frame (the last picture scaled) next to a frame that strokes
// every line afresh (what a pinch would cost without the picture, and what its commit costs
// once), and the main thread's CPU for a second of 50 busy lines marching (30 frames, each
// rendering the whole window as a repaint of the busy area would under the canvas's
// whole-viewport updates) and the same second at zoom 1.5 with 20 and 400 busy lines running
// far past the view beside the same lines idle, and a step of a line being drawn in connecting mode (the preview
// and the card outlines, the window repainted over the area the step asked for), a Ctrl+wheel
// notch and a step of one card's move at zoom 0.5 on boards of 50, 200 and 400 cards, and the
// notch on the board of 400 whose lines include 20 that cross the whole board, each beside the
// same board without lines.
// Reported:
// the median, the 95th percentile and the largest step in milliseconds; for evaluations also
// the routings and strokings they caused (both stay 0).
#include "BenchPaints.h"
#include "BenchSteps.h"
#include "BoardBenchLines.h"

#include "Board/BoardLayout.h"
#include "Board/BoardLines.h"
#include "Board/PlatformBoard.h"
#include "Design/WorkspaceFont.h"
#include "Shell/Board/BoardModel.h"
#include "Shell/Board/BoardSurfaceModel.h"
#include "Shell/Board/Canvas/CanvasSurface.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Teams/BoardRunOutlines.h"
#include "Shell/Teams/Lines/BoardLinesModel.h"
#include "Shell/Teams/Lines/LineRouter.h"
#include "Shell/Teams/Lines/LinesLayer.h"
#include "Shell/Teams/TeamAuras.h"
#include "Shell/Teams/TeamRunLabels.h"

#include "Support/VirtualTime.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <memory>
#include <random>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

QString linesBenchAgent(int n)
{
    return BoardBenchLines::agent(n);
}

// With `reach` above 0, every card but the first (left at the origin) lies at a seeded place
// within ±reach, so nearly every line runs far past the view.
BoardLayout linesBenchCards(int count, double reach = 0)
{
    BoardLayout layout;
    std::mt19937 seeded(0x4c);
    std::uniform_real_distribution<double> across(-reach, reach);
    for (int n = 0; n < count; ++n) {
        const bool far = reach > 0 && n > 0;
        const double x = far ? across(seeded) : (n % 20) * 440.0;
        const double y = far ? across(seeded) : (n / 20) * 228.0;
        layout.cards.append(BoardCard { .id = QUuid(uint(n + 1), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x4c),
            .kind = n % 10 == 9 ? u"terminal"_s : u"agent"_s,
            .agent = linesBenchAgent(n),
            .frame = { x, y, 400, 188 },
            .extra = {} });
    }
    return layout;
}

// As many lines between agent cards as there are cards (400 on the board of 400), the first
// `far` of them crossing the whole board; every tenth card is a terminal.
QList<BoardEdge> linesBenchEdges(int count = 400, int far = 0)
{
    return BoardBenchLines::edges(count, far, [](int n) { return n % 10 != 9; });
}

double linesThreadCPU()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

struct LinesBench
{
    explicit LinesBench(int busy, bool drawLines = true, int runs = 0, CanvasView view = { { 20, 20 }, 0.25 },
        int cards = 400, int far = 0, double reach = 0)
    {
        board = std::make_unique<BoardModel>(u"brd-00000000be4c"_s, nullptr, BoardStorage(), BoardWrites::recorded(),
            BoardModel::Services { .clock = std::shared_ptr<Clock>(std::shared_ptr<Clock>(), &time.clock()),
                .timers = [this] { return time.timer(); } });
        board->received(PlatformBoard(board->id(), u"Lines"_s, 0, linesBenchCards(cards, reach), 1), time.clock().now());
        model = std::make_unique<BoardSurfaceModel>(*board);
        window.setAttribute(Qt::WA_DontShowOnScreen);
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        surface = new CanvasSurface(*model, {}, { .timer = [this] { return time.timer(); } }, &window);
        column->addWidget(surface);
        lines = std::make_unique<BoardLinesModel>(board->id(), nullptr);
        PlatformBoard withLines(board->id(), u"Lines"_s);
        if (drawLines)
            withLines.edges = linesBenchEdges(cards, far);
        withLines.edgesVersion = 1;
        // Runs of four neighbouring agent cards each, spread over the board's rows.
        for (int run = 0; run < runs; ++run) {
            QStringList agents;
            for (int n = run * 20; agents.size() < 4; ++n) {
                if (n % 10 != 9)
                    agents.append(linesBenchAgent(n));
            }
            withLines.runs.append(TeamRun { QStringLiteral("trn-%1").arg(run + 1, 12, 16, QLatin1Char('0')),
                std::nullopt, board->id(), QStringLiteral("Team %1").arg(run + 1), agents, std::nullopt,
                agents.first(), std::nullopt });
        }
        lines->received(withLines);
        const QList<BoardEdge> edges = linesBenchEdges();
        for (int n = 0; n < busy && n < edges.size(); ++n) {
            open.append(BoardTasks::Open { QStringLiteral("tsk-%1").arg(n), edges[n].from, edges[n].to,
                u"Write the release notes"_s, time.clock().now().addSecs(-120) });
        }
        layer = new LinesLayer(*surface, *lines, nullptr,
            { .timer = [this] { return time.timer(); },
                .clock = std::shared_ptr<Clock>(std::shared_ptr<Clock>(), &time.clock()),
                .motion = [] { return true; },
                .openTasks = [this](const QSet<QString> &) { return open; } });
        if (runs > 0) {
            outlines = new BoardRunOutlines(*surface, *lines, auras);
            labels = new TeamRunLabels(*surface, *layer, *lines, *board, nullptr, auras);
        }
        window.resize(1440, 900);
        window.show();
        QApplication::setActiveWindow(&window);
        // By default wide enough to show most of the board's lines at once.
        board->setView(view);
        QApplication::processEvents();
        LineRouter::settleAll();
        surface->sharpenAll();
        layer->sharpenAll();
        image = QImage(window.size(), QImage::Format_ARGB32_Premultiplied);
        render();
    }

    ~LinesBench()
    {
        delete surface;
        lines.reset();
        model.reset();
        board.reset();
    }

    void render()
    {
        QPainter painter(&image);
        window.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }

    void pinch(double value, QPointF at = { 720, 450 })
    {
        QNativeGestureEvent event(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2, at, at,
            surface->viewport()->mapToGlobal(at), value, QPointF());
        QApplication::sendEvent(surface->viewport(), &event);
    }

    // Steps 0 to 30 and back, 60 steps a round.
    [[nodiscard]] static double phase(int index) { return (index % 60) < 30 ? index % 30 : 30 - index % 30; }

    // Selects the card and answers a step of its drag, back and forth by (4, 2) points a phase.
    [[nodiscard]] std::function<void(int)> drag(const QUuid &card)
    {
        board->setSelection({ card });
        return [this, starts = board->dragStarts(card)](int index) {
            board->move(starts, 4 * phase(index), 2 * phase(index));
        };
    }

    // A Ctrl+wheel notch at (600, 400): six in, then six out.
    void notch(int index) { wheel({ 0, (index / 6) % 2 == 0 ? 120 : -120 }, Qt::ControlModifier, { 600, 400 }); }

    void wheel(QPoint angle, Qt::KeyboardModifiers modifiers, QPointF at = { 720, 450 })
    {
        QWheelEvent event(at, surface->viewport()->mapToGlobal(at), {}, angle, Qt::NoButton, modifiers,
            Qt::NoScrollPhase, false);
        QApplication::sendEvent(surface->viewport(), &event);
    }

    test::VirtualTime time;
    std::unique_ptr<BoardModel> board;
    std::unique_ptr<BoardSurfaceModel> model;
    std::unique_ptr<BoardLinesModel> lines;
    QList<BoardTasks::Open> open;
    QWidget window;
    CanvasSurface *surface = nullptr;
    LinesLayer *layer = nullptr;
    TeamAuras auras;
    BoardRunOutlines *outlines = nullptr;
    TeamRunLabels *labels = nullptr;
    QImage image;
};

void LinesLayerQuietEvaluation(benchmark::State &state)
{
    LinesBench bench(0);
    const int routings = bench.layer->router().routings();
    const int strokings = bench.layer->strokings();
    std::vector<double> times;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        bench.layer->evaluate();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    bench.render();
    BenchSteps::spread(state, std::move(times));
    state.counters["lines"] = double(bench.layer->drawn().size());
    state.counters["routings"] = double(bench.layer->router().routings() - routings);
    state.counters["strokings"] = double(bench.layer->strokings() - strokings);
}
BENCHMARK(LinesLayerQuietEvaluation)->Iterations(200)->Unit(benchmark::kMillisecond);

// 0: pinch steps inside the band (the picture scaled); 1: each step a committed zoom, every
// line stroked afresh; 2: the same pinch steps on the board without lines (the canvas alone).
void LinesLayerPinchFrame(benchmark::State &state)
{
    LinesBench bench(0, state.range(0) != 2);
    const bool commit = state.range(0) == 1;
    std::vector<double> times;
    const int strokings = bench.layer->strokings();
    int index = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const double step = (index++ / 10) % 2 == 0 ? 0.01 : -0.01;
        if (commit) {
            const CanvasView view = bench.board->view();
            bench.board->setView({ view.offset, view.zoom * (1 + step) });
        } else {
            bench.pinch(step);
        }
        QApplication::processEvents();
        bench.render();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    BenchSteps::spread(state, std::move(times));
    state.counters["strokings_per_step"] = double(bench.layer->strokings() - strokings) / double(state.iterations());
}
BENCHMARK(LinesLayerPinchFrame)->Arg(0)->Arg(1)->Arg(2)->Iterations(120)->Unit(benchmark::kMillisecond);

// A second of marching: 30 frames of the busy timer, each repainted (0 busy lines: the same
// 30 renders of the window with the lines at rest).
void LinesLayerBusySecond(benchmark::State &state)
{
    const KitMotion::Pin moving(true);
    LinesBench bench(int(state.range(0)));
    std::vector<double> cpu;
    for (auto _ : state) {
        const double start = linesThreadCPU();
        for (int frame = 0; frame < 30; ++frame) {
            bench.time.advance(LinesLayer::busyFrame);
            QApplication::processEvents();
            bench.render();
        }
        cpu.push_back(linesThreadCPU() - start);
    }
    BenchSteps::spread(state, std::move(cpu));
    state.counters["busy_lines"] = double(state.range(0));
    state.counters["ticks"] = double(bench.layer->ticks());
}
BENCHMARK(LinesLayerBusySecond)->Arg(0)->Arg(50)->Iterations(10)->Unit(benchmark::kMillisecond);

// The same second of marching at zoom 1.5 on the board of 400 cards spread across ±1e5, so
// nearly every line runs far past the view: 20 and 400 of its lines busy beside the same lines
// all idle (0, the anchor, its viewport asked to repaint at each frame as a busy frame asks),
// in one run. Only the dashes near the view are walked and drawn, so the goal is each busy row
// within 1.5 times the anchor; walked whole, 400 held the window to under two frames a second.
void LinesLayerBusyFarSecond(benchmark::State &state)
{
    const KitMotion::Pin moving(true);
    LinesBench bench(int(state.range(0)), true, 0, { { -300, -200 }, 1.5 }, 400, 0, 1e5);
    std::vector<double> cpu;
    qsizetype steps = 0;
    for (auto _ : state) {
        const double start = linesThreadCPU();
        for (int frame = 0; frame < 30; ++frame) {
            bench.time.advance(LinesLayer::busyFrame);
            if (state.range(0) == 0)
                bench.surface->viewport()->update();
            QApplication::processEvents();
            bench.render();
            steps += bench.layer->busySteps();
        }
        cpu.push_back(linesThreadCPU() - start);
    }
    BenchSteps::spread(state, std::move(cpu));
    state.counters["busy_lines"] = double(state.range(0));
    state.counters["dash_steps_per_frame"] = double(steps) / double(std::max<qint64>(state.iterations(), 1) * 30);
}
BENCHMARK(LinesLayerBusyFarSecond)->ArgName("busy")->Arg(0)->Arg(20)->Arg(400)->Iterations(5)->Unit(benchmark::kMillisecond);

// A line drawn across the board in connecting mode, one pointer step per iteration: the
// model's drag moves, and the window is repainted over the area the layer asked for (the
// preview and the target's ring). Routings, strokings and evaluations stay 0.
void LinesLayerDragStep(benchmark::State &state)
{
    LinesBench bench(0);
    bench.lines->setConnecting(true);
    QApplication::processEvents();
    bench.render();
    const int strokings = bench.layer->strokings();
    const int evaluations = bench.layer->evaluations();
    const int routings = bench.layer->router().routings();
    const QString from = linesBenchAgent(0);
    const QRectF start = bench.layer->frames().value(from);
    std::vector<double> times;
    double area = 0;
    int index = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const QPointF at = start.center() + QPointF((index % 120) * 8.0, (index % 120) * 5.0);
        ++index;
        std::optional<QString> target;
        for (auto it = bench.layer->frames().cbegin(); it != bench.layer->frames().cend(); ++it) {
            if (it.key() != from && it.value().contains(at))
                target = it.key();
        }
        bench.lines->setDrag(BoardLinesModel::Drag { from, at, target });
        const QRect asked = bench.layer->dragRepaint().toAlignedRect();
        QPainter painter(&bench.image);
        bench.window.render(&painter, asked.topLeft(), QRegion(asked), QWidget::DrawChildren);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        area += double(asked.width()) * asked.height() / (1440.0 * 900.0);
    }
    BenchSteps::spread(state, std::move(times));
    state.counters["area_share"] = area / double(state.iterations());
    state.counters["strokings"] = double(bench.layer->strokings() - strokings);
    state.counters["evaluations"] = double(bench.layer->evaluations() - evaluations);
    state.counters["routings"] = double(bench.layer->router().routings() - routings);
}
BENCHMARK(LinesLayerDragStep)->Iterations(240)->Unit(benchmark::kMillisecond);

// A frame of a live pan over the board: 0 without runs, 20 with twenty runs showing their
// pills, lead tabs and halos. The labels are only shifted and the halos move with the scene.
void LinesLayerRunsPanFrame(benchmark::State &state)
{
    LinesBench bench(0, true, int(state.range(0)));
    QApplication::processEvents();
    const int evaluations = bench.labels ? bench.labels->evaluations() : 0;
    const int redraws = bench.outlines ? bench.outlines->redraws() : 0;
    const CanvasView start = bench.board->view();
    std::vector<double> times;
    // The pan step and its events alone, before the window is drawn.
    std::vector<double> steps;
    int index = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // Back and forth, never far from where it began.
        const int phase = index++ % 40;
        const double dx = (phase < 20 ? phase : 40 - phase) * 6.0;
        bench.surface->pan({ { start.offset.x - dx, start.offset.y - dx / 2 }, start.zoom });
        QApplication::processEvents();
        const double moved = double(timer.nsecsElapsed()) / 1e6;
        bench.render();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        steps.push_back(moved);
    }
    BenchSteps::spread(state, std::move(times));
    std::sort(steps.begin(), steps.end());
    state.counters["pan_step_median_ms"] = steps[steps.size() / 2];
    state.counters["runs"] = double(state.range(0));
    if (bench.labels) {
        state.counters["label_evaluations"] = double(bench.labels->evaluations() - evaluations);
        state.counters["halo_redraws"] = double(bench.outlines->redraws() - redraws);
        state.counters["label_shifts_per_frame"] = double(bench.labels->shifts()) / double(state.iterations());
    }
}
BENCHMARK(LinesLayerRunsPanFrame)->Arg(0)->Arg(20)->Iterations(120)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// Each step timed with the pending work of the event loop, in which the window paints it (once,
// as on screen), and the main thread's CPU for it; reported with the line pictures stroked and drawn scaled per step.
// With `routed`, each step is followed by the wait for its routes and the paint that shows
// them, timed apart (the lines route on a worker: the step itself never waits for them).
void linesSteps(benchmark::State &state, LinesBench &bench, const std::function<void(int)> &step, bool routed = false)
{
    BenchPaints own(*bench.surface->viewport());
    int windowPaints = 0;
    std::vector<double> times;
    std::vector<double> cpu;
    std::vector<double> routes;
    const int strokings = bench.layer->strokings();
    const int scaled = bench.layer->sprites().scaledDraws();
    const int direct = bench.layer->sprites().directStrokes();
    const int shared = bench.layer->sprites().sharedStrokes();
    const int routings = bench.layer->router().routings();
    int index = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const double started = linesThreadCPU();
        const int before = own.paints;
        step(index++);
        // The window paints the step itself, once, as it does on screen.
        QApplication::processEvents();
        windowPaints += own.paints - before;
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        cpu.push_back(linesThreadCPU() - started);
        if (routed) {
            timer.restart();
            LineRouter::settleAll();
            QApplication::processEvents();
            routes.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
    }
    if (!routes.empty()) {
        std::sort(routes.begin(), routes.end());
        state.counters["routed_after_median_ms"] = routes[routes.size() / 2];
    }
    std::sort(cpu.begin(), cpu.end());
    state.counters["cpu_median_ms"] = cpu[cpu.size() / 2];
    BenchSteps::spread(state, std::move(times));
    const double steps = double(std::max<qint64>(state.iterations(), 1));
    state.counters["cards"] = double(bench.board->surfaceCards().size());
    state.counters["lines"] = double(bench.layer->drawn().size());
    state.counters["strokings_per_step"] = double(bench.layer->strokings() - strokings) / steps;
    state.counters["scaled_per_step"] = double(bench.layer->sprites().scaledDraws() - scaled) / steps;
    // Lines stroked at a paint without a picture, and shared pictures of the long lines stroked.
    state.counters["direct_per_step"] = double(bench.layer->sprites().directStrokes() - direct) / steps;
    state.counters["shared_per_step"] = double(bench.layer->sprites().sharedStrokes() - shared) / steps;
    state.counters["routings_per_step"] = double(bench.layer->router().routings() - routings) / steps;
    state.counters["window_paints_per_step"] = double(windowPaints) / steps;
    if (windowPaints < state.iterations())
        state.SkipWithError("the window did not paint every step");
}

// Ctrl+wheel notches at zoom 0.5, six in then six out, on boards of 50, 200 and 400 cards
// joined by as many lines (second argument 1) and the same boards without lines (0, the
// anchor), all in one run: each notch zooms the committed view at the pointer.
void LinesLayerCtrlWheel(benchmark::State &state)
{
    LinesBench bench(0, state.range(1) != 0, 0, { { -480, -167 }, 0.5 }, int(state.range(0)));
    linesSteps(state, bench, [&](int index) { bench.notch(index); });
}
BENCHMARK(LinesLayerCtrlWheel)
    ->ArgsProduct({ { 50, 200, 400 }, { 1, 0 } })
    ->Iterations(240)
    ->Unit(benchmark::kMillisecond);

// The same notches on the board of 400 cards and 400 lines, 20 of which cross the whole board
// and so the view and far past it (1), beside the same board without lines (0, the anchor).
void LinesLayerCtrlWheelFar(benchmark::State &state)
{
    LinesBench bench(0, state.range(0) != 0, 0, { { -480, -167 }, 0.5 }, 400, 20);
    linesSteps(state, bench, [&](int index) { bench.notch(index); });
    state.counters["far_lines"] = double(std::count_if(bench.layer->drawn().cbegin(), bench.layer->drawn().cend(),
        [](const LinesLayer::Drawn &line) {
            return std::abs(line.route.end().x - line.route.start.x) > 4000
                || std::abs(line.route.end().y - line.route.start.y) > 3000;
        }));
}
BENCHMARK(LinesLayerCtrlWheelFar)->ArgName("lines")->Arg(1)->Arg(0)->Iterations(240)->Unit(benchmark::kMillisecond);

// One card in the middle of the view moved a step at a time, back and forth, at zoom 0.5, on
// the same boards with lines (1) and without (0, the anchor).
void LinesLayerCardMove(benchmark::State &state)
{
    const int count = int(state.range(0));
    LinesBench bench(0, state.range(1) != 0, 0, { { -480, -167 }, 0.5 }, count);
    const QList<BoardCard> &cards = bench.board->surfaceCards();
    // Column 5 of row 5 (row 1 on the board of 50): an agent card with lines on four sides.
    linesSteps(state, bench, bench.drag(cards.at(std::min(5, count / 20 / 2) * 20 + 5).id), true);
}
BENCHMARK(LinesLayerCardMove)
    ->ArgsProduct({ { 50, 200, 400 }, { 1, 0 } })
    ->Iterations(240)
    ->Unit(benchmark::kMillisecond);

// The board of 400 cards and 400 lines at zoom 1.5 with its cards spread across ±1e5 (second
// argument 1: nearly every line runs far past the view) beside the same board laid in rows
// (0, the anchor), and beside each the same board without lines (first argument 0): a step of
// a pan (0) back and forth, and a step of a layout change (1), the card at the view's middle
// moved.
void LinesLayerFarReach(benchmark::State &state)
{
    const bool drawLines = state.range(0) != 0;
    const bool far = state.range(1) != 0;
    const bool pan = state.range(2) == 0;
    LinesBench bench(0, drawLines, 0, { { -300, -200 }, 1.5 }, 400, 0, far ? 1e5 : 0);
    const CanvasView start = bench.board->view();
    const std::function<void(int)> drag = bench.drag(bench.board->surfaceCards().at(0).id);
    linesSteps(
        state, bench,
        [&](int index) {
            const double phase = LinesBench::phase(index);
            if (pan)
                bench.surface->pan({ { start.offset.x - phase * 12, start.offset.y - phase * 6 }, start.zoom });
            else
                drag(index);
        },
        !pan);
}
BENCHMARK(LinesLayerFarReach)
    ->ArgNames({ "lines", "far", "move" })
    ->ArgsProduct({ { 1, 0 }, { 1, 0 }, { 0, 1 } })
    ->Iterations(120)
    ->Unit(benchmark::kMillisecond);

} // namespace
