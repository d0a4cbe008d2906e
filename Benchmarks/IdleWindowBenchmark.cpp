// What a window costs while nothing happens: the process's processor time (user and system,
// from /proc/self/stat) over a quiet spell with the window shown, against the smallest Qt
// Widgets window in the same run. Reported as "cpu_percent" of one core and "anchor_ratio".
// The figures mean something only on a real window server (scripts/idle-cost runs them under
// Xvfb); each waits LARKWELL_IDLE_SECONDS (60 in the script) after a settling spell, so they
// are skipped unless it is set.
//
// Cases: the anchor, the sample board window, and a board of 50 or 20 agents (every third
// asleep, one in seven ended; each running one with a turn under way, so its card counts the
// time on) at the zoom the board opens at, shown, and the board of 50 with its window hidden.
#include "AgentWorkspace.h"
#include "Board/BoardLayout.h"
#include "Board/PlatformBoard.h"
#include "Design/WorkspaceFont.h"
#include "Shell/AppShell.h"
#include "Shell/Board/BoardCanvasPage.h"
#include "Shell/Board/BoardModel.h"
#include "Shell/Board/Renders/SampleBoardWindow.h"
#include "Shell/Models/ConversationStore.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/Teams/Lines/BoardLinesModel.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <memory>
#include <optional>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

const QString kIdleBoard = u"brd-00000000cc01"_s;
// The anchor's figure from this run, for the ratios of the cases after it.
double idleAnchorPercent = -1;

std::optional<int> idleSeconds()
{
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("LARKWELL_IDLE_SECONDS", &ok);
    if (!ok || seconds <= 0)
        return std::nullopt;
    return seconds;
}

// User and system time of this process, in seconds.
double idleProcessorSeconds()
{
    QFile stat(u"/proc/self/stat"_s);
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    // Fields after the command's closing parenthesis; utime and stime are the 14th and 15th.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    const double ticks = double(sysconf(_SC_CLK_TCK));
    return (fields.at(11).toDouble() + fields.at(12).toDouble()) / ticks;
}

void idleSpin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Settles the shown window, then measures the quiet spell.
void idleMeasure(benchmark::State &state, bool anchor)
{
    const std::optional<int> seconds = idleSeconds();
    for (auto _ : state) {
        idleSpin(3000);
        const double before = idleProcessorSeconds();
        idleSpin(*seconds * 1000);
        const double used = idleProcessorSeconds() - before;
        const double percent = 100 * used / *seconds;
        state.counters["cpu_percent"] = percent;
        if (anchor)
            idleAnchorPercent = percent;
        else if (idleAnchorPercent >= 0)
            state.counters["anchor_percent"] = idleAnchorPercent;
    }
}

bool idleReady(benchmark::State &state)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        state.SkipWithError("needs the application object");
        return false;
    }
    if (!idleSeconds()) {
        state.SkipWithError("set LARKWELL_IDLE_SECONDS to run (scripts/idle-cost does, under Xvfb)");
        return false;
    }
    return true;
}

void IdleAnchor(benchmark::State &state)
{
    if (!idleReady(state))
        return;
    QWidget window;
    window.resize(400, 300);
    window.show();
    idleMeasure(state, true);
}
BENCHMARK(IdleAnchor)->Iterations(1)->Unit(benchmark::kMillisecond);

void IdleSampleBoard(benchmark::State &state)
{
    if (!idleReady(state))
        return;
    WorkspaceFont::registerUnbundled();
    SampleBoardWindow sample(SampleBoardWindow::Options {}, {});
    sample.show();
    idleMeasure(state, false);
}
BENCHMARK(IdleSampleBoard)->Iterations(1)->Unit(benchmark::kMillisecond);

// A turn under way for a minute and the context in use: the card's header counts the time on.
QList<QByteArray> idleBoardConversation()
{
    const QByteArray started
        = QDateTime::currentDateTimeUtc().addSecs(-60).toString(Qt::ISODateWithMs).toUtf8();
    return {
        R"({"type":"event","event":{"n":1,"kind":"user","text":"Fix the failing build."}})",
        R"({"type":"event","event":{"n":2,"kind":"turn","state":"started","at":")" + started + R"("}})",
        R"({"type":"usage","context":{"used":41000,"size":200000}})",
    };
}

// The board of `count` agents, each running one with a conversation under way, shown and left to
// settle; `hidden` hides the window before the quiet spell.
void idleBoardMeasure(benchmark::State &state, int count, bool hidden)
{
    if (!idleReady(state))
        return;
    WorkspaceFont::registerUnbundled();
    BoardModel::resetCache();
    BoardLinesModel::resetForTests();
    ConversationStore::disconnectAll();
    {
        AgentWorkspace workspace;
        ThisMacModel thisMac;
        PlatformModel platform;
        AppShell::Services services;
        services.platform = &platform;
        services.thisMac = &thisMac;
        AppShell shell(workspace, std::move(services));
        QList<PlatformAgent> agents;
        BoardLayout layout;
        for (int n = 0; n < count; ++n) {
            PlatformAgent agent;
            agent.id = QStringLiteral("agt-%1").arg(n + 1, 12, 16, QLatin1Char('0'));
            agent.name = QStringLiteral("Agent %1").arg(n + 1);
            agent.runtimeType = u"claude-code"_s;
            agent.state = n % 7 == 6 ? PlatformAgentState::terminated
                : n % 3 == 2         ? PlatformAgentState::suspended
                                     : PlatformAgentState::running;
            agent.board = kIdleBoard;
            agents.append(agent);
            layout.cards.append(BoardCard { .id = QUuid(uint(n + 1), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xcc),
                .kind = u"agent"_s,
                .agent = agent.id,
                .frame = { (n % 10) * 440.0, (n / 10) * 288.0, 400, 260 },
                .extra = {} });
        }
        PlatformModel::Context(platform).publishAgents(agents);
        const QList<QByteArray> conversation = idleBoardConversation();
        for (const PlatformAgent &agent : std::as_const(agents)) {
            if (agent.state == PlatformAgentState::running)
                (void)ConversationStore::seeded(ConversationStore::platformSource(agent.id, platform), conversation);
        }
        BoardModel &board = BoardModel::model(kIdleBoard, platform);
        board.received(PlatformBoard(kIdleBoard, u"Idle"_s, 0, layout, 1), QDateTime::currentDateTimeUtc());
        BoardCanvasPage page(kIdleBoard, shell);
        page.resize(1440, 900);
        page.show();
        if (hidden) {
            idleSpin(3000);
            page.hide();
        }
        idleMeasure(state, false);
    }
    BoardModel::resetCache();
    BoardLinesModel::resetForTests();
    ConversationStore::disconnectAll();
}

void IdleBoard(benchmark::State &state)
{
    idleBoardMeasure(state, int(state.range(0)), false);
}
BENCHMARK(IdleBoard)->Arg(50)->Arg(20)->Iterations(1)->Unit(benchmark::kMillisecond);

void IdleBoardHidden(benchmark::State &state)
{
    idleBoardMeasure(state, int(state.range(0)), true);
}
BENCHMARK(IdleBoardHidden)->Arg(50)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
