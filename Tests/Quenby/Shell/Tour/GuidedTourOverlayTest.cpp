/*
 * Drives the guided tour as a person would: it opens or is replayed over a window, moves through
 * its steps, lights parts of the shell through holes in a scrim, and records the outcome when it
 * closes. Most tests use GuidedTourWindow, which holds a whole signed-in window with its world,
 * and read the state back through the overlay and its tour model. BareTourWindow gives a layer
 * with nothing to light, on a clock the test moves by hand. Motion is pinned off except where the
 * ease itself is tested, and settle() is called where queued work must finish before a check.
 */
#include "Shell/Tour/GuidedTourOverlay.h"

#include "AgentWorkspace.h"
#include "AppNotifications.h"
#include "Dictation/AppState.h"
#include "Dictation/Preferences.h"
#include "Dictation/Shortcut.h"
#include "Onboarding/GuidedTourSeen.h"
#include "Settings/DictationSettingsWords.h"
#include "Settings/ShortcutRecorder.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitSegmented.h"
#include "Shell/Kit/Renders/KitCheck.h"
#include "Shell/NavigationGestures.h"
#include "Shell/Tour/GuidedTourChoices.h"
#include "Shell/Tour/GuidedTourTargets.h"
#include "Shell/Tour/TourFrames.h"

#include "Quenby/Shell/GuidedTourWindow.h"
#include "Support/WidgetProbe.h"

