/*
 * Drives one AppState through fakes and checks when its shortcut is registered, how a press, a
 * release or a cancel moves its phase, and what it publishes to reply boxes and the settings
 * pages. A dictation test plans the service's answers, starts, runs the loop until the text and
 * the microphone are there, ends the session and waits for idle. The published phase and the
 * gate's phase are separate: after a cancel the gate is idle at once, while the owner still shows
 * finishing until the microphone has stopped. The fixture's hot key keeps the callbacks of the
 * registration, and the tests call these in place of real keys.
 */
#include "Dictation/AppState.h"
#include "Fakes/Dictation/FakeDictationHotKey.h"

#include "Agentd/LoginItemError.h"
#include "Dictation/Capture/CaptureError.h"
#include "Dictation/Capture/MicrophoneStatus.h"
#include "Dictation/CaptureGate.h"
#include "Dictation/ChatLevel.h"
#include "Dictation/DictationHotKey.h"
#include "Dictation/OverlayWords.h"
#include "Dictation/Preferences.h"
#include "Dictation/Shortcut.h"
#include "DictationClientError.h"
#include "DictationLiveSession.h"
#include "Fakes/Dictation/FakeDictationRig.h"
#include "Lifecycle/FirstLaunch.h"
#include "Support/FakeLoginItems.h"
#include "Support/MemoryDefaultsStore.h"
#include "Support/RunTask.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>

#include <stdexcept>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// Holds the fakes that the owners are made with. An owner keeps a plain pointer to the hot key, so
// the fixture has to be declared before the owner and outlive it.
struct StateFixture
{
    // Shared with the owner, so a test can store values before make() and read back what the owner
    // wrote.
    std::shared_ptr<MemoryDefaultsStore> defaults = std::make_shared<MemoryDefaultsStore>();
    std::shared_ptr<test::FakeLoginItems> login = std::make_shared<test::FakeLoginItems>();
    test::FakeDictationHotKey hotKey;

    test::FakeDictationRig rig;
    // Without the microphone and the client no dictation can start.
    bool dictates = true;

    // The latest owner made.
    AppState *made = nullptr;
    // Changes the options of the owners made from here on.
    std::function<void(AppState::Options &)> customise;

    // An empty permission leaves the decision to the first-launch record in defaults; true or
    // false decides it outright.
    std::unique_ptr<AppState> make(std::optional<bool> permitted = true)
    {
        AppState::Options options;
        if (dictates)
            rig.apply(options);
        options.activateShortcuts = true;
        options.hotKey = &hotKey;
        options.shortcutsPermitted = permitted;
        options.defaults = defaults;
        options.loginItem = login;
        // Runs after the fixture's own settings, so a test can replace any of them.
        if (customise)
            customise(options);
        auto state = std::make_unique<AppState>(std::move(options));
        // Does not own: valid as long as the caller keeps the returned owner. Table rows that get
        // only the fixture reach the owner through it.
        made = state.get();
        return state;
    }
};

// Runs the loop until the owner is idle again (a cancel waits for the microphone to stop).
bool settlesIdle(const AppState &state)
{
    // Looks at the published phase and not at the gate's, which is idle too early after a cancel.
    return test::spinFor([&state] { return state.phase() == CaptureGate::Phase::idle; });
}

// Registration at start needs two things, permission and dictation switched on. The four blocks
// take a fixture each, so no stored record or registration is carried over.
TEST(AppStateTest, RegistersAtStartOnlyWhenPermittedAndDictationIsOn)
{
    {
        StateFixture fixture;
        auto state = fixture.make(true);
        EXPECT_EQ(fixture.hotKey.registered, Shortcut::fallback());
    }
    {
        // Unset permission reads the first-launch record: still to be shown forbids it.
        StateFixture fixture;
        auto state = fixture.make(std::nullopt);
        EXPECT_FALSE(state->shortcutsPermitted());
        EXPECT_FALSE(fixture.hotKey.registered.has_value());
    }
    {
        StateFixture fixture;
        // Has to be recorded before make(), because the owner reads the record while it is built.
        FirstLaunch::record(OnboardingOutcome::accepted, *fixture.defaults);
        auto state = fixture.make(std::nullopt);
        EXPECT_TRUE(fixture.hotKey.registered.has_value());
    }
    {
        StateFixture fixture;
        // Permission is given here, so the stored switch alone keeps the shortcut unregistered.
        fixture.defaults->set(u"dictationEnabled"_s, JSONValue(false));
        auto state = fixture.make(true);
        EXPECT_FALSE(fixture.hotKey.registered.has_value());
    }
}

// Using the switch while the first-launch sheet is open counts as the answer to it. Switching off
// records a refusal, and yet shortcuts are permitted from then on, so switching on later registers
// the shortcut without asking again.
TEST(AppStateTest, SwitchingDictationWhileTheSheetIsOpenSettlesTheRecord)
{
    StateFixture fixture;
    // Marks the sheet as shown but not answered, the state in which the switch below has something
    // to settle.
    FirstLaunch::markPresented(*fixture.defaults);
    auto state = fixture.make(std::nullopt);
    state->preferences()->setDictationEnabled(false);
    EXPECT_EQ(FirstLaunch::recorded(*fixture.defaults), OnboardingOutcome::declined);
    EXPECT_TRUE(state->shortcutsPermitted());
    state->preferences()->setDictationEnabled(true);
    // Settled once: the later switch records nothing more and registers the shortcut.
    EXPECT_EQ(FirstLaunch::recorded(*fixture.defaults), OnboardingOutcome::declined);
    EXPECT_TRUE(fixture.hotKey.registered.has_value());
}

// The new shortcut is tried with the desktop before it is kept. If it is refused, the preference
// and the registration both go back to the last one that worked, and error says why.
TEST(AppStateTest, ANewShortcutIsSavedAndARefusedOneLeavesTheOldInPlace)
{
    StateFixture fixture;
    auto state = fixture.make(true);
    // Setting a shortcut also ends the recording of one, which the check after it relies on.
    state->setShortcutRecording(true);
    // The number goes up with a change of the shortcut, so only the direction is compared and not
    // by how much.
    const quint64 generation = state->shortcutGeneration();
    state->setShortcut(Shortcut::previousDefault());
    EXPECT_FALSE(state->shortcutRecording());
    EXPECT_GT(state->shortcutGeneration(), generation);
    EXPECT_EQ(fixture.hotKey.registered, Shortcut::previousDefault());

    const Shortcut taken = Shortcut::keys(40, Shortcut::control, u"K"_s);
    fixture.hotKey.refused.append(taken);
    state->setShortcut(taken);
    // By now the old shortcut is previousDefault from the step above, not the one the owner
    // started with.
    EXPECT_EQ(state->preferences()->shortcut(), Shortcut::previousDefault());
    EXPECT_EQ(fixture.hotKey.registered, Shortcut::previousDefault());
    EXPECT_EQ(state->error(), u"That shortcut is taken."_s);
    EXPECT_TRUE(state->preferences()->dictationEnabled()) << "the old shortcut came back, so dictation stays on";

    // An invalid shortcut changes nothing at all.
    state->setShortcut(Shortcut::keys(40, 0, u"K"_s));
    EXPECT_EQ(state->preferences()->shortcut(), Shortcut::previousDefault());
}

