// Agent cards on a board of 400 listed agents, offscreen, 1440 x 900 at pixel ratio 1: each
// card built by the canvas is an AgentCard whose content is worked out from the models as the
// board page does (AgentCardContent::of). Reported: the time to work out the content of all
// 400 cards once, and a live header drag of one card delivered as mouse moves through the
// window, each step followed by a render of the window, with how many card contents were
// worked out per drag step (the "content" counter: 0, since a card that only moves keeps what
// it shows) and how many cards were built.
#include "Agentd/ThisMacStatus.h"
#include "Board/BoardLayout.h"
#include "Board/PlatformBoard.h"
#include "Design/WorkspaceFont.h"
#include "Shell/Board/AgentCard.h"
#include "Shell/Board/AgentCardContent.h"
#include "Shell/Board/BoardModel.h"
#include "Shell/Board/BoardSurfaceModel.h"
#include "Shell/Board/Canvas/CanvasSurface.h"
#include "Shell/Board/Canvas/PanProbe.h"
#include "Shell/Models/PlatformModel.h"

#include "Support/VirtualTime.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

constexpr int kAgentCardAgents = 400;
const QString kAgentCardBoard = u"brd-00000000ac01"_s;

// The number is n + 1 in hex, padded to 12 digits, so agent 0 is agt-000000000001 and agent 399 is
// agt-000000000190.
QString agentCardBenchAgent(int n)
{
    return QStringLiteral("agt-%1").arg(n + 1, 12, 16, QLatin1Char('0'));
}

struct AgentCardBench
{
    AgentCardBench()
    {
        BoardLayout layout;
        for (int n = 0; n < kAgentCardAgents; ++n) {
            PlatformAgent agent;
            agent.id = agentCardBenchAgent(n);
            agent.name = QStringLiteral("Agent %1").arg(n + 1);
            agent.runtimeType = u"claude-code"_s;
            // Agents 6, 13, 20 and so on are terminated, 57 of the 400, so both states go through
            // the content work.
            agent.state = n % 7 == 6 ? PlatformAgentState::terminated : PlatformAgentState::running;
            agent.board = kAgentCardBoard;
            platform.replace(agent);
            // The id depends on n alone: first field n + 1, last byte 0xac. The drag benchmark
            // rebuilds the first card's id from the same values to look it up, so the two must
            // change together.
            layout.cards.append(BoardCard { .id = QUuid(uint(n + 1), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xac),
                .kind = u"agent"_s,
                .agent = agent.id,
                .frame = { (n % 20) * 440.0, (n / 20) * 288.0, 400, 260 },
                .extra = {} });
        }
        // The clock pointer is built on an empty owner, so it refers to time's clock without ever
        // deleting it; time must outlive the board.
        board = std::make_unique<BoardModel>(kAgentCardBoard, &platform, BoardStorage(), BoardWrites::recorded(),
            BoardModel::Services { .clock = std::shared_ptr<Clock>(std::shared_ptr<Clock>(), &time.clock()),
                .timers = [this] { return time.timer(); } });
        board->received(PlatformBoard(kAgentCardBoard, u"Big"_s, 0, layout, 1), time.clock().now());
        model = std::make_unique<BoardSurfaceModel>(*board);
        window.setAttribute(Qt::WA_DontShowOnScreen);
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        CanvasSurface::Props props;
        // Runs when the canvas asks for a card's widget. The agent is found by walking the
        // platform's list, and a card whose agent is not there keeps default content.
        props.card = [this](const BoardCard &card) {
            AgentCard::Props made;
            made.card = card;
            made.board = board.get();
            made.platform = &platform;
            for (const PlatformAgent &agent : platform.agents()) {
                if (agent.id == card.agent) {
                    made.content = AgentCardContent::of(agent, *board, platform, thisMac, nullptr,
                        { .now = time.clock().now(), .menuNow = time.clock().now() });
                    break;
                }
            }
            return new AgentCard(std::move(made));
        };
        surface = new CanvasSurface(*model, std::move(props), { .timer = [this] { return time.timer(); } }, &window);
        column->addWidget(surface);
        window.resize(1440, 900);
        window.show();
        QApplication::setActiveWindow(&window);
        // At offset 0 and zoom 1 board points equal viewport points, so the first card, whose
        // frame starts at (0, 0), lies under the drag's header point.
        board->setView({ { 0, 0 }, 1 });
        QApplication::processEvents();
        // Sharp pictures and a first paint are done here so that their cost does not fall into the
        // first timed step.
        surface->sharpenAll();
        image = QImage(window.size(), QImage::Format_ARGB32_Premultiplied);
        render();
    }

