// A board's page with 400 listed agents, each with a card, offscreen at 1440 x 900 over a
// sample platform model. Reported: one evaluation of the page's content table (every card's
// state, body, menu and icon worked out from the models, with its conversation store looked
// up), and a header drag of one card delivered as mouse moves through the page, with the
// content worked out per step ("content_per_step" and "evaluations": both 0, since a card that
// only moves changes nothing its content is made of). Ctrl+wheel zoom notches, each committed,
// pan frames and the drag, each step painted by the window itself in its event loop (once, as
// on screen), run at zoom 1 (view 0, the anchor), with the board fitted (view 1), where nearly
// every card is in view at once, and at zoom 0.5 over the middle of the board (view 2). The
// fitted and middle views run with 400 lines (lines 1: 20 that cross the whole board and 380
// between neighbours) beside the same board without lines (lines 0), in the same run. The
// zoom's settling after the wheel stops (pictures drawn sharp again) is timed turn by turn,
// back and forth between two zooms and, on the fitted board, at a new zoom each time.
// The drag also reports its CPU per step, the whole process's (the routing threads' work for
// the steps, waited for at the end, included) beside the main thread's, and their ratio
// ("process_over_main", goal 1.5), and apart from them the one exact routing once the card
// rests ("rest_cpu_ms", and the ratio with it spread over the steps).
// BoardPageLinesPaired opens the middle view's two boards, with and without lines, side by side
// and steps them in turns, so their ratio ("with_over_without", goal 1.5) is taken under one
// load: runs of the separate benchmarks differ by as much as the lines cost.
// Pan frames at zoom 1 also run with the first card's agent named by two letters carrying
// 10,000 combining marks each (marks 1) beside the same board with an ordinary name (marks 0),
// in the same run: the goal is a frame within 1.5 times the ordinary one.
#include "BenchPaints.h"
#include "BenchSteps.h"
#include "BoardBenchLines.h"

#include "AgentWorkspace.h"
#include "Board/BoardLayout.h"
#include "Board/PlatformBoard.h"
#include "Design/WorkspaceFont.h"
#include "Shell/AppShell.h"
#include "Shell/Board/BoardCanvasPage.h"
#include "Shell/Board/BoardModel.h"
#include "Shell/Board/BoardPageContents.h"
#include "Shell/Board/Canvas/CanvasSurface.h"
#include "Shell/Board/Canvas/PanProbe.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Models/ConversationStore.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/Teams/Lines/BoardLinesModel.h"
#include "Shell/Teams/Lines/LineRouter.h"
#include "Shell/Teams/Lines/LineSprites.h"
#include "Shell/Teams/Lines/LinesLayer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QThread>
#include <QWheelEvent>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <utility>
#include <memory>
#include <tuple>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

constexpr int kBoardPageAgents = 400;
const QString kBoardPageBoard = u"brd-00000000bb01"_s;

// Where the page's view stands.
enum class BoardPageView { whole = 0, fitted = 1, middle = 2 };

