#include "Fakes/Dictation/FakeDictationHotKey.h"
#include "Dictation/AppState.h"

#include "Agentd/LoginItemError.h"
#include "Dictation/ChatLevel.h"
#include "Dictation/DictationHotKey.h"
#include "Dictation/MicrophoneStatus.h"
#include "Dictation/Preferences.h"
#include "Dictation/Shortcut.h"
#include "Fakes/Dictation/FakeDictationCapture.h"
#include "Lifecycle/FirstLaunch.h"
#include "Support/FakeLoginItems.h"
#include "Support/MemoryDefaultsStore.h"
#include "Support/RunTask.h"

#include <QSignalSpy>

#include <stdexcept>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

struct StateFixture
{
    std::shared_ptr<MemoryDefaultsStore> defaults = std::make_shared<MemoryDefaultsStore>();
    std::shared_ptr<test::FakeLoginItems> login = std::make_shared<test::FakeLoginItems>();
    test::FakeDictationHotKey hotKey;

    std::shared_ptr<test::FakeDictationCapture> capture = std::make_shared<test::FakeDictationCapture>();

    std::unique_ptr<AppState> make(std::optional<bool> permitted = true)
    {
        AppState::Options options;
        options.capture = capture;
        options.activateShortcuts = true;
        options.hotKey = &hotKey;
        options.shortcutsPermitted = permitted;
        options.defaults = defaults;
        options.loginItem = login;
        return std::make_unique<AppState>(std::move(options));
    }
};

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
        FirstLaunch::record(OnboardingOutcome::accepted, *fixture.defaults);
        auto state = fixture.make(std::nullopt);
        EXPECT_TRUE(fixture.hotKey.registered.has_value());
    }
    {
        StateFixture fixture;
        fixture.defaults->set(u"dictationEnabled"_s, JSONValue(false));
        auto state = fixture.make(true);
        EXPECT_FALSE(fixture.hotKey.registered.has_value());
    }
}

TEST(AppStateTest, SwitchingDictationWhileTheSheetIsOpenSettlesTheRecord)
{
    StateFixture fixture;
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

TEST(AppStateTest, ANewShortcutIsSavedAndARefusedOneLeavesTheOldInPlace)
{
    StateFixture fixture;
    auto state = fixture.make(true);
    state->setShortcutRecording(true);
    const quint64 generation = state->shortcutGeneration();
    state->setShortcut(Shortcut::previousDefault());
    EXPECT_FALSE(state->shortcutRecording());
    EXPECT_GT(state->shortcutGeneration(), generation);
    EXPECT_EQ(fixture.hotKey.registered, Shortcut::previousDefault());

    const Shortcut taken = Shortcut::keys(40, Shortcut::control, u"K"_s);
    fixture.hotKey.refused.append(taken);
    state->setShortcut(taken);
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
    state->unregisterHotKey();
    state->setShortcutRecording(true);
    state->registerShortcutIfEnabled();
    EXPECT_FALSE(fixture.hotKey.registered.has_value());
    state->setShortcutRecording(false);
    state->registerShortcutIfEnabled();
    EXPECT_TRUE(fixture.hotKey.registered.has_value());
}

TEST(AppStateTest, TheFirstRunAnswerPermitsTheShortcutAndTurnsDictationOnOrOff)
{
    StateFixture fixture;
    auto state = fixture.make(false);
    EXPECT_FALSE(fixture.hotKey.registered.has_value());
    const Shortcut chosen = Shortcut::mouse(3, 0);
    state->resolveFirstRun(true, chosen);
    EXPECT_TRUE(state->shortcutsPermitted());
    EXPECT_EQ(state->preferences()->shortcut(), chosen);
    EXPECT_EQ(fixture.hotKey.registered, chosen);
    EXPECT_TRUE(state->preferences()->dictationEnabled());

    state->resolveFirstRun(false, std::nullopt);
    EXPECT_FALSE(state->preferences()->dictationEnabled());
    EXPECT_FALSE(fixture.hotKey.registered.has_value());
    EXPECT_EQ(state->preferences()->shortcut(), chosen);
}

TEST(AppStateTest, OpenAtLoginFollowsTheItemAndSaysWhyItCouldNotChange)
{
    StateFixture fixture;
    auto state = fixture.make(true);
    QSignalSpy changes(state.get(), &AppState::launchAtLoginChanged);
    test::runTask(state->setLaunchAtLogin(true));
    EXPECT_TRUE(state->launchAtLogin());
    EXPECT_EQ(changes.count(), 1);
    EXPECT_FALSE(state->error().has_value());

    fixture.login->unregisterRefusal = std::make_exception_ptr(std::runtime_error("the unit is busy"));
    test::runTask(state->setLaunchAtLogin(false));
    EXPECT_TRUE(state->launchAtLogin());
    EXPECT_EQ(state->error(), u"Could not change Open at Login: the unit is busy"_s);
}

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
    QStringList seen;

    void attach(AppState &state)
    {
        QObject::connect(&state, &ChatDictation::boxChanged, &state,
            [this, &state] { seen.append(u"box "_s + (state.box() ? u"set"_s : u"none"_s)); });
        QObject::connect(&state, &ChatDictation::liveTextChanged, &state,
            [this, &state] { seen.append(u"text "_s + state.liveText()); });
        QObject::connect(&state, &ChatDictation::boxFailureChanged, &state,
            [this, &state] { seen.append(u"failure "_s + state.boxFailure().value_or(u"none"_s)); });
    }
};