#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace quenby::test {
namespace {

using Step = GuidedTourStep;
using TourSetup = GuidedTourWindow::Setup;

// Finds a button on the current card by its identifier. It gives null when there is no layer, no
// card or no such button, so a test can check that a button is absent by comparing with null. The
// search runs anew on each call; after a step or a redraw, ask again rather than keep an old
// pointer, as the card's buttons may have been replaced.
KitButton *tourButton(const GuidedTourWindow &window, const QString &identifier)
{
    GuidedTourOverlay *layer = window.tour();
    QWidget *panel = layer ? layer->panel() : nullptr;
    return panel ? byIdentifier<KitButton>(*panel, identifier) : nullptr;
}

// Gives an empty title when the button is missing, so a comparison fails with a message instead of
// reading through a null pointer.
QString primaryTitle(const GuidedTourWindow &window)
{
    KitButton *next = tourButton(window, u"guided-tour-next"_s);
    return next ? next->props().title : QString();
}

// Starts from the setup that opens, an unseen tour, and closes one condition per row. Two rows
// open although something looks recorded: a pending first-run answer outweighs the seen mark, and
// a seen value stored as the text "true" does not count as the Boolean true.
TEST(GuidedTourOverlayTest, OpensByItselfOnlyWhenEveryConditionHolds)
{
    const KitMotion::Pin still { false };
    struct Case
    {
        const char *name;
        TourSetup setup;
        // Changes the window's world for conditions that the setup has no field for; rows that
        // need no such change leave it empty.
        std::function<void(GuidedTourWindow &)> stage;
        bool opens;
    };
    const Case cases[] = {
        { "unseen", { .seen = false }, {}, true },
        { "seen", { .seen = true }, {}, false },
        { "seen, first-run answer pending", { .presented = true, .seen = true }, {}, true },
        { "nobody signed in", { .person = std::nullopt, .seen = false }, {}, false },
        { "sample account", { .seen = false }, [](GuidedTourWindow &w) { w.person.sample = true; }, false },
        { "support unknown", { .seen = false },
            [](GuidedTourWindow &w) { w.world.context().setSupport(PlatformSupport::unknown()); }, false },
        { "first-run sheet showing", { .seen = false },
            [](GuidedTourWindow &w) { w.world.workspace.setShowFirstRun(true); }, false },
        { "a seen value that is not a Boolean", { .seen = false },
            [](GuidedTourWindow &w) { w.defaults->set(GuidedTour::seenKey(u"person-a"_s), JSONValue(u"true"_s)); },
            true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TourSetup setup = c.setup;
        // The stage runs before the window, so the opening looks at it.
        GuidedTourWindow *made = nullptr;
        std::unique_ptr<GuidedTourWindow> window;
        if (c.stage) {
            // Signing in opens, so sign in only after the stage.
            const std::optional<QString> person = setup.person;
            // Holds the person back while the window is made. Signing in at once would look at the
            // conditions before the stage had changed them, and the tour could open too early.
            setup.person = std::nullopt;
            window = std::make_unique<GuidedTourWindow>(setup);
            c.stage(*window);
            // A setup without a person stays signed out here, as there is nobody to sign in.
            if (person)
                window->person.signIn(*person);
        } else {
            window = std::make_unique<GuidedTourWindow>(setup);
        }
        made = window.get();
        made->show();
        // The layer exists in every case, even when nothing opens; whether a tour runs is a
        // separate question.
        ASSERT_NE(made->tour(), nullptr);
        EXPECT_EQ(made->tour()->running(), c.opens);
        if (c.opens) {
            EXPECT_EQ(made->tour()->tour()->mode(), GuidedTour::Mode::firstTime);
            // No row names another person, so the tour must belong to the one the setup signs in
            // by default.
            EXPECT_EQ(made->tour()->tour()->account(), std::optional<QString>(u"person-a"_s));
        }
    }
}

// Closes three conditions and opens them one after another: the person, the first-run sheet and
// the platform's support. Each change makes the layer look again, but the tour starts at the last
// one, once nothing is left closed.
TEST(GuidedTourOverlayTest, AClosedConditionRetriesWhenItChanges)
{
    const KitMotion::Pin still { false };
    GuidedTourWindow window({ .person = std::nullopt, .seen = false });
    window.world.context().setSupport(PlatformSupport::unknown());
    window.world.workspace.setShowFirstRun(true);
    window.show();
    // Signing in alone is not enough, as the sheet still shows and support is still unknown.
    window.person.signIn(u"person-a"_s);
    EXPECT_FALSE(window.tour()->running());
    window.world.workspace.setShowFirstRun(false);
    EXPECT_FALSE(window.tour()->running()) << "support still unknown";
    window.world.offer();
    EXPECT_TRUE(window.tour()->running());
}

// The number of steps follows from what the window offers: 6 without the platform, 12 with it and
// 13 when it also has this Mac. The counter shows the same total, and the buttons on the first and
// last cards depend on the place in that list.
TEST(GuidedTourOverlayTest, TheWindowsPartsGiveSixTwelveOrThirteenSteps)
{
    const KitMotion::Pin still { false };
    struct Case
    {
        TourSetup setup;
        qsizetype steps;
        QString first;
    };
    const Case cases[] = {
        { { .platform = false }, 6, u"01 / 06"_s },
        { { .platform = true }, 12, u"01 / 12"_s },
        { { .platform = true, .thisMac = true }, 13, u"01 / 13"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.steps);
        GuidedTourWindow window(c.setup);
        window.show();
        // Replays through the posted notification rather than a direct call, so the route from the
        // notification to the layer is covered as well.
        AppNotifications::post(AppNotifications::replayTour);
        GuidedTourWindow::settle();
        ASSERT_TRUE(window.tour()->running());
        EXPECT_EQ(window.tour()->tour()->mode(), GuidedTour::Mode::replay);
        EXPECT_EQ(window.tour()->tour()->steps().size(), c.steps);
        EXPECT_EQ(window.counter(), c.first);
        // The first step offers no Back, the last no Skip and "Done".
        EXPECT_EQ(tourButton(window, u"guided-tour-back"_s), nullptr);
        EXPECT_NE(tourButton(window, u"guided-tour-skip"_s), nullptr);
        window.nextUntil(Step::corner);
        // Both places in the pattern take the same number, padded to two digits: 6 steps give "06
        // / 06" and 12 give "12 / 12".
        EXPECT_EQ(window.counter(), u"%1 / %1"_s.arg(c.steps, 2, 10, QLatin1Char('0')));
        EXPECT_EQ(tourButton(window, u"guided-tour-skip"_s), nullptr);
        EXPECT_NE(tourButton(window, u"guided-tour-back"_s), nullptr);
        EXPECT_EQ(primaryTitle(window), u"Done"_s);
    }
}

// Walks the long tour with a live agent and checks at each stop which page the shell shows. Steps
// that explain a page go there themselves, while others leave the page as it is, so the starting
// page is one that no checked step would choose.
TEST(GuidedTourOverlayTest, ArrivingOpensTheStepsPageAndTheAccountPanel)
{
    const KitMotion::Pin still { false };
    GuidedTourWindow window({ .platform = true, .agent = true });
    window.show();
    AgentWorkspace &workspace = window.world.workspace;
    AppShell &shell = *window.world.shell;
    shell.setSection(AppSection::of(AppSection::Page::teams));
    AppNotifications::post(AppNotifications::replayTour);
    GuidedTourWindow::settle();
    ASSERT_TRUE(window.tour()->running());

    window.nextUntil(Step::sidebar);
    // The sidebar can be explained on any page, so arriving there must not move the person away
    // from Teams.
    EXPECT_TRUE(shell.section().is(AppSection::Page::teams)) << "unchanged";
    window.nextUntil(Step::profiles);
    EXPECT_TRUE(shell.section().is(AppSection::Page::profiles));
    EXPECT_TRUE(shell.chosen());
    // Leaves the page by hand between two steps, so the next one has to bring Profiles back rather
    // than find it still open.
    shell.setSection(AppSection::of(AppSection::Page::skills));
    window.nextUntil(Step::newAgent);
    EXPECT_TRUE(shell.section().is(AppSection::Page::profiles));
    window.nextUntil(Step::agent);
    EXPECT_TRUE(shell.section().is(AppSection::Page::platformAgents)) << "a live agent shows on the Agents page";
    // The agent step lights the Agents page's side panel.
    ASSERT_FALSE(window.tour()->holes().isEmpty());
    ASSERT_TRUE(window.tour()->frames().contains(TourTarget::agentPanel));
    // The hole must hold the whole panel; it is tested for containing the frame and not for
    // equality, since a hole may reach beyond its target.
    EXPECT_TRUE(window.tour()->holes().first().contains(QRectF(window.tour()->frames().value(TourTarget::agentPanel))));

    window.nextUntil(Step::feedback);
    // The feedback row lives inside the account panel, so the step has to open that panel before
    // there is anything to light.
    EXPECT_EQ(workspace.activePopover(), std::optional(WorkspacePopover::profile));
    EXPECT_FALSE(window.tour()->holes().isEmpty()) << "the feedback row shows in the account panel";
    window.nextUntil(Step::corner);
    // Leaving the feedback step closes the panel again, or it would stay open behind the last
    // card.
    EXPECT_EQ(workspace.activePopover(), std::nullopt);

    // Without a live agent the agent step leaves the page alone and lights "All agents".
    GuidedTourWindow idle({ .platform = true, .agent = false });
    idle.show();
    idle.world.shell->setSection(AppSection::of(AppSection::Page::teams));
    AppNotifications::post(AppNotifications::replayTour);
    GuidedTourWindow::settle();
    idle.nextUntil(Step::agent);
    EXPECT_TRUE(idle.world.shell->section().is(AppSection::Page::profiles)) << "left as the new-agent step made it";
    ASSERT_FALSE(idle.tour()->holes().isEmpty());
    EXPECT_TRUE(idle.tour()->holes().first().contains(QRectF(idle.tour()->frames().value(TourTarget::agentsRow))));
}

// A layer over a window with no marked place: every lit step misses its targets.
struct BareTourWindow
{
    // Reporting the platform as absent gives the short tour of six steps, so the tests below can
    // count exactly how many are dropped.
    BareTourWindow()
    {
        world.context().setSupport(PlatformSupport::absent());
        root.resize(900, 640);
        // The root becomes the layer's parent and deletes it, so the plain pointer below is no
        // owner. The sleep passed in replaces real waiting: time moves when a test advances it.
        layer = new GuidedTourOverlay(
            { .shell = world.shell.get(), .dictation = world.dictation.get(), .sleep = sleeps.sleep() }, &root);
        layer->attach(root);
        root.setAttribute(Qt::WA_DontShowOnScreen);
        root.show();
    }

    // The order of these members matters. They are destroyed from the last to the first, so the
    // root takes the layer with it while the world and the sleeps that the layer was given still
    // exist.
    ShellWindowWorld world;
    VirtualSleep sleeps;
    QWidget root;
    GuidedTourOverlay *layer = nullptr;
};

// Without targets a lit step would leave the person in front of a dim window with no card, so it
// is dropped after a second. The six steps shrink to five when the sidebar goes, and to three when
// feedback and the corner follow.
TEST(GuidedTourOverlayTest, AStepWhoseTargetsAreMissingGoesAfterOneSecond)
{
    const KitMotion::Pin still { false };
    BareTourWindow bare;
    GuidedTourOverlay &layer = *bare.layer;
    layer.replay();
    ASSERT_TRUE(layer.running());
    // Three calls from index 0 lead to index 3, the sidebar, which is the first step here that
    // needs a target.
    for (int i = 0; i < 3; ++i)
        layer.next();
    ASSERT_EQ(layer.tour()->step(), Step::sidebar);
    // A bare scrim meanwhile: no hole, no callout, every click taken.
    EXPECT_TRUE(layer.holes().isEmpty());
    EXPECT_EQ(layer.panel(), nullptr);
    EXPECT_TRUE(layer.isVisible());
    // The point hits the layer itself, so a click there cannot fall through to the window.
    EXPECT_EQ(bare.root.childAt(QPoint(40, 40)), &layer);

    // Stops one millisecond short and then adds it, which fixes the limit at exactly 1000 ms.
    bare.sleeps.advance(999ms);
    // Advancing the clock ends the wait; the step changes when the queued work has run.
    GuidedTourWindow::settle();
    EXPECT_EQ(layer.tour()->step(), Step::sidebar);
    bare.sleeps.advance(1ms);
    GuidedTourWindow::settle();
    EXPECT_EQ(layer.tour()->step(), Step::feedback) << "the next step takes its place";
    EXPECT_EQ(layer.tour()->steps().size(), 5);

    // Feedback, then the corner, the last step, go the same way: the step before, now the
    // last one, offers "Done".
    bare.sleeps.advance(1000ms);
    GuidedTourWindow::settle();
    EXPECT_EQ(layer.tour()->step(), Step::corner);
    bare.sleeps.advance(1000ms);
    GuidedTourWindow::settle();
    ASSERT_TRUE(layer.running());
    // With no step after the corner the tour goes back to the one before it instead of closing.
    EXPECT_EQ(layer.tour()->step(), Step::dictation);
    EXPECT_TRUE(layer.tour()->isLast());
    ASSERT_NE(layer.panel(), nullptr);
    EXPECT_EQ(byIdentifier<KitButton>(*layer.panel(), u"guided-tour-next"_s)->props().title, u"Done"_s);
    // Card steps are never dropped.
    bare.sleeps.advance(5000ms);
    GuidedTourWindow::settle();
    // Five more seconds change nothing, because this step has its card in view and waits for no
    // target.
    EXPECT_EQ(layer.tour()->steps().size(), 3);
}

TEST(GuidedTourOverlayTest, AStepWhoseTargetsComeInTimeStays)
{
    const KitMotion::Pin still { false };
    BareTourWindow bare;
    GuidedTourOverlay &layer = *bare.layer;
    // Starts as the test above does; the difference is that the sidebar turns up before the second
    // is over.
    layer.replay();
    for (int i = 0; i < 3; ++i)
        layer.next();
    ASSERT_EQ(layer.tour()->step(), Step::sidebar);
    auto *sidebar = new QWidget(&bare.root);
    sidebar->setGeometry(0, 52, 232, 500);
    sidebar->show();
    // Marks the widget as the sidebar's place; until then the layer has no frame for it, however
    // visible the widget is.
    tourTarget(sidebar, TourTarget::sidebar);
    // Lets the layer pick up the new frame before the clock moves, so the full second then passes
    // with the target present.
    GuidedTourWindow::settle();
    bare.sleeps.advance(1000ms);
    GuidedTourWindow::settle();
    EXPECT_EQ(layer.tour()->step(), Step::sidebar);
    ASSERT_EQ(layer.holes().size(), 1);
    // The hole is the widget grown by 6 on each side: left 0 - 6 = -6, top 52 - 6 = 46, width 232
    // + 12 = 244 and height 500 + 12 = 512.
    EXPECT_EQ(layer.holes().first(), QRectF(-6, 46, 244, 512));
    EXPECT_NE(layer.panel(), nullptr);
}

// A replay request can arrive at any moment, so both states in which it must be dropped are tried:
// the first-run sheet in front, and a tour already under way.
TEST(GuidedTourOverlayTest, AReplayIsIgnoredOverTheFirstRunSheetAndDuringATour)
{
    const KitMotion::Pin still { false };
    GuidedTourWindow window({});
    window.show();
    window.world.workspace.setShowFirstRun(true);
    AppNotifications::post(AppNotifications::replayTour);
    EXPECT_FALSE(window.tour()->running());
    window.world.workspace.setShowFirstRun(false);

    GuidedTourWindow first({ .seen = false });
    first.show();
    ASSERT_TRUE(first.tour()->running());
    // Moves off the first step, so a restart would be visible as index 0 and a changed mode.
    first.tour()->next();
    AppNotifications::post(AppNotifications::replayTour);
    EXPECT_EQ(first.tour()->tour()->mode(), GuidedTour::Mode::firstTime);
    EXPECT_EQ(first.tour()->tour()->index(), 1);
}

// Follows the answer to the dictation question from the card to the stored preferences. The
// closing call is the same skip in all three rows, so the difference in what is recorded comes
// from whether the dictation step was left and how its switch stood, and not from the way the tour
// ended.
TEST(GuidedTourOverlayTest, ClosingAFirstTimeTourRecordsItAndAppliesTheConsentOnce)
{
    const KitMotion::Pin still { false };
    struct Case
    {
        const char *name;
        // Before closing: leave the dictation step with the switch in this state, or not at all.
        std::optional<bool> answer;
        QString recorded;
        bool dictation;
        int microphone;
    };
    const Case cases[] = {
        { "skipped before the dictation step", std::nullopt, u"dismissed"_s, false, 0 },
        { "switch left off", false, u"declined"_s, false, 0 },
        { "switch turned on", true, u"accepted"_s, true, 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The pending first-run answer is what makes this tour ask for consent.
        GuidedTourWindow window({ .presented = true, .seen = false });
        // Starts from dictation off, so that finding it on afterwards can come from the consent
        // alone.
        window.world.preferences.setDictationEnabled(false);
        window.show();
        GuidedTourOverlay &layer = *window.tour();
        ASSERT_TRUE(layer.running());
        ASSERT_TRUE(layer.tour()->asksConsent());
        EXPECT_FALSE(layer.dictationSwitch()) << "the answer starts off";
        if (c.answer) {
            window.nextUntil(Step::dictation);
            if (*c.answer) {
                KitCheck *check = byIdentifier<KitCheck>(*layer.panel(), u"guided-tour-dictation"_s);
                ASSERT_NE(check, nullptr);
                check->click();
                EXPECT_TRUE(layer.dictationSwitch());
                EXPECT_FALSE(window.world.dictation->dictationEnabled()) << "only collected while consent is asked";
            }
            // Leaving the step is what counts as an answer. With the switch off this gives
            // "declined", whereas a tour that never got here is "dismissed".
            layer.next();
        }
        layer.close(GuidedTour::Exit::skipped);
        EXPECT_FALSE(layer.running());
        // The outcome is kept as a word, so that no answer and a refusal stay apart, although
        // dictation is off after both.
        EXPECT_EQ(window.defaults->string(FirstLaunch::key.toString()), std::optional(c.recorded));
        EXPECT_EQ(window.world.dictation->dictationEnabled(), c.dictation);
        EXPECT_TRUE(window.world.dictation->shortcutsPermitted());
        // The microphone is asked for once, and just when dictation was accepted.
        EXPECT_EQ(window.microphone, c.microphone);
        EXPECT_TRUE(GuidedTourSeen(*window.defaults).read(u"person-a"_s));

        // The answer is settled: a new sign-in does not bring the tour back.
        window.person.signIn(u"person-a"_s);
        EXPECT_FALSE(layer.running());
    }
}

// A replay is a second look, so closing it must not touch the seen mark, the first-run answer's
// place in the tour or the microphone. The first part of the test uses up the opening tour to get
// to a state where a replay has something it could wrongly record.
TEST(GuidedTourOverlayTest, ClosingAReplayRecordsNothing)
{
    const KitMotion::Pin still { false };
    GuidedTourWindow window({ .presented = false, .seen = false });
    window.world.workspace.setShowFirstRun(true);
    window.show();
    window.world.workspace.setShowFirstRun(false);
    // The opening was retried: a first-time tour runs. Close it, then forget it was seen.
    ASSERT_TRUE(window.tour()->running());
    window.tour()->close(GuidedTour::Exit::finished);
    // With the mark gone, a replay that wrote it would be noticed at the end.
    window.defaults->remove(GuidedTour::seenKey(u"person-a"_s));
    // Makes the first-run answer pending once more; even then a replay must not ask for consent.
    FirstLaunch::markPresented(*window.defaults);

    window.tour()->replay();
    ASSERT_TRUE(window.tour()->running());
    EXPECT_FALSE(window.tour()->tour()->asksConsent());
    // The switch acts at once in a replay.
    window.nextUntil(Step::dictation);
    const bool before = window.world.dictation->dictationEnabled();
    // Flips the switch from whatever it was, then back, so the check does not depend on the
    // default and the preference ends as it began.
    window.tour()->setDictationSwitch(!before);
    EXPECT_EQ(window.world.dictation->dictationEnabled(), !before);
    window.tour()->setDictationSwitch(before);
    window.tour()->close(GuidedTour::Exit::skipped);
    EXPECT_FALSE(GuidedTourSeen(*window.defaults).read(u"person-a"_s));
    EXPECT_EQ(window.microphone, 0);
}

// Goes from an unconnected runtime through its sheet to a login. The title of the main button
// follows the credentials: it offers to skip while nothing is connected and becomes a plain "Next"
// once one runtime is.
TEST(GuidedTourOverlayTest, SkipForNowTurnsNextWhenARuntimeConnects)
{
    const KitMotion::Pin still { false };
    GuidedTourWindow window({ .platform = true });
    window.show();
    window.tour()->replay();
    window.nextUntil(Step::connect);
    EXPECT_EQ(primaryTitle(window), u"Skip for now"_s);
    KitButton *claude = tourButton(window, u"guided-tour-connect-claude-code"_s);
    ASSERT_NE(claude, nullptr);
    EXPECT_EQ(claude->props().title, u"Claude"_s);
    EXPECT_TRUE(claude->isEnabled());

    // The button opens the runtime's sheet; the layer steps aside meanwhile.
    claude->click();
    EXPECT_EQ(window.sheets, QList<ConnectRuntime> { ConnectRuntime::claude });
    EXPECT_EQ(window.tour()->connecting(), std::optional<ConnectRuntime>(ConnectRuntime::claude));
    // The layer hides but the tour does not end, so the sheet can be used and the same step comes
    // back afterwards.
    EXPECT_FALSE(window.tour()->isVisible());
    // The login arrives while the sheet is still open, so the card has to be up to date by the
    // time it shows again.
    window.world.context().setCredentials({ GuidedTourWindow::anthropicLogin() });
    window.closeSheet();
    GuidedTourWindow::settle();
    EXPECT_TRUE(window.tour()->isVisible());
    EXPECT_EQ(window.tour()->connecting(), std::nullopt);
    EXPECT_EQ(primaryTitle(window), u"Next"_s);
    // The card has changed since the click, so the button is looked up again.
    claude = tourButton(window, u"guided-tour-connect-claude-code"_s);
    EXPECT_EQ(claude->props().title, u"Claude connected"_s);
    // A connected runtime has nothing left to do here; the others stay open to a click, as one
    // login does not stand for all.
    EXPECT_FALSE(claude->isEnabled());
    EXPECT_TRUE(tourButton(window, u"guided-tour-connect-codex"_s)->isEnabled());
    EXPECT_NE(tourButton(window, u"guided-tour-connect-opencode"_s), nullptr);
}

// The button does two things in one click: it calls the set-up action and moves on. The step
// itself also exists in a window without that action, and then the card must not offer a button
// that would do nothing.
TEST(GuidedTourOverlayTest, SetUpNowStartsTheSetUpAndAdvances)
{
    const KitMotion::Pin still { false };
    GuidedTourWindow window({ .platform = true, .thisMac = true, .setUp = true });
    window.show();
    window.tour()->replay();
    window.nextUntil(Step::thisMac);
    ASSERT_EQ(window.tour()->tour()->step(), Step::thisMac);
    KitButton *setUp = tourButton(window, u"guided-tour-set-up"_s);
    ASSERT_NE(setUp, nullptr);
    EXPECT_EQ(setUp->props().title, u"Set up now"_s);
    setUp->click();
    EXPECT_EQ(window.setUps, 1);
    // Feedback is the step after this Mac, so the tour moved by exactly one.
    EXPECT_EQ(window.tour()->tour()->step(), Step::feedback);

    // Without the set-up action the step has no such button.
    GuidedTourWindow ready({ .platform = true, .thisMac = true, .setUp = false });
    ready.show();
    ready.tour()->replay();
    ready.nextUntil(Step::thisMac);
    EXPECT_EQ(tourButton(ready, u"guided-tour-set-up"_s), nullptr);
}

TEST(GuidedTourOverlayTest, TheFeedbackButtonsOpenTheFeedbackWindow)
{
    const KitMotion::Pin still { false };
    GuidedTourWindow window({ .platform = false });
    window.show();
    window.tour()->replay();
    window.nextUntil(Step::feedback);
    // Opening the feedback window leaves the tour on its step, so the second button can be found
    // and clicked right after the first.
    tourButton(window, u"guided-tour-report"_s)->click();
    tourButton(window, u"guided-tour-feature"_s)->click();
    EXPECT_EQ(window.feedback, (QList<FeedbackKind> { FeedbackKind::problem, FeedbackKind::feature }));
}

// Checks the layer's shape through hit testing: childAt must return the layer on the dim part, and
// the shell's own widget inside a hole. The same point on the Agents row is tried first under a
// card step, where no hole is cut, and then with the sidebar lit.
TEST(GuidedTourOverlayTest, ClicksOnTheScrimDoNothingAndClicksInAHoleReachTheControl)
{
    const KitMotion::Pin still { false };
    GuidedTourWindow window({ .platform = true });
    window.show();
    window.world.shell->setSection(AppSection::of(AppSection::Page::teams));
    window.tour()->replay();
    GuidedTourWindow::settle();
    // A card step: everything outside the card is taken.
    QWidget &root = *window.view->signedInShell();
    QWidget *agents = byIdentifier(root, u"shell-platform-agents"_s);
    ASSERT_NE(agents, nullptr);
    // The row's centre is turned into the root's coordinates, which are the ones childAt takes and
    // the holes are given in.
    const QPoint onAgents = agents->mapTo(&root, agents->rect().center());
    EXPECT_EQ(root.childAt(onAgents), window.tour());

    window.nextUntil(Step::sidebar);
    ASSERT_EQ(window.tour()->holes().size(), 1);
    EXPECT_TRUE(window.tour()->holes().first().contains(onAgents));
    QWidget *under = root.childAt(onAgents);
    ASSERT_NE(under, nullptr);
    // Hit testing returns the innermost widget, which may be a child of the row and not the row
    // itself.
    EXPECT_TRUE(under == agents || agents->isAncestorOf(under)) << under->objectName().toStdString();
    // The click goes to the widget that was hit, so the point is mapped into that widget's own
    // coordinates.
    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(&root, onAgents));
    EXPECT_TRUE(window.world.shell->section().is(AppSection::Page::platformAgents));

    // Off the hole and the callout the dim part takes the click.
    const QPoint dim(root.width() - 20, root.height() - 20);
    // Makes sure the chosen corner is outside the card; otherwise the next check would say nothing
    // about the scrim.
    ASSERT_FALSE(window.tour()->panelBody().contains(dim));
    EXPECT_EQ(root.childAt(dim), window.tour());
    QTest::mouseClick(window.tour(), Qt::LeftButton, {}, dim);
    EXPECT_TRUE(window.world.shell->section().is(AppSection::Page::platformAgents));
    EXPECT_EQ(window.tour()->tour()->step(), Step::sidebar);
}

// The shell uses Ctrl+[ for its history and the tour uses it for Back, so the two must never both
// react. The test builds a history, runs the tour over it and checks after each stretch that the
// section and the entries behind it are as they were.
TEST(GuidedTourOverlayTest, ReturnEscapeAndCtrlBracketDriveTheTourAndNotTheHistory)
{
    const KitMotion::Pin still { false };
    GuidedTourWindow window({ .platform = true });
    window.show(true);
    AppShell &shell = *window.world.shell;
    shell.setSection(AppSection::of(AppSection::Page::teams));
    // Visiting two pages puts Teams behind Skills. With an empty history a stray Ctrl+[ would have
    // nothing to go back to, and the checks below would pass without proving anything.
    shell.setSection(AppSection::of(AppSection::Page::skills));
    const auto behind = shell.history().behind;
    ASSERT_FALSE(behind.isEmpty());
    NavigationGestures *gestures = window.view->signedInShell()->gestures();
    EXPECT_TRUE(gestures->backKeyEnabled());

    window.tour()->replay();
    GuidedTourWindow::settle();
    ASSERT_TRUE(window.tour()->running());
    EXPECT_FALSE(gestures->backKeyEnabled()) << "the tour's Back owns Ctrl+[";
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_TRUE(focus == window.tour() || window.tour()->isAncestorOf(focus)) << "the tour holds the keyboard";

    // The key goes to whatever holds the focus, as it would from a keyboard, and takes the tour
    // from index 0 to 1.
    QTest::keyClick(focus, Qt::Key_Return);
    EXPECT_EQ(window.tour()->tour()->index(), 1);
    // The focus is read again before each key, since a new step can bring a new card and move it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(window.tour()->tour()->index(), 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_BracketLeft, Qt::ControlModifier);
    EXPECT_EQ(window.tour()->tour()->index(), 1);
    EXPECT_TRUE(shell.section().is(AppSection::Page::skills));
    EXPECT_EQ(shell.history().behind, behind);

    // A control lit in a hole may take the keyboard; the keys still belong to the tour.
    window.nextUntil(Step::sidebar);
    QWidget *agents = byIdentifier(*window.view, u"shell-platform-agents"_s);
    // The focus policy is set here so that the row can take the keyboard, whatever policy it has
    // by itself.
    agents->setFocusPolicy(Qt::StrongFocus);
    agents->setFocus();
    QTest::keyClick(agents, Qt::Key_BracketLeft, Qt::ControlModifier);
    // Connect comes right before the sidebar in the long tour, so one Back from a focused row
    // outside the card still moves the tour.
    EXPECT_EQ(window.tour()->tour()->step(), Step::connect);
    EXPECT_EQ(shell.history().behind, behind);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(window.tour()->running());
    // The shortcut returns to the history as soon as the tour is over.
    EXPECT_TRUE(gestures->backKeyEnabled());
    EXPECT_TRUE(shell.section().is(AppSection::Page::skills));
    EXPECT_EQ(shell.history().behind, behind);
}

// A recording takes the keys for itself, so it must not outlive the step that started it. Three
// ways out are tried in turn: the button itself, Next and Skip.
TEST(GuidedTourOverlayTest, NextAndClosingStopAKeyRecording)
{
    const KitMotion::Pin still { false };
    GuidedTourWindow window({ .platform = false });
    window.world.preferences.setDictationEnabled(true);
    window.show();
    window.tour()->replay();
    window.nextUntil(Step::dictation);
    AppState &state = *window.world.dictation;
    KitButton *shortcut = tourButton(window, u"guided-tour-shortcut"_s);
    ASSERT_NE(shortcut, nullptr);
    // The button shows the current key while idle; the title is kept to see it come back unchanged
    // after a cancel.
    const QString key = shortcut->props().title;
    shortcut->click();
    EXPECT_TRUE(state.shortcutRecording());
    EXPECT_EQ(tourButton(window, u"guided-tour-shortcut"_s)->props().title, u"Cancel"_s);
    // The button cancels it again.
    tourButton(window, u"guided-tour-shortcut"_s)->click();
    EXPECT_FALSE(state.shortcutRecording());
    EXPECT_EQ(tourButton(window, u"guided-tour-shortcut"_s)->props().title, key);

    tourButton(window, u"guided-tour-shortcut"_s)->click();
    ASSERT_TRUE(state.shortcutRecording());
    tourButton(window, u"guided-tour-next"_s)->click();
    EXPECT_FALSE(state.shortcutRecording());
    EXPECT_EQ(window.tour()->tour()->step(), Step::sidebar);

    // Back from the sidebar returns to the dictation step, where a new recording can be started
    // for the third way out.
    window.tour()->back();
    tourButton(window, u"guided-tour-shortcut"_s)->click();
    ASSERT_TRUE(state.shortcutRecording());
    tourButton(window, u"guided-tour-skip"_s)->click();
    EXPECT_FALSE(window.tour()->running());
    EXPECT_FALSE(state.shortcutRecording());
}

// A lone modifier key works as a shortcut only with the access that the banner names, so the
// banner appears once that access is denied. Its button then takes one of two ways: the settings
// window when there is one to show, otherwise the recorder on the tour's own card.
TEST(GuidedTourOverlayTest, TheLoneKeyBannerOffersAKeyCombinationOnTheShortcutsPage)
{
    const KitMotion::Pin still { false };
    GuidedTourWindow window({ .platform = false });
    window.world.preferences.setDictationEnabled(true);
    window.world.preferences.setShortcut(Shortcut::lone(ModifierKey::rightControl));
    window.show();
    window.tour()->replay();
    window.nextUntil(Step::dictation);
    AppState &state = *window.world.dictation;
    // Looks the banner up on each call, since a change of state can add it to the card or replace
    // it.
    const auto banner = [&window] {
        return window.tour()->panel()->findChild<KitBanner *>(u"guided-tour-dictation-banner"_s);
    };
    EXPECT_EQ(banner(), nullptr);
    state.setAccessibilityGranted(false);
    ASSERT_NE(banner(), nullptr);
    const QString key = Shortcut::lone(ModifierKey::rightControl).display();
    EXPECT_EQ(banner()->props().lead, key + u" needs XTEST and XInput 2."_s);
    EXPECT_EQ(banner()->props().text, DictationSettingsWords::loneKeyText.toString());
    KitButton *choose = banner()->button();
    ASSERT_NE(choose, nullptr);
    EXPECT_EQ(choose->props().title, u"Choose keys"_s);

    // Without a settings window to show, the tour's own recorder takes the new key.
    ASSERT_FALSE(state.canShowSettings());
    choose->click();
    EXPECT_TRUE(state.shortcutRecording());
    // Ends the recording, so that the second half starts without one and can show that the
    // settings route starts none.
    tourButton(window, u"guided-tour-shortcut"_s)->click();
    ASSERT_FALSE(state.shortcutRecording());

    int shown = 0;
    state.setShowSettings([&shown] { ++shown; });
    // Starts from another tab, so that arriving on the shortcuts tab is the work of the click.
    state.setSettingsTab(SettingsTab::general);
    ASSERT_NE(banner(), nullptr);
    banner()->button()->click();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(state.settingsTab(), SettingsTab::shortcut);
    EXPECT_FALSE(state.shortcutRecording());
}

// Sends real keys to the focused widget while a recording runs and checks who gets them. The
// recorder exists only for the length of a recording: it is there after the click and gone after a
// cancel, an accepted key or a change of step.
TEST(GuidedTourOverlayTest, TheDictationStepTakesTheKeysPressedWhileItRecords)
{
    const KitMotion::Pin still { false };
    GuidedTourWindow window({ .platform = false });
    window.world.preferences.setDictationEnabled(true);
    window.world.preferences.setShortcut(Shortcut::previousDefault());
    window.show(true);
    window.tour()->replay();
    window.nextUntil(Step::dictation);
    GuidedTourOverlay &layer = *window.tour();
    AppState &state = *window.world.dictation;
    // The focus is looked up for each press. A failed assertion here leaves the lambda and not the
    // test, so the checks after it still run.
    const auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, key, modifiers);
    };
    EXPECT_EQ(layer.recorder(), nullptr);
    tourButton(window, u"guided-tour-shortcut"_s)->click();
    ASSERT_TRUE(state.shortcutRecording());
    ASSERT_NE(layer.recorder(), nullptr);

