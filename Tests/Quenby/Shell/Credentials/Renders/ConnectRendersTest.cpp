/*
 * Tests the connect render lane from the request to the finished picture. It checks which command
 * lines the lane claims, what state each named flow scene is in, what the done sheet shows once
 * built in this process, and what the executable draws or refuses when run. The flow table works
 * on the bare ConnectFlow, while the done test goes through flowScene, which joins a model, a view
 * and a sheet around such a flow. The executable test takes its scene names from the lane's own
 * lists, so a scene added there is drawn here too.
 */
#include "Shell/Credentials/Renders/ConnectRenders.h"

#include "Design/WorkspaceFont.h"
#include "Renders/RenderLane.h"
#include "Shell/Credentials/ConnectModel.h"
#include "Shell/Kit/StepList.h"
#include "Shell/Renders/LaunchRender.h"

#include "Support/LaneSceneRuns.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {

TEST(ConnectRendersTest, EveryConnectRequestIsTheLanesAndOthersAreDeclined)
{
    // A claim rests on the shape of the flag, not on the scene being known: connect without a
    // scene and the unknown nowhere are claimed as well, which leaves it to the lane to report
    // them.
    for (const QString &flag : { u"--render-launch-connect-done-dark"_s, u"--render-launch-connect-dark"_s,
             u"--render-launch-connect-nowhere-light"_s }) {
        SCOPED_TRACE(flag.toStdString());
        EXPECT_EQ(RenderLane::claiming({ u"larkwell"_s, flag, u"a.png"_s }), std::optional<QString>(u"connect"_s));
    }
    // In turn: a longer word that only begins with connect, a request without a picture path, and
    // one with an argument too many. The NE check passes for no claim as well as for a claim by
    // another lane.
    for (const QStringList &arguments : { QStringList { u"larkwell"_s, u"--render-launch-connectx-dark"_s, u"a.png"_s },
             QStringList { u"larkwell"_s, u"--render-launch-connect-done-dark"_s },
             QStringList { u"larkwell"_s, u"--render-launch-connect-done-dark"_s, u"a.png"_s, u"b"_s } }) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        EXPECT_NE(RenderLane::claiming(arguments), std::optional<QString>(u"connect"_s));
        EXPECT_FALSE(ConnectRenders::render(arguments));
    }
}

TEST(ConnectRendersTest, TheFlowsComeFromTheirOwnTransitionsAndShowTheirSteps)
{
    using Phase = ConnectFlow::Phase::Case;
    using State = ConnectStep::State;
    const struct
    {
        QStringView scene;
        ConnectRuntime runtime;
        Phase phase;
        // The states in the order progress() gives them. Empty means the flow has no steps to
        // show, as while choosing, entering a key or after a failure.
        QList<State> steps;
    } cases[] = {
        { u"choose", ConnectRuntime::claude, Phase::choose, {} },
        { u"choose-cloud", ConnectRuntime::codex, Phase::choose, {} },
        { u"choose-no-cloud", ConnectRuntime::claude, Phase::choose, {} },
        { u"mac-waiting", ConnectRuntime::claude, Phase::browser, { State::done, State::now, State::later } },
        { u"cloud-starting", ConnectRuntime::claude, Phase::cloudStarting, { State::now, State::later, State::later } },
        { u"cloud-code", ConnectRuntime::codex, Phase::cloudWaiting, { State::done, State::now, State::later } },
        { u"cloud-paste", ConnectRuntime::claude, Phase::cloudNeedsCode, { State::done, State::now, State::later } },
        { u"key", ConnectRuntime::opencode, Phase::key, {} },
        { u"done", ConnectRuntime::claude, Phase::done, { State::done, State::done, State::done } },
        { u"failed", ConnectRuntime::codex, Phase::failed, {} },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.scene.toString().toStdString());
        const std::optional<ConnectFlow> flow = ConnectRenders::flow(each.scene);
        // A failed ASSERT leaves the whole test, not just this row, so the unchecked dereferences
        // after the loop are reached only when every scene in the table gave a flow.
        ASSERT_TRUE(flow.has_value());
        EXPECT_EQ(flow->runtime(), each.runtime);
        EXPECT_EQ(flow->phase().value(), each.phase);
        QList<State> states;
        for (const ConnectStep &step : flow->progress())
            states.append(step.state);
        EXPECT_EQ(states, each.steps);
    }
    EXPECT_TRUE(ConnectRenders::flow(u"choose")->cloudOffered());
    EXPECT_FALSE(ConnectRenders::flow(u"choose-no-cloud")->cloudOffered());
    // An unset optional would fail here: the scene must say outright that the tool was not found.
    EXPECT_EQ(ConnectRenders::flow(u"choose-cloud")->cliFound(), std::optional<bool>(false));
    EXPECT_EQ(ConnectRenders::flow(u"cloud-code")->phase().userCode(), std::optional<QString>(u"WKDN-7Q4P"_s));
    EXPECT_EQ(ConnectRenders::flow(u"cloud-paste")->phase().url(), std::optional<QUrl>(ConnectRenders::signInAddress()));
    EXPECT_EQ(ConnectRenders::flow(u"failed")->phase().text(),
        u"The sign-in took longer than 10 minutes and was stopped. Nothing was saved; try again."_s);
    EXPECT_EQ(ConnectRenders::signInAddress().host(), u"auth.example.com"_s);
    EXPECT_EQ(ConnectRenders::flow(u"new-agent"), std::nullopt);
}