TEST(AppStateTest, RegistrationWaitsWhileAShortcutIsBeingCaptured)
{
    StateFixture fixture;
    auto state = fixture.make(true);
    // make(true) has registered the shortcut already. Without dropping it first, nothing could
    // show that the next call held back.
    state->unregisterHotKey();
    state->setShortcutRecording(true);
    state->registerShortcutIfEnabled();
    EXPECT_FALSE(fixture.hotKey.registered.has_value());
    // Ends the recording by its flag only; the registration follows from the explicit call on the
    // next line.
    state->setShortcutRecording(false);
    state->registerShortcutIfEnabled();
    EXPECT_TRUE(fixture.hotKey.registered.has_value());
}

// Either answer to the first run permits the shortcut. Yes stores the chosen one, switches
// dictation on and registers it; no switches dictation off and drops the registration but keeps
// the stored shortcut.
TEST(AppStateTest, TheFirstRunAnswerPermitsTheShortcutAndTurnsDictationOnOrOff)
{
    StateFixture fixture;
    auto state = fixture.make(false);
    EXPECT_FALSE(fixture.hotKey.registered.has_value());
    // A mouse button is accepted here with no modifier, unlike the bare key in the test before.
    const Shortcut chosen = Shortcut::mouse(3, 0);
    state->resolveFirstRun(true, chosen);
    EXPECT_TRUE(state->shortcutsPermitted());
    EXPECT_EQ(state->preferences()->shortcut(), chosen);
    EXPECT_EQ(fixture.hotKey.registered, chosen);
    EXPECT_TRUE(state->preferences()->dictationEnabled());

    // No shortcut comes with this answer, so the one chosen earlier stays for when dictation is
    // switched on again.
    state->resolveFirstRun(false, std::nullopt);
    EXPECT_FALSE(state->preferences()->dictationEnabled());
    EXPECT_FALSE(fixture.hotKey.registered.has_value());
    EXPECT_EQ(state->preferences()->shortcut(), chosen);
}

// The shown value follows the login item and not the wish. If the item refuses, the value stays as
// it was and the reason is put behind a fixed beginning.
TEST(AppStateTest, OpenAtLoginFollowsTheItemAndSaysWhyItCouldNotChange)
{
    StateFixture fixture;
    auto state = fixture.make(true);
    QSignalSpy changes(state.get(), &AppState::launchAtLoginChanged);
    test::runTask(state->setLaunchAtLogin(true));
    EXPECT_TRUE(state->launchAtLogin());
    EXPECT_EQ(changes.count(), 1);
    EXPECT_FALSE(state->error().has_value());

    // The text of this exception is what ends up in the error after the colon.
    fixture.login->unregisterRefusal = std::make_exception_ptr(std::runtime_error("the unit is busy"));
    test::runTask(state->setLaunchAtLogin(false));
    EXPECT_TRUE(state->launchAtLogin());
    EXPECT_EQ(state->error(), u"Could not change Open at Login: the unit is busy"_s);
}

// The second set to the same tab sends no signal, so one change is counted for two calls.
TEST(AppStateTest, SettingsTabAndShowSettings)
{
    StateFixture fixture;
    auto state = fixture.make(true);
    EXPECT_EQ(state->settingsTab(), SettingsTab::general);
    QSignalSpy tabs(state.get(), &AppState::settingsTabChanged);
    state->setSettingsTab(SettingsTab::updates);
    state->setSettingsTab(SettingsTab::updates);
    EXPECT_EQ(tabs.count(), 1);
    int shown = 0;
    state->showSettings(); // nothing installed: nothing happens
    state->setShowSettings([&] { ++shown; });
    state->showSettings();
    EXPECT_EQ(shown, 1);
}

// What a reply box sees of a dictation into it, one published change at a time.
struct BoxRecorder
{
    // One entry for each signal, in the order they came. The order is what the test is after, and
    // separate signal spies could not show it across signals.
    QStringList seen;

    void attach(AppState &state)
    {
        // The slots read the owner's value at the moment the signal arrives, so an entry shows
        // what a view would have found there, not a later state.
        QObject::connect(&state, &ChatDictation::boxChanged, &state,
            [this, &state] { seen.append(u"box "_s + (state.box() ? u"set"_s : u"none"_s)); });
        QObject::connect(&state, &ChatDictation::liveTextChanged, &state,
            [this, &state] { seen.append(u"text "_s + state.liveText()); });
        QObject::connect(&state, &ChatDictation::boxFailureChanged, &state,
            [this, &state] { seen.append(u"failure "_s + state.boxFailure().value_or(u"none"_s)); });
    }
};

// Follows a box's session to a failure after the stop. Finals 1 and 2 are good and number 4 skips
// 3, so the session fails with "hello there" already confirmed.
TEST(AppStateTest, ADictationIntoABoxPublishesItsTextAndFailureBeforeTheBoxGoes)
{
    StateFixture fixture;
    using Area = test::FakeDictationArea;
    Area::Script script = Area::Script::ready();
    script.afterStart.append(Area::finalSegment(1, u"hello"_s));
    // The service breaks its numbering after the finish: the session fails on it.
    script.afterFinish = QStringList { Area::finalSegment(2, u"there"_s), Area::finalSegment(4, u"x"_s) };
    fixture.rig.area.plan({ script });
    const std::unique_ptr<AppState> state = fixture.make();
    ASSERT_EQ(state->chatDictation(), state.get());
    // Sounds are switched on and a player is installed, so a count that stays 0 can only come from
    // the session being a box's.
    int played = 0;
    state->preferences()->setSoundEffects(true);
    state->setStartSound([&played] { ++played; });
    BoxRecorder recorder;
    recorder.attach(*state);
    const QUuid box = QUuid::createUuid();

    state->start(box);
    EXPECT_EQ(state->box(), box);
    EXPECT_TRUE(state->forBox());
    EXPECT_TRUE(state->busy());
    // Speaking needs a running stream, so the wait is for the microphone as well as for the first
    // text.
    ASSERT_TRUE(test::spinFor([&] { return state->liveText() == u"hello"_s && fixture.rig.recording(); }));
    fixture.rig.speak(0.3);
    ASSERT_TRUE(test::spinFor([&] { return state->boxLevel().value() > 0; }));
    EXPECT_EQ(state->level(), 0.0f) << "a box session drives the box's meter only";
    // A second start while busy changes nothing.
    state->start(QUuid::createUuid());
    EXPECT_EQ(state->box(), box);

    state->stop();
    EXPECT_EQ(state->phase(), CaptureGate::Phase::finishing);
    ASSERT_TRUE(settlesIdle(*state));
    const QString broken = DictationClientError(DictationClientError::Kind::response).userText();
    // The box goes last. A view that listens only while it is the named box can thus still take
    // the final text and the reason of the failure.
    EXPECT_EQ(recorder.seen,
        (QStringList { u"box set"_s, u"text hello"_s, u"text hello there"_s, u"failure "_s + broken, u"box none"_s }));
    EXPECT_EQ(state->boxLevel().value(), 0.0);
    EXPECT_EQ(state->liveText(), u"hello there"_s);
    EXPECT_EQ(state->lastText(), u"hello there"_s) << "the confirmed text is kept";
    EXPECT_EQ(state->message(), broken);
    EXPECT_EQ(state->error(), std::nullopt) << "a box's failure is the box's";
    EXPECT_EQ(played, 0) << "a reply box never plays the start sound";
    // The second start, refused while busy, never reached the service.
    EXPECT_EQ(fixture.rig.area.sessions().size(), 1);

    // The next start clears the failure and the text before it names the box.
    recorder.seen.clear();
    state->start(box);
    // Reversed for a start: what is left of the last session is cleared first, so the newly named
    // box never sees the old text or failure.
    EXPECT_EQ(recorder.seen, (QStringList { u"failure none"_s, u"text "_s, u"box set"_s }));
    state->cancel();
    ASSERT_TRUE(settlesIdle(*state));
}