    // While it records, Return and Escape are keys being tried, not the tour's buttons.
    press(Qt::Key_Return);
    // Return by itself is no valid shortcut: the recording reports the error and goes on waiting
    // for another key.
    EXPECT_TRUE(state.shortcutRecording());
    EXPECT_EQ(state.error(), DictationSettingsWords::invalidShortcut.toString());
    EXPECT_EQ(layer.tour()->step(), Step::dictation);
    press(Qt::Key_Escape);
    EXPECT_FALSE(state.shortcutRecording());
    EXPECT_TRUE(layer.running()) << "Escape ended the recording, not the tour";
    // Escape throws the attempt away and leaves the shortcut that was set before.
    EXPECT_EQ(window.world.preferences.shortcut(), Shortcut::previousDefault());
    EXPECT_EQ(layer.recorder(), nullptr);

    tourButton(window, u"guided-tour-shortcut"_s)->click();
    // The guarded pointer becomes null if the recorder is deleted. A plain one could match by
    // chance if a new recorder were made at the same address.
    const QPointer<ShortcutRecorder> first = layer.recorder();
    // A change that redraws the card keeps the recorder (and a modifier half pressed).
    window.world.preferences.setActivation(ActivationMode::hold);
    EXPECT_EQ(layer.recorder(), first.data());
    // An accepted combination is stored at once and ends the recording, without a press of Next.
    // Alt is recorded as the option modifier.
    press(Qt::Key_K, Qt::AltModifier);
    const Shortcut altK = Shortcut::keys(40, Shortcut::option, u"K"_s);
    EXPECT_EQ(window.world.preferences.shortcut(), altK);
    EXPECT_FALSE(state.shortcutRecording());
    EXPECT_EQ(tourButton(window, u"guided-tour-shortcut"_s)->props().title, altK.display());
    EXPECT_EQ(layer.tour()->step(), Step::dictation);
    EXPECT_EQ(layer.recorder(), nullptr);