TEST(ConnectRendersTest, TheDoneSceneShowsThreeStepsDoneOnItsSeededSheet)
{
    WorkspaceFont::registerUnbundled();
    ConnectRenders::FlowScene scene = ConnectRenders::flowScene(u"done");
    ASSERT_NE(scene.sheet, nullptr);
    EXPECT_TRUE(scene.model->seeded());
    const QImage picture = LaunchRender::image(*scene.view, std::nullopt, std::chrono::milliseconds(0));
    ASSERT_FALSE(picture.isNull());
    const auto *steps = byIdentifier<StepList>(*scene.view, u"connect-steps"_s);
    ASSERT_NE(steps, nullptr);
    // Keeps first() below valid, and stops the loop from passing without checking anything when
    // the list is empty.
    ASSERT_EQ(steps->props().steps.size(), 3);
    for (const StepList::Step &step : steps->props().steps)
        EXPECT_EQ(step.state, StepList::Step::State::done) << step.title.toStdString();
    EXPECT_EQ(steps->props().steps.first().title, u"Claude\u2019s sign-in started on this computer"_s);
    // Showing the sheet started nothing: the forced phase stays.
    EXPECT_EQ(scene.model->flow().phase().value(), ConnectFlow::Phase::Case::done);
    // A name that is no flow scene gives back a FlowScene with a null view, so a caller has to
    // test the view before using it.
    EXPECT_EQ(ConnectRenders::flowScene(u"chat").view, nullptr);
}

TEST(ConnectRendersTest, TheExecutableDrawsEveryScenePaddedOrWholeAndRefusesTheRest)
{
    const LaneRenderRuns runs;
    std::vector<LaneScene> scenes;
    // Flow scenes leave the first size empty and give 500 by 300 and 1600 by 1600 instead; the
    // window scenes below give one size, 2880 by 1800.
    for (const QStringView scene : ConnectRenders::flowScenes)
        scenes.push_back({ u"--render-launch-connect-"_s + scene.toString(), {}, QSize(500, 300), QSize(1600, 1600) });
    for (const QStringView scene : ConnectRenders::windowScenes)
        scenes.push_back({ u"--render-launch-connect-"_s + scene.toString(), QSize(2880, 1800) });
    // With the tool found here, the sheet offers the same two ways whether or not the cloud is
    // offered: that only changes where a failed sign-in here goes next.
    const LaneSceneResults drawn = drawLaneScenes(
        runs, scenes, { { u"--render-launch-connect-choose"_s, u"--render-launch-connect-choose-no-cloud"_s } });
    // Guards the index below. Index 8 follows the order of flowScenes, whose pictures come first,
    // so a scene inserted ahead of done would move it and compare the wrong picture with the
    // golden.
    ASSERT_EQ(drawn.pictures.size(), 12u);
    // The "done" sheet (the table's ninth, light).
    EXPECT_LT(RenderSheet::goldenDifference(drawn.pictures[8],
                  RenderSheet::goldenPath(u"Quenby/Shell/Credentials/Goldens"_s, u"connect-done-light.png"_s)),
        0.01);

    // Both flags are claimed by the lane and then refused by it: the first names no scene, the
    // second differs from done only in its capital letter, so scene names are case-sensitive.
    const std::vector<CommandLineRun> refused = runs.render({ { u"--render-launch-connect-dark"_s, u"a.png"_s },
        { u"--render-launch-connect-Done-light"_s, u"b.png"_s } });
    ASSERT_EQ(refused.size(), 2u);
    const QString lines[] = { u"Unknown connect render connect\n"_s, u"Unknown connect render connect-Done\n"_s };
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(refused[i].exit, 1);
        // Matched at the end, newline included: other output may come before the message, but
        // nothing may follow it.
        EXPECT_TRUE(refused[i].err.endsWith(lines[i])) << refused[i].err.toStdString();
    }
    EXPECT_TRUE(runs.picture(u"a.png"_s).isNull());
    EXPECT_TRUE(runs.picture(u"b.png"_s).isNull());
}

} // namespace quenby::test