// The cancel comes before the service has answered, with the microphone already recording. Both
// have to be let go, and the message, the error and the last transcript must look as if the
// dictation had never been started.
TEST(AppStateTest, CancellingWhileConnectingDropsTheSessionQuietly)
{
    StateFixture fixture;
    // The service never says "ready": the session is still being made.
    fixture.rig.area.plan({ test::FakeDictationArea::Script::silent() });
    const std::unique_ptr<AppState> state = fixture.make();
    const QString calm = state->message();
    state->setLastText(u"before"_s);
    QSignalSpy phases(state.get(), &AppState::phaseChanged);

    state->toggleDictation();
    ASSERT_EQ(state->phase(), CaptureGate::Phase::recording);
    // Waits for the connection and the stream, so that the cancel has both of them to undo.
    ASSERT_TRUE(test::spinFor([&] { return fixture.rig.lastSession().has_value() && fixture.rig.recording(); }));
    const quint64 generation = state->gate().generation();
    state->cancel();
    EXPECT_EQ(state->phase(), CaptureGate::Phase::finishing) << "busy until the microphone is free";
    // The two phases part here: the gate is free at once, while the published one stays busy until
    // the microphone has stopped.
    EXPECT_EQ(state->gate().phase(), CaptureGate::Phase::idle);
    EXPECT_GT(state->gate().generation(), generation);
    ASSERT_TRUE(settlesIdle(*state));
    // The connection may close later than the owner turns idle, so it gets a wait of its own.
    ASSERT_TRUE(test::spinFor([&] { return fixture.rig.lastSession()->disconnected; }));
    EXPECT_EQ(phases.count(), 3) << "recording, finishing, idle; never preparing";
    EXPECT_EQ(state->liveText(), QString());
    EXPECT_EQ(state->lastText(), u"before"_s);
    EXPECT_EQ(state->message(), calm);
    EXPECT_EQ(state->error(), std::nullopt);
    EXPECT_EQ(fixture.rig.recording(), nullptr) << "the microphone was stopped";

    // Stop and cancel with nothing running do nothing.
    state->stop();
    state->cancel();
    EXPECT_EQ(state->phase(), CaptureGate::Phase::idle);
    // Still the three changes from before: a stop or cancel at idle sends no signal.
    EXPECT_EQ(phases.count(), 3);
}

// The heard text stays on show after a cancel, but it is not kept as the last transcript. The rest
// checks that audio of the old stream changes neither the text nor the level.
TEST(AppStateTest, CancelKeepsTheTextHeardAndNothingOfTheOldSessionLandsLater)
{
    StateFixture fixture;
    using Area = test::FakeDictationArea;
    Area::Script script = Area::Script::ready();
    script.afterStart.append(Area::finalSegment(1, u"so far"_s));
    // A final the old session's service sends once audio arrives, after the cancel.
    script.afterAudioBytes = 3200;
    script.afterAudio = { Area::finalSegment(2, u"and on"_s) };
    fixture.rig.area.plan({ script });
    const std::unique_ptr<AppState> state = fixture.make();
    state->start(QUuid::createUuid());
    ASSERT_TRUE(test::spinFor([&] { return state->liveText() == u"so far"_s && fixture.rig.recording(); }));
    // Held on to before the cancel, so that its events can still be sent to after the owner has
    // let the microphone go.
    const auto stream = fixture.rig.recording();
    state->cancel();
    EXPECT_EQ(state->box(), std::nullopt);
    EXPECT_EQ(state->boxLevel().value(), 0.0);
    EXPECT_EQ(state->liveText(), u"so far"_s);
    // The old microphone's late audio and level reach nobody.
    CaptureInput::Slice late;
    late.format = { 48000, 1 };
    // 4800 samples at 48000 a second are 0.1 s, one frame of 3200 bytes and so exactly what the
    // script waits for. If this audio got through, "and on" would be confirmed.
    late.samples = QList<float>(4800, 0.5f);
    stream->events.slice(std::move(late));
    ASSERT_TRUE(settlesIdle(*state));
    // One more turn of the loop, for anything the late audio may have queued.
    QCoreApplication::processEvents();
    EXPECT_EQ(state->liveText(), u"so far"_s);
    EXPECT_EQ(state->boxLevel().value(), 0.0);
    EXPECT_EQ(state->boxFailure(), std::nullopt);
    EXPECT_EQ(state->error(), std::nullopt);
    EXPECT_EQ(state->lastText(), QString()) << "a cancel delivers nothing";
}

// Two separate reasons to refuse: the switch, and an owner made without a microphone and a client.
// Neither start leaves an error or a box behind.
TEST(AppStateTest, NoDictationStartsWhileSwitchedOffOrWithoutMicrophoneAndClient)
{
    StateFixture fixture;
    const std::unique_ptr<AppState> state = fixture.make();
    QSignalSpy availability(state.get(), &ChatDictation::availabilityChanged);
    state->preferences()->setDictationEnabled(false);
    EXPECT_FALSE(state->dictationEnabled());
    // The boxes hear of the switch through this signal, once for one change.
    EXPECT_EQ(availability.count(), 1);
    state->start(QUuid::createUuid());
    state->toggleDictation();
    EXPECT_EQ(state->box(), std::nullopt);
    EXPECT_EQ(state->phase(), CaptureGate::Phase::idle);

    StateFixture deafFixture;
    // Has to be set before make(), which reads it to decide whether the rig is applied.
    deafFixture.dictates = false;
    const std::unique_ptr<AppState> deaf = deafFixture.make();
    // The views are not given such an owner at all; the start below shows that it also refuses
    // when called directly.
    EXPECT_EQ(deaf->chatDictation(), nullptr);
    deaf->start(QUuid::createUuid());
    EXPECT_EQ(deaf->box(), std::nullopt);
    EXPECT_EQ(deaf->phase(), CaptureGate::Phase::idle);
}

