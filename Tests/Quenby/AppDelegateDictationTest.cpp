/*
 * Runs a whole AppDelegate over faked dictation and checks how changes in its AppState reach the
 * overlay, the tray, the status menu, quitting and the workspace window. A test usually changes
 * the state, lets queued events run with turns(), and then reads what is shown; steps that depend
 * on the dictation session are awaited with spinFor instead. Error timeouts run on virtual time,
 * so a minute passes without waiting. Each scenario builds its own DictatingDelegate, whose
 * destructor ends a running session before the delegate and the fakes go away.
 */
#include "AppDelegate.h"

#include "Dictation/AppState.h"
#include "Dictation/Preferences.h"
#include "Dictation/RecordingHUD.h"
#include "Dictation/OverlayWords.h"
#include "Dictation/RecordingOverlay.h"
#include "Dictation/Shortcut.h"
#include "Dictation/Insertion/TextInsertion.h"
#include "Fakes/Dictation/FakeDictationHotKey.h"
#include "Fakes/Dictation/FakeDictationRig.h"
#include "Fakes/Dictation/FakeInsertionDesktop.h"
#include "Fakes/Updates/FakeUpdateDriver.h"
#include "Shell/AppTray.h"
#include "Support/DevelopmentBuild.h"
#include "Support/MemoryDefaultsStore.h"
#include "Support/RunTask.h"
#include "Support/VirtualTime.h"
#include "Updates/AppUpdater.h"
#include "WorkspaceWindow.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;

namespace {

using Phase = CaptureGate::Phase;
using std::chrono::milliseconds;

// A delegate of a launch with services over a faked dictation: the rig's sound system and
// service, a hot key the test watches, a desktop whose front application is 4242, and the
// delegate's own waits in virtual time. There is no tray, so the launch opens the window.
struct DictatingDelegate
{
    std::shared_ptr<MemoryDefaultsStore> defaults = std::make_shared<MemoryDefaultsStore>();
    // Its registered value is empty while no shortcut is held, which is how tests see a shortcut
    // being released and taken again.
    test::FakeDictationHotKey hotKey;
    test::FakeDictationRig rig;
    test::FakeInsertionDesktop desktop;
    test::VirtualTime time;
    // The quit service only counts, so a quit that goes through shows up here and the test process
    // keeps running.
    int quits = 0;
    // What the display offers, as the delegate's reader answers it.
    AppState::PermissionAnswers display;
    // Counts calls of the permissions reader, to tell a fresh answer from one that was never asked
    // for.
    int displayReads = 0;
    // Must stay above the updater: the factory writes it, and if that happened during the
    // updater's construction, a later initializer would set it back to null.
    test::FakeUpdateDriver *driver = nullptr;
    AppUpdater updates { [this](UpdateDriverDelegate &delegate) {
        auto fake = std::make_unique<test::FakeUpdateDriver>(delegate);
        driver = fake.get();
        return fake;
    } };
    // Declared last because its services hold pointers to the members above and lambdas that
    // capture this; it has to be destroyed before them.
    std::unique_ptr<AppDelegate> delegate;

