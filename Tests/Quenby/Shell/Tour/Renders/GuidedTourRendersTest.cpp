/*
 * Checks the guided tour's still pictures at three depths: looking a step up by name, building and
 * showing its scene in this process, and drawing the pictures as a whole lane. The names from
 * GuidedTourStep::allCases() drive the first and last tests, while the count and the refusal texts
 * are written out and must be edited when a step is added. The middle test takes down each scene
 * before building the next, since the overlay keeps static rendering state.
 */
#include "Shell/Tour/Renders/GuidedTourRenders.h"

#include "Account/AccountProfileView.h"
#include "AgentWorkspace.h"
#include "Design/WorkspaceFont.h"
#include "Onboarding/GuidedTour.h"
#include "Shell/AppShell.h"
#include "Shell/Kit/WorkspacePopover.h"
#include "Shell/Renders/LaunchRender.h"
#include "Shell/Renders/SampleShell.h"
#include "Shell/Tour/GuidedTourOverlay.h"

#include "Quenby/Shell/SeededTripwire.h"
#include "Support/LaneSceneRuns.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

// Keeps the order of allCases(), which the index check and the written-out lists of choices rely
// on.
QStringList tourStepNames()
{
    QStringList names;
    for (const GuidedTourStep step : GuidedTourStep::allCases())
        names.append(step.rawValue());
    return names;
}

} // namespace

TEST(GuidedTourRendersTest, EveryStepNameReachesItsStepAndOnlyConnectHasClaudeConnected)
{
    const QStringList names = tourStepNames();
    // Fatal on purpose: when the number of steps changes, the test stops here before the loop. The
    // two written-out lists of names need the same edit.
    ASSERT_EQ(names.size(), 13);
    for (qsizetype i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i].toStdString());
        const std::optional<GuidedTour> tour = GuidedTourRenders::tour(names[i]);
        ASSERT_TRUE(tour.has_value());
        EXPECT_EQ(tour->step().rawValue(), names[i]);
        // A step's index is its place in allCases(), counted from zero: connect is the fourth
        // name, so its index is 3.
        EXPECT_EQ(tour->index(), i);
        EXPECT_EQ(tour->mode(), GuidedTour::Mode::replay);
        EXPECT_FALSE(tour->asksConsent());
        // Both arms spell out the set type, as the conditional needs one common type. Every step
        // but connect starts with nothing connected.
        const QSet<ConnectRuntime> expected = names[i] == u"connect"
            ? QSet<ConnectRuntime> { ConnectRuntime(ConnectRuntime::claude) }
            : QSet<ConnectRuntime> {};
        EXPECT_EQ(tour->connected(), expected);
    }
    // Exact and case-sensitive.
    for (const QString &state : { u"Welcome"_s, u"newagent"_s, QString(), u"welcome-x"_s, u" corner"_s }) {
        SCOPED_TRACE(state.toStdString());
        // "welcome-x" begins with a valid name and " corner" ends with one, so neither a prefix
        // match nor trimming may creep into the lookup.
        EXPECT_EQ(GuidedTourRenders::tour(state), std::nullopt);
    }
    // The argument is quoted back as it was given, followed by the names in allCases() order.
    EXPECT_EQ(GuidedTourRenders::unknownSceneLine(u"tour"_s),
        u"Unknown tour render tour; use one of [\"welcome\", \"theme\", \"dictation\", \"connect\", \"sidebar\", "
        u"\"profiles\", \"newAgent\", \"agent\", \"teamsBoards\", \"skillsConnections\", \"thisMac\", \"feedback\", "
        u"\"corner\"]"_s);
}