// ---- The session: start and streaming ------------------------------------------------------

// A tap of the shortcut: a lone modifier (the default) acts on its way up in toggle activation.
void pressShortcut(const test::FakeDictationHotKey &hotKey)
{
    // The callbacks are fetched at each use, so they are those of the current registration. The
    // ASSERT leaves only this helper if there is none.
    ASSERT_TRUE(hotKey.onPress());
    hotKey.onPress()();
    if (hotKey.onRelease())
        hotKey.onRelease()();
}

// A whole plain dictation, from the first tap to the finished transcript, with what the service
// received on the way. The tap has to be answered at once; permission, token and connection may
// take their time after it.
TEST(AppStateTest, APlainDictationRecordsAtOnceAndStreamsFramesWhileTheTextGrows)
{
    StateFixture fixture;
    using Area = test::FakeDictationArea;
    Area::Script script = Area::Script::ready();
    // Ten frames of 3200 bytes are one second of audio. The 1.5 spoken below is more than that, so
    // the final comes while the recording still runs.
    script.afterAudioBytes = 10 * 3200;
    script.afterAudio = { Area::finalSegment(1, u"hello"_s) };
    script.afterFinish = QStringList { Area::finalSegment(2, u"there"_s), Area::event(u"finished"_s) };
    fixture.rig.area.plan({ script });
    const std::unique_ptr<AppState> state = fixture.make();
    state->preferences()->setSoundEffects(true);
    // Two words parted by a comma; the start message is expected to carry them as an array of two.
    state->preferences()->setDictationVocabulary(u"Larkwell, quenby"_s);
    int played = 0;
    state->setStartSound([&played] { ++played; });
    // An old error has to be gone as soon as the next dictation starts.
    state->setError(u"An earlier failure."_s);

    pressShortcut(fixture.hotKey);
    // Recording within the press's own turn; permission, token and connection come after.
    EXPECT_EQ(state->phase(), CaptureGate::Phase::recording);
    EXPECT_EQ(state->error(), std::nullopt);
    EXPECT_EQ(played, 1);
    EXPECT_FALSE(state->forBox());
    // Not known yet: it is measured up to the first audio, and none has come.
    EXPECT_EQ(state->startupMilliseconds(), std::nullopt);

    ASSERT_TRUE(test::spinFor([&] { return fixture.rig.recording() != nullptr; }));
    // Passes before anything is spoken, so the time to the first audio cannot be below 40 ms.
    fixture.rig.time.advance(std::chrono::milliseconds(40));
    fixture.rig.speak(1.5);
    // The first audio's report and the service's answer come back by separate ways.
    ASSERT_TRUE(test::spinFor([&] {
        return state->liveText() == u"hello"_s && state->startupMilliseconds().has_value() && state->level() > 0;
    })) << state->liveText().toStdString()
        << " " << state->message().toStdString();
    EXPECT_GE(*state->startupMilliseconds(), 40.0);
    EXPECT_GT(state->level(), 0.0f);
    // The counterpart of the box session: a plain one moves level and leaves the box's meter at 0.
    EXPECT_EQ(state->boxLevel().value(), 0.0);
    EXPECT_EQ(state->phase(), CaptureGate::Phase::recording);

    // The second tap of the same key ends the recording, as the activation is toggle.
    pressShortcut(fixture.hotKey);
    EXPECT_EQ(state->phase(), CaptureGate::Phase::finishing);
    EXPECT_EQ(state->level(), 0.0f);
    ASSERT_TRUE(settlesIdle(*state));
    EXPECT_EQ(state->lastText(), u"hello there"_s);
    EXPECT_EQ(state->lastOriginalText(), u"hello there"_s);
    // One token serves the whole session.
    EXPECT_EQ(fixture.rig.tokenReads, 1);

    const std::optional<Area::Session> record = fixture.rig.lastSession();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->header("Authorization"), "Bearer " + fixture.rig.token.toUtf8());
    const QList<QJsonObject> messages = record->messages();
    // A start and a finish are the least there can be, and they have to be the first and the last
    // message.
    ASSERT_GE(messages.size(), 2);
    EXPECT_EQ(messages.first().value(u"type"_s).toString(), u"start"_s);
    EXPECT_EQ(messages.first().value(u"vocabulary"_s).toArray().size(), 2);
    EXPECT_EQ(messages.last().value(u"type"_s).toString(), u"finish"_s);
    // 100 ms frames, the last one of the dictation perhaps shorter.
    ASSERT_GE(record->frameSizes.size(), 10);
    // Runs up to the last frame but one. The last frame holds what was left at the stop and is
    // checked by itself below: not empty, and no longer than the others.
    for (qsizetype index = 0; index + 1 < record->frameSizes.size(); ++index)
        EXPECT_EQ(record->frameSizes[index], 3200) << index;
    EXPECT_GT(record->frameSizes.last(), 0);
    EXPECT_LE(record->frameSizes.last(), 3200);
}