    // Takes things down from user to used: the surface was made on the model, and the model on the
    // board. The window would delete its child surface too, but only after this body, when both
    // models are gone, so the surface is deleted by hand first.
    ~AgentCardBench()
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

    // The event goes straight to the viewport and is handled before this returns. The callers pass
    // in held what is down afterwards: the left button for a press or a move, none for a release.
    void mouse(QEvent::Type type, QPointF at, Qt::MouseButtons held)
    {
        QWidget *viewport = surface->viewport();
        QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    }

    // Declared first so that it is destroyed last: the board's clock and the timers come from it.
    test::VirtualTime time;
    ThisMacStatus thisMac;
    PlatformModel platform;
    std::unique_ptr<BoardModel> board;
    std::unique_ptr<BoardSurfaceModel> model;
    QWidget window;
    CanvasSurface *surface = nullptr;
    QImage image;
};

void AgentCardContents(benchmark::State &state)
{
    WorkspaceFont::registerUnbundled();
    AgentCardBench bench;
    // Read once, so every content in every iteration is worked out for the same moment.
    const QDateTime now = bench.time.clock().now();
    for (auto _ : state) {
        for (const PlatformAgent &agent : bench.platform.agents())
            benchmark::DoNotOptimize(AgentCardContent::of(
                agent, *bench.board, bench.platform, bench.thisMac, nullptr, { .now = now, .menuNow = now }));
    }
    state.counters["agents"] = double(bench.platform.agents().size());
}
BENCHMARK(AgentCardContents)->Unit(benchmark::kMillisecond);

void AgentCardHeaderDrag(benchmark::State &state)
{
    WorkspaceFont::registerUnbundled();
    AgentCardBench bench;
    const QPointF header(200, 24);
    const CanvasRect before = bench.board->surfaceCards().first().frame;
    bench.mouse(QEvent::MouseButtonPress, header, Qt::LeftButton);
    // The press comes before this reset and the release after the count is read, so only content
    // worked out during the moves is counted.
    PanProbe::reset();
    PanProbe::setOn(true);
    std::vector<double> times;
    int step = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        ++step;
        // The offsets wrap: step 1 is (6, 3), step 99 is (594, 297) and step 100 is back at (0,
        // 0). The 120 steps end at (120, 60), away from the start; a multiple of 100 would end on
        // it.
        bench.mouse(QEvent::MouseMove, header + QPointF(6 * step % 600, 3 * step % 300), Qt::LeftButton);
        QApplication::processEvents();
        bench.render();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    const qint64 contents = PanProbe::countOf(PanProbe::cardContent);
    PanProbe::setOn(false);
    bench.mouse(QEvent::MouseButtonRelease, header, Qt::NoButton);
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    // With 120 times the median is index 60 and this is index 113, from 119 * 0.95 = 113.05 cut
    // down.
    state.counters["p95_ms"] = times[size_t(double(times.size() - 1) * 0.95)];
    state.counters["content_per_step"] = double(contents) / double(std::max<size_t>(times.size(), 1));
    state.counters["built"] = double(bench.surface->builtCards().size());
    if (contents != 0)
        state.SkipWithError("a drag step worked out card content");
    if (bench.board->card(QUuid(1u, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xac))->frame == before)
        state.SkipWithError("the drag moved nothing");
}
BENCHMARK(AgentCardHeaderDrag)->Iterations(120)->Unit(benchmark::kMillisecond);

} // namespace
