// The team editor's canvas with a full team, 24 members and 100 lines, offscreen at 1200 x 700
// on a screen of pixel ratio 2 (the views draw their pictures at ratio 2, the window's backing
// store holds 2400 x 1400 pixels): a pan step (a drag on empty space moved by 6 points), a
// zoom step (one zoom key, in or out: the kept pictures scaled) and the settling after a zoom
// step (the lines routed and stroked and the cards drawn at the zoom reached), each followed by
// the events then due and the paint the window owes, as a display would show it. Reported: the
// median, the 95th percentile and the largest step in milliseconds, the median of the step
// without its drawing (the event, the frames, the routes), how many times the lines were routed
// per step (none for a pan or a zoom step, one routing of every line for a settling), and how
// many device pixels of the canvas were painted a step (a whole frame is 3.36 million).
#include "BenchSteps.h"
#include "BenchmarkScreens.h"
#include "Board/BoardEdge.h"
#include "Board/LinePermission.h"
#include "Board/PlatformTeam.h"
#include "Board/TeamNode.h"
#include "Design/WorkspaceFont.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Teams/Lines/TeamLinesItem.h"
#include "Shell/Teams/TeamBoardView.h"
#include "Shell/Teams/TeamsModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;

namespace {

PlatformTeam teamBenchTeam()
{
    QList<TeamNode> nodes;
    for (int n = 0; n < 24; ++n) {
        nodes.append({ u"m%1"_s.arg(n), u"coder"_s, u"Member %1"_s.arg(n), n == 0, double((n % 6) * 300),
            double((n / 6) * 150) });
    }
    QList<BoardEdge> edges;
    for (int from = 0; from < 24 && edges.size() < 100; ++from) {
        for (int step : { 1, 5, 6, 7, 11 }) {
            const int to = (from + step) % 24;
            if (edges.size() < 100)
                edges.append({ .from = nodes[from].key, .to = nodes[to].key, .may = { LinePermission::sendMessage } });
        }
    }
    return PlatformTeam(u"bench"_s, u"Bench"_s, std::nullopt, nodes, edges);
}

// Counts what the canvas paints: the device pixels of every paint it is sent.
class TeamBoardPaints final : public QObject
{
public:
    using QObject::QObject;
    double pixels = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            const qreal ratio = static_cast<QWidget *>(watched)->devicePixelRatioF();
            for (const QRect &rect : static_cast<QPaintEvent *>(event)->region())
                pixels += double(rect.width()) * double(rect.height()) * ratio * ratio;
        }
        return false;
    }
};

struct TeamBoardBench
{
    TeamBoardBench()
    {
        WorkspaceFont::registerUnbundled();
        PlatformModel::Context(platform).setTeams({ teamBenchTeam() });
        model = std::make_unique<TeamsModel>(platform, u"bench"_s);
        window.setAttribute(Qt::WA_DontShowOnScreen);
        if (QScreen *sharp = BenchmarkScreens::withRatio(BenchmarkScreens::sharpRatio)) {
            window.setScreen(sharp);
            window.move(sharp->geometry().topLeft());
        }
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        board = new TeamBoardView(*model, {}, &window);
        column->addWidget(board);
        window.resize(1200, 700);
        window.show();
        board->viewport()->installEventFilter(&paints);
        paint();
    }

    [[nodiscard]] bool sharp() const { return board->viewport()->devicePixelRatioF() == BenchmarkScreens::sharpRatio; }

    // A point of the canvas on no card and no line, where a drag pans.
    [[nodiscard]] QPointF emptyPoint() const
    {
        const QHash<QString, CanvasRect> frames = board->frames();
        for (double y = 80; y < 600; y += 7) {
            for (double x = 80; x < 1100; x += 7) {
                const bool onCard = std::any_of(frames.cbegin(), frames.cend(),
                    [&](const CanvasRect &r) { return QRectF(r.x - 12, r.y - 12, r.w + 24, r.h + 24).contains(x, y); });
                if (!onCard && !board->linesItem()->lineAt({ x, y }))
                    return { x, y };
            }
        }
        return { 600, 650 };
    }

