// A board's page with 400 listed agents, each with a card, offscreen at 1440 x 900 over a
// sample platform model. Reported: one evaluation of the page's content table (every card's
// state, body, menu and icon worked out from the models, with its conversation store looked
// up), and a header drag of one card delivered as mouse moves through the page, each step
// followed by a render, with the content worked out per step ("content_per_step" and
// "evaluations": both 0, since a card that only moves changes nothing its content is made of).
// Ctrl+wheel zoom notches, each committed and rendered, and the drag, run at zoom 1 (the anchor)
// and with the board fitted, where nearly every card is in view at once.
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

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

constexpr int kBoardPageAgents = 400;
const QString kBoardPageBoard = u"brd-00000000bb01"_s;

struct BoardPageBench
{
    explicit BoardPageBench(bool fitted = false)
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
        for (int n = 0; n < kBoardPageAgents; ++n) {
            PlatformAgent agent;
            agent.id = QStringLiteral("agt-%1").arg(n + 1, 12, 16, QLatin1Char('0'));
            agent.name = QStringLiteral("Agent %1").arg(n + 1);
            agent.runtimeType = u"claude-code"_s;
            agent.state = n % 7 == 6 ? PlatformAgentState::terminated : PlatformAgentState::running;
            agent.board = kBoardPageBoard;
            agents.append(agent);
            layout.cards.append(BoardCard { .id = QUuid(uint(n + 1), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xbb),
                .kind = u"agent"_s,
                .agent = agent.id,
                .frame = { (n % 20) * 440.0, (n / 20) * 288.0, 400, 260 },
                .extra = {} });
        }
        PlatformModel::Context(platform).publishAgents(std::move(agents));
        BoardModel &board = BoardModel::model(kBoardPageBoard, platform);
        board.received(PlatformBoard(kBoardPageBoard, u"Big"_s, 0, layout, 1), QDateTime::currentDateTimeUtc());
        page = std::make_unique<BoardCanvasPage>(kBoardPageBoard, *shell);
        page->setAttribute(Qt::WA_DontShowOnScreen);
        page->resize(1440, 900);
        page->show();
        QApplication::setActiveWindow(page.get());
        if (fitted)
            board.fit();
        else
            board.setView({ { 0, 0 }, 1 });
        // The conversations' statuses arrive a turn or two after the page connects them.
        for (int turn = 0; turn < 8; ++turn)
            QApplication::processEvents();
        page->surface().sharpenAll();
        image = QImage(page->size(), QImage::Format_ARGB32_Premultiplied);
        render();
    }

    ~BoardPageBench()
    {
        page.reset();
        shell.reset();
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

void BoardPageCardDrag(benchmark::State &state)
{
    if (!boardPageBenchHasWidgets(state))
        return;
    WorkspaceFont::registerUnbundled();
    BoardPageBench bench(state.range(0) != 0);
    BoardModel &board = *bench.page->board();
    const QUuid first(1u, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xbb);
    const CanvasRect before = board.card(first)->frame;
    const QPointF header = bench.page->surface().mapFromScene(QPointF(before.x + 200, before.y + 24));
    bench.mouse(QEvent::MouseButtonPress, header, Qt::LeftButton);
    PanProbe::reset();
    PanProbe::setOn(true);
    const qint64 evaluations = bench.page->contents().evaluations();
    std::vector<double> times;
    int step = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        ++step;
        bench.mouse(QEvent::MouseMove, header + QPointF(6 * step % 600, 3 * step % 300), Qt::LeftButton);
        QApplication::processEvents();
        bench.render();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    const qint64 contents = PanProbe::countOf(PanProbe::cardContent);
    const qint64 evaluated = bench.page->contents().evaluations() - evaluations;
    PanProbe::setOn(false);
    bench.mouse(QEvent::MouseButtonRelease, header, Qt::NoButton);
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["p95_ms"] = times[size_t(double(times.size() - 1) * 0.95)];
    state.counters["content_per_step"] = double(contents) / double(std::max<size_t>(times.size(), 1));
    state.counters["evaluations"] = double(evaluated);
    if (contents != 0 || evaluated != 0)
        state.SkipWithError("a drag step worked out card content");
    state.counters["zoom"] = board.view().zoom;
    if (board.card(first)->frame == before)
        state.SkipWithError("the drag moved nothing");
}
BENCHMARK(BoardPageCardDrag)->ArgName("fitted")->Arg(0)->Arg(1)->Iterations(120)->Unit(benchmark::kMillisecond);

void BoardPageZoomStep(benchmark::State &state)
{
    if (!boardPageBenchHasWidgets(state))
        return;
    WorkspaceFont::registerUnbundled();
    BoardPageBench bench(state.range(0) != 0);
    const double start = bench.page->board()->view().zoom;
    std::vector<double> times;
    int step = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // Three notches in, three back out, at a point off the middle, each one committed.
        bench.wheel({ 0, (step++ / 3) % 2 == 0 ? 120 : -120 }, { 600, 400 });
        QApplication::processEvents();
        bench.render();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["p95_ms"] = times[size_t(double(times.size() - 1) * 0.95)];
    state.counters["zoom"] = start;
    state.counters["cards_built"] = double(bench.page->surface().builtCards().size());
}
BENCHMARK(BoardPageZoomStep)->ArgName("fitted")->Arg(0)->Arg(1)->Iterations(120)->Unit(benchmark::kMillisecond);

} // namespace