    // With withServices false, both services and shortcuts stay off at launch. The offered answers
    // are what the display reports from the start, and requestAccessibility is passed on as the
    // launch switch of that name.
    explicit DictatingDelegate(
        bool withServices = true, AppState::PermissionAnswers offered = {}, bool requestAccessibility = false)
        : display(std::move(offered))
    {
        desktop.front = 4242;
        // A service that never answers the finish keeps a finishing session finishing.
        test::FakeDictationArea::Script script = test::FakeDictationArea::Script::ready();
        script.afterFinish = QStringList();
        rig.area.plan({ script, script, script });
        AppDelegate::Services services {
            .defaults = defaults,
            .updates = &updates,
            .trayAvailable = [] { return false; },
            .quit = [this](int) { ++quits; },
            .dictation =
                [this](AppState::Options &options) {
                    // The rig fills the options first and the assignments below replace single
                    // entries, so moving this call to the end could overwrite the watched hot key
                    // and the insertion.
                    rig.apply(options);
                    options.hotKey = &hotKey;
                    options.shortcutsPermitted = true;
                    options.insertion = std::make_shared<TextInsertion>(
                        TextInsertion::Services { .pasteboard = QGuiApplication::clipboard(), .desktop = &desktop });
                },
            .permissions =
                [this] {
                    // Answers with the current value of display on each call, so a test can change
                    // that member later and have the next refresh pick it up.
                    ++displayReads;
                    return display;
                },
            .timers = [this] { return time.timer(); },
            .pointer = [] { return QGuiApplication::primaryScreen()->geometry().center(); },
        };
        delegate = std::make_unique<AppDelegate>(services,
            LaunchSwitches { .activateServices = withServices,
                .activateShortcuts = withServices,
                .prepareLaunch = false,
                .menuBarOnly = true,
                .requestAccessibility = requestAccessibility });
        // The owner reads the rig's inputs, not the machine's sound server.
        rig.attach(state());
        // The test's state and the attached rig are already in place here, since launching may
        // read both.
        delegate->launch();
        turns();
    }

    ~DictatingDelegate()
    {
        // The cancelled session is given time to reach idle while the rig still exists. The result
        // of the wait is dropped, so running out of time doesn't fail the test by itself.
        if (state().phase() != Phase::idle) {
            state().cancel();
            (void)test::spinFor([this] { return state().phase() == Phase::idle; });
        }
        // Done explicitly, before any member is destroyed, so the delegate's own teardown can
        // still use the fakes.
        delegate.reset();
    }
    // The lambdas capture this, so a copy would share services that still point into the original.
    DictatingDelegate(const DictatingDelegate &) = delete;
    DictatingDelegate &operator=(const DictatingDelegate &) = delete;

    // The delegate owns the state, so the reference is good only while the delegate lives; the
    // constructor already uses it before the launch.
    [[nodiscard]] AppState &state() const { return delegate->state(); }