    void mouse(QEvent::Type type, QPointF at, Qt::MouseButtons held)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, board->viewport()->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(board->viewport(), &event);
    }

    // The events due now and the paint the window owes, into its backing store.
    static void paint()
    {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }

    PlatformModel platform;
    std::unique_ptr<TeamsModel> model;
    QWidget window;
    TeamBoardView *board = nullptr;
    TeamBoardPaints paints;
};

// `before`, when given, runs untimed ahead of each step.
void teamBoardSteps(benchmark::State &state, TeamBoardBench &bench, const std::function<void(int)> &step,
    const std::function<void(int)> &before = {})
{
    if (!bench.sharp()) {
        state.SkipWithError("needs the benchmark program's screen of ratio 2 (QT_QPA_PLATFORM unset)");
        return;
    }
    std::vector<double> times;
    std::vector<double> changes;
    times.reserve(size_t(state.max_iterations));
    changes.reserve(size_t(state.max_iterations));
    int routings = 0;
    double pixels = 0;
    int index = 0;
    for (auto _ : state) {
        if (before) {
            state.PauseTiming();
            before(index);
            TeamBoardBench::paint();
            state.ResumeTiming();
        }
        QElapsedTimer timer;
        timer.start();
        const int routed = bench.board->routings();
        const double painted = bench.paints.pixels;
        step(index++);
        changes.push_back(double(timer.nsecsElapsed()) / 1e6);
        TeamBoardBench::paint();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        routings += bench.board->routings() - routed;
        pixels += bench.paints.pixels - painted;
    }
    std::sort(changes.begin(), changes.end());
    // The step without its drawing: the event, the frames, the routes.
    state.counters["change_median_ms"] = changes[changes.size() / 2];
    BenchSteps::spread(state, times);
    const double steps = double(std::max<size_t>(times.size(), 1));
    state.counters["routings_per_step"] = double(routings) / steps;
    state.counters["painted_mpx_per_step"] = pixels / steps / 1e6;
    state.counters["lines_drawn"] = double(bench.board->routes().size());
}

void TeamBoardPan(benchmark::State &state)
{
    TeamBoardBench bench;
    // A drag on empty space, back and forth, 6 points a step.
    QPointF at = bench.emptyPoint();
    bench.mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
    teamBoardSteps(state, bench, [&](int index) {
        const double by = (index / 40) % 2 == 0 ? -6 : 6;
        at += QPointF(by, by / 3);
        bench.mouse(QEvent::MouseMove, at, Qt::LeftButton);
    });
    bench.mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
}
BENCHMARK(TeamBoardPan)->Iterations(240)->Unit(benchmark::kMillisecond);

void TeamBoardZoomStep(benchmark::State &state)
{
    TeamBoardBench bench;
    bench.board->setView({ { 40, 40 }, 0.5 });
    teamBoardSteps(state, bench, [&](int index) { bench.board->zoomStep(index % 2 == 0); });
}
BENCHMARK(TeamBoardZoomStep)->Iterations(120)->Unit(benchmark::kMillisecond);

// At zoom 0.5 (the argument in percent) the whole team shows; from 1.2, stepping in to the
// closest zoom and back, the lines reach well past the viewport and their picture holds about
// six times as many pixels.
void TeamBoardZoomSettle(benchmark::State &state)
{
    TeamBoardBench bench;
    bench.board->setView({ { 40, 40 }, double(state.range(0)) / 100 });
    teamBoardSteps(
        state, bench, [&](int) { bench.board->settle(); }, [&](int index) { bench.board->zoomStep(index % 2 == 0); });
}
BENCHMARK(TeamBoardZoomSettle)->Arg(50)->Arg(120)->Iterations(60)->Unit(benchmark::kMillisecond);

} // namespace