    // Going back leaves the recorder behind with the step.
    tourButton(window, u"guided-tour-shortcut"_s)->click();
    ASSERT_NE(layer.recorder(), nullptr);
    layer.back();
    EXPECT_EQ(layer.recorder(), nullptr);
    // With the recorder gone, Alt+J is an ordinary key press, and the shortcut must still be
    // Alt+K.
    press(Qt::Key_J, Qt::AltModifier);
    EXPECT_EQ(window.world.preferences.shortcut(), altK);
}

// The choice is written when the button is clicked, not when the tour moves on or closes, so the
// workspace is checked right after each click.
TEST(GuidedTourOverlayTest, TheLookChoiceWritesTheAppearanceAtOnce)
{
    const KitMotion::Pin still { false };
    GuidedTourWindow window({ .platform = false });
    window.show();
    window.tour()->replay();
    window.nextUntil(Step::theme);
    auto *theme = byIdentifier<KitSegmented>(*window.tour()->panel(), u"guided-tour-theme"_s);
    ASSERT_NE(theme, nullptr);
    theme->button(1)->click();
    EXPECT_EQ(window.world.workspace.appearance(), AppAppearance::dark);
    window.tour()->next();
    // Going on and coming back shows the step anew, so its control has to read the look from the
    // workspace instead of starting from a default.
    window.tour()->back();
    theme = byIdentifier<KitSegmented>(*window.tour()->panel(), u"guided-tour-theme"_s);
    EXPECT_EQ(theme->onIndex(), std::optional<qsizetype>(1)) << "the look chosen before";
    theme->button(2)->click();
    EXPECT_EQ(window.world.workspace.appearance(), AppAppearance::system);
}