TEST(AppStateTest, ADictationIntoABoxPublishesItsTextAndFailureBeforeTheBoxGoes)
{
    StateFixture fixture;
    const std::unique_ptr<AppState> state = fixture.make();
    ASSERT_EQ(state->chatDictation(), state.get());
    BoxRecorder recorder;
    recorder.attach(*state);
    const QUuid box = QUuid::createUuid();

    state->start(box);
    EXPECT_EQ(fixture.capture->begins, 1);
    EXPECT_EQ(state->box(), box);
    EXPECT_TRUE(state->busy());
    fixture.capture->sink.heard(u"hello"_s);
    fixture.capture->sink.level(0.9f);
    EXPECT_EQ(state->boxLevel().value(), 1.0);
    // A second start while busy changes nothing.
    state->start(QUuid::createUuid());
    EXPECT_EQ(state->box(), box);
    EXPECT_EQ(fixture.capture->begins, 1);

    state->stop();
    EXPECT_EQ(fixture.capture->finishes, 1);
    fixture.capture->sink.heard(u"hello there"_s);
    fixture.capture->sink.ended(u"The microphone went away."_s);
    EXPECT_EQ(recorder.seen,
        (QStringList { u"box set"_s, u"text hello"_s, u"text hello there"_s, u"failure The microphone went away."_s,
            u"box none"_s }));
    EXPECT_FALSE(state->busy());
    EXPECT_EQ(state->boxLevel().value(), 0.0);
    EXPECT_EQ(state->liveText(), u"hello there"_s);

    // The next start clears the failure and the text before it names the box.
    recorder.seen.clear();
    state->start(box);
    EXPECT_EQ(recorder.seen, (QStringList { u"failure none"_s, u"text "_s, u"box set"_s }));
}

TEST(AppStateTest, CancelEndsAtOnceKeepsTheTextAndDropsLateReports)
{
    StateFixture fixture;
    const std::unique_ptr<AppState> state = fixture.make();
    const QUuid box = QUuid::createUuid();
    state->start(box);
    fixture.capture->sink.heard(u"so far"_s);
    const DictationCapture::Sink late = fixture.capture->sink;
    state->cancel();
    EXPECT_EQ(fixture.capture->aborts, 1);
    EXPECT_EQ(state->box(), std::nullopt);
    EXPECT_EQ(state->liveText(), u"so far"_s);
    late.heard(u"so far and on"_s);
    late.ended(std::nullopt);
    EXPECT_EQ(state->liveText(), u"so far"_s);
    EXPECT_EQ(state->boxFailure(), std::nullopt);
    // Stop and cancel with nothing running do nothing.
    state->stop();
    state->cancel();
    EXPECT_EQ(fixture.capture->finishes, 0);
    EXPECT_EQ(fixture.capture->aborts, 1);
}

TEST(AppStateTest, NoBoxDictationStartsWhileSwitchedOffOrWithoutACapture)
{
    StateFixture fixture;
    const std::unique_ptr<AppState> state = fixture.make();
    QSignalSpy availability(state.get(), &ChatDictation::availabilityChanged);
    state->preferences()->setDictationEnabled(false);
    EXPECT_FALSE(state->dictationEnabled());
    EXPECT_EQ(availability.count(), 1);
    state->start(QUuid::createUuid());
    EXPECT_EQ(state->box(), std::nullopt);
    EXPECT_EQ(fixture.capture->begins, 0);

    fixture.capture.reset();
    const std::unique_ptr<AppState> deaf = fixture.make();
    EXPECT_EQ(deaf->chatDictation(), nullptr);
    deaf->start(QUuid::createUuid());
    EXPECT_EQ(deaf->box(), std::nullopt);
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
        StateFixture fixture;
        // Whichever default the stored state gives.
        fixture.hotKey.refused = { Shortcut::fallback(), Shortcut::previousDefault() };
        fixture.defaults->set(u"dictationEnabled"_s, JSONValue(row.onAtStart));
        auto state = fixture.make(true);
        QSignalSpy switched(state->preferences(), &Preferences::dictationEnabledChanged);
        if (!row.onAtStart)
            state->preferences()->setDictationEnabled(true);
        EXPECT_FALSE(state->preferences()->dictationEnabled()) << row.name;
        EXPECT_FALSE(fixture.hotKey.isRegistered()) << row.name;
        EXPECT_EQ(state->error(), u"That shortcut is taken."_s) << row.name;
        // Switched on by hand, it comes back off: on, then off.
        EXPECT_EQ(switched.count(), row.onAtStart ? 0 : 2) << row.name;

        // Once the desktop takes it, switching on registers it.
        fixture.hotKey.refused.clear();
        state->preferences()->setDictationEnabled(true);
        EXPECT_TRUE(state->preferences()->dictationEnabled()) << row.name;
        EXPECT_EQ(fixture.hotKey.registered, state->preferences()->shortcut()) << row.name;
        EXPECT_TRUE(fixture.hotKey.isRegistered()) << row.name;
    }
}

