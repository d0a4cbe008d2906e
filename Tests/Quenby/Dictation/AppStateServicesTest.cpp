// The dictation owner's services: the desktop's notices of sleep, wake and the application in
// front, the closed-lid warning's time and the end at quit, in virtual time.
#include "Dictation/AppState.h"

#include "Agentd/LoginItemError.h"
#include "Desktop/LoginRegistration.h"
#include "Dictation/ActivationMode.h"
#include "Dictation/CaptureGate.h"
#include "Dictation/HotKey.h"
#include "Dictation/OverlayWords.h"
#include "Dictation/Preferences.h"
#include "Dictation/Shortcut.h"
#include "Dictation/SystemActivity.h"
#include "Fakes/Dictation/FakeDictationHotKey.h"
#include "Fakes/Dictation/FakeDictationRig.h"
#include "Support/FakeLoginItems.h"
#include "Support/MemoryDefaultsStore.h"
#include "Support/RunTask.h"
#include "Support/VirtualTime.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace quenby {
namespace {

// An owner with the faked microphone, service and account, a watched shortcut and login item,
// its own virtual time (apart from the microphone's), and the desktop's notices sent by the
// test through a SystemActivity that hears nothing itself.
struct ServicesFixture
{
    // The defaults and the login item are shared with the owner, so a test can seed them before
    // make() and read them after the owner has acted. The owner gets the shortcut, the clock and
    // the notices as plain addresses, so the fixture has to outlive it; the tests declare the
    // fixture first for that reason.
    std::shared_ptr<MemoryDefaultsStore> defaults = std::make_shared<MemoryDefaultsStore>();
    std::shared_ptr<test::FakeLoginItems> login = std::make_shared<test::FakeLoginItems>();
    test::FakeDictationHotKey hotKey;
    test::FakeDictationRig rig;
    test::VirtualTime ownTime;
    SystemActivity activity { SystemActivity::none() };
    int menuDismissals = 0;
    // What the owner asked the system for.
    int permissionReads = 0;
    // Counts reads of the list of inputs; asking for the current input goes through the other
    // query and is not counted.
    int microphoneListReads = 0;

    // Services and shortcuts are separate switches, so a test can have working key callbacks
    // without the login item being read. The permission and microphone readers are installed after
    // construction, so the counters start at 0 in the returned owner whatever its constructor
    // read.
    std::unique_ptr<AppState> make(bool services, bool shortcuts = true)
    {
        AppState::Options options;
        rig.apply(options);
        options.activateServices = services;
        options.activateShortcuts = shortcuts;
        options.hotKey = &hotKey;
        options.shortcutsPermitted = true;
        options.defaults = defaults;
        options.loginItem = login;
        // A shared pointer built from an empty one plus an address owns nothing: the owner can
        // drop it without deleting the clock, which stays a part of ownTime.
        options.clock = std::shared_ptr<Clock>(std::shared_ptr<Clock>(), &ownTime.clock());
        // The owner's timers come from the same virtual time as its clock, so advancing ownTime
        // runs its timeouts, while rig.time moves the microphone's apart from them.
        options.timers = [this] { return ownTime.timer(); };
        options.activity = &activity;
        auto state = std::make_unique<AppState>(std::move(options));
        state->setDismissMenu([this] { ++menuDismissals; });
        state->setPermissionReader([this] {
            ++permissionReads;
            return AppState::PermissionAnswers { false, true };
        });
        state->setMicrophoneQueries({ [this] {
                                         ++microphoneListReads;
                                         return rig.backend->devices;
                                     },
            [this](const QString &uid) { return rig.backend->current(uid); } });
        return state;
    }

