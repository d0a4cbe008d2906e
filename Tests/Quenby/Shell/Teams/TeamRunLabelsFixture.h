/*
 * Builds the small world in which the run labels are tested. Free helpers turn plain numbers into
 * agents, runs and cards, and the class at the end sets a canvas, lines model, layer, halos and
 * labels over one platform model. Agents and teams are published during construction; runs arrive
 * later through setRuns, which hands a board to the lines model that the layer, halos and labels
 * share.
 */
#pragma once

#include "Board/PlatformBoard.h"
#include "Board/PlatformTeam.h"
#include "Board/TeamRun.h"
#include "Design/WorkspaceTheme.h"
#include "Platform/PlatformAgent.h"
#include "Shell/Board/Canvas/CanvasSurface.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Teams/BoardRunOutlines.h"
#include "Shell/Teams/Lines/BoardLinesModel.h"
#include "Shell/Teams/Lines/LinesLayer.h"
#include "Shell/Teams/TeamAuras.h"
#include "Shell/Teams/TeamRunLabels.h"

#include "../Board/CanvasSurfaceFixture.h"
#include "Support/RenderSheet.h"

#include <QApplication>

namespace quenby::test {

// Takes the id from the card builder, so an agent, a run member and a card made from the same
// number match.
inline QString runsAgent(uint n)
{
    return canvasCard(n, {}).agent;
}

inline PlatformAgent runsPlatformAgent(uint n, QString name, PlatformAgentState state = PlatformAgentState::running)
{
    PlatformAgent agent;
    agent.id = runsAgent(n);
    agent.name = std::move(name);
    agent.state = state;
    return agent;
}

// Members keep the order given, and the lead is not checked against them. Leaving the lead out
// stores none, so the run then depends on its saved team's lead name.
inline TeamRun runsRun(
    QString id, std::optional<QString> team, QString name, QList<uint> agents, std::optional<uint> lead = std::nullopt)
{
    QStringList ids;
    for (const uint n : agents)
        ids.append(runsAgent(n));
    return TeamRun { std::move(id), std::move(team), CanvasSurfaceFixture::boardId, std::move(name), ids, std::nullopt,
        lead ? std::optional<QString>(runsAgent(*lead)) : std::nullopt, std::nullopt };
}

inline PlatformTeam runsTeam(QString id, QString name, std::optional<QString> lead)
{
    QList<TeamNode> nodes { TeamNode { u"builder"_s, u"prf-code"_s, u"Builder"_s, false, 0, 0 } };
    if (lead)
        nodes.append(TeamNode { u"lead"_s, u"prf-plan"_s, *lead, true, 240, 0 });
    return PlatformTeam(std::move(id), std::move(name), std::nullopt, nodes, {});
}

// Cards 1 and 2 side by side, 3 and 4 below them, 5 and 6 to the right; agents 7 to 9 have none.
inline QList<BoardCard> runsCards()
{
    // At zoom 1 the rows leave room for labels: the upper cards end at 60 + 160 = 220, while the
    // box round cards 3 and 4 starts at 380 - 18 = 362, with its pill centred 16 higher, at 346.
    return { canvasCard(1, { 40, 60, 240, 160 }), canvasCard(2, { 320, 60, 240, 160 }),
        canvasCard(3, { 40, 380, 240, 160 }), canvasCard(4, { 320, 380, 240, 160 }),
        canvasCard(5, { 700, 60, 240, 160 }), canvasCard(6, { 700, 380, 240, 160 }) };
}

// The board canvas with a lines model, the lines layer, the halos and the run labels wired as
// the board page wires them, over a seeded platform model; colours in a store of its own.
class RunsWorld
{
public:
    static inline const QString crewRun = u"trn-00000000c001"_s;
    static inline const QString nightRun = u"trn-00000000c002"_s;
    static inline const QString plannersRun = u"trn-00000000c003"_s;
    static inline const QString awayRun = u"trn-00000000c004"_s;