struct BoardPageBench
{
    // `second`: a board beside one already open in the same run, under its own id; the shared
    // caches are left to the first, which clears them when it goes (so it must go last).
    explicit BoardPageBench(
        BoardPageView where = BoardPageView::whole, bool lines = false, bool manyMarks = false, bool second = false)
        : boardId(second ? u"brd-00000000bb02"_s : kBoardPageBoard)
        , owner(!second)
    {
        if (owner) {
            BoardModel::resetCache();
            BoardLinesModel::resetForTests();
            ConversationStore::disconnectAll();
        }
        AppShell::Services services;
        services.platform = &platform;
        services.thisMac = &thisMac;
        shell = std::make_unique<AppShell>(workspace, std::move(services));
        QList<PlatformAgent> agents;
        BoardLayout layout;
        for (int n = 0; n < kBoardPageAgents; ++n) {
            PlatformAgent agent;
            agent.id = BoardBenchLines::agent(n);
            agent.name = QStringLiteral("Agent %1").arg(n + 1);
            if (manyMarks && n == 0) {
                agent.name.clear();
                for (const QChar letter : { u'a', u'b' })
                    agent.name += letter + QString(10000, QChar(0x0301));
            }
            agent.runtimeType = u"claude-code"_s;
            agent.state = n % 7 == 6 ? PlatformAgentState::terminated : PlatformAgentState::running;
            agent.board = boardId;
            agents.append(agent);
            layout.cards.append(BoardCard { .id = QUuid(uint(n + 1), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xbb),
                .kind = u"agent"_s,
                .agent = agent.id,
                .frame = { (n % 20) * 440.0, (n / 20) * 288.0, 400, 260 },
                .extra = {} });
        }
        PlatformModel::Context(platform).publishAgents(std::move(agents));
        BoardModel &board = BoardModel::model(boardId, platform);
        PlatformBoard record(boardId, u"Big"_s, 0, layout, 1);
        if (lines) {
            record.edges = BoardBenchLines::edges(kBoardPageAgents, 20, [](int) { return true; });
            record.edgesVersion = 1;
        }
        board.received(record, QDateTime::currentDateTimeUtc());
        page = std::make_unique<BoardCanvasPage>(boardId, *shell);
        // The shell's page, as on screen: a canvas takes the wheel only while its board is.
        shell->setSection(AppSection::boardOf(boardId));
        page->setAttribute(Qt::WA_DontShowOnScreen);
        page->resize(1440, 900);
        page->show();
        QApplication::setActiveWindow(page.get());
        QApplication::processEvents();
        switch (where) {
        case BoardPageView::whole:
            board.setView({ { 0, 0 }, 1 });
            break;
        case BoardPageView::fitted:
            board.fit();
            break;
        case BoardPageView::middle: {
            // The middle of the board (the cards' span: 8,760 by 5,732) at the middle of the view.
            const QSizeF shown = page->surface().viewport()->size();
            board.setView({ { shown.width() / 2 - 4380 * 0.5, shown.height() / 2 - 2866 * 0.5 }, 0.5 });
            break;
        }
        }
        // The conversations' statuses arrive a turn or two after the page connects them, and
        // the lines route on a worker.
        for (int turn = 0; turn < 8; ++turn)
            QApplication::processEvents();
        LineRouter::settleAll();
        for (int turn = 0; turn < 8; ++turn)
            QApplication::processEvents();
        page->surface().sharpenAll();
        if (LinesLayer *layer = page->lines())
            layer->sharpenAll();
        image = QImage(page->size(), QImage::Format_ARGB32_Premultiplied);
        render();
    }

    ~BoardPageBench()
    {
        page.reset();
        shell.reset();
        if (!owner)
            return;
        BoardModel::resetCache();
        BoardLinesModel::resetForTests();
        ConversationStore::disconnectAll();
    }

    void render()
    {
        QPainter painter(&image);
        page->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }

    void wheel(QPoint angle, QPointF at)
    {
        QWidget *viewport = page->surface().viewport();
        QWheelEvent event(at, viewport->mapToGlobal(at), {}, angle, Qt::NoButton, Qt::ControlModifier,
            Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &event);
    }

    void mouse(QEvent::Type type, QPointF at, Qt::MouseButtons held)
    {
        QWidget *viewport = page->surface().viewport();
        QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    }

    const QString boardId;
    const bool owner;
    KitMotion::Pin still { false };
    AgentWorkspace workspace;
    ThisMacModel thisMac;
    PlatformModel platform;
    std::unique_ptr<AppShell> shell;
    std::unique_ptr<BoardCanvasPage> page;
    QImage image;
};

bool boardPageBenchHasWidgets(benchmark::State &state)
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        return true;
    state.SkipWithError("needs the application object");
    return false;
}

