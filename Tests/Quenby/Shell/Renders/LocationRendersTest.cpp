/*
 * Covers the location lane of the shell renders in three stages: reading the flag, building a
 * scene in memory, and drawing the scenes through drawLaneScenes. The scene tests look inside the
 * built views and check their props, above all that the clock is the samples' own, because
 * pictures could not be compared between runs if their times moved. The last test measures the
 * drawn pictures and compares one of them with a golden.
 */
#include "Shell/Renders/LocationRenders.h"
#include "Shell/Renders/LocationSamples.h"
#include "Support/Clock.h"

#include "Design/WorkspaceTheme.h"
#include "Shell/Agent/PlatformAgentPage.h"
#include "Shell/Agents/PlatformAgentsPage.h"
#include "Shell/Sheets/LaunchSheet.h"
#include "Shell/Sheets/PlatformMoveSheet.h"

#include "Support/LaneSceneRuns.h"
#include "Support/RenderSheet.h"

#include <QDir>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {

TEST(LocationRendersTest, TheFlagIsReadExactlyAndUnknownScenesAreDeclined)
{
    const struct
    {
        QStringList arguments;
        // The scene and look read; none: not a location request at all.
        std::optional<LocationRenders::Request> request;
        // Kept apart from the request because a flag can be well formed and still name no scene:
        // Location with a capital parses, but is not drawn.
        bool drawn;
    } cases[] = {
        { { u"l"_s, u"--render-shell-platform-move-dark"_s, u"a.png"_s },
            LocationRenders::Request { u"move"_s, true, QDir::current().absoluteFilePath(u"a.png"_s) }, true },
        { { u"l"_s, u"--render-shell-platform-move-folder-conflicts-light"_s, u"/tmp/b.png"_s },
            LocationRenders::Request { u"move-folder-conflicts"_s, false, u"/tmp/b.png"_s }, true },
        { { u"l"_s, u"--render-shell-platform-location"_s, u"a.png"_s }, std::nullopt, false },
        { { u"l"_s, u"--render-shell-platform-location-dark"_s }, std::nullopt, false },
        { { u"l"_s, u"--render-shell-platform-location-dark"_s, u"a.png"_s, u"b"_s }, std::nullopt, false },
        { { u"l"_s, u"--render-shell-platform-Location-dark"_s, u"a.png"_s },
            LocationRenders::Request { u"Location"_s, true, QDir::current().absoluteFilePath(u"a.png"_s) }, false },
        { { u"l"_s, u"--render-shell-platform-location-light-dark"_s, u"a.png"_s },
            LocationRenders::Request { u"location-light"_s, true, QDir::current().absoluteFilePath(u"a.png"_s) },
            false },
        { { u"l"_s, u"--render-shell-platform--dark"_s, u"a.png"_s },
            LocationRenders::Request { QString(), true, QDir::current().absoluteFilePath(u"a.png"_s) }, false },
        { { u"l"_s, u"--render-shell-platform-move-folder-x-dark"_s, u"a.png"_s },
            LocationRenders::Request { u"move-folder-x"_s, true, QDir::current().absoluteFilePath(u"a.png"_s) },
            false },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.arguments.join(u' ').toStdString());
        // The final ending alone is the look, so location-light-dark is a dark request for a scene
        // called location-light. With platform--dark the scene is empty. The path is made absolute
        // against the current directory, while /tmp/b.png stays as it is.
        const std::optional<LocationRenders::Request> request = LocationRenders::request(each.arguments);
        EXPECT_EQ(request, each.request);
        // The left side guards the dereference, and rows without a request count as not drawn.
        EXPECT_EQ(request && LocationRenders::draws(request->scene), each.drawn);
        // Rows that would be drawn are not passed to render(), so this test writes no pictures.
        if (!each.drawn) {
            EXPECT_FALSE(LocationRenders::render(each.arguments));
        }
    }
    // A declined scene still leaves the application in the look it asked for.
    const std::optional<Appearance> before = WorkspaceTheme::appearanceOverride();
    // Light is asked for first and dark next, so the second check cannot pass on the look that the
    // first call left behind.
    EXPECT_FALSE(LocationRenders::render({ u"l"_s, u"--render-shell-platform-move-folder-x-light"_s, u"a.png"_s }));
    EXPECT_EQ(WorkspaceTheme::appearanceOverride(), std::optional<Appearance>(Appearance::light));
    EXPECT_FALSE(LocationRenders::render({ u"l"_s, u"--render-shell-platform-Location-dark"_s, u"a.png"_s }));
    EXPECT_EQ(WorkspaceTheme::appearanceOverride(), std::optional<Appearance>(Appearance::dark));
    WorkspaceTheme::setAppearanceOverride(before);
}

