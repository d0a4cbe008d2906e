#include "BoardCheckScene.h"

#include "Board/BoardEdge.h"
#include "Board/LinePermission.h"
#include "Board/PlatformBoard.h"
#include "Board/TeamRun.h"
#include "Shell/AppSection.h"
#include "Shell/AppShell.h"
#include "Shell/Board/BoardModel.h"
#include "Shell/Board/BoardSamples.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/SampleShell.h"

#include <QApplication>
#include <QWidget>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// The lines and the running team of the sample board. They are the board checks' own until the
// teams' sample set carries them; the checks read every position from the models, so only
// their shape matters: four cards joined by five lines, one a message line only, and one run
// of all four agents led by the backend.
QList<BoardEdge> boardCheckSceneEdges()
{
    const QSet<LinePermission> every { LinePermission::delegateTask, LinePermission::sendMessage };
    const QString frontend = BoardSamples::frontend().id;
    const QString reviewer = BoardSamples::reviewer().id;
    const QString backend = BoardSamples::backend().id;
    const QString docs = BoardSamples::docs().id;
    return {
        BoardEdge { .from = frontend, .to = reviewer, .may = every, .unknownMay = {} },
        BoardEdge { .from = reviewer, .to = frontend, .may = every, .unknownMay = {} },
        BoardEdge { .from = backend, .to = frontend, .may = every, .unknownMay = {} },
        BoardEdge { .from = backend, .to = reviewer, .may = every, .unknownMay = {} },
        BoardEdge { .from = reviewer, .to = docs, .may = { LinePermission::sendMessage }, .unknownMay = {} },
    };
}

TeamRun boardCheckSceneRun()
{
    TeamRun run;
    run.id = BoardCheckScene::runID.toString();
    run.team = u"release-team"_s;
    run.board = BoardCheckScene::boardID.toString();
    run.name = u"Release team"_s;
    run.agents = { BoardSamples::backend().id, BoardSamples::frontend().id, BoardSamples::reviewer().id,
        BoardSamples::docs().id };
    run.startedAt = BoardSamples::now().addSecs(-10800);
    run.lead = BoardSamples::backend().id;
    return run;
}

} // namespace

BoardCheckScene::BoardCheckScene(Options options)
{
    QList<PlatformAgent> agents
        = QList<PlatformAgent> { BoardSamples::analyst() } + BoardSamples::launchWeekAgents() + BoardSamples::others();
    const TeamRun run = boardCheckSceneRun();
    if (options.running) {
        for (PlatformAgent &agent : agents) {
            if (run.agents.contains(agent.id))
                agent.teamRun = run.id;
        }
    }
    m_platform = BoardSamples::platform(agents);
    m_thisMac = BoardSamples::thisMac();
    BoardSamples::seedStores(*m_platform, BoardSamples::lines());

    const QString id = boardID.toString();
    m_board = &BoardSamples::seedBoard(
        id, *m_platform, BoardSamples::launchWeekAgents(), 0.5, CanvasPoint { 330, 120 }, std::nullopt, false);
    // The page hands the board record's lines and runs to the lines model whenever it syncs,
    // so they go into the record rather than into the lines model alone.
    PlatformBoard record = m_board->board().value_or(PlatformBoard(id, u"Launch week"_s));
    record.edges = options.lines ? boardCheckSceneEdges() : QList<BoardEdge> {};
    record.edgesVersion = 3;
    if (options.running)
        record.runs = { run };
    m_board->received(record, BoardSamples::now());
    m_board->setView(CanvasView { .offset = { 330, 120 }, .zoom = 0.5 });

    SampleShell::Inputs inputs;
    inputs.platform = m_platform.get();
    inputs.thisMac = m_thisMac.get();
    inputs.configure = [id](AppShell &shell) {
        BoardSamples::seedShell(shell, u"brd-0000000000a4"_s);
        shell.setSection(AppSection::boardOf(id));
    };
    m_sample = std::make_unique<SampleShell>(std::move(inputs));

    QWidget &shown = m_sample->view();
    shown.setGeometry(0, 0, width, height);
    // Invisible on a real screen: the checks' clicks are synthetic and nothing is looked at.
    shown.setWindowOpacity(0);
    shown.show();
    shown.activateWindow();
    QApplication::setActiveWindow(&shown);
}

BoardCheckScene::~BoardCheckScene()
{
    close();
}

QWidget &BoardCheckScene::window() const
{
    return m_sample->view();
}

AppShell &BoardCheckScene::shell() const
{
    return m_sample->shell();
}

void BoardCheckScene::close()
{
    if (m_closed)
        return;
    m_closed = true;
    m_sample->view().hide();
    m_sample->finish();
}

} // namespace quenby