// The table names the phase before, the activation and the input, and gives both phases right
// after it. Nothing runs the loop between the input and the checks, so they see what the call
// itself did.
TEST(AppStateTest, APressDependsOnThePhaseAndTheActivation)
{
    enum class Before { idle, recording, finishing };
    // A press, a release and a chord go through the callbacks of the hot key; the overlay's button
    // calls the owner directly.
    enum class Input { press, release, chord, overlay };
    struct Case
    {
        const char *name;
        Before before;
        ActivationMode activation;
        Input input;
        // The published phase and the gate's agree unless the input cancelled: then the owner
        // still shows finishing and the gate is idle.
        CaptureGate::Phase published;
        CaptureGate::Phase gate;
    };
    using P = CaptureGate::Phase;
    // The overlay's button does more than the shortcut: while finishing it cancels, where a press
    // is ignored. It also starts in hold activation, with no release to follow.
    const Case cases[] = {
        { "idle, toggle: a press starts", Before::idle, ActivationMode::toggle, Input::press, P::recording,
            P::recording },
        { "idle, hold: a press starts", Before::idle, ActivationMode::hold, Input::press, P::recording, P::recording },
        { "recording, toggle: a press finishes", Before::recording, ActivationMode::toggle, Input::press, P::finishing,
            P::finishing },
        { "recording, hold: a press does nothing", Before::recording, ActivationMode::hold, Input::press, P::recording,
            P::recording },
        { "recording, hold: the release finishes", Before::recording, ActivationMode::hold, Input::release,
            P::finishing, P::finishing },
        { "recording, toggle: the release does nothing", Before::recording, ActivationMode::toggle, Input::release,
            P::recording, P::recording },
        { "recording: a held modifier becoming a chord cancels", Before::recording, ActivationMode::hold, Input::chord,
            P::finishing, P::idle },
        { "finishing, toggle: a press does nothing", Before::finishing, ActivationMode::toggle, Input::press,
            P::finishing, P::finishing },
        { "finishing, hold: a press does nothing", Before::finishing, ActivationMode::hold, Input::press, P::finishing,
            P::finishing },
        { "finishing: the overlay's button cancels", Before::finishing, ActivationMode::toggle, Input::overlay,
            P::finishing, P::idle },
        { "idle: the overlay's button starts", Before::idle, ActivationMode::hold, Input::overlay, P::recording,
            P::recording },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        StateFixture fixture;
        // A service that never answers the finish keeps a finishing session finishing.
        test::FakeDictationArea::Script script = test::FakeDictationArea::Script::ready();
        // Replaces the script's answer to the finish by none.
        script.afterFinish = QStringList();
        fixture.rig.area.plan({ script });
        const std::unique_ptr<AppState> state = fixture.make();
        state->preferences()->setActivation(row.activation);
        // Presses and releases of a key combination; a chord is a lone modifier's (the default).
        if (row.input != Input::chord)
            state->setShortcut(Shortcut::previousDefault());
        // Started and stopped by direct calls, so the state before the input does not depend on
        // the shortcut under test.
        if (row.before != Before::idle) {
            state->startPlain();
            ASSERT_EQ(state->phase(), CaptureGate::Phase::recording);
        }
        if (row.before == Before::finishing) {
            state->stop();
            ASSERT_EQ(state->phase(), CaptureGate::Phase::finishing);
        }
        const quint64 generation = state->gate().generation();
        switch (row.input) {
        case Input::press:
            // Fetched here, after the shortcut was set, because the callbacks of an earlier
            // registration do nothing.
            fixture.hotKey.onPress()();
            break;
        case Input::release:
            fixture.hotKey.onRelease()();
            break;
        case Input::chord:
            fixture.hotKey.onCancel()();
            break;
        case Input::overlay:
            state->toggleDictation();
            break;
        }
        EXPECT_EQ(state->phase(), row.published);
        EXPECT_EQ(state->gate().phase(), row.gate);
        // Leaves out the starts from idle, which begin a session, and the cancels, where the two
        // phases differ and the gate has been reset.
        if (row.before != Before::idle && row.published == row.gate) {
            EXPECT_EQ(state->gate().generation(), generation) << "the same session goes on";
        }
        // Needed for cleaning up: a session that is finishing would otherwise wait for an answer
        // that never comes. Where the row itself cancelled, this one changes nothing more.
        state->cancel();
        ASSERT_TRUE(settlesIdle(*state));
        EXPECT_EQ(state->lastText(), QString()) << "nothing was delivered";
    }
}

// Some refusals are known before anything starts. Then no phase is published, the generation
// stays, no token is read and no connection is made. Those that the person can mend in the
// settings open that page; the closed lid shows its own warning in place of it.
TEST(AppStateTest, AStartRefusedBeforeTheGateMovesLeavesTheOwnerIdle)
{
    struct Case
    {
        const char *name;
        // Run on an owner that exists already, so the refusal has to come from what is read at the
        // press and not from how the owner was made.
        std::function<void(StateFixture &, Preferences &)> arrange;
        std::optional<QString> error;
        bool opensSettings;
        bool lidWarning;
    };
    const Case cases[] = {
        { "signed out", [](StateFixture &fixture, Preferences &) { fixture.rig.signedIn = false; },
            u"Connect dictation in Settings \u2192 Dictation."_s, true, false },
        { "an address the client refuses",
            [](StateFixture &fixture, Preferences &) { fixture.rig.address = u"ftp://example.com"_s; },
            DictationClientError(DictationClientError::Kind::endpoint).userText(), true, false },
        { "no address at all", [](StateFixture &fixture, Preferences &) { fixture.rig.address.clear(); },
            DictationClientError(DictationClientError::Kind::endpoint).userText(), true, false },
        { "the built-in microphone behind a closed lid",
            [](StateFixture &fixture, Preferences &preferences) {
                // The lid is closed before the rig is attached, and only then is the built-in
                // microphone chosen.
                fixture.rig.backend->lidClosed = true;
                fixture.rig.attach(*fixture.made);
                preferences.setMicrophoneUID(u"internal"_s);
            },
            OverlayWords::lidClosedSentence.toString(), false, true },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        StateFixture fixture;
        const std::unique_ptr<AppState> state = fixture.make();
        int shown = 0;
        state->setShowSettings([&shown] { ++shown; });
        row.arrange(fixture, *state->preferences());
        // Taken together with the signal spy after the row's changes, so that only the press can
        // move them.
        const quint64 generation = state->gate().generation();
        QSignalSpy phases(state.get(), &AppState::phaseChanged);

        pressShortcut(fixture.hotKey);
        EXPECT_EQ(state->phase(), CaptureGate::Phase::idle);
        // Stricter than being idle at the end: the owner must not have shown recording even for a
        // moment.
        EXPECT_EQ(phases.count(), 0);
        EXPECT_EQ(state->gate().generation(), generation);
        EXPECT_EQ(state->error(), row.error);
        EXPECT_EQ(shown, row.opensSettings ? 1 : 0);
        if (row.opensSettings) {
            EXPECT_EQ(state->settingsTab(), SettingsTab::dictation);
        }
        EXPECT_EQ(state->lidWarning(), row.lidWarning);
        // The connection would be made later than the press, so the loop gets a turn before the
        // check that there was none.
        QCoreApplication::processEvents();
        EXPECT_TRUE(fixture.rig.area.sessions().isEmpty());
        EXPECT_EQ(fixture.rig.tokenReads, 0);
    }
}

