// One pan step of a board's page, offscreen at 1440 x 900, as the pan self-check times it: a
// drag event handed to the view under an empty point of the board, the events then due, the
// layouts and the paints they owe. Boards of 20 and of 100 agent cards, each card joined to the
// next by a line. Reported: the median and p90 step in milliseconds (the goal is a median
// under 8 ms) and the canvas passes a step.
#include "AgentWorkspace.h"
#include "Board/BoardEdge.h"
#include "Board/BoardEmptyPoint.h"
#include "Board/BoardLayout.h"
#include "Board/LinePermission.h"
#include "Board/PlatformBoard.h"
#include "Design/WorkspaceFont.h"
#include "Shell/AppShell.h"
#include "Shell/Board/BoardCanvasPage.h"
#include "Shell/Board/BoardModel.h"
#include "Shell/Board/Canvas/CanvasSurface.h"
#include "Shell/Board/Canvas/PanProbe.h"
#include "Shell/Board/Renders/PanSmoothCheck.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Models/ConversationStore.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/Teams/Lines/BoardLinesModel.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

const QString kPanStepBoard = u"brd-000000009a01"_s;

struct PanStepBench
{
    explicit PanStepBench(int cards)
    {
        BoardModel::resetCache();
        BoardLinesModel::resetForTests();
        ConversationStore::disconnectAll();
        AppShell::Services services;
        services.platform = &platform;
        services.thisMac = &thisMac;
        shell = std::make_unique<AppShell>(workspace, std::move(services));
        QList<PlatformAgent> agents;
        BoardLayout layout;
        QList<BoardEdge> edges;
        for (int n = 0; n < cards; ++n) {
            PlatformAgent agent;
            agent.id = QStringLiteral("agt-%1").arg(n + 1, 12, 16, QLatin1Char('0'));
            agent.name = QStringLiteral("Agent %1").arg(n + 1);
            agent.runtimeType = u"claude-code"_s;
            agent.state = PlatformAgentState::running;
            agent.board = kPanStepBoard;
            if (n > 0)
                edges.append(BoardEdge { .from = agents.last().id, .to = agent.id,
                    .may = { LinePermission::delegateTask, LinePermission::sendMessage }, .unknownMay = {} });
            agents.append(agent);
            layout.cards.append(BoardCard { .id = QUuid(uint(n + 1), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x9a),
                .kind = u"agent"_s,
                .agent = agent.id,
                .frame = { (n % 10) * 480.0, (n / 10) * 620.0, 420, 540 },
                .extra = {} });
        }
        PlatformModel::Context(platform).publishAgents(std::move(agents));
        BoardModel &board = BoardModel::model(kPanStepBoard, platform);
        PlatformBoard record(kPanStepBoard, u"Pan"_s, 0, layout, 1);
        record.edges = edges;
        record.edgesVersion = 1;
        board.received(record, QDateTime::currentDateTimeUtc());
        page = std::make_unique<BoardCanvasPage>(kPanStepBoard, *shell);
        page->setAttribute(Qt::WA_DontShowOnScreen);
        page->resize(1440, 900);
        page->show();
        QApplication::setActiveWindow(page.get());
        // The cards fill the right and lower part of the view, the lines running between them;
        // the upper left stays empty to press on.
        board.setView({ { 700, 380 }, 0.5 });
        for (int turn = 0; turn < 8; ++turn)
            QApplication::processEvents();
        page->surface().sharpenAll();
    }

    ~PanStepBench()
    {
        page.reset();
        shell.reset();
        BoardModel::resetCache();
        BoardLinesModel::resetForTests();
        ConversationStore::disconnectAll();
    }

    KitMotion::Pin still { false };
    AgentWorkspace workspace;
    ThisMacModel thisMac;
    PlatformModel platform;
    std::unique_ptr<AppShell> shell;
    std::unique_ptr<BoardCanvasPage> page;
};

void BoardPanStep(benchmark::State &state)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        state.SkipWithError("needs the application object");
        return;
    }
    WorkspaceFont::registerUnbundled();
    PanStepBench bench(int(state.range(0)));
    QWidget &window = *bench.page;
    CanvasSurface &surface = bench.page->surface();
    const QRectF area(surface.mapTo(&window, QPoint(0, 0)), QSizeF(surface.size()));
    BoardModel &board = *bench.page->board();
    const std::optional<QPointF> start
        = BoardEmptyPoint::find(area, board.layout().cards, board.view(), BoardEmptyPoint::pan);
    QWidget *target = start ? window.childAt(start->toPoint()) : nullptr;
    if (!target) {
        state.SkipWithError("no empty point to press on");
        return;
    }
    PanSmoothCheck::mouse(window, *target, QEvent::MouseButtonPress, *start);
    QApplication::processEvents();
    PanProbe::reset();
    PanProbe::setOn(true);
    std::vector<double> times;
    int step = 0;
    for (auto _ : state) {
        ++step;
        // Back and forth over 300 by 200 points, so the board never runs out of cards to show.
        const int phase = step % 200;
        const double along = phase < 100 ? phase : 200 - phase;
        times.push_back(PanSmoothCheck::step(window, target, *start + QPointF(3 * along, 2 * along)));
    }
    PanProbe::setOn(false);
    PanSmoothCheck::mouse(window, *target, QEvent::MouseButtonRelease, *start);
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["p90_ms"] = times[size_t(double(times.size()) * 0.9)];
    for (auto it = PanProbe::counts().cbegin(); it != PanProbe::counts().cend(); ++it)
        state.counters[it.key().toStdString() + " a step"] = double(it.value()) / double(times.size());
}
BENCHMARK(BoardPanStep)->Arg(20)->Arg(100)->Iterations(120)->Unit(benchmark::kMillisecond);

} // namespace