// ---- What the settings pages show and change ----------------------------------------------

TEST(AppStateTest, RecordingAShortcutDropsTheOneInForceUntilItEnds)
{
    StateFixture fixture;
    auto state = fixture.make(true);
    ASSERT_EQ(fixture.hotKey.registered, Shortcut::fallback());
    const quint64 generation = state->shortcutGeneration();
    QSignalSpy recording(state.get(), &AppState::shortcutRecordingChanged);

    state->beginShortcutRecording();
    EXPECT_TRUE(state->shortcutRecording());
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
    state->endShortcutRecording();
    EXPECT_EQ(fixture.hotKey.registered, std::nullopt);
    EXPECT_EQ(recording.count(), 2);
}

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
    state->setMicrophoneQueries({ [&desk] { return QList<MicrophoneStatus> { desk }; },
        [&](const QString &uid) {
            asked.append(uid);
            return uid == desk.uid ? desk : MicrophoneStatus { .name = MicrophoneStatus::selectedDisconnected.toString() };
        } });
    QSignalSpy microphones(state.get(), &AppState::microphonesChanged);
    QSignalSpy status(state.get(), &AppState::microphoneStatusChanged);
    state->preferences()->setMicrophoneUID(u"alsa_input.desk"_s);
    state->refreshSystemStatus();
    EXPECT_FALSE(state->accessibilityGranted());
    EXPECT_EQ(state->microphones(), QList<MicrophoneStatus> { desk });
    EXPECT_EQ(state->microphoneStatus(), desk);
    EXPECT_EQ(asked, QStringList { u"alsa_input.desk"_s });
    // The same answers again tell nobody.
    state->refreshSystemStatus();
    EXPECT_EQ(microphones.count(), 1);
    EXPECT_EQ(status.count(), 1);

    // An owner made not to ask keeps its flags.
    AppState::Options options;
    options.readsPermissions = false;
    AppState render(std::move(options));
    render.setPermissionReader([] { return AppState::PermissionAnswers { false, false }; });
    render.refreshPermissions();
    EXPECT_TRUE(render.accessibilityGranted());
    EXPECT_TRUE(render.microphoneAllowed());
}

TEST(AppStateTest, TheConnectionCheckRunsOnceAtATimeAndNeverWhileBusy)
{
    StateFixture fixture;
    auto state = fixture.make(true);
    // Without a check installed nothing happens.
    runTask(state->connectDictation());
    EXPECT_EQ(state->connectionStatus(), QString());
    EXPECT_FALSE(state->checkingConnection());

    int runs = 0;
    state->setConnectionCheck([&runs]() -> QCoro::Task<std::optional<QString>> {
        ++runs;
        co_return std::nullopt;
    });
    state->start(QUuid::createUuid());
    ASSERT_TRUE(state->busy());
    runTask(state->connectDictation());
    EXPECT_EQ(runs, 0);
    state->cancel();

    // A check that throws reads as its failure.
    state->setConnectionCheck([&runs]() -> QCoro::Task<std::optional<QString>> {
        ++runs;
        throw std::runtime_error("The dictation service did not answer.");
        co_return std::nullopt;
    });
    runTask(state->connectDictation());
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(state->connectionStatus(), u"The dictation service did not answer."_s);
    EXPECT_FALSE(state->checkingConnection());
}

TEST(AppStateTest, TheLatestTranscriptClearsAndThePreviewPlaysOnlyWhenIdle)
{
    StateFixture fixture;
    auto state = fixture.make(true);
    QSignalSpy changed(state.get(), &AppState::lastTextChanged);
    state->setLastText(u"Ship it."_s);
    state->clearLast();
    EXPECT_EQ(state->lastText(), QString());
    EXPECT_EQ(changed.count(), 2);

    int played = 0;
    state->previewStartSound();
    state->setStartSound([&played] { ++played; });
    state->previewStartSound();
    EXPECT_EQ(played, 1);
    state->start(QUuid::createUuid());
    state->previewStartSound();
    EXPECT_EQ(played, 1);
    state->cancel();
}

} // namespace
} // namespace quenby
