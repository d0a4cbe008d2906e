/*
 * Checks the Files lane of the launch renders at three levels: which command lines it claims, what
 * the executable draws or refuses, and what state the tab scenes leave in the session. The first
 * test works on argument lists alone. The second runs the flags through the lane helpers and
 * compares sizes and one golden. The third builds scenes in this process, draws each one and then
 * reads the tab and its session.
 */
#include "Shell/AgentFiles/Renders/FilesRenders.h"

#include "Design/WorkspaceFont.h"
#include "Files/FilesSession.h"
#include "Renders/RenderLane.h"
#include "Shell/AgentFiles/AgentFilesTab.h"
#include "Shell/AgentFiles/FilesModel.h"
#include "Shell/Renders/LaunchRender.h"

#include "Support/LaneSceneRuns.h"
#include "Support/RenderSheet.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

// Three entries, program, flag and output name, are the only length the lane accepts. The cases
// with two or four entries therefore spell out their own lists.
QStringList filesArguments(const QString &flag)
{
    return { u"larkwell"_s, flag, u"out.png"_s };
}

} // namespace

TEST(FilesRendersTest, OnlyRequestsOfTheFilesWordAreTheLanesUnknownStatesIncluded)
{
    const struct
    {
        QStringList arguments;
        bool files;
    } cases[] = {
        { filesArguments(u"--render-launch-files-dark"_s), true },
        { filesArguments(u"--render-launch-files-unified-light"_s), true },
        // Unknown states are still the lane's, which refuses them itself.
        { filesArguments(u"--render-launch-files-foo-light"_s), true },
        { filesArguments(u"--render-launch-filesx-dark"_s), false },
        { filesArguments(u"--render-launch-files-dark-x"_s), false },
        { { u"larkwell"_s, u"--render-launch-files-dark"_s }, false },
        { { u"larkwell"_s, u"--render-launch-files-dark"_s, u"out.png"_s, u"more"_s }, false },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.arguments.join(u' ').toStdString());
        // Comparing whole optionals lets a request claimed by no lane and one claimed by another
        // lane both count as not this lane's.
        EXPECT_EQ(RenderLane::claiming(each.arguments) == std::optional<QString>(u"files"_s), each.files);
        if (!each.files) {
            EXPECT_FALSE(FilesRenders::render(each.arguments));
        }
    }
    // The lane comes after connect and before teams.
    QStringList names;
    for (const RenderLane &lane : RenderLane::inOrder())
        names.append(lane.name);
    EXPECT_LT(names.indexOf(u"connect"_s), names.indexOf(u"files"_s));
    EXPECT_LT(names.indexOf(u"files"_s), names.indexOf(u"teams"_s));
    // indexOf gives -1 for a missing name, which would still pass as less than the files index.
    // With connect at 0 or later, the two comparisons above also prove that files and teams are
    // present.
    EXPECT_GE(names.indexOf(u"connect"_s), 0);
}

TEST(FilesRendersTest, TheExecutableDrawsEveryStateAndRefusesAnUnknownOneWithItsLine)
{
    const LaneRenderRuns runs;
    const QSize window(2880, 1800);
    const QSize tab(2300, 1440);
    std::vector<LaneScene> scenes { { u"--render-launch-files"_s, window } };
    for (const QStringView state : FilesRenders::states) {
        // The changed state is expected at the full window size, like the bare flag; the other
        // states are expected at the tab's 2300 by 1440.
        const bool whole = state == u"changed";
        scenes.push_back({ u"--render-launch-files-"_s + state.toString(), whole ? window : tab });
    }
    const LaneSceneResults drawn = drawLaneScenes(runs, scenes);

    // One golden of the family: the README as markdown (the table's ninth, drawn light).
    ASSERT_EQ(drawn.pictures.size(), 11u);
    // The bare flag takes index 0, so index 8 belongs to the eighth entry of the states table.
    // Reordering that table would compare the golden with another state.
    EXPECT_LT(RenderSheet::goldenDifference(drawn.pictures[8],
                  RenderSheet::goldenPath(u"Quenby/Shell/AgentFiles/Goldens"_s, u"files-markdown-light.png"_s)),
        0.01);

    const std::vector<CommandLineRun> refused = runs.render({ { u"--render-launch-files-foo-light"_s, u"foo.png"_s } });
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].exit, 1);
    // Only the end of the error output is matched, so earlier output does not fail the test. The
    // newline belongs to the printed output, as unknownStateLine returns the text without it.
    EXPECT_TRUE(refused[0].err.endsWith(u"Launch render files-foo: no such Files state\n"_s))
        << refused[0].err.toStdString();
    EXPECT_EQ(FilesRenders::unknownStateLine(u"files-foo"_s), u"Launch render files-foo: no such Files state"_s);
    // A refused request must leave no readable picture behind, besides exiting with 1.
    EXPECT_TRUE(runs.picture(u"foo.png"_s).isNull());
}

TEST(FilesRendersTest, TheTabStatesReachWhatTheirStepsAskOfTheRealSession)
{
    WorkspaceFont::registerUnbundled();
    const struct
    {
        QStringView state;
        AgentFilesTab::Content content;
        FilesSession::Mode mode;
        // No value means nothing is selected, which is distinct from a selected empty path.
        std::optional<QString> selected;
        bool rootLoading;
    } cases[] = {
        { u"asleep", AgentFilesTab::Content::panes, FilesSession::Mode::all, u"CHANGELOG.md"_s, false },
        { u"empty", AgentFilesTab::Content::empty, FilesSession::Mode::all, std::nullopt, false },
        // The hanging read is still waiting when the picture is taken.
        { u"loading", AgentFilesTab::Content::panes, FilesSession::Mode::all, std::nullopt, true },
        { u"large", AgentFilesTab::Content::panes, FilesSession::Mode::all, u"src/routes/prices.ts"_s, false },
        { u"unified", AgentFilesTab::Content::panes, FilesSession::Mode::changed, u"README.md"_s, false },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.state.toString().toStdString());
        FilesRenders::TabScene scene = FilesRenders::tabScene(each.state);
        // A null tab ends the whole test here, because the lines below dereference the scene.
        ASSERT_NE(scene.tab, nullptr);
        // This holds for the loading state too: its steps are finished although its root is still
        // being read.
        EXPECT_TRUE(scene.finished);
        const QImage picture = LaunchRender::image(*scene.view, FilesRenders::tabSize, std::chrono::milliseconds(0));
        EXPECT_EQ(picture.size(), QSize(2300, 1440));
        const FilesSession &session = scene.model->session();
        EXPECT_EQ(scene.tab->content(), each.content);
        EXPECT_EQ(session.mode(), each.mode);
        EXPECT_EQ(session.selected(), each.selected);
        EXPECT_EQ(session.root().isLoading(), each.rootLoading);
        EXPECT_EQ(scene.tab->agentName(), u"Backend Developer"_s);
    }
    // An empty or unknown name gives a scene without a tab; it does not fall back to a default
    // state.
    EXPECT_EQ(FilesRenders::tabScene(u"").tab, nullptr);
    EXPECT_EQ(FilesRenders::tabScene(u"nowhere").tab, nullptr);
}

} // namespace quenby::test