    // Counted from the fake's log of calls by name. Construction with services on already adds to
    // it, so tests take a starting value and compare the difference.
    [[nodiscard]] qsizetype loginReads() const { return login->calls().count(u"status"_s); }
};

// Runs the event loop until the published phase is idle. The result has to be asserted by the
// caller, since a wait that gave up returns false here and stops nothing.
bool servicesSettleIdle(const AppState &state)
{
    return test::spinFor([&state] { return state.phase() == CaptureGate::Phase::idle; });
}

// A plain dictation that records, its microphone started.
void startRecording(ServicesFixture &fixture, AppState &state)
{
    // The service's script has to be planned before the tap, because the recording it starts opens
    // a session with the service.
    fixture.rig.area.plan({ test::FakeDictationArea::Script::ready() });
    // A tap of the default lone modifier.
    ASSERT_TRUE(fixture.hotKey.onPress() && fixture.hotKey.onRelease());
    // The first parentheses fetch the registered callback and the second call it. This relies on
    // toggle being the default activation: with hold, the release would finish the recording that
    // the press began.
    fixture.hotKey.onPress()();
    fixture.hotKey.onRelease()();
    ASSERT_EQ(state.phase(), CaptureGate::Phase::recording);
    // The phase says recording at once, but the input stream and the service's session can come up
    // on later turns. Waiting for both lets callers use lastSession() without a null check.
    ASSERT_TRUE(test::spinFor([&] { return fixture.rig.recording() != nullptr && fixture.rig.lastSession(); }));
}

// Plays key sequences straight into the registered callbacks, row by row, and compares two phases
// afterwards: the one the owner publishes and the one its gate holds.
TEST(AppStateServicesTest, ALoneModifierTogglesOnACleanTapOrHoldsFromItsWayDown)
{
    // A chord stands for another key joining the held modifier; it reaches the owner through
    // onCancel in place of onRelease.
    enum class Key { down, up, chord };
    struct Case
    {
        const char *name;
        ActivationMode activation;
        bool recordingBefore;
        QList<Key> keys;
        // These two agree except in the last row: a cancelled hold frees the gate at once, while
        // the published phase stays at finishing until the session has wound down.
        CaptureGate::Phase published;
        CaptureGate::Phase gate;
    };
    using P = CaptureGate::Phase;
    // Toggle decides on the way up, so a press followed by a chord changes nothing, recording or
    // not. Hold decides on the way down, so the same press has already started a session, which
    // the chord then has to cancel.
    const Case cases[] = {
        { "toggle: nothing starts on the way down", ActivationMode::toggle, false, { Key::down }, P::idle, P::idle },
        { "toggle: a tap starts", ActivationMode::toggle, false, { Key::down, Key::up }, P::recording, P::recording },
        { "toggle: a chord starts nothing", ActivationMode::toggle, false, { Key::down, Key::chord }, P::idle,
            P::idle },
        { "toggle: a tap while recording finishes", ActivationMode::toggle, true, { Key::down, Key::up }, P::finishing,
            P::finishing },
        { "toggle: a chord while recording does nothing", ActivationMode::toggle, true, { Key::down, Key::chord },
            P::recording, P::recording },
        { "hold: the way down starts", ActivationMode::hold, false, { Key::down }, P::recording, P::recording },
        { "hold: the way up finishes", ActivationMode::hold, false, { Key::down, Key::up }, P::finishing,
            P::finishing },
        { "hold: a chord cancels what the press began", ActivationMode::hold, false, { Key::down, Key::chord },
            P::finishing, P::idle },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        ServicesFixture fixture;
        // A service that never answers the finish keeps a finishing session finishing.
        test::FakeDictationArea::Script script = test::FakeDictationArea::Script::ready();
        script.afterFinish = QStringList();
        fixture.rig.area.plan({ script });
        const std::unique_ptr<AppState> state = fixture.make(false);
        // The rows mean what their names say only with a lone modifier as the shortcut, so a
        // changed default stops the test here.
        ASSERT_TRUE(state->preferences()->shortcut().modifierKey.has_value());
        state->preferences()->setActivation(row.activation);
        if (row.recordingBefore) {
            // Started without the key, so the row's own press is the first one the key handling
            // sees.
            state->startPlain();
            ASSERT_EQ(state->phase(), P::recording);
        }
        for (const Key key : row.keys) {
            const DictationHotKey::Callback &callback = key == Key::down ? fixture.hotKey.onPress()
                : key == Key::up                                         ? fixture.hotKey.onRelease()
                                                                         : fixture.hotKey.onCancel();
            ASSERT_TRUE(callback);
            callback();
        }
        EXPECT_EQ(state->phase(), row.published);
        EXPECT_EQ(state->gate().phase(), row.gate);
        // The scripted service never ends a finishing session, so it is cancelled and waited for
        // here; otherwise the owner would be destroyed in the middle of a session.
        if (state->phase() != P::idle) {
            state->cancel();
            ASSERT_TRUE(servicesSettleIdle(*state));
        }
    }
}

// Follows one warning through virtual time: shown, extended by a second call, run out, dismissed
// by hand and hidden by the switch. The signal count shows that calls which leave the visibility
// as it was emit nothing.
TEST(AppStateServicesTest, TheLidWarningStaysSevenSecondsFromTheLatestCallUntilDismissed)
{
    ServicesFixture fixture;
    const std::unique_ptr<AppState> state = fixture.make(false);
    const QString sentence = OverlayWords::lidClosedSentence.toString();
    QSignalSpy shown(state.get(), &AppState::lidWarningChanged);

    state->showLidWarning();
    EXPECT_TRUE(state->lidWarning());
    EXPECT_EQ(state->error(), sentence);
    EXPECT_EQ(state->message(), sentence);
    EXPECT_EQ(fixture.menuDismissals, 1) << "the tray menu closes so the warning is seen";

    // At 5 s the first call has 2 s left. The second call moves the end from 7 s to 5 + 7 = 12 s,
    // so the warning is still there at 11.9 s and gone at 12 s.
    fixture.ownTime.advanceTo(5s);
    state->showLidWarning();
    EXPECT_EQ(fixture.menuDismissals, 2);
    fixture.ownTime.advanceTo(11900ms);
    EXPECT_TRUE(state->lidWarning()) << "the second call restarted the 7 s";
    fixture.ownTime.advanceTo(12s);
    EXPECT_FALSE(state->lidWarning());
    EXPECT_EQ(state->error(), sentence) << "the sentence outlives the warning";
    EXPECT_EQ(state->message(), sentence);
    EXPECT_EQ(shown.count(), 2) << "shown once, hidden once";

    // Dismissed, it stays hidden, and its old time ends nothing later.
    state->showLidWarning();
    // The warning shown at 12 s would have run out at 19 s. Dismissing it drops that time, so the
    // advance to 22 s brings no further change.
    state->dismissLidWarning();
    EXPECT_FALSE(state->lidWarning());
    state->dismissLidWarning();
    fixture.ownTime.advance(10s);
    // Two changes from before, one for showing it again and one for the first dismissal; the
    // second dismissal finds it hidden already and adds none.
    EXPECT_EQ(shown.count(), 4);

    // Switching dictation off hides it too; switching on again clears the sentence.
    state->showLidWarning();
    state->setDictationEnabled(false);
    EXPECT_FALSE(state->lidWarning());
    state->setDictationEnabled(true);
    // The lid sentence was still set as the error when dictation went off, so an empty error here
    // shows that switching on cleared it.
    EXPECT_EQ(state->error(), std::nullopt);
}

// Ends a live recording in two ways and expects the same outcome from both: input closed, service
// disconnected, no text and no error. They differ in when the owner acts, which the check right
// after the call pins down.
TEST(AppStateServicesTest, SleepOrSwitchingOffCancelsTheSessionAndReleasesTheMicrophone)
{
    struct Case
    {
        const char *name;
        std::function<void(ServicesFixture &, AppState &)> end;
        // Whether the owner does it on the next turn (a notice) or at once (the switch).
        bool nextTurn;
    };
    const Case cases[] = {
        { "the machine goes to sleep",
            [](ServicesFixture &fixture, AppState &) { Q_EMIT fixture.activity.willSleep(); }, true },
        { "dictation is switched off", [](ServicesFixture &, AppState &state) { state.setDictationEnabled(false); },
            false },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        ServicesFixture fixture;
        const std::unique_ptr<AppState> state = fixture.make(true);
        ASSERT_NO_FATAL_FAILURE(startRecording(fixture, *state));
        // A marker from before the session: any text delivered by the cancelled recording would
        // replace it.
        state->setLastText(u"before"_s);

        row.end(fixture, *state);
        // No event loop turn has run since the call, so the sleep notice still finds the phase at
        // recording, while the switch has already moved it to finishing.
        EXPECT_EQ(state->phase(), row.nextTurn ? CaptureGate::Phase::recording : CaptureGate::Phase::finishing);
        ASSERT_TRUE(servicesSettleIdle(*state));
        EXPECT_EQ(fixture.rig.backend->live(), nullptr) << "the input is closed";
        ASSERT_TRUE(test::spinFor([&] { return fixture.rig.lastSession()->disconnected; }));
        EXPECT_EQ(state->lastText(), u"before"_s) << "a cancelled session delivers nothing";
        EXPECT_EQ(state->error(), std::nullopt);

        // Nothing is prepared again behind the sleeping machine's back.
        fixture.rig.time.advance(2s);
        // There is no condition to wait for when nothing should happen, so a few turns are run
        // instead: work handled on one turn may queue more for the next. The time advanced just
        // before gives any delayed preparation its chance to fire.
        for (int turn = 0; turn < 4; ++turn)
            QCoreApplication::processEvents();
        EXPECT_EQ(fixture.rig.backend->live(), nullptr);

        // Again while idle, nothing goes wrong either.
        row.end(fixture, *state);
        QCoreApplication::processEvents();
        EXPECT_EQ(state->phase(), CaptureGate::Phase::idle);
    }
}

// Spoils what the owner set up, sends one notice and expects it all to be put right. All three
// notices refresh permissions, inputs and the shortcut; the login item is read again only on a
// wake or when this application comes forward.
TEST(AppStateServicesTest, WakeAndActivationRefreshEverythingAnotherApplicationOnlyReadiness)
{
    struct Case
    {
        const char *name;
        // A Qt signal is a public member function, so a row can hold a pointer to one, and calling
        // it through that pointer emits the notice.
        void (SystemActivity::*notice)();
        bool readsLogin;
    };
    const Case cases[] = {
        { "the machine wakes", &SystemActivity::didWake, true },
        { "this application comes to the front", &SystemActivity::becameActive, true },
        { "another application comes to the front", &SystemActivity::otherActivated, false },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        ServicesFixture fixture;
        const std::unique_ptr<AppState> state = fixture.make(true);
        ASSERT_TRUE(test::spinFor([&] { return fixture.rig.backend->live() != nullptr; }))
            << "the default input is prepared at construction";
        // Taken after construction, which reads the login status itself, so that the last check of
        // the row sees just the reads caused by the notice.
        const qsizetype loginReads = fixture.loginReads();
        // The desktop dropped the shortcut meanwhile, and another input was chosen.
        fixture.hotKey.unregister();
        state->preferences()->setMicrophoneUID(u"internal"_s);
        // Cleared last, after the shortcut and the input were changed, so that any read those
        // steps cause is not counted as the notice's.
        fixture.permissionReads = 0;
        fixture.microphoneListReads = 0;

        (fixture.activity.*row.notice)();
        EXPECT_EQ(fixture.permissionReads, 0) << "the notice is handled on the next turn";
        // Exactly one read is required: a notice handled twice within a turn would pass 1 and
        // leave this wait to fail. The checks below wait no further, so the list, the status and
        // the registration must be done by the time this read is seen.
        ASSERT_TRUE(test::spinFor([&] { return fixture.permissionReads == 1; }));
        EXPECT_EQ(fixture.microphoneListReads, 1);
        EXPECT_FALSE(state->accessibilityGranted());
        EXPECT_EQ(state->microphones(), fixture.rig.backend->devices);
        EXPECT_EQ(state->microphoneStatus().uid, u"internal"_s);
        EXPECT_EQ(fixture.hotKey.registered, state->preferences()->shortcut());
        // Opening the chosen input takes longer than the refresh itself, so it gets its own wait.
        // The uid is compared because the default input's stream is already live and would satisfy
        // a plain null check.
        ASSERT_TRUE(test::spinFor([&] {
            const auto stream = fixture.rig.backend->live();
            return stream && stream->uid == u"internal"_s;
        })) << "the chosen input is prepared";
        EXPECT_EQ(fixture.loginReads() - loginReads, row.readsLogin ? 1 : 0);
    }
}

// Shuts down in the middle of a recording with a warning and an error showing. What the owner
// publishes stays frozen, while what it holds (registration, gate, microphone, service session) is
// let go; then every kind of late call is made and must change nothing.
TEST(AppStateServicesTest, ShutdownLeavesEveryValueAndTheOwnerDoesNothingAfterwards)
{
    ServicesFixture fixture;
    const std::unique_ptr<AppState> state = fixture.make(true);
    // Copies taken before the shutdown drops the registration. They stand for a key press that was
    // already on its way when the owner ended.
    const DictationHotKey::Callback oldPress = fixture.hotKey.onPress();
    const DictationHotKey::Callback oldRelease = fixture.hotKey.onRelease();
    ASSERT_NO_FATAL_FAILURE(startRecording(fixture, *state));
    state->showLidWarning();
    state->setError(u"An earlier failure."_s);
    // Callbacks and session work belong to a generation. Shutdown has to raise both numbers, so
    // that anything begun under an older one can be told from current work and ignored.
    const quint64 registration = state->shortcutGeneration();
    const quint64 session = state->gate().generation();
    const qsizetype sessions = fixture.rig.area.sessions().size();
    const qsizetype loginCalls = fixture.login->calls().size();
    // Set up before the shutdown, so the count of 0 at the end covers the shutdown itself as well
    // as the late calls.
    QSignalSpy phases(state.get(), &AppState::phaseChanged);

    state->shutdown();
    // Cleared after the shutdown, so the later check for 0 speaks of the late calls alone.
    fixture.permissionReads = 0;
    EXPECT_TRUE(state->isShutDown());
    EXPECT_EQ(state->phase(), CaptureGate::Phase::recording) << "published values stay as they are";
    EXPECT_TRUE(state->lidWarning());
    EXPECT_EQ(state->error(), u"An earlier failure."_s);
    EXPECT_EQ(fixture.hotKey.registered, std::nullopt);
    EXPECT_GT(state->shortcutGeneration(), registration);
    EXPECT_GT(state->gate().generation(), session);
    // The gate is idle although the published phase still says recording: the session is truly
    // cancelled, and only its last published value remains.
    EXPECT_EQ(state->gate().phase(), CaptureGate::Phase::idle);
    ASSERT_TRUE(test::spinFor([&] { return fixture.rig.backend->live() == nullptr; })) << "the microphone is released";
    ASSERT_TRUE(test::spinFor([&] { return fixture.rig.lastSession()->disconnected; }));

    // The old registration's press, the other entry points, the notices and the timers: none
    // of them reaches the desktop, the microphone or the published values again.
    oldPress();
    oldRelease();
    state->shortcutPressed();
    state->toggleDictation();
    state->startFromMenu();
    state->start(QUuid::createUuid());
    Q_EMIT fixture.activity.didWake();
    Q_EMIT fixture.activity.becameActive();
    Q_EMIT fixture.activity.otherActivated();
    Q_EMIT fixture.activity.willSleep();
    // Off and on again, because switching on is a way back to a registered shortcut and a prepared
    // input that a shut-down owner must not take.
    state->setDictationEnabled(false);
    state->setDictationEnabled(true);
    state->refreshSystemStatus();
    // Far beyond the warning's 7 s, so a timer that survived would have hidden it, and a running
    // recording clock would have moved elapsed() from 0.
    fixture.ownTime.advance(300s);
    fixture.rig.time.advance(2s);
    for (int turn = 0; turn < 8; ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(fixture.hotKey.registered, std::nullopt);
    EXPECT_EQ(fixture.rig.backend->live(), nullptr);
    EXPECT_EQ(fixture.rig.area.sessions().size(), sessions);
    EXPECT_EQ(fixture.login->calls().size(), loginCalls);
    EXPECT_EQ(fixture.permissionReads, 0);
    EXPECT_TRUE(state->lidWarning()) << "the warning's time was dropped, not run";
    EXPECT_EQ(state->elapsed(), 0.0) << "the recording clock stopped";
    EXPECT_EQ(phases.count(), 0);

    // Shut down while idle, no entry point starts a session any more.
    ServicesFixture idleFixture;
    // The first owner still publishes recording, which could by itself keep a new session from
    // starting. An owner shut down while idle has no such excuse, so a refusal here comes from the
    // shutdown.
    const std::unique_ptr<AppState> idle = idleFixture.make(true);
    const DictationHotKey::Callback idlePress = idleFixture.hotKey.onPress();
    const DictationHotKey::Callback idleRelease = idleFixture.hotKey.onRelease();
    idle->shutdown();
    idlePress();
    idleRelease();
    idle->shortcutPressed();
    idle->toggleDictation();
    idle->startFromMenu();
    idle->start(QUuid::createUuid());
    QCoreApplication::processEvents();
    EXPECT_EQ(idle->phase(), CaptureGate::Phase::idle);
    EXPECT_EQ(idle->box(), std::nullopt);
    EXPECT_TRUE(idleFixture.rig.area.sessions().isEmpty());
}

// Shows which switch governs what. In these rows the registration and the handling of notices
// follow the shortcuts switch, while reads of the login item, at construction and after a wake,
// need services.
TEST(AppStateServicesTest, WithServicesOffTheShortcutAndNoticesWorkButOpenAtLoginIsLeftAlone)
{
    struct Case
    {
        const char *name;
        bool services;
        bool shortcuts;
        bool registered;
        bool followsNotices;
        bool readsLogin;
    };
    const Case cases[] = {
        { "services and shortcuts", true, true, true, true, true },
        { "shortcuts alone", false, true, true, true, false },
        { "neither (renders and checks)", false, false, false, false, false },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        ServicesFixture fixture;
        const std::unique_ptr<AppState> state = fixture.make(row.services, row.shortcuts);
        EXPECT_EQ(fixture.hotKey.registered.has_value(), row.registered);
        EXPECT_EQ(fixture.loginReads() > 0, row.readsLogin) << "the status read at construction";
        const qsizetype loginReads = fixture.loginReads();

        // Dropped behind the owner's back, so a registration found after the wake can only have
        // been made in answer to it.
        fixture.hotKey.unregister();
        Q_EMIT fixture.activity.didWake();
        // Fixed turns rather than a wait for a condition, because the last row expects that
        // nothing happens at all.
        for (int turn = 0; turn < 4; ++turn)
            QCoreApplication::processEvents();
        EXPECT_EQ(fixture.permissionReads, row.followsNotices ? 1 : 0);
        EXPECT_EQ(fixture.hotKey.registered.has_value(), row.followsNotices);
        EXPECT_EQ(fixture.loginReads() - loginReads, row.readsLogin ? 1 : 0);
    }
}

// A refused shortcut must be turned away before anything is touched: the saved preference, the
// desktop's registration and its generation all stay, and only the error changes.
TEST(AppStateServicesTest, AnInvalidShortcutSaysWhyAndLeavesTheRegistrationAsItWas)
{
    ServicesFixture fixture;
    const std::unique_ptr<AppState> state = fixture.make(false);
    const Shortcut before = state->preferences()->shortcut();
    const quint64 registration = state->shortcutGeneration();
    // The count catches a registration that is dropped and made again with the same shortcut,
    // which comparing the registered value alone would miss.
    const int registrations = fixture.hotKey.registrations;

    state->setShortcut(Shortcut::keys(40, 0, u"K"_s));
    EXPECT_EQ(state->error(), HotKey::sentence(HotKey::ShortcutError::invalid));
    EXPECT_EQ(state->preferences()->shortcut(), before);
    EXPECT_EQ(fixture.hotKey.registered, before);
    EXPECT_EQ(fixture.hotKey.registrations, registrations);
    EXPECT_EQ(state->shortcutGeneration(), registration) << "the registration in force is still current";
}

// Runs the look at the login item made at launch, once where the item can be moved to this copy
// and once where removing the old one is refused. A refusal must not keep the system status from
// being read afterwards.
TEST(AppStateServicesTest, TheLaunchsLoginLookSaysWhyItFailedAndReadsTheStatusEitherWay)
{
    // Takes the place of the real pause with a coroutine that finishes at once, so the launch look
    // runs through without waiting.
    const Sleep noPause = [](std::chrono::milliseconds, std::stop_token) -> QCoro::Task<void> { co_return; };
    struct Case
    {
        const char *name;
        bool fails;
    };
    for (const Case row : { Case { "moved to this copy", false }, Case { "the unit cannot be removed", true } }) {
        SCOPED_TRACE(row.name);
        ServicesFixture fixture;
        // An item that is on and names another copy of the application.
        fixture.login->state = LoginItemStatus::enabled;
        // Stored before the owner is made, so the recorded path differs from currentPath() from
        // the start and the launch look has something to move.
        fixture.defaults->set(LoginRegistration::pathKey.toString(), JSONValue(u"/opt/elsewhere/larkwell"_s));
        if (row.fails)
            fixture.login->unregisterRefusal = std::make_exception_ptr(LoginItemError(u"the unit is busy"_s));
        const std::unique_ptr<AppState> state = fixture.make(true);
        const qsizetype loginReads = fixture.loginReads();
        fixture.permissionReads = 0;

        // Drives the coroutine to its end before going on, so the checks below need no waiting of
        // their own.
        test::runTask(state->refreshLoginAtLaunch(noPause));
        if (row.fails) {
            ASSERT_TRUE(state->error().has_value());
            EXPECT_TRUE(state->error()->startsWith(u"Could not refresh Open at Login: "_s))
                << state->error()->toStdString();
        } else {
            EXPECT_EQ(state->error(), std::nullopt);
            EXPECT_EQ(
                fixture.defaults->string(LoginRegistration::pathKey.toString()), LoginRegistration::currentPath());
        }
        // refreshIfNeeded's own look, then the system status's.
        EXPECT_EQ(fixture.loginReads() - loginReads, 2);
        EXPECT_EQ(fixture.permissionReads, 1);
        // On in both rows: a successful move leaves the item registered for this copy, and a
        // refused removal leaves the old one in place.
        EXPECT_TRUE(state->launchAtLogin());
    }
}

} // namespace
} // namespace quenby