    // Lets the turns queued by the last change run (the overlay is brought in line on the next).
    static void turns()
    {
        // One handled event can queue another, so a single pass may not be enough. processEvents
        // doesn't wait for new events, so five passes take almost no time when the queue is empty.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    void record()
    {
        // The phase is checked without running events, so the start has to reach recording within
        // the call. A failed assertion leaves only this helper; the calling test goes on.
        state().startPlain();
        ASSERT_EQ(state().phase(), Phase::recording);
    }

    // The overlay's content as shown; empty while hidden.
    [[nodiscard]] QRect shownOverlay() const
    {
        // The overlay is null until something first needs it. The default QRect measures 0 by 0,
        // which is the size the tables use for a hidden overlay.
        const RecordingOverlay *overlay = delegate->recordingOverlay();
        return overlay && overlay->isVisible() ? overlay->contentGeometry() : QRect();
    }
};

TEST(AppDelegateDictationTest, AnErrorShowsSixSecondsUnlessReplacedOrDictationRuns)
{
    struct Check
    {
        // Milliseconds on the virtual clock, which nothing advances before the first error is set.
        int at;
        // Empty means that no error may be left at that moment.
        std::optional<QString> error;
    };
    const struct
    {
        const char *name;
        bool recording;
        // When set, the moment a second error takes the first one's place. With 4000 the successor
        // lasts until 4000 + 6000 = 10000, so it is still there at 9999.
        std::optional<int> replacedAt;
        QList<Check> checks;
    } cases[] = {
        { "idle: cleared six seconds after it was set", false, {}, { { 5999, u"first"_s }, { 6000, std::nullopt } } },
        { "replaced within six seconds: the successor has its own six", false, 4000,
            { { 6000, u"second"_s }, { 9999, u"second"_s }, { 10000, std::nullopt } } },
        { "dictation running: kept past its six seconds", true, {}, { { 6000, u"first"_s }, { 60000, u"first"_s } } },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        DictatingDelegate world;
        if (row.recording)
            world.record();
        world.state().setError(u"first"_s);
        for (const Check &check : row.checks) {
            // Steps in at the first check that reaches the replacement time. For 4000 and a first
            // check at 6000, the clock goes to 4000, the second error is set, and the clock moves
            // on to 6000. The next check finds the clock past 4000, so the error is replaced only
            // once.
            if (row.replacedAt && world.time.now() < milliseconds(*row.replacedAt) && check.at >= *row.replacedAt) {
                world.time.advanceTo(milliseconds(*row.replacedAt));
                world.state().setError(u"second"_s);
            }
            world.time.advanceTo(milliseconds(check.at));
            EXPECT_EQ(world.state().error(), check.error) << "at " << check.at << " ms";
        }
        world.turns();
        // Gone from the owner, gone from the screen; a kept one stays behind the indicator.
        if (!row.recording) {
            EXPECT_TRUE(world.shownOverlay().isEmpty());
        }
    }
}

TEST(AppDelegateDictationTest, TheDisplaysOfferDecidesTheAccessibilityEveryPageReads)
{
    DictatingDelegate dictating(true, { .accessibility = false, .microphone = true, .lacking = { u"XTEST"_s } });
    // Read once the reader is in place, before anything shows.
    EXPECT_GE(dictating.displayReads, 1);
    EXPECT_FALSE(dictating.state().accessibilityGranted());
    EXPECT_EQ(dictating.state().accessibilityLacking(), QStringList { u"XTEST"_s });

    // The server gained XTEST: the next refresh (the application coming to the front) says so.
    dictating.display = { .accessibility = true, .microphone = true, .lacking = {} };
    // Changing the display's answer has no effect by itself; this call makes the state ask the
    // reader again.
    dictating.state().refreshSystemStatus();
    EXPECT_TRUE(dictating.state().accessibilityGranted());
    EXPECT_TRUE(dictating.state().accessibilityLacking().isEmpty());

    // Without services nothing reads the display.
    DictatingDelegate quiet(false, { .accessibility = false, .microphone = true, .lacking = {} });
    EXPECT_EQ(quiet.displayReads, 0);
    // Granted although the display would say no: the reader was never called, so the state keeps
    // the value it started with.
    EXPECT_TRUE(quiet.state().accessibilityGranted());
}

// Asked for at launch, Accessibility is asked of the display once more, when the launch has
// done the rest of its work; the answer is what every page reads.
TEST(AppDelegateDictationTest, ALaunchAskedToRequestAccessibilityAsksTheDisplayOnceMore)
{
    const AppState::PermissionAnswers lacking { .accessibility = false, .microphone = true, .lacking = { u"XTEST"_s } };
    // The ordinary launch gives the baseline. Comparing with it checks the one extra read without
    // fixing how many reads a launch makes in total.
    DictatingDelegate plain(true, lacking);
    DictatingDelegate asking(true, lacking, true);
    EXPECT_EQ(asking.displayReads, plain.displayReads + 1);
    EXPECT_FALSE(asking.state().accessibilityGranted());
    EXPECT_EQ(asking.state().accessibilityLacking(), QStringList { u"XTEST"_s });
}

TEST(AppDelegateDictationTest, TheOverlayShowsEachStateAtItsSizeAtTheBottomOfThePointersScreen)
{
    enum class Setup { lid, lidWhileRecording, recording, recordingOverlayOff, finishing, error, replyBox };
    const struct
    {
        const char *name;
        Setup setup;
        QSize size; // 0 by 0: hidden
        // Whether the tray should show a recording. It follows the recording phase and not the
        // overlay, so it is true even in rows where the overlay is hidden, and false once the
        // session is finishing.
        bool tinted;
    } cases[] = {
        { "the lid warning while idle", Setup::lid, { 336, 88 }, false },
        { "the lid warning over a recording", Setup::lidWhileRecording, { 336, 88 }, true },
        { "a recording: the pill", Setup::recording, { 72, 28 }, true },
        { "a recording with the overlay switched off", Setup::recordingOverlayOff, { 0, 0 }, true },
        { "finishing: the pill, no tint", Setup::finishing, { 72, 28 }, false },
        { "an error while idle", Setup::error, { 336, 80 }, false },
        { "a reply box's dictation shows its own level", Setup::replyBox, { 0, 0 }, true },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        DictatingDelegate world;
        AppState &state = world.state();
        switch (row.setup) {
        case Setup::lid:
            state.showLidWarning();
            break;
        case Setup::lidWhileRecording:
            world.record();
            state.showLidWarning();
            break;
        case Setup::recording:
            world.record();
            break;
        case Setup::recordingOverlayOff:
            // Switched off before the recording starts, so the pill has no reason to appear at
            // all.
            state.preferences()->setShowOverlay(false);
            world.record();
            break;
        case Setup::finishing:
            world.record();
            state.stop();
            // Holds for as long as the row needs, because the scripted service never answers the
            // finish.
            ASSERT_EQ(state.phase(), Phase::finishing);
            break;
        case Setup::error:
            state.setError(u"The dictation service is unavailable."_s);
            break;
        case Setup::replyBox:
            // A start that carries an id, unlike startPlain, keeps the overlay hidden while the
            // tray still marks the recording.
            state.start(QUuid::createUuid());
            ASSERT_EQ(state.phase(), Phase::recording);
            break;
        }
        // Nothing changes before the next turn, then all at once.
        EXPECT_FALSE(world.delegate->tray()->isRecording());
        world.turns();
        EXPECT_EQ(world.delegate->tray()->isRecording(), row.tinted);
        const QRect shown = world.shownOverlay();
        EXPECT_EQ(shown.size(), row.size);
        if (!row.size.isEmpty()) {
            const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
            // QRect rounds its centre to whole pixels, so an odd and an even width can differ by
            // one.
            EXPECT_NEAR(shown.center().x(), available.center().x(), 1);
            // Uses y plus height because QRect::bottom() is one pixel short of the real edge. On
            // an area 800 high starting at 0, a pill 28 high has to sit at y 748: 800 - (748 + 28)
            // = 24.
            EXPECT_EQ(available.y() + available.height() - (shown.y() + shown.height()), 24);
        }
    }
}

TEST(AppDelegateDictationTest, TheOverlayIsMadeOnceAndHiddenWhenNothingIsLeftToShow)
{
    DictatingDelegate world;
    EXPECT_EQ(world.delegate->recordingOverlay(), nullptr) << "made on first need only";
    world.state().showLidWarning();
    world.turns();
    // Kept to compare with after the next recording: hiding must not destroy the overlay, or this
    // pointer would dangle at the checks below.
    RecordingOverlay *overlay = world.delegate->recordingOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->isVisible());
    // The warning's sentence stays as the error, whose card follows the warning.
    world.state().dismissLidWarning();
    world.turns();
    EXPECT_EQ(world.state().error(), OverlayWords::lidClosedSentence.toString());
    EXPECT_EQ(world.shownOverlay().size(), QSize(336, 80));
    world.state().setError(std::nullopt);
    world.turns();
    EXPECT_FALSE(overlay->isVisible());
    world.record();
    world.turns();
    // The same object serves the warning, the error card and now the pill, each at its own size.
    EXPECT_EQ(world.delegate->recordingOverlay(), overlay);
    EXPECT_EQ(world.shownOverlay().size(), QSize(72, 28));
    // The person's appearance reaches the pill where it stands.
    world.state().preferences()->setAppearance(AppAppearance::dark);
    world.turns();
    EXPECT_EQ(overlay->hud()->state().appearance, Appearance::dark);
    world.state().preferences()->setAppearance(AppAppearance::light);
    world.turns();
    EXPECT_EQ(overlay->hud()->state().appearance, Appearance::light);
    // The preference switched off mid-recording hides the pill at once.
    world.state().preferences()->setShowOverlay(false);
    world.turns();
    EXPECT_FALSE(overlay->isVisible());
}

TEST(AppDelegateDictationTest, TheTrayToolTipSaysHowToDictateUntilAnUpdateNeedsAttention)
{
    DictatingDelegate world;
    AppTray &tray = *world.delegate->tray();
    EXPECT_EQ(tray.toolTip(), u"Larkwell · Right Ctrl to dictate"_s);
    world.state().setShortcut(Shortcut::lone(ModifierKey::rightOption));
    // Read without running events first, so a new shortcut must reach the tool tip within the
    // call.
    EXPECT_EQ(tray.toolTip(), u"Larkwell · Right Alt to dictate"_s);

    world.updates.willHandleShowingUpdate(false, UpdateItem { u"1.4.0"_s, {} }, false);
    // The updater's change is given queued turns before the tool tip is read, unlike the shortcut
    // change above.
    world.turns();
    EXPECT_EQ(tray.toolTip(), u"Larkwell · Update available"_s);
    EXPECT_TRUE(tray.hasAttention());
    // A new shortcut while the update waits names the shortcut until the updater next
    // changes; the attention mark stays.
    world.state().setShortcut(Shortcut::fallback());
    // Composed from the fallback's own display text, so the expectation holds whichever key that
    // is.
    EXPECT_EQ(tray.toolTip(), u"Larkwell · "_s + Shortcut::fallback().display() + u" to dictate"_s);
    EXPECT_TRUE(tray.hasAttention());
}

TEST(AppDelegateDictationTest, TheTrayMenuReadsTheOwnerAndOpeningItCapturesTheTarget)
{
    DictatingDelegate world;
    AppState &state = world.state();
    // The texts are set before the menu opens because the returned rows are a plain list and don't
    // follow later changes.
    state.setLastText(u"Hello there"_s);
    state.setShortcut(Shortcut::lone(ModifierKey::rightOption));
    state.setError(u"Could not reach the dictation service."_s);
    // Opening the menu reads the inputs again: the rig's default is the USB one.
    const QList<MenuEntry> rows = world.delegate->openStatusMenu();
    ASSERT_TRUE(state.menuTarget().has_value());
    // The process id given to the fake desktop as its front application, so the target was taken
    // from there when the menu opened.
    EXPECT_EQ(state.menuTarget()->pid, 4242);
    EXPECT_EQ(state.microphones().size(), 3);

    // Asked for separately from the rows, to check the values the menu works from as well as the
    // titles it shows. It is built anew on request: idle here, recording after the start further
    // down.
    const StatusMenuInput input = world.delegate->menuInput();
    EXPECT_EQ(input.phase, Phase::idle);
    EXPECT_TRUE(input.dictationEnabled);
    EXPECT_EQ(input.lastText, u"Hello there"_s);
    EXPECT_EQ(input.error, u"Could not reach the dictation service."_s);
    EXPECT_EQ(input.message, u"Your voice. Your computer."_s);
    EXPECT_EQ(input.microphoneName, state.microphoneStatus().name);
    EXPECT_FALSE(input.microphoneName.isEmpty());
    EXPECT_EQ(input.shortcut, Shortcut::lone(ModifierKey::rightOption));
    // Compares whole titles, so a row that merely contains the text doesn't count.
    const auto titled = [&rows](const QString &title) {
        return std::any_of(rows.cbegin(), rows.cend(), [&title](const MenuEntry &row) { return row.title == title; });
    };
    EXPECT_TRUE(titled(u"Larkwell — Ready"_s));
    EXPECT_TRUE(titled(u"Start Dictation (Right Alt)"_s));
    EXPECT_TRUE(titled(u"Hello there"_s));
    EXPECT_TRUE(titled(u"Could not reach the dictation service."_s));

    world.record();
    EXPECT_EQ(world.delegate->menuInput().phase, Phase::recording);
    EXPECT_TRUE(world.delegate->menuInput().busy());
}

// Without services the menus are the same: the dictation rows, the File menu's switch and the
// tray's tool tip that says how to dictate.
TEST(AppDelegateDictationTest, WithoutServicesTheMenusStillOfferDictation)
{
    DictatingDelegate world(false);
    const QList<MenuEntry> rows = world.delegate->openStatusMenu();
    QStringList titles;
    for (const MenuEntry &row : rows)
        titles.append(row.title);
    // Either title will do, since which one appears depends on whether dictation is on, and this
    // test doesn't set that.
    EXPECT_TRUE(titles.contains(u"Enable Dictation"_s) || titles.contains(u"Disable Dictation"_s))
        << titles.join(u" | "_s).toStdString();
    EXPECT_TRUE(titles.contains(u"Copy Last Transcript"_s)) << titles.join(u" | "_s).toStdString();
    EXPECT_EQ(world.delegate->tray()->toolTip(),
        u"Larkwell · "_s + world.state().preferences()->shortcut().display() + u" to dictate"_s);
}

TEST(AppDelegateDictationTest, EachDictationRowReachesTheOwner)
{
    enum class Before { idle, recording, finishing };
    const struct
    {
        const char *name;
        Before before;
        // The same action in all three rows: what it does depends on the phase at the moment it is
        // performed, namely start, finish or cancel.
        MenuAction action;
        Phase after;
    } starts[] = {
        { "idle: Start Dictation starts on the next turn", Before::idle, MenuAction::dictation, Phase::recording },
        { "recording: Finish Dictation finishes", Before::recording, MenuAction::dictation, Phase::finishing },
        { "finishing: Cancel Dictation cancels", Before::finishing, MenuAction::dictation, Phase::idle },
    };
    for (const auto &row : starts) {
        SCOPED_TRACE(row.name);
        DictatingDelegate world;
        AppState &state = world.state();
        (void)world.delegate->openStatusMenu();
        if (row.before != Before::idle)
            world.record();
        if (row.before == Before::finishing)
            state.stop();
        world.delegate->perform(row.action);
        // Only the start is put off to a later turn. It has to be checked before events run, as
        // turns() would carry it out.
        if (row.before == Before::idle) {
            EXPECT_EQ(state.phase(), Phase::idle) << "the menu closes first";
            world.turns();
        }
        // Waits for the phase instead of reading it once, because ending a session can take
        // several turns.
        EXPECT_TRUE(test::spinFor([&] { return state.phase() == row.after; }));
    }

    DictatingDelegate world;
    AppState &state = world.state();
    state.setLastText(u"Copied words"_s);
    // Seeded with other words, so the check below can pass only if the action really wrote to the
    // clipboard.
    QGuiApplication::clipboard()->setText(u"before"_s);
    world.delegate->perform(MenuAction::copyTranscript);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"Copied words"_s);
    world.delegate->perform(MenuAction::forgetTranscript);
    EXPECT_TRUE(state.lastText().isEmpty());
    // Works as a switch: the first call turns dictation off and gives up the hot key, the second
    // turns it on and registers the key again.
    world.delegate->perform(MenuAction::voiceWorkspace);
    EXPECT_FALSE(state.dictationEnabled());
    EXPECT_FALSE(world.hotKey.registered.has_value());
    world.delegate->perform(MenuAction::voiceWorkspace);
    EXPECT_TRUE(state.dictationEnabled());
    EXPECT_TRUE(world.hotKey.registered.has_value());
}