    explicit RunsWorld(QSize size = { 1100, 700 }, TeamRunLabels::Hooks hooks = {})
        : f(runsCards(), size)
        , lines(CanvasSurfaceFixture::boardId, &f.platform)
    {
        // Agents 7 to 9 are not published, though the sample runs list them, so the platform does
        // not know those members.
        PlatformModel::Context(f.platform)
            .publishAgents({ runsPlatformAgent(1, u"Lead"_s), runsPlatformAgent(2, u"Writer"_s),
                runsPlatformAgent(3, u"Scout"_s, PlatformAgentState::idle),
                runsPlatformAgent(4, u"Scribe"_s, PlatformAgentState::idle), runsPlatformAgent(5, u"Builder"_s),
                runsPlatformAgent(6, u"Planner 2"_s) });
        PlatformModel::Context(f.platform)
            .setTeams({ runsTeam(u"tem-crew"_s, u"Crew & Co"_s, u"Lead"_s),
                runsTeam(u"tem-plan"_s, u"Planners"_s, u"Planner"_s) });
        // The timer lambda holds this, so the world has to stay where it was built. The clock
        // pointer shares ownership with an empty pointer: it refers to the fixture's clock and
        // never deletes it.
        layer = new LinesLayer(*f.surface, lines, &f.platform,
            { .timer = [this] { return f.time.timer(); },
                .clock = std::shared_ptr<Clock>(std::shared_ptr<Clock>(), &f.time.clock()),
                .motion = [] { return false; },
                .openTasks = [](const QSet<QString> &) { return QList<BoardTasks::Open>(); } });
        outlines = new BoardRunOutlines(*f.surface, lines, auras);
        labels = new TeamRunLabels(*f.surface, *layer, lines, *f.board, &f.platform, auras, std::move(hooks));
    }

    // Crew (agents 1, 2 and 7, lead 1, one member waiting), Night (3 and 4, no saved team),
    // Planners (5 and 6, its lead found by name) and Away (no card on the board).
    static QList<TeamRun> sampleRuns()
    {
        TeamRun crew = runsRun(crewRun, u"tem-crew"_s, u"Crew & Co"_s, { 1, 2, 7 }, 1);
        crew.pending.add = QStringList { u"tester"_s };
        // With the one addition above, the pill's pending text counts 1 to add and 2 to remove.
        crew.pending.remove = QStringList { runsAgent(7), runsAgent(2) };
        return { crew, runsRun(nightRun, std::nullopt, u"Night"_s, { 3, 4 }),
            runsRun(plannersRun, u"tem-plan"_s, u"Planners"_s, { 5, 6 }),
            runsRun(awayRun, std::nullopt, u"Away"_s, { 8, 9 }) };
    }

    void setRuns(QList<TeamRun> runs)
    {
        PlatformBoard board(CanvasSurfaceFixture::boardId, u"Canvas"_s);
        board.runs = std::move(runs);
        board.edgesVersion = 1;
        lines.received(board);
        // Lets posted events run before returning, since tests look at the pills right after this
        // call.
        QApplication::processEvents();
    }

    // An unknown id gives a default run and no failure, so a mistyped one shows up only in later
    // checks.
    [[nodiscard]] TeamRun run(const QString &id) const
    {
        for (const TeamRun &run : lines.runs()) {
            if (run.id == id)
                return run;
        }
        return {};
    }

    [[nodiscard]] QImage render(qreal ratio = 1)
    {
        return RenderSheet::grab(f.window, ratio);
    }

    // Has to stay ahead of lines, whose constructor takes the address of this fixture's platform:
    // members are built in the order declared.
    CanvasSurfaceFixture f;
    BoardLinesModel lines;
    TeamAuras auras;
    // Owned by the canvas's scene, and the labels by the canvas.
    LinesLayer *layer = nullptr;
    BoardRunOutlines *outlines = nullptr;
    TeamRunLabels *labels = nullptr;
};

} // namespace quenby::test