TEST(LocationRendersTest, TheMoveScenesFollowTheirMoveOnTheAgentTheyName)
{
    const struct
    {
        QStringView scene;
        QString agent;
        bool merge;
    } cases[] = {
        { u"move", u"Reviewer"_s, false },
        { u"move-failed", u"Reviewer"_s, false },
        { u"move-folder", u"site-fix"_s, true },
        { u"move-folder-conflicts", u"site-fix"_s, true },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.scene.toString().toStdString());
        const LocationRenders::Scene scene = LocationRenders::scene(each.scene);
        // A null view is how an unknown name shows itself, so it has to be ruled out before the
        // view is searched.
        ASSERT_NE(scene.view, nullptr);
        // The move scenes carry no size of their own and are drawn at whatever size fits them.
        EXPECT_EQ(scene.size, std::nullopt);
        const QList<PlatformMoveSheet *> sheets = scene.view->findChildren<PlatformMoveSheet *>();
        // Exactly one sheet is expected, which also makes the calls to first() below valid.
        ASSERT_EQ(sheets.size(), 1);
        EXPECT_EQ(sheets.first()->props().agent.name, each.agent);
        // Converted to bool because the check is whether openMerge is set, not what it holds. It
        // is set for the folder moves alone.
        EXPECT_EQ(bool(sheets.first()->props().openMerge), each.merge);
        EXPECT_EQ(sheets.first()->props().thisDevice, std::nullopt);
        // Timed by the samples' still clock, so the steps read "2 min" on every run, not the
        // time since the samples' date.
        ASSERT_NE(sheets.first()->props().clock, nullptr);
        EXPECT_EQ(sheets.first()->props().clock->now(), LocationSamples::now());
        if (each.merge) {
            // In the folder scenes the agent is placed in the cloud but still has a local base,
            // which names the device.
            EXPECT_EQ(sheets.first()->props().agent.placement, PlatformPlacement::cloud());
            ASSERT_TRUE(sheets.first()->props().agent.localBase.has_value());
            EXPECT_EQ(sheets.first()->props().agent.localBase->device, u"dev-0123456789ab"_s);
        }
    }
    // These sizes are in points. The drawn pictures are twice as large: 1040 by 620 becomes 2080
    // by 1240, and 1180 by 640 becomes 2360 by 1280.
    EXPECT_EQ(LocationRenders::scene(u"location").size, std::optional<QSize>(QSize(1040, 620)));
    EXPECT_EQ(LocationRenders::scene(u"agents-local").size, std::optional<QSize>(QSize(1180, 640)));
    EXPECT_EQ(LocationRenders::scene(u"move-folder-x").view, nullptr);
}

// Every page of the lane words its times against the samples' still clock, so the Agents list
// reads "12 s" and the launch sheet's profiles "2 min ago" on every run, not the days since
// the samples' date.
template<typename View> void expectSampleClock(QStringView name)
{
    // Several scenes go through this helper, so the trace tells which one failed. A failed ASSERT
    // returns from the helper and not from the calling test, so the remaining scenes are still
    // checked; that also requires the void return type.
    SCOPED_TRACE(name.toString().toStdString());
    const LocationRenders::Scene scene = LocationRenders::scene(name);
    ASSERT_NE(scene.view, nullptr);
    const QList<View *> views = scene.view->findChildren<View *>();
    ASSERT_EQ(views.size(), 1);
    // The clock is a pointer, so it is checked before now() is called through it.
    ASSERT_NE(views.first()->props().clock, nullptr);
    EXPECT_EQ(views.first()->props().clock->now(), LocationSamples::now());
}

TEST(LocationRendersTest, ThePagesReadTheirTimesFromTheSamplesInstant)
{
    // The template argument is the page or sheet that holds the clock. It must occur exactly once
    // in the scene, so naming the wrong type fails instead of skipping the check.
    expectSampleClock<PlatformAgentsPage>(u"agents-local");
    expectSampleClock<PlatformAgentPage>(u"location");
    expectSampleClock<PlatformAgentPage>(u"presync");
    expectSampleClock<LaunchSheet>(u"new-agent");
    expectSampleClock<LaunchSheet>(u"new-agent-unset");
}

TEST(LocationRendersTest, TheExecutableDrawsEverySceneAtItsFixedOrFittingSize)
{
    const LaneRenderRuns runs;
    std::vector<LaneScene> scenes;
    // The rows follow the order of LocationRenders::scenes, and the golden further down is picked
    // by position, so reordering that list changes which picture is compared.
    for (const QStringView scene : LocationRenders::scenes) {
        const QString flag = u"--render-shell-platform-"_s + scene.toString();
        if (scene == u"agents-local")
            scenes.push_back({ flag, QSize(2360, 1280) });
        else if (scene == u"location" || scene == u"presync")
            scenes.push_back({ flag, QSize(2080, 1240) });
        else
            scenes.push_back({ flag, {}, QSize(600, 600), QSize(2000, 2400) });
    }
    const LaneSceneResults drawn = drawLaneScenes(runs, scenes);
    // Asserted rather than expected, because the index 9 used below needs at least ten pictures.
    // Adding a scene to the lane means raising this number.
    ASSERT_EQ(drawn.pictures.size(), 12u);
    // The finished folder move with its conflict (the table's tenth, dark).
    EXPECT_LT(RenderSheet::goldenDifference(drawn.pictures[9],
                  RenderSheet::goldenPath(u"Quenby/Shell/Goldens"_s, u"location-move-folder-conflicts-dark.png"_s)),
        0.01);
}

} // namespace quenby::test