void BoardPageContents400(benchmark::State &state)
{
    if (!boardPageBenchHasWidgets(state))
        return;
    WorkspaceFont::registerUnbundled();
    BoardPageBench bench;
    qsizetype entries = 0;
    for (auto _ : state) {
        const BoardPageContents::Table table = bench.page->contents().contents();
        entries = table.size();
        benchmark::DoNotOptimize(entries);
    }
    state.counters["cards"] = double(entries);
}
BENCHMARK(BoardPageContents400)->Unit(benchmark::kMillisecond);

// The figures of a run of steps, and what the lines layer did for them.
void boardPageSteps(benchmark::State &state, BoardPageBench &bench, std::vector<double> times, int strokings,
    std::pair<int, int> beside)
{
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["p95_ms"] = times[size_t(double(times.size() - 1) * 0.95)];
    state.counters["zoom"] = bench.page->board()->view().zoom;
    if (const LinesLayer *layer = bench.page->lines()) {
        state.counters["lines"] = double(layer->drawn().size());
        const double steps = double(std::max<size_t>(times.size(), 1));
        state.counters["strokings_per_step"] = double(layer->sprites().strokes() - strokings) / steps;
        // Lines stroked at a paint without a picture, and shared pictures of the long lines stroked.
        state.counters["direct_per_step"] = double(layer->sprites().directStrokes() - beside.first) / steps;
        state.counters["shared_per_step"] = double(layer->sprites().sharedStrokes() - beside.second) / steps;
    }
}

int boardPageStrokes(const BoardPageBench &bench)
{
    const LinesLayer *layer = bench.page->lines();
    return layer ? layer->sprites().strokes() : 0;
}

std::pair<int, int> boardPageBeside(const BoardPageBench &bench)
{
    const LinesLayer *layer = bench.page->lines();
    return layer ? std::pair { layer->sprites().directStrokes(), layer->sprites().sharedStrokes() } : std::pair { 0, 0 };
}

BoardPageView boardPageWhere(const benchmark::State &state)
{
    return BoardPageView(state.range(0));
}

// The views and lines the page's steps run with: {view, lines}.
void boardPageViews(benchmark::internal::Benchmark *bench)
{
    bench->ArgNames({ "view", "lines" });
    for (const auto &[view, lines] : { std::pair { 0, 0 }, { 1, 1 }, { 1, 0 }, { 2, 1 }, { 2, 0 } })
        bench->Args({ view, lines });
}

// Each step followed by the events then due, in which the window paints it (once, as on
// screen), timed in milliseconds, with the window's paints per step.
std::vector<double> boardPageTimed(benchmark::State &state, BoardPageBench &bench, const std::function<void(int)> &step)
{
    BenchPaints own(*bench.page->surface().viewport());
    std::vector<double> times = BenchSteps::timed(state, step, [] {});
    const double steps = double(std::max<size_t>(times.size(), 1));
    state.counters["window_paints_per_step"] = double(own.paints) / steps;
    if (size_t(own.paints) != times.size())
        state.SkipWithError("the window did not paint every step exactly once");
    return times;
}