// A wired input plays the sound at the press. A Bluetooth one holds it back until audio really
// arrives, so the sound does not invite speech that would be lost.
TEST(AppStateTest, TheStartSoundPlaysAtThePressOrWithTheFirstAudio)
{
    struct Case
    {
        const char *name;
        QString microphone;
        bool box;
        bool soundEffects;
        int atPress;
        // The total by then, not what the audio added: the wired row stays at 1 because the sound
        // must not play a second time.
        int afterAudio;
    };
    const Case cases[] = {
        { "a wired microphone plays at the press", u"usb"_s, false, true, 1, 1 },
        { "a Bluetooth one waits for its first audio", u"headset"_s, false, true, 0, 1 },
        { "a reply box plays nothing", u"usb"_s, true, true, 0, 0 },
        { "nor on Bluetooth", u"headset"_s, true, true, 0, 0 },
        { "sounds switched off", u"headset"_s, false, false, 0, 0 },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        StateFixture fixture;
        const std::unique_ptr<AppState> state = fixture.make();
        // Gives the owner the rig's microphones, among them the "usb" and "headset" that the rows
        // choose by their id.
        fixture.rig.attach(*state);
        state->preferences()->setMicrophoneUID(row.microphone);
        state->preferences()->setSoundEffects(row.soundEffects);
        int played = 0;
        state->setStartSound([&played] { ++played; });
        if (row.box)
            state->start(QUuid::createUuid());
        else
            state->startPlain();
        EXPECT_EQ(played, row.atPress);
        ASSERT_TRUE(test::spinFor([&] { return fixture.rig.recording() != nullptr; }));
        EXPECT_EQ(fixture.rig.recording()->uid, row.microphone);
        fixture.rig.speak(0.2);
        // The startup time is set with the first audio, so its arrival marks the moment from which
        // a delayed sound must have been played.
        ASSERT_TRUE(test::spinFor([&] { return state->startupMilliseconds().has_value(); }));
        EXPECT_EQ(played, row.afterAudio);
        state->cancel();
        ASSERT_TRUE(settlesIdle(*state));
    }
}

// Failures of a plain session once it has started. The first two come after a valid final, so
// "one" becomes the last transcript; the others come before any text, and "before" stays.
TEST(AppStateTest, AFailureKeepsTheConfirmedTextAndSaysWhy)
{
    using Area = test::FakeDictationArea;
    struct Case
    {
        const char *name;
        Area::Script script;
        std::function<void(StateFixture &, AppState &)> arrange;
        QString error;
        QString lastText;
    };
    const QString broken = DictationClientError(DictationClientError::Kind::response).userText();
    Area::Script skipped = Area::Script::ready();
    // 1 is followed by 3. The gap breaks the numbering, so "three" is not taken although its text
    // is sound.
    skipped.afterStart += QStringList { Area::finalSegment(1, u"one"_s), Area::finalSegment(3, u"three"_s) };
    Area::Script tab = Area::Script::ready();
    // The numbers are right this time and the text is not: a tab is not allowed in a final.
    tab.afterStart += QStringList { Area::finalSegment(1, u"one"_s), Area::finalSegment(2, u"a\tb"_s) };
    const auto nothing = [](StateFixture &, AppState &) {};
    const Case cases[] = {
        { "a final that skips a number", skipped, nothing, broken, u"one"_s },
        { "a final with a tab", tab, nothing, broken, u"one"_s },
        { "the service refuses the start", Area::Script::errorOnStart(QString()), nothing,
            DictationLiveSession::serviceError(std::nullopt).userText(), u"before"_s },
        { "the microphone will not start", Area::Script::ready(),
            [](StateFixture &fixture, AppState &) { fixture.rig.backend->refuseStart = true; },
            CaptureError::noMicrophone().userText(), u"before"_s },
        { "microphone access withheld", Area::Script::ready(),
            [](StateFixture &, AppState &state) { state.setMicrophoneAllowed(false); },
            u"Allow Larkwell in Settings \u2192 Privacy & Security \u2192 Microphone, then try again."_s, u"before"_s },
        { "the account gives no token", Area::Script::ready(),
            [](StateFixture &fixture, AppState &) { fixture.rig.token = u"short"_s; },
            DictationClientError(DictationClientError::Kind::credentials).userText(), u"before"_s },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        StateFixture fixture;
        fixture.rig.area.plan({ row.script });
        const std::unique_ptr<AppState> state = fixture.make();
        // Before the start, because the microphone, the permission and the token are looked at in
        // the course of it.
        row.arrange(fixture, *state);
        state->setLastText(u"before"_s);
        state->startPlain();
        // Waits for the error and not for idle, as the next checks are about the moment in
        // between: the reason is shown while the microphone is still being stopped.
        ASSERT_TRUE(test::spinFor([&] { return state->error().has_value(); }));
        EXPECT_EQ(state->error(), row.error);
        EXPECT_EQ(state->message(), row.error);
        EXPECT_EQ(state->phase(), CaptureGate::Phase::finishing);
        EXPECT_EQ(state->lastText(), row.lastText);
        // setLastText does not fill the original. It is empty where nothing was confirmed and
        // equals the kept text where something was.
        EXPECT_EQ(state->lastOriginalText(), row.lastText == u"before"_s ? QString() : row.lastText);
        EXPECT_EQ(state->boxFailure(), std::nullopt);
        ASSERT_TRUE(settlesIdle(*state));
        EXPECT_EQ(fixture.rig.recording(), nullptr);
    }
}

