#include "Shell/Teams/Renders/TeamsRenders.h"

#include "Design/WorkspaceFont.h"
#include "Shell/Renders/LaunchRender.h"

#include "Support/LaneRenderRuns.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

struct TeamsScene
{
    QString lane;
    QString state;
    QSize pixels;
};

// What a scene that fell through to its lane's stand-in would have drawn.
QImage teamsPlaceholder(const QString &lane, const QString &state, bool dark)
{
    const LaunchRender::Request request { .lane = lane, .state = state, .dark = dark, .output = {} };
    const std::unique_ptr<QWidget> view = LaunchRender::placeholderView(request, u"Lane N"_s);
    return LaunchRender::image(*view, LaunchRender::defaultWindow, std::chrono::milliseconds(0));
}

} // namespace

TEST(TeamsRendersTest, TheExecutableDrawsEveryBoardAndTeamsSceneWithoutReachingTheNetwork)
{
    WorkspaceFont::registerUnbundled();
    const QSize window(2880, 1800);
    const TeamsScene scenes[] = {
        { u"board"_s, u"connect"_s, window },
        { u"board"_s, u"lines"_s, window },
        { u"board"_s, u"lines-zoomed"_s, window },
        { u"board"_s, u"save-team"_s, window },
        { u"board"_s, u"team-running"_s, window },
        { u"board"_s, u"team-running-menu"_s, window },
        { u"teams"_s, u"empty"_s, window },
        { u"teams"_s, u"mine-cards"_s, window },
        { u"teams"_s, u"mine-list"_s, window },
        { u"teams"_s, u"explore"_s, window },
        { u"teams"_s, u"page"_s, window },
        { u"teams"_s, u"page-menu"_s, window },
        { u"teams"_s, u"page-zoomed"_s, window },
        { u"teams"_s, u"page-running"_s, window },
        // The sheet alone, padded, at its own fixed size.
        { u"teams"_s, u"add-to-board"_s, QSize(1560, 1280) },
    };
    const LaneRenderRuns runs;
    std::vector<LaneRenderRuns::Run> asked;
    // Light and dark alternate down the table, so each look is drawn for both lanes.
    for (std::size_t i = 0; i < std::size(scenes); ++i) {
        const QString look = i % 2 ? u"dark"_s : u"light"_s;
        asked.push_back({ u"--render-launch-%1-%2-%3"_s.arg(scenes[i].lane, scenes[i].state, look),
            u"%1-%2-%3.png"_s.arg(scenes[i].lane, scenes[i].state, look) });
    }
    const std::vector<CommandLineRun> results = runs.render(asked);

    double darkest = 0;
    double lightest = 255;
    for (std::size_t i = 0; i < std::size(scenes); ++i) {
        SCOPED_TRACE(asked[i].flag.toStdString());
        const bool dark = i % 2;
        EXPECT_EQ(results[i].exit, 0) << results[i].err.toStdString();
        EXPECT_EQ(results[i].out, QString());
        const QImage picture = runs.picture(asked[i].output);
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.size(), scenes[i].pixels);
        if (picture.size() == window) {
            const QImage standIn = teamsPlaceholder(scenes[i].lane, scenes[i].state, dark);
            EXPECT_NE(picture.convertToFormat(QImage::Format_ARGB32), standIn.convertToFormat(QImage::Format_ARGB32));
        }
        const double grey = LaneRenderRuns::luminance(picture);
        if (dark)
            darkest = std::max(darkest, grey);
        else
            lightest = std::min(lightest, grey);
    }
    // The brightest dark scene is still darker than the dimmest light one.
    EXPECT_LT(darkest, lightest);
    EXPECT_EQ(runs.world.requests(), QStringList());
    EXPECT_EQ(runs.world.daemonOps(), QStringList());
}

TEST(TeamsRendersTest, ATeamsSceneThatDoesNotExistEndsWithOneLineAndOtherBoardStatesAreDeclined)
{
    const LaneRenderRuns runs;
    const std::vector<CommandLineRun> results = runs.render({ { u"--render-launch-teams-dark"_s, u"a.png"_s },
        { u"--render-launch-teams-page-menus-light"_s, u"b.png"_s } });
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].exit, 2);
    EXPECT_EQ(results[0].err, TeamsRenders::unknownSceneLine(u"teams"_s) + u'\n');
    EXPECT_EQ(results[0].err, u"No teams render named teams\n"_s);
    EXPECT_EQ(results[1].exit, 2);
    EXPECT_EQ(results[1].err, u"No teams render named teams-page-menus\n"_s);
    EXPECT_TRUE(runs.picture(u"a.png"_s).isNull());
    EXPECT_TRUE(runs.picture(u"b.png"_s).isNull());

    // Board states these renders do not draw, and arguments that are no request, are left to
    // those that follow, before anything is made.
    for (const QStringList &arguments : { QStringList { u"larkwell"_s, u"--render-launch-board-dark"_s, u"x.png"_s },
             QStringList { u"larkwell"_s, u"--render-launch-board-sidebar-menu-dark"_s, u"x.png"_s },
             QStringList { u"larkwell"_s, u"--render-launch-board-lines-dark"_s },
             QStringList { u"larkwell"_s, u"--render-launch-teamsx-dark"_s, u"x.png"_s } }) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        EXPECT_FALSE(TeamsRenders::render(arguments));
    }
}

TEST(TeamsRendersTest, TheSampleRunsAndLinesJoinTheLaunchWeekAgents)
{
    const TeamRun &run = TeamsRenders::run();
    ASSERT_TRUE(run.lead.has_value());
    EXPECT_TRUE(run.agents.contains(*run.lead));
    EXPECT_EQ(run.board, TeamsRenders::sampleBoard);
    // The member waiting to be removed is one of the run's own agents.
    for (const QString &agent : run.pending.remove)
        EXPECT_TRUE(run.agents.contains(agent));
    // Every member the weekly run waits for is a member of the team it was started from.
    for (const QString &key : TeamsRenders::weeklyRun().pending.add)
        EXPECT_TRUE(TeamsRenders::release().node(key).has_value()) << key.toStdString();
    // Every sample line joins two of the run's agents, and both teams read as sound teams.
    for (const BoardEdge &edge : TeamsRenders::edges()) {
        EXPECT_TRUE(run.agents.contains(edge.from));
        EXPECT_TRUE(run.agents.contains(edge.to));
        EXPECT_FALSE(edge.may.isEmpty());
    }
    for (const PlatformTeam &team : { TeamsRenders::release(), TeamsRenders::pair() }) {
        SCOPED_TRACE(team.id.toStdString());
        EXPECT_EQ(team.problems(), QStringList());
        EXPECT_TRUE(team.lead().has_value());
    }
}

} // namespace quenby::test