// CPU time of a clock in milliseconds.
double boardPageCpuMs(clockid_t clock)
{
    timespec now {};
    clock_gettime(clock, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Runs the event loop until the lines' routing has rested and answered (at once on a board
// without lines); false when that took a minute.
bool boardPageRest(BoardPageBench &bench)
{
    LineRouter::settleAll();
    QApplication::processEvents();
    QElapsedTimer resting;
    resting.start();
    const auto busy = [&bench] {
        const LinesLayer *layer = bench.page->lines();
        return layer && (layer->moveResting() || layer->router().pending());
    };
    while (busy() && resting.elapsed() < 60000) {
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        LineRouter::settleAll();
        QApplication::processEvents();
    }
    return !busy();
}

void BoardPageCardDrag(benchmark::State &state)
{
    if (!boardPageBenchHasWidgets(state))
        return;
    WorkspaceFont::registerUnbundled();
    BoardPageBench bench(boardPageWhere(state), state.range(1) != 0);
    BoardModel &board = *bench.page->board();
    // In the middle view, the card at the middle of the board: row 10, column 10, with lines on
    // four sides and the crossing lines passing round it.
    const uint card = boardPageWhere(state) == BoardPageView::middle ? 10 * 20 + 10 + 1 : 1;
    const QUuid first(card, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xbb);
    const CanvasRect before = board.card(first)->frame;
    const QPointF header = bench.page->surface().mapFromScene(QPointF(before.x + 200, before.y + 24));
    // Nothing left over from opening the board runs beside the steps.
    if (!boardPageRest(bench))
        state.SkipWithError("the board's routes were still not all routed a minute after it opened");
    bench.mouse(QEvent::MouseButtonPress, header, Qt::LeftButton);
    PanProbe::reset();
    PanProbe::setOn(true);
    const qint64 evaluations = bench.page->contents().evaluations();
    const int strokings = boardPageStrokes(bench);
    const std::pair<int, int> beside = boardPageBeside(bench);
    const int routingsBefore = bench.page->lines() ? bench.page->lines()->router().routings() : 0;
    const double processBefore = boardPageCpuMs(CLOCK_PROCESS_CPUTIME_ID);
    const double mainBefore = boardPageCpuMs(CLOCK_THREAD_CPUTIME_ID);
    const std::vector<double> times = boardPageTimed(state, bench, [&](int index) {
        const int step = index + 1;
        bench.mouse(QEvent::MouseMove, header + QPointF(6 * step % 600, 3 * step % 300), Qt::LeftButton);
    });
    // The routes the steps asked for are the steps' work too, wherever they ran: counted until
    // the last of them is routed and shown.
    LineRouter::settleAll();
    QApplication::processEvents();
    const double steps = double(std::max<size_t>(times.size(), 1));
    const double processMs = (boardPageCpuMs(CLOCK_PROCESS_CPUTIME_ID) - processBefore) / steps;
    const double mainMs = (boardPageCpuMs(CLOCK_THREAD_CPUTIME_ID) - mainBefore) / steps;
    state.counters["process_cpu_per_step_ms"] = processMs;
    state.counters["main_cpu_per_step_ms"] = mainMs;
    state.counters["process_over_main"] = mainMs > 0 ? processMs / mainMs : 0;
    // Once the card rests, the lines kept through the drag are routed exactly: once a drag,
    // reported whole and spread over the steps beside the steps' own.
    const double restBefore = boardPageCpuMs(CLOCK_PROCESS_CPUTIME_ID);
    const bool rested = boardPageRest(bench);
    const double restMs = boardPageCpuMs(CLOCK_PROCESS_CPUTIME_ID) - restBefore;
    state.counters["rest_cpu_ms"] = restMs;
    state.counters["process_over_main_with_rest"] = mainMs > 0 ? (processMs + restMs / steps) / mainMs : 0;
    if (const LinesLayer *layer = bench.page->lines())
        state.counters["routings_per_step"] = double(layer->router().routings() - routingsBefore) / steps;
    if (!rested)
        state.SkipWithError("the drag's routes were still not all routed a minute after it");
    const qint64 contents = PanProbe::countOf(PanProbe::cardContent);
    const qint64 evaluated = bench.page->contents().evaluations() - evaluations;
    PanProbe::setOn(false);
    bench.mouse(QEvent::MouseButtonRelease, header, Qt::NoButton);
    boardPageSteps(state, bench, times, strokings, beside);
    state.counters["content_per_step"] = double(contents) / double(std::max<size_t>(times.size(), 1));
    state.counters["evaluations"] = double(evaluated);
    if (contents != 0 || evaluated != 0)
        state.SkipWithError("a drag step worked out card content");
    if (board.card(first)->frame == before)
        state.SkipWithError("the drag moved nothing");
}
BENCHMARK(BoardPageCardDrag)->Apply(boardPageViews)->Iterations(120)->Unit(benchmark::kMillisecond);

void BoardPageZoomStep(benchmark::State &state)
{
    if (!boardPageBenchHasWidgets(state))
        return;
    WorkspaceFont::registerUnbundled();
    BoardPageBench bench(boardPageWhere(state), state.range(1) != 0);
    const double start = bench.page->board()->view().zoom;
    const int strokings = boardPageStrokes(bench);
    const std::pair<int, int> beside = boardPageBeside(bench);
    // Three notches in, three back out, at a point off the middle, each one committed.
    int zoomed = 0;
    const std::vector<double> times = boardPageTimed(
        state, bench,
        [&](int index) {
            const double before = bench.page->board()->view().zoom;
            bench.wheel({ 0, (index / 3) % 2 == 0 ? 120 : -120 }, { 600, 400 });
            zoomed += bench.page->board()->view().zoom != before;
        });
    // The notches in and the notches out apart: a zoom out brings cards into view, a zoom in
    // only takes them out of it, so the two are the measure of what entering the view costs.
    std::vector<double> in;
    std::vector<double> out;
    for (size_t index = 0; index < times.size(); ++index)
        ((index / 3) % 2 == 0 ? in : out).push_back(times[index]);
    std::sort(in.begin(), in.end());
    std::sort(out.begin(), out.end());
    boardPageSteps(state, bench, times, strokings, beside);
    if (!in.empty() && !out.empty()) {
        state.counters["in_median_ms"] = in[in.size() / 2];
        state.counters["out_median_ms"] = out[out.size() / 2];
        state.counters["out_p95_ms"] = out[size_t(double(out.size() - 1) * 0.95)];
        state.counters["out_over_in"] = in[in.size() / 2] > 0 ? out[out.size() / 2] / in[in.size() / 2] : 0;
    }
    state.counters["zoom"] = start;
    state.counters["cards_built"] = double(bench.page->surface().builtCards().size());
    if (zoomed == 0)
        state.SkipWithError("the notches zoomed nothing");
}
BENCHMARK(BoardPageZoomStep)->Apply(boardPageViews)->Iterations(120)->Unit(benchmark::kMillisecond);

// What follows a burst of Ctrl+wheel notches once the wheel stops: the card pictures and the
// lines shown scaled meanwhile are drawn sharp again in the turns after the rest. Each
// iteration turns three notches (in, then out at the next), paints them in one turn (timed
// apart: a zoom out builds the cards it brings into view), then runs the event loop until the
// wheel has rested and every card picture is sharp again, however long a slow machine takes,
// timing every turn that did work: the worst of them is the hitch a person sees when the zoom
// stops, their sum the rest's whole cost on the main thread, and the wall time from the paint
// to the last sharp picture how long the person waits. The wait for the rest itself is not
// counted in the sum. Only a rest that never ends (a minute) is a wrong result.
// BoardPageZoomSettleFresh runs the same on the fitted board with every rest at a zoom neither
// of the two before it showed (a notch in, another, two back out to the fit), so every rest is
// at a zoom new to the cards, and nearly every card stays in view.
void boardPageZoomSettle(benchmark::State &state, const std::function<int(int)> &notchesOf)
{
    if (!boardPageBenchHasWidgets(state))
        return;
    WorkspaceFont::registerUnbundled();
    BoardPageBench bench(boardPageWhere(state), state.range(1) != 0);
    CanvasSurface &surface = bench.page->surface();
    const int strokings = boardPageStrokes(bench);
    std::vector<double> worst;
    std::vector<double> totals;
    std::vector<double> painting;
    std::vector<double> sharp;
    int cycle = 0;
    for (auto _ : state) {
        const int notches = notchesOf(cycle);
        for (int notch = 0; notch < std::abs(notches); ++notch)
            bench.wheel({ 0, notches > 0 ? 120 : -120 }, { 600, 400 });
        ++cycle;
        QElapsedTimer painted;
        painted.start();
        QApplication::processEvents();
        painting.push_back(double(painted.nsecsElapsed()) / 1e6);
        double most = 0;
        double total = 0;
        QElapsedTimer window;
        window.start();
        while ((surface.wheelZooming() || surface.unsharpened() != 0) && window.elapsed() < 60000) {
            QElapsedTimer turn;
            turn.start();
            QApplication::processEvents();
            const double ms = double(turn.nsecsElapsed()) / 1e6;
            // A turn with nothing to do takes microseconds; those are the wait, not the work.
            if (ms > 0.05) {
                total += ms;
                most = std::max(most, ms);
            }
            QThread::usleep(200);
        }
        sharp.push_back(double(window.elapsed()));
        worst.push_back(most);
        totals.push_back(total);
        state.SetIterationTime(total / 1e3);
    }
    std::sort(worst.begin(), worst.end());
    std::sort(totals.begin(), totals.end());
    std::sort(painting.begin(), painting.end());
    std::sort(sharp.begin(), sharp.end());
    state.counters["median_sharp_after_ms"] = sharp[sharp.size() / 2];
    state.counters["sharp_after_max_ms"] = sharp.back();
    state.counters["notches_paint_median_ms"] = painting[painting.size() / 2];
    state.counters["notches_paint_max_ms"] = painting.back();
    state.counters["worst_turn_ms"] = worst.back();
    state.counters["median_worst_turn_ms"] = worst[worst.size() / 2];
    state.counters["median_settle_ms"] = totals[totals.size() / 2];
    state.counters["zoom"] = bench.page->board()->view().zoom;
    if (const LinesLayer *layer = bench.page->lines())
        state.counters["strokings_per_settle"] = double(layer->sprites().strokes() - strokings) / double(cycle);
    if (surface.unsharpened() != 0 || surface.wheelZooming())
        state.SkipWithError("the card pictures were still not all drawn sharp a minute after the rest");
}

void BoardPageZoomSettle(benchmark::State &state)
{
    boardPageZoomSettle(state, [](int cycle) { return cycle % 2 == 0 ? 3 : -3; });
}
BENCHMARK(BoardPageZoomSettle)->Apply(boardPageViews)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

void BoardPageZoomSettleFresh(benchmark::State &state)
{
    boardPageZoomSettle(state, [](int cycle) { return cycle % 3 == 2 ? -2 : 1; });
}
BENCHMARK(BoardPageZoomSettleFresh)
    ->ArgNames({ "view", "lines" })
    ->Args({ 1, 1 })
    ->Args({ 1, 0 })
    ->Iterations(9)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A frame of a live pan, back and forth over 120 by 60 points, never far from where it began.
void BoardPagePanFrame(benchmark::State &state)
{
    if (!boardPageBenchHasWidgets(state))
        return;
    WorkspaceFont::registerUnbundled();
    BoardPageBench bench(boardPageWhere(state), state.range(1) != 0);
    CanvasSurface &surface = bench.page->surface();
    const CanvasView start = bench.page->board()->view();
    const int strokings = boardPageStrokes(bench);
    const std::pair<int, int> beside = boardPageBeside(bench);
    const std::vector<double> times = boardPageTimed(state, bench, [&](int index) {
        const int phase = index % 40;
        const double along = (phase < 20 ? phase : 40 - phase) * 6.0;
        surface.pan({ { start.offset.x - along, start.offset.y - along / 2 }, start.zoom });
    });
    boardPageSteps(state, bench, times, strokings, beside);
}
BENCHMARK(BoardPagePanFrame)->Apply(boardPageViews)->Iterations(120)->Unit(benchmark::kMillisecond);

// The same pan frames at zoom 1 with the first card's agent named by many marks (marks 1) and
// ordinarily (marks 0).
void BoardPagePanFrameNamed(benchmark::State &state)
{
    if (!boardPageBenchHasWidgets(state))
        return;
    WorkspaceFont::registerUnbundled();
    BoardPageBench bench(BoardPageView::whole, false, state.range(0) != 0);
    CanvasSurface &surface = bench.page->surface();
    const CanvasView start = bench.page->board()->view();
    const std::vector<double> times = boardPageTimed(state, bench, [&](int index) {
        const int phase = index % 40;
        const double along = (phase < 20 ? phase : 40 - phase) * 6.0;
        surface.pan({ { start.offset.x - along, start.offset.y - along / 2 }, start.zoom });
    });
    boardPageSteps(state, bench, times, 0, { 0, 0 });
}
BENCHMARK(BoardPagePanFrameNamed)->ArgName("marks")->Arg(0)->Arg(1)->Iterations(120)->Unit(benchmark::kMillisecond);

// The zoom notches (step 0) and the pan frames (step 1) over the middle at 0.5 of the board with
// its 400 lines and of the same board without lines, open side by side and stepped in turns, one
// step of each an iteration: the two are timed under the same load at the same moments, so
// "with_over_without" (the ratio of their medians) is the lines' share however busy the machine
// is. The goal is at most 1.5.
void BoardPageLinesPaired(benchmark::State &state)
{
    if (!boardPageBenchHasWidgets(state))
        return;
    WorkspaceFont::registerUnbundled();
    const bool zoom = state.range(0) == 0;
    BoardPageBench with(BoardPageView::middle, true);
    BoardPageBench without(BoardPageView::middle, false, false, true);
    // The second window's first paint is due on the turn after it opened.
    for (int turn = 0; turn < 4; ++turn)
        QApplication::processEvents();
    BenchPaints withPaints(*with.page->surface().viewport());
    BenchPaints withoutPaints(*without.page->surface().viewport());
    const CanvasView withStart = with.page->board()->view();
    const CanvasView withoutStart = without.page->board()->view();
    const auto step = [zoom](BoardPageBench &bench, const CanvasView &start, int index) {
        if (zoom) {
            bench.wheel({ 0, (index / 3) % 2 == 0 ? 120 : -120 }, { 600, 400 });
            return;
        }
        const int phase = index % 40;
        const double along = (phase < 20 ? phase : 40 - phase) * 6.0;
        bench.page->surface().pan({ { start.offset.x - along, start.offset.y - along / 2 }, start.zoom });
    };
    std::vector<double> withTimes;
    std::vector<double> withoutTimes;
    int index = 0;
    for (auto _ : state) {
        for (auto &[bench, start, times] : { std::tuple { &with, &withStart, &withTimes },
                 std::tuple { &without, &withoutStart, &withoutTimes } }) {
            QElapsedTimer timer;
            timer.start();
            step(*bench, *start, index);
            QApplication::processEvents();
            times->push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        ++index;
    }
    const auto median = [](std::vector<double> times) {
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    };
    const double withMedian = median(withTimes);
    const double withoutMedian = median(withoutTimes);
    state.counters["with_median_ms"] = withMedian;
    state.counters["without_median_ms"] = withoutMedian;
    state.counters["with_over_without"] = withoutMedian > 0 ? withMedian / withoutMedian : 0;
    state.counters["lines"] = with.page->lines() ? double(with.page->lines()->drawn().size()) : 0;
    const double steps = double(std::max<size_t>(withTimes.size(), 1));
    state.counters["with_paints_per_step"] = double(withPaints.paints) / steps;
    state.counters["without_paints_per_step"] = double(withoutPaints.paints) / steps;
    // A step the window never drew would time nothing; one paint more or fewer in a run (the
    // pan's turn back to where it began) changes no figure.
    if (double(withPaints.paints) < 0.9 * steps || double(withoutPaints.paints) < 0.9 * steps)
        state.SkipWithError("a window did not paint its steps");
    if (!with.page->lines() || with.page->lines()->drawn().isEmpty())
        state.SkipWithError("the board with lines drew none");
}
BENCHMARK(BoardPageLinesPaired)->ArgName("pan")->Arg(0)->Arg(1)->Iterations(240)->Unit(benchmark::kMillisecond);

} // namespace