TEST(AppDelegateDictationTest, AQuitWhileRecordingWithAnUpdateWaitingWaitsForTheDictationToEnd)
{
    {
        // The inner scope destroys this first delegate before the second one is built.
        SCOPED_TRACE("no update waits: the quit goes through while recording");
        DictatingDelegate world;
        world.record();
        EXPECT_TRUE(world.delegate->isWorkInProgress());
        // Work in progress alone doesn't hold a quit back; it takes a waiting update as well, as
        // the second half shows.
        EXPECT_TRUE(world.delegate->requestQuit());
        EXPECT_EQ(world.quits, 1);
    }
    DictatingDelegate world;
    // Makes an install wait before the recording begins, which is what turns the quit below from
    // granted to refused.
    world.updates.willInstallUpdate(UpdateItem { u"1.4.0"_s, {} });
    world.record();
    EXPECT_FALSE(world.delegate->requestQuit());
    EXPECT_EQ(world.quits, 0);
    EXPECT_EQ(world.updates.status(), u"Ready to install when your current work finishes."_s);
    world.state().stop();
    EXPECT_EQ(world.quits, 0) << "finishing is still work";
    world.state().cancel();
    // The refused quit is remembered: no second request is made, yet exactly one quit follows when
    // the session reaches idle.
    EXPECT_TRUE(test::spinFor([&world] { return world.quits == 1; }));
}