TEST(GuidedTourRendersTest, TheConnectStepTicksClaudeCodeAndEachStepShowsItsPageWithoutReachingAService)
{
    WorkspaceFont::registerUnbundled();
    // Lives outside the loop, so the one count read at the end covers all three scenes.
    const SeededTripwire tripwire;
    const struct
    {
        QString step;
        AppSection::Page page;
        bool panelOpen;
    } cases[] = {
        { u"connect"_s, AppSection::Page::platformAgents, false },
        { u"newAgent"_s, AppSection::Page::profiles, false },
        { u"feedback"_s, AppSection::Page::platformAgents, true },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.step.toStdString());
        const LaunchRender::Request request { .lane = u"tour"_s, .state = each.step, .dark = true, .output = {} };
        std::optional<GuidedTourRenders::Scene> scene = GuidedTourRenders::scene(request);
        ASSERT_TRUE(scene.has_value());
        QWidget &view = scene->shell->view();
        // Visibility, positions and stacking are read only after this, because they mean nothing
        // for a view that was not shown.
        LaunchRender::show(view, LaunchRender::defaultWindow, std::chrono::milliseconds(200));

        auto *overlay = view.findChild<GuidedTourOverlay *>();
        ASSERT_NE(overlay, nullptr);
        ASSERT_TRUE(overlay->tour().has_value());
        EXPECT_EQ(overlay->tour()->step().rawValue(), each.step);
        EXPECT_TRUE(overlay->isVisible());
        EXPECT_EQ(scene->shell->shell().section().page, each.page);
        // Both sides are booleans: the profile popover has to be the active one exactly when the
        // case says so.
        EXPECT_EQ(scene->shell->workspace().activePopover() == WorkspacePopover::profile, each.panelOpen);
        // The account panel shows with the feedback row the step lights.
        auto *panel = view.findChild<AccountProfileView *>();
        // A panel that was never made counts the same as a hidden one, so the first two cases pass
        // either way.
        EXPECT_EQ(panel && panel->isVisibleTo(&view), each.panelOpen);
        if (each.panelOpen && panel) {
            // The panel's own origin is mapped into the view's coordinates, so the rectangle can
            // be compared with one that starts at (0, 0).
            const QRect inWindow(panel->mapTo(&view, QPoint(0, 0)), panel->size());
            EXPECT_TRUE(QRect(QPoint(0, 0), view.size()).contains(inWindow));
            // Its layer lies above the page column and the sidebar, under the tour alone.
            QWidget *layer = panel;
            // Climbs from the panel to the ancestor that is a direct child of the shell, since
            // only siblings can be compared for stacking. The class is named as text, so renaming
            // it or its namespace must be followed here.
            while (layer && layer->parentWidget() && !layer->parentWidget()->inherits("quenby::SignedInShell"))
                layer = layer->parentWidget();
            ASSERT_NE(layer, nullptr);
            // Qt keeps child widgets in stacking order, bottom first, so a greater index means
            // drawn on top.
            const QObjectList stack = layer->parentWidget()->children();
            const qsizetype at = stack.indexOf(layer);
            for (const QString &below : { u"shell-page-column"_s, u"shell-sidebar-layer"_s }) {
                SCOPED_TRACE(below.toStdString());
                QWidget *other = byIdentifier<QWidget>(view, below);
                ASSERT_NE(other, nullptr);
                EXPECT_GT(at, stack.indexOf(other));
            }
            // indexOf() gives -1 for an object that is not in the list, so this also fails if the
            // overlay is no sibling of the layer.
            EXPECT_LT(at, stack.indexOf(overlay));
        }
        if (each.step == u"connect") {
            const auto *claude = byIdentifier<QAbstractButton>(view, u"guided-tour-connect-claude-code"_s);
            const auto *codex = byIdentifier<QAbstractButton>(view, u"guided-tour-connect-codex"_s);
            ASSERT_NE(claude, nullptr);
            ASSERT_NE(codex, nullptr);
            EXPECT_EQ(claude->accessibleName(), u"Claude connected"_s);
            EXPECT_FALSE(claude->isEnabled());
            // The others can still be connected, as in the window.
            EXPECT_EQ(codex->accessibleName(), u"Codex"_s);
            EXPECT_TRUE(codex->isEnabled());
        }
        // The shell is finished while the scene still owns it, and only then is the scene dropped.
        scene->shell->finish();
        scene.reset();
        // Static state does not go away with the scene, so it is cleared for the next case.
        GuidedTourOverlay::rendering().reset();
    }
    // Read after the last teardown, so requests and writes made while finishing count too.
    EXPECT_EQ(tripwire.fake.requestCount(), 0);
    EXPECT_EQ(tripwire.written(), QStringList());
}

TEST(GuidedTourRendersTest, TheExecutableDrawsEveryStepAndRefusesAnUnknownOne)
{
    WorkspaceFont::registerUnbundled();
    std::vector<LaneState> scenes;
    for (const QString &name : tourStepNames())
        scenes.push_back({ name, laneWindowPixels });
    const QMap<QString, QImage> pictures = drawLaneScenes(GuidedTourRenders::lane.toString(), scenes);

    // The one golden of the lane: the welcome card, light.
    ASSERT_TRUE(pictures.contains(u"welcome"_s));
    // A missing picture would come back from value() as a null image, hence the fatal check before
    // it. The difference must stay below 0.02, which leaves room for small drawing differences.
    EXPECT_LT(RenderSheet::goldenDifference(laneQuarter(pictures.value(u"welcome"_s)),
                  RenderSheet::goldenPath(u"Quenby/Shell/Goldens"_s, u"tour-welcome.png"_s)),
        0.02);

    const QString choices = u"; use one of [\"welcome\", \"theme\", \"dictation\", \"connect\", \"sidebar\", "
                            u"\"profiles\", \"newAgent\", \"agent\", \"teamsBoards\", \"skillsConnections\", "
                            u"\"thisMac\", \"feedback\", \"corner\"]"_s;
    // The name in the message is what stands between "--render-launch-" and the theme: "tour" when
    // no step is given, and "tour-Welcome" with its capital kept.
    checkRefusedScenes({
        { u"--render-launch-tour-dark"_s, u"Unknown tour render tour"_s + choices, 1 },
        { u"--render-launch-tour-Welcome-light"_s, u"Unknown tour render tour-Welcome"_s + choices, 1 },
    });
    // The lane has to match whole: "tours" is not "tour". The next call names a real step but has
    // no output path after it, and is refused as well.
    EXPECT_FALSE(GuidedTourRenders::render({ u"larkwell"_s, u"--render-launch-tours-welcome-dark"_s, u"x.png"_s }));
    EXPECT_FALSE(GuidedTourRenders::render({ u"larkwell"_s, u"--render-launch-tour-welcome-dark"_s }));
}

} // namespace quenby::test