// The elapsed time is refreshed by a ticking timer, so it moves in steps of a quarter second, and
// the tick at 299 s ends the recording.
TEST(AppStateTest, TheRecordingClockCountsAndStopsTheSessionAt299Seconds)
{
    StateFixture fixture;
    // The owner's own time, apart from the microphone's, whose silence watch would end a
    // session left without audio this long.
    test::VirtualTime ownTime;
    // The options point into ownTime, which is therefore declared before the owner and destroyed
    // after it. The clock is passed as a shared pointer that owns nothing.
    fixture.customise = [&ownTime](AppState::Options &options) {
        options.clock = std::shared_ptr<Clock>(std::shared_ptr<Clock>(), &ownTime.clock());
        options.timers = [&ownTime] { return ownTime.timer(); };
    };
    const std::unique_ptr<AppState> state = fixture.make();
    state->startPlain();
    EXPECT_EQ(state->elapsed(), 0.0);
    ownTime.advance(std::chrono::milliseconds(1000));
    EXPECT_DOUBLE_EQ(state->elapsed(), 1.0);
    // The time is now 2.1 s. The last tick was at 2.0 and the next comes at 2.25, so 2.0 is shown.
    ownTime.advance(std::chrono::milliseconds(1100));
    EXPECT_DOUBLE_EQ(state->elapsed(), 2.0) << "refreshed on the quarter seconds";
    // The last tick before the limit; it must not stop anything yet.
    ownTime.advanceTo(std::chrono::milliseconds(298'750));
    EXPECT_EQ(state->phase(), CaptureGate::Phase::recording);
    ownTime.advanceTo(std::chrono::milliseconds(299'000));
    EXPECT_EQ(state->phase(), CaptureGate::Phase::finishing);
    EXPECT_DOUBLE_EQ(state->elapsed(), 299.0);
    // Stopped: the clock no longer moves, and the elapsed time is kept.
    ownTime.advance(std::chrono::milliseconds(5000));
    EXPECT_DOUBLE_EQ(state->elapsed(), 299.0);
    // The session is still finishing at this point; cancelling it must not reset the elapsed time
    // either.
    state->cancel();
    ASSERT_TRUE(settlesIdle(*state));
    EXPECT_DOUBLE_EQ(state->elapsed(), 299.0);
    // The owner's time stands at 304 s by now, so the 0 shows that the count runs from the start
    // of the session and not from that of the clock.
    state->startPlain();
    EXPECT_EQ(state->elapsed(), 0.0) << "each start begins at 0";
    state->cancel();
    ASSERT_TRUE(settlesIdle(*state));
}

// Opening the input ahead of time makes the recording start sooner. It happens when shortcuts are
// active, dictation is on and the input is not a Bluetooth one; otherwise nothing is opened, and
// no error is shown for it.
TEST(AppStateTest, PreparingTheMicrophoneOpensTheChosenInputOnlyWhenWanted)
{
    struct Case
    {
        const char *name;
        QString microphone;
        bool shortcutsActive;
        bool dictation;
        QStringList opened;
    };
    const Case cases[] = {
        { "the chosen input is made ready", u"usb"_s, true, true, { u"usb"_s } },
        { "the default one when none is chosen", QString(), true, true, { u"usb"_s } },
        // Holding a headset open would switch it to its poorer two-way profile.
        { "a Bluetooth input waits for the recording", u"headset"_s, true, true, {} },
        { "without active shortcuts nothing is prepared", u"usb"_s, false, true, {} },
        { "nor with dictation off", u"usb"_s, true, false, {} },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        StateFixture fixture;
        // Copied out of the row, so that the function stored in the fixture holds a value of its
        // own.
        const bool active = row.shortcutsActive;
        fixture.customise = [active](AppState::Options &options) { options.activateShortcuts = active; };
        const std::unique_ptr<AppState> state = fixture.make();
        state->preferences()->setMicrophoneUID(row.microphone);
        state->setDictationEnabled(row.dictation);
        // Runs until the preparation is through, so an empty list below means nothing was opened,
        // not that it is still to come.
        test::runTask(state->prepareMicrophone());
        QStringList opened;
        for (const auto &stream : fixture.rig.backend->streams) {
            EXPECT_FALSE(stream->started) << "prepared, not recording";
            opened.append(stream->uid);
        }
        // Compares the whole list, so a second stream for the same input would show up as well.
        EXPECT_EQ(opened, row.opened);
        EXPECT_EQ(state->error(), std::nullopt);
        EXPECT_EQ(state->phase(), CaptureGate::Phase::idle);
    }
}

// Recording a shortcut drops the registration, and its end makes a new one with new callbacks. A
// tap that was still on its way for the old one must then be ignored.
TEST(AppStateTest, APressOfAnOldRegistrationStartsNothing)
{
    StateFixture fixture;
    const std::unique_ptr<AppState> state = fixture.make();
    // The default lone modifier acts on its way up: the old tap is press and release.
    const DictationHotKey::Callback old = fixture.hotKey.onPress();
    // Both halves are kept, since the press alone would start nothing with a lone modifier and so
    // would prove nothing.
    const DictationHotKey::Callback oldRelease = fixture.hotKey.onRelease();
    ASSERT_TRUE(old && oldRelease);
    state->beginShortcutRecording();
    // While a shortcut is being recorded no entry point of the shortcut does anything.
    state->shortcutPressed();
    EXPECT_EQ(state->phase(), CaptureGate::Phase::idle);
    // Registers the same shortcut again. The old callbacks differ from the current ones in their
    // registration only, not in the key.
    state->endShortcutRecording();
    old();
    oldRelease();
    EXPECT_EQ(state->phase(), CaptureGate::Phase::idle);
    // The same tap through the current callbacks does start, so it was their age that made the old
    // ones fail.
    pressShortcut(fixture.hotKey);
    EXPECT_EQ(state->phase(), CaptureGate::Phase::recording);
    state->cancel();
    ASSERT_TRUE(settlesIdle(*state));
}

// ---- A shortcut the desktop refuses -------------------------------------------------------

TEST(AppStateTest, ARefusedRegistrationSwitchesDictationOffAndSaysWhy)
{
    const struct
    {
        const char *name;
        // Dictation is on at start, or switched on later.
        bool onAtStart;
    } cases[] = { { "at start", true }, { "switched on", false } };
    for (const auto &row : cases) {
        // Both defaults are refused, since the test does not fix which of them the owner picks.
        StateFixture fixture;
        // Whichever default the stored state gives.
        fixture.hotKey.refused = { Shortcut::fallback(), Shortcut::previousDefault() };
        fixture.defaults->set(u"dictationEnabled"_s, JSONValue(row.onAtStart));
        auto state = fixture.make(true);
        // Made after the owner. What happened while it was built is not counted, so the row that
        // is on at start expects 0.
        QSignalSpy switched(state->preferences(), &Preferences::dictationEnabledChanged);
        if (!row.onAtStart)
            state->preferences()->setDictationEnabled(true);
        // With no earlier shortcut to go back to, dictation is switched off, so the setting does
        // not claim a shortcut that is not there.
        EXPECT_FALSE(state->preferences()->dictationEnabled()) << row.name;
        EXPECT_FALSE(fixture.hotKey.isRegistered()) << row.name;
        EXPECT_EQ(state->error(), u"That shortcut is taken."_s) << row.name;
        // Switched on by hand, it comes back off: on, then off.
        EXPECT_EQ(switched.count(), row.onAtStart ? 0 : 2) << row.name;

        // Once the desktop takes it, switching on registers it.
        fixture.hotKey.refused.clear();
        // The earlier refusal is not remembered: the same shortcut is tried again and accepted.
        state->preferences()->setDictationEnabled(true);
        EXPECT_TRUE(state->preferences()->dictationEnabled()) << row.name;
        EXPECT_EQ(fixture.hotKey.registered, state->preferences()->shortcut()) << row.name;
        EXPECT_TRUE(fixture.hotKey.isRegistered()) << row.name;
    }
}

// ---- What the settings pages show and change ----------------------------------------------

TEST(AppStateTest, RecordingAShortcutDropsTheOneInForceUntilItEnds)
{
    // Follows one recording of a shortcut through a begin and an end, with each of them repeated.
    // A repeat must not count as a change nor touch the registration.
    StateFixture fixture;
    auto state = fixture.make(true);
    ASSERT_EQ(fixture.hotKey.registered, Shortcut::fallback());
    const quint64 generation = state->shortcutGeneration();
    QSignalSpy recording(state.get(), &AppState::shortcutRecordingChanged);

    state->beginShortcutRecording();
    EXPECT_TRUE(state->shortcutRecording());
    // Moved on by exactly one, and by the first begin only.
    EXPECT_EQ(state->shortcutGeneration(), generation + 1);
    EXPECT_EQ(fixture.hotKey.registered, std::nullopt);
    // A second begin changes nothing.
    state->beginShortcutRecording();
    EXPECT_EQ(state->shortcutGeneration(), generation + 1);
    EXPECT_EQ(recording.count(), 1);

    state->endShortcutRecording();
    EXPECT_FALSE(state->shortcutRecording());
    EXPECT_EQ(fixture.hotKey.registered, Shortcut::fallback());
    // Ending when nothing records registers nothing again.
    fixture.hotKey.unregister();
    // The hot key was dropped by hand just before. Had this end registered again, the check after
    // it would find the shortcut.
    state->endShortcutRecording();
    EXPECT_EQ(fixture.hotKey.registered, std::nullopt);
    // One signal for the begin and one for the end; the repeated calls sent none.
    EXPECT_EQ(recording.count(), 2);
}

// The owner's own setter goes through the preference, and the registration follows from it in both
// directions.
TEST(AppStateTest, SwitchingDictationWritesThePreferenceAndTheShortcutFollows)
{
    StateFixture fixture;
    auto state = fixture.make(true);
    state->setDictationEnabled(false);
    EXPECT_FALSE(state->preferences()->dictationEnabled());
    EXPECT_EQ(fixture.hotKey.registered, std::nullopt);
    state->setDictationEnabled(true);
    EXPECT_TRUE(state->preferences()->dictationEnabled());
    EXPECT_EQ(fixture.hotKey.registered, Shortcut::fallback());
}

// The owner asks nothing of the system by itself: the permissions and the inputs come from
// functions it is given. Without them it takes the permissions as granted and finds no input.
TEST(AppStateTest, RefreshingReadsPermissionsAndMicrophonesThroughWhatWasInjected)
{
    StateFixture fixture;
    auto state = fixture.make(true);
    // Nothing injected: both granted, no inputs, the status of none.
    state->refreshSystemStatus();
    EXPECT_TRUE(state->accessibilityGranted());
    EXPECT_TRUE(state->microphoneAllowed());
    EXPECT_TRUE(state->microphones().isEmpty());
    EXPECT_EQ(state->microphoneStatus().name, MicrophoneStatus::noInputDevice.toString());

    const MicrophoneStatus desk { .name = u"Desk Mic"_s, .deviceID = 4, .uid = u"alsa_input.desk"_s };
    QStringList asked;
    state->setPermissionReader([] { return AppState::PermissionAnswers { false, true }; });
    // The first function lists the inputs and the second answers for one id. The second notes the
    // ids it was asked about, so the test can see that the chosen one was used.
    state->setMicrophoneQueries({ [&desk] { return QList<MicrophoneStatus> { desk }; },
        [&](const QString &uid) {
            asked.append(uid);
            return uid == desk.uid ? desk
                                   : MicrophoneStatus { .name = MicrophoneStatus::selectedDisconnected.toString() };
        } });
    QSignalSpy microphones(state.get(), &AppState::microphonesChanged);
    QSignalSpy status(state.get(), &AppState::microphoneStatusChanged);
    state->preferences()->setMicrophoneUID(u"alsa_input.desk"_s);
    state->refreshSystemStatus();
    EXPECT_FALSE(state->accessibilityGranted());
    EXPECT_EQ(state->microphones(), QList<MicrophoneStatus> { desk });
    EXPECT_EQ(state->microphoneStatus(), desk);
    // One question in all, for the change of the preference and the refresh together.
    EXPECT_EQ(asked, QStringList { u"alsa_input.desk"_s });
    // The same answers again tell nobody.
    state->refreshSystemStatus();
    // Two refreshes with equal answers, one signal: the pages are told of changes and not of
    // readings.
    EXPECT_EQ(microphones.count(), 1);
    EXPECT_EQ(status.count(), 1);

    // An owner made not to ask keeps its flags.
    AppState::Options options;
    options.readsPermissions = false;
    // The reader given to this owner denies both permissions, so the flags can stay true only
    // because it is never asked.
    AppState render(std::move(options));
    render.setPermissionReader([] { return AppState::PermissionAnswers { false, false }; });
    render.refreshPermissions();
    EXPECT_TRUE(render.accessibilityGranted());
    EXPECT_TRUE(render.microphoneAllowed());
}

// A check is skipped without one installed and while a dictation runs. One that throws ends like
// one that reports a failure: its text becomes the status, and the checking flag is taken back.
TEST(AppStateTest, TheConnectionCheckRunsOnceAtATimeAndNeverWhileBusy)
{
    StateFixture fixture;
    auto state = fixture.make(true);
    // Without a check installed nothing happens.
    test::runTask(state->connectDictation());
    EXPECT_EQ(state->connectionStatus(), QString());
    EXPECT_FALSE(state->checkingConnection());

    int runs = 0;
    state->setConnectionCheck([&runs]() -> QCoro::Task<std::optional<QString>> {
        ++runs;
        co_return std::nullopt;
    });
    // A box's session makes the owner busy at once, so no wait is needed before the check is
    // tried.
    state->start(QUuid::createUuid());
    ASSERT_TRUE(state->busy());
    test::runTask(state->connectDictation());
    EXPECT_EQ(runs, 0);
    state->cancel();
    ASSERT_TRUE(settlesIdle(*state));

    // A check that throws reads as its failure.
    state->setConnectionCheck([&runs]() -> QCoro::Task<std::optional<QString>> {
        ++runs;
        // The co_return after it is never reached but makes this lambda a coroutine. Without it
        // the exception would leave the call itself and not come out of the task.
        throw std::runtime_error("The dictation service did not answer.");
        co_return std::nullopt;
    });
    test::runTask(state->connectDictation());
    // The attempt made while busy is not in this count, nor was it put off until later.
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(state->connectionStatus(), u"The dictation service did not answer."_s);
    EXPECT_FALSE(state->checkingConnection());
}

// Clearing sends the same signal as setting. The start sound can be tried from the settings, but
// not into a running dictation, where the microphone would hear it.
TEST(AppStateTest, TheLatestTranscriptClearsAndThePreviewPlaysOnlyWhenIdle)
{
    StateFixture fixture;
    auto state = fixture.make(true);
    QSignalSpy changed(state.get(), &AppState::lastTextChanged);
    state->setLastText(u"Ship it."_s);
    state->clearLast();
    EXPECT_EQ(state->lastText(), QString());
    // One for the text and one for clearing it.
    EXPECT_EQ(changed.count(), 2);

    int played = 0;
    // No sound is installed yet: the call has to pass without one.
    state->previewStartSound();
    state->setStartSound([&played] { ++played; });
    state->previewStartSound();
    EXPECT_EQ(played, 1);
    state->start(QUuid::createUuid());
    state->previewStartSound();
    // Still 1: the box's session plays no sound of its own, and the preview was held back because
    // the owner is busy.
    EXPECT_EQ(played, 1);
    state->cancel();
    ASSERT_TRUE(settlesIdle(*state));
}

} // namespace
} // namespace quenby