TEST(AppDelegateDictationTest, ClosingTheWindowWhileRecordingAShortcutRegistersTheSavedOneAgain)
{
    DictatingDelegate world;
    AppState &state = world.state();
    ASSERT_NE(world.delegate->workspaceWindow(), nullptr);
    ASSERT_TRUE(world.hotKey.registered.has_value());
    // The saved shortcut is released while a new one is being recorded, and the unfinished
    // recording counts as work.
    state.beginShortcutRecording();
    EXPECT_FALSE(world.hotKey.registered.has_value());
    EXPECT_TRUE(world.delegate->isWorkInProgress()) << "a shortcut being recorded holds an update back";

    world.delegate->workspaceWindow()->close();
    // No events are run after the close, so ending the recording and registering again must both
    // happen within it.
    EXPECT_FALSE(state.shortcutRecording());
    EXPECT_EQ(world.hotKey.registered, world.state().preferences()->shortcut());
    EXPECT_FALSE(world.delegate->isWorkInProgress());
}

TEST(AppDelegateDictationTest, TheConnectionCheckAsksForTheAccountsTokenBeforeAnyTraffic)
{
    // The check reaches the rig's stand-in only through the platform's address in the
    // environment, which only a development build takes.
    if (!test::developmentBuild())
        GTEST_SKIP() << test::developmentBuildOnly;
    DictatingDelegate world;
    // The platform's origin is the rig's stand-in, so only the missing account can refuse.
    const QByteArray before = qgetenv("LARKWELL_AUTH_URL");
    // The environment belongs to the whole process, so the earlier value is put back after the
    // task. An unset variable and an empty one both read as empty, and both end up unset.
    qputenv("LARKWELL_AUTH_URL", world.rig.address.toUtf8());
    AppState &state = world.state();
    ASSERT_TRUE(state.canCheckConnection());
    // Runs the check to its end before the environment is restored, so the address stays in place
    // for as long as the task may read it.
    test::runTask(state.connectDictation());
    if (before.isEmpty())
        qunsetenv("LARKWELL_AUTH_URL");
    else
        qputenv("LARKWELL_AUTH_URL", before);
    EXPECT_FALSE(state.checkingConnection());
    EXPECT_EQ(state.connectionStatus(), u"Connect dictation in Settings → Dictation."_s);
    EXPECT_TRUE(world.rig.area.sessions().isEmpty());

    DictatingDelegate without(false);
    EXPECT_FALSE(without.state().canCheckConnection()) << "renders and self-checks reach no service";
}

} // namespace