// Runs the same move twice, still and with motion. Both must end with the same hole; the
// difference is whether an animation carries it there.
TEST(GuidedTourOverlayTest, TheMoveBetweenStepsEasesOnlyWhileMotionIsAllowed)
{
    for (const bool motion : { false, true }) {
        SCOPED_TRACE(motion ? "motion" : "still");
        const KitMotion::Pin pinned { motion };
        GuidedTourWindow window({ .platform = true });
        window.show();
        window.tour()->replay();
        window.nextUntil(Step::profiles);
        // Kept as the starting place, from which the halfway point is worked out below.
        const QList<QRectF> before = window.tour()->holes();
        ASSERT_EQ(before.size(), 1);
        window.tour()->next();
        // The ease runs on the wall clock: held where it starts, the test sees it on its way
        // however long the settling below takes on a busy machine.
        auto *ease = window.tour()->findChild<QVariantAnimation *>(u"guided-tour-ease"_s, Qt::FindDirectChildrenOnly);
        // In the still pass there is no animation to hold, and the hole jumps to its place.
        if (ease)
            ease->pause();
        GuidedTourWindow::settle();
        // Worked out from the frames as they are now and not read from the layer, so it gives the
        // end of the move even while the layer is still on its way.
        const QList<QRectF> target
            = GuidedTourTargets::holes(Step::newAgent, false, window.tour()->frames());
        ASSERT_EQ(target.size(), 1);
        if (motion) {
            ASSERT_NE(ease, nullptr);
            EXPECT_EQ(ease->duration(), GuidedTourOverlay::easeMs);
            EXPECT_EQ(ease->easingCurve().type(), QEasingCurve::BezierSpline);
            EXPECT_NE(window.tour()->holes(), target) << "still on its way";
            // Halfway in time is halfway in place: the curve eases in and out symmetrically.
            ease->setCurrentTime(GuidedTourOverlay::easeMs / 2);
            const QRectF middle = window.tour()->holes().first();
            // If the centre starts at 100 and ends at 300, it must be within 1 of 200 at half the
            // time.
            EXPECT_NEAR(middle.center().x(), (before.first().center().x() + target.first().center().x()) / 2, 1.0);
            // Sets the held animation to its full length, which brings the hole to its target
            // without waiting.
            ease->setCurrentTime(GuidedTourOverlay::easeMs);
        } else {
            EXPECT_EQ(ease, nullptr);
        }
        EXPECT_EQ(window.tour()->holes(), target);
    }
}

} // namespace
} // namespace quenby::test

namespace quenby::test {
namespace {

// A board's canvas listens for keys across the whole window, so it could take Return and Escape
// away from the tour. The workspace carries a flag for a running tour, which must be set once the
// replay has settled and cleared when the tour closes.
TEST(GuidedTourOverlayTest, ABoardUnderTheTourLeavesItsKeysToTheTour)
{
    const KitMotion::Pin still { false };
    GuidedTourWindow window({ .platform = true });
    // The board is opened before the window shows, so its canvas is already there when the tour
    // starts on top of it.
    window.world.shell->setSection(AppSection::boardOf(u"brd-1"_s));
    window.show(true);
    AgentWorkspace &workspace = window.world.workspace;
    EXPECT_FALSE(workspace.guidedTourRunning());
    window.tour()->replay();
    GuidedTourWindow::settle();
    EXPECT_TRUE(workspace.guidedTourRunning());
    // The canvas reads keys for the whole window; Return still reaches the tour.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(window.tour()->tour()->index(), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(window.tour()->running());
    // A flag left set would still report a tour to the rest of the workspace after this one has
    // closed.
    EXPECT_FALSE(workspace.guidedTourRunning());
}

} // namespace
} // namespace quenby::test
