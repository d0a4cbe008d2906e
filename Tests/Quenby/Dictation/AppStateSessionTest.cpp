// A dictation session of the state owner from its start to the delivery of its transcript, in
// virtual time: the microphone, the dictation service and the account come from the shared rig,
// the paste goes to a desktop the test arranges by hand, and the owner's own timers (the
// recording clock, the tray's delayed start, a rehearsal's stop) run on a time of their own.
#include "Dictation/AppState.h"

#include "Dictation/ActivationMode.h"
#include "Dictation/Capture/CaptureInput.h"
#include "Dictation/CaptureGate.h"
#include "Dictation/ChatLevel.h"
#include "Dictation/Insertion/InsertionOutcome.h"
#include "Dictation/Insertion/TextInsertion.h"
#include "Dictation/Preferences.h"
#include "DictationClientError.h"
#include "Fakes/Dictation/FakeDictationRig.h"
#include "Fakes/Dictation/FakeInsertionDesktop.h"
#include "Menus/StatusMenu.h"
#include "Support/Failure.h"
#include "Support/RunTask.h"
#include "Support/TestClock.h"
#include "Support/VirtualTime.h"

#include <QApplication>
#include <QClipboard>
#include <QJsonObject>
#include <QMimeData>
#include <QSet>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace quenby {
namespace {

using Area = test::FakeDictationArea;
using Phase = CaptureGate::Phase;

// One owner wired to the rig, a delivery into a fake editor's field, and the owner's own time.
struct SessionRig
{
    // The ids need only differ. The insertion is told ownPid is its own process, editorPid starts
    // in front with the field focused, and otherPid is what stands in front while the tray's menu
    // is open.
    static constexpr qint64 ownPid = 300;
    static constexpr qint64 editorPid = 400;
    static constexpr qint64 otherPid = 500;
    inline static const AccessibleElement editorField { u":1.9"_s, u"/org/a11y/atspi/accessible/31"_s };

    // The owner is the last member and so is destroyed first, while the rig, the time and the
    // desktop it points into are still alive. The lambdas below capture this, so a rig has to stay
    // where it was built.
    test::FakeDictationRig rig;
    test::VirtualTime ownTime;
    test::FakeInsertionDesktop desktop;
    // The clipboard belongs to the application and not to the rig, so what one row leaves on it is
    // still there for the next one. The constructor therefore sets its text anew.
    QClipboard *clipboard = QApplication::clipboard();
    std::shared_ptr<TextInsertion> insertion;
    // Runs inside the delivery's n-th pause: where a test changes the world meanwhile.
    std::function<void(int)> onPause;
    // Counted in each call of the insertion's sleep, whether or not onPause is set; the first
    // pause is number 1.
    int pauses = 0;
    // The processes that still show a window the tray's start could raise, and those it asked for.
    QSet<qint64> withWindows;
    // Holds the refused requests too, in the order they were made.
    QList<qint64> raised;
    int dismissed = 0;
    std::unique_ptr<AppState> state;

    SessionRig()
    {
        // The caret stands after the 11 characters of "Dear team, ", so a pasted "hello there"
        // gives "Dear team, hello there", while an untouched field still reads "Dear team, ".
        desktop.front = editorPid;
        desktop.focused = editorField;
        desktop.field = { false, u"Dear team, "_s, SelectedRange { 11, 0 } };
        // The fake desktop reads the same clipboard the insertion writes, so a test can tell both
        // what arrived in the field and what was put back afterwards.
        desktop.clipboardText = [this] { return clipboard->text(); };
        clipboard->setText(u"earlier words"_s);

        TextInsertion::Services services;
        services.pasteboard = clipboard;
        services.desktop = &desktop;
        services.clock = std::make_shared<test::TestClock>();
        // The length of the wait is dropped: a pause ends at once, so a delivery costs no real
        // time and its waits can be told apart by their number alone.
        services.sleep = [this](std::chrono::milliseconds, std::stop_token stop) { return pause(std::move(stop)); };
        services.pasteInApplication = [] { return false; };
        services.ownPid = ownPid;
        insertion = std::make_shared<TextInsertion>(std::move(services));

        AppState::Options options;
        // Comes before the assignments below, so that these win wherever the rig sets the same
        // option.
        rig.apply(options);
        // No shortcut is registered here; the tests call shortcutPressed and shortcutReleased
        // themselves.
        options.activateShortcuts = false;
        // A shared pointer that owns nothing: it is built from an empty one and merely points at
        // the clock inside ownTime. Nothing is deleted through it, and ownTime must outlive the
        // owner.
        options.clock = std::shared_ptr<Clock>(std::shared_ptr<Clock>(), &ownTime.clock());
        options.timers = [this] { return ownTime.timer(); };
        options.insertion = insertion;
        options.activateApplication = [this](qint64 pid) {
            // Noted before the answer is known, so a request for an application without a window
            // is seen as well. Only a successful one moves the front.
            raised.append(pid);
            if (!withWindows.contains(pid))
                return false;
            desktop.front = pid;
            return true;
        };
        state = std::make_unique<AppState>(std::move(options));
        // Needs the finished owner, so it cannot be part of the options.
        rig.attach(*state);
        state->setDismissMenu([this] { ++dismissed; });
    }

    QCoro::Task<void> pause(std::stop_token stop)
    {
        // The order matters: onPause may cancel the session, and the stop is looked at after it. A
        // cancel made inside a pause thus ends the delivery in that same pause and not one pause
        // later.
        ++pauses;
        if (onPause)
            onPause(pauses);
        if (stop.stop_requested())
            throw CancelledError();
        co_return;
    }

    // Runs the loop until the session begun at `generation` has ended (delivered, failed or
    // cancelled) and the phase is back at idle.
    [[nodiscard]] bool ended(quint64 generation) const
    {
        // Both halves are needed. A cancel moves the generation on at once while the published
        // phase stays at finishing until the microphone has stopped, so the generation alone would
        // answer too early; the phase alone would not say which session ended.
        return test::spinFor(
            [this, generation] { return state->gate().generation() > generation && state->phase() == Phase::idle; });
    }

    // Waits for the microphone to record and `text` to be heard.
    [[nodiscard]] bool hears(const QString &text) const
    {
        // The text comes from the service and the stream from the microphone, in no fixed order,
        // so the wait is for both.
        return test::spinFor([this, &text] { return state->liveText() == text && rig.recording() != nullptr; });
    }
};

// The service confirms "hello" at once and "there" after the finish.
Area::Script helloThereScript()
{
    // Finals are numbered from 1 without a gap, and their texts are joined with a space: 1 "hello"
    // and 2 "there" become "hello there".
    Area::Script script = Area::Script::ready();
    script.afterStart.append(Area::finalSegment(1, u"hello"_s));
    script.afterFinish = QStringList { Area::finalSegment(2, u"there"_s), Area::event(u"finished"_s) };
    return script;
}

// The expected sentence comes from the same words the owner shows, so a change of wording does not
// break these tests; what they check is the outcome.
QString pasteLine(InsertionOutcome which)
{
    return InsertionOutcomeWords::sentence(which);
}

// The rows differ only in how the recording ends. Everything after row.finish is the same for
// them, which is the point: no way of stopping may deliver differently.
TEST(AppStateSessionTest, APlainSessionPastesItsTranscriptHoweverItIsStopped)
{
    struct Case
    {
        const char *name;
        ActivationMode activation;
        std::function<void(SessionRig &)> finish;
    };
    const Case cases[] = {
        { "a second press", ActivationMode::toggle, [](SessionRig &rig) { rig.state->shortcutPressed(); } },
        { "the release in hold activation", ActivationMode::hold,
            [](SessionRig &rig) { rig.state->shortcutReleased(); } },
        { "the overlay's button", ActivationMode::toggle, [](SessionRig &rig) { rig.state->toggleDictation(); } },
        { "the tray's stop", ActivationMode::toggle, [](SessionRig &rig) { rig.state->stop(); } },
        { "the recording clock at 299 s", ActivationMode::toggle,
            [](SessionRig &rig) {
                // The session starts at 0 of the owner's time and the clock ticks on quarter
                // seconds, so 298.75 s is the last tick before the limit. Stopping short there and
                // then going on to 299 s shows that the limit itself ends the recording.
                rig.ownTime.advanceTo(298'750ms);
                EXPECT_EQ(rig.state->phase(), Phase::recording);
                rig.ownTime.advanceTo(299'000ms);
            } },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        SessionRig rig;
        // The script has to be planned before the press, because the session connects to the
        // service soon after it.
        rig.rig.area.plan({ helloThereScript() });
        AppState &state = *rig.state;
        state.preferences()->setActivation(row.activation);
        // Made after the preferences are set, so that the counts below belong to the session
        // alone.
        QSignalSpy phases(&state, &AppState::phaseChanged);
        QSignalSpy summaries(&state, &AppState::captureSummaryChanged);
        // Nobody has read the inputs yet. The check after the session, that the list is no longer
        // empty, means something only because of this one.
        EXPECT_TRUE(state.microphones().isEmpty());

        state.shortcutPressed();
        // Read after the press, so what is left to count is the reset at the end: the value is
        // expected to be exactly one higher then.
        const quint64 generation = state.gate().generation();
        ASSERT_EQ(state.phase(), Phase::recording);
        ASSERT_TRUE(rig.hears(u"hello"_s));
        // Without sound the summary would end in "microphone silent", as it does in the rows of
        // the next test.
        rig.rig.speak(0.5);
        ASSERT_TRUE(test::spinFor([&] { return state.level() > 0; }));

        row.finish(rig);
        // Checked without running the loop: the change to finishing and the fall of the level to 0
        // happen inside the stopping call.
        EXPECT_EQ(state.phase(), Phase::finishing);
        EXPECT_EQ(state.level(), 0.0f);
        ASSERT_TRUE(rig.ended(generation));

        EXPECT_EQ(state.message(), pasteLine(InsertionOutcome::pastedIntoApp));
        EXPECT_EQ(rig.desktop.field.value, u"Dear team, hello there"_s);
        EXPECT_EQ(rig.desktop.pastes, 1);
        EXPECT_EQ(rig.clipboard->text(), u"earlier words"_s) << "the person's clipboard is put back";
        EXPECT_EQ(state.liveText(), u"hello there"_s);
        EXPECT_EQ(state.lastText(), u"hello there"_s);
        // Nothing rewrote the text on its way, so the original dictation and the delivered
        // transcript are the same.
        EXPECT_EQ(state.lastOriginalText(), state.lastText());
        EXPECT_EQ(state.error(), std::nullopt);
        EXPECT_EQ(summaries.count(), 1);
        // Only the end is compared, which leaves the number of seconds in front of it open.
        EXPECT_TRUE(state.captureSummary().endsWith(u" s recorded · audio received"_s))
            << state.captureSummary().toStdString();
        EXPECT_EQ(phases.count(), 3) << "recording, finishing, idle";
        EXPECT_EQ(state.gate().generation(), generation + 1) << "reset once, at the end";
        EXPECT_FALSE(state.microphones().isEmpty()) << "the end of a session reads the inputs again";
        // The finish has to be the last thing sent: the service confirms the rest of the text in
        // answer to it.
        const QList<QJsonObject> messages = rig.rig.lastSession()->messages();
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_EQ(messages.last().value(u"type"_s).toString(), u"finish"_s);
    }
}

// One session for each way the service can end it. A plain session that fails fills error and a
// reply box's session fills boxFailure, never both, while the message shows the sentence in either
// case. Text confirmed before a failure is kept.
TEST(AppStateSessionTest, HowTheServiceEndsDecidesWhatIsKeptAndSaid)
{
    struct Case
    {
        const char *name;
        Area::Script script;
        // True starts into a reply box with a new id, false starts a plain dictation whose text
        // would go to the editor.
        bool box;
        // Whether the test stops the recording; otherwise the service ends it.
        bool stops;
        QString message;
        std::optional<QString> error;
        std::optional<QString> boxFailure;
        QString lastText;
        QString lastOriginalText;
        // Empty in the rows where the service ends the recording itself: the summary is written
        // for a recording that was stopped.
        QString summary;
        // After the stop, the time the service has to answer the finish runs out.
        bool waitsOut = false;
    };
    const QString calm = StatusMenu::restingMessage.toString();
    const QString interrupted = DictationClientError(DictationClientError::Kind::response).userText();
    Area::Script silence = Area::Script::ready();
    // A finish without a single final: no text was heard, so the last transcript stays "before"
    // and its original stays empty.
    silence.afterFinish = QStringList { Area::event(u"finished"_s) };
    Area::Script early = Area::Script::ready();
    // The same "finished" event is a normal end after the finish was sent and a broken answer
    // before it. The final in front of it was valid, so "so far" is kept.
    early.afterStart += QStringList { Area::finalSegment(1, u"so far"_s), Area::event(u"finished"_s) };
    Area::Script tab = Area::Script::ready();
    // The second final is refused for its tab, and the session fails on it with just "one" kept.
    tab.afterStart += QStringList { Area::finalSegment(1, u"one"_s), Area::finalSegment(2, u"a\tb"_s) };
    Area::Script boxed = Area::Script::ready();
    boxed.afterStart.append(Area::finalSegment(1, u"hello"_s));
    boxed.afterFinish = QStringList { Area::event(u"finished"_s) };
    Area::Script unanswered = boxed;
    // With nothing to send after the finish, the service leaves the session waiting until its time
    // runs out.
    unanswered.afterFinish = QStringList();
    const QString tooLong = DictationClientError(DictationClientError::Kind::timeout).userText();
    const Case cases[] = {
        { "nothing said", silence, false, true, u"No speech detected"_s, std::nullopt, std::nullopt, u"before"_s,
            QString(), u"0.0 s recorded · microphone silent"_s },
        { "the service finishes while still recording", early, false, false, interrupted, interrupted, std::nullopt,
            u"so far"_s, u"so far"_s, QString() },
        { "a final with a tab", tab, false, false, interrupted, interrupted, std::nullopt, u"one"_s, u"one"_s,
            QString() },
        { "a reply box with text", boxed, true, true, calm, std::nullopt, std::nullopt, u"hello"_s, u"hello"_s,
            u"0.0 s recorded · microphone silent"_s },
        { "a reply box the service leaves early", early, true, false, interrupted, std::nullopt, interrupted,
            u"so far"_s, u"so far"_s, QString() },
        { "the finish never answered", unanswered, false, true, tooLong, tooLong, std::nullopt, u"hello"_s,
            u"hello"_s, u"0.0 s recorded · microphone silent"_s, true },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        SessionRig rig;
        rig.rig.area.plan({ row.script });
        AppState &state = *rig.state;
        // Sets the last transcript but not its original, which is why the first row still expects
        // an empty original.
        state.setLastText(u"before"_s);
        if (row.box)
            state.start(QUuid::createUuid());
        else
            state.startPlain();
        const quint64 generation = state.gate().generation();
        // The service may end the session before the microphone records, so idle has to count as
        // well; waiting for the stream alone could time out.
        ASSERT_TRUE(test::spinFor([&] { return rig.rig.recording() != nullptr || state.phase() == Phase::idle; }));
        if (row.stops) {
            // The stop must not come before the final it is to keep. In the row where nothing is
            // said the expected text is still "before", which never becomes live text, so there
            // the wait is skipped.
            ASSERT_TRUE(test::spinFor([&] { return state.liveText() == row.lastText || row.lastText == u"before"_s; }));
            state.stop();
        }
        if (row.waitsOut) {
            // The limit for the answer runs on the rig's time. Moving that time before the finish
            // has gone out could spend the seconds before the wait for the answer begins.
            ASSERT_TRUE(test::spinFor([&] {
                const auto record = rig.rig.lastSession();
                return record && !record->messages().isEmpty()
                    && record->messages().last().value(u"type"_s).toString() == u"finish"_s;
            }));
            EXPECT_EQ(state.phase(), Phase::finishing);
            // More than the session waits for an answer. It passes after the stop, so the summary
            // still says 0.0 s recorded.
            rig.rig.time.advance(20s);
        }
        ASSERT_TRUE(rig.ended(generation));

        EXPECT_EQ(state.message(), row.message);
        EXPECT_EQ(state.error(), row.error);
        EXPECT_EQ(state.boxFailure(), row.boxFailure);
        EXPECT_EQ(state.lastText(), row.lastText);
        EXPECT_EQ(state.lastOriginalText(), row.lastOriginalText);
        EXPECT_EQ(state.captureSummary(), row.summary);
        EXPECT_EQ(state.box(), std::nullopt);
        // This holds for the reply box that got its text too: a box's transcript is never pasted.
        EXPECT_EQ(rig.desktop.pastes, 0) << "nothing reaches the editor";
        EXPECT_EQ(rig.desktop.field.value, u"Dear team, "_s);
    }
}

// A cancel in two places: before the stop, and inside the delivery after it. In the first the last
// transcript is untouched; in the second the finished transcript was already kept when the
// delivery began to wait, so "hello there" stays although nothing is pasted.
TEST(AppStateSessionTest, ACancelledSessionDeliversNothingAndIsResetOnce)
{
    struct Case
    {
        const char *name;
        Area::Script script;
        // Waits for the moment and cancels in it.
        std::function<void(SessionRig &)> cancelWhen;
        QString lastText;
    };
    Area::Script lateFinal = Area::Script::ready();
    lateFinal.afterStart.append(Area::finalSegment(1, u"so far"_s));
    // What the service would send once more audio came: it never comes through.
    lateFinal.afterAudioBytes = 3200;
    lateFinal.afterAudio = { Area::finalSegment(2, u"late"_s), Area::event(u"finished"_s) };
    const Case cases[] = {
        { "while recording, with a final and the finish still to come", lateFinal,
            [](SessionRig &rig) {
                // A failed ASSERT leaves only this function and not the test, which then goes on
                // to its own wait and checks.
                ASSERT_TRUE(rig.hears(u"so far"_s));
                // Taken before the cancel, because the rig names no recording stream once the
                // microphone has stopped.
                const auto stream = rig.rig.recording();
                rig.state->cancel();
                // The old microphone's late audio reaches nobody.
                CaptureInput::Slice late;
                late.format = { 48000, 1 };
                // 9600 samples at 48000 a second are 0.2 s, two of the 3200 byte frames that carry
                // 100 ms each. That is twice what the script waits for, so a leak would bring the
                // "late" final.
                late.samples = QList<float>(9600, 0.5f);
                stream->events.slice(std::move(late));
            },
            u"before"_s },
        { "while the delivery waits for the shortcut's keys to come up", helloThereScript(),
            [](SessionRig &rig) {
                // The keys stay down; the first pause of the delivery is where the cancel lands.
                rig.desktop.modifiersAfter = true;
                // The cancel is bound to the first pause, so it lands once and within the
                // delivery.
                rig.onPause = [&rig](int pause) {
                    if (pause == 1)
                        rig.state->cancel();
                };
                ASSERT_TRUE(rig.hears(u"hello"_s));
                rig.state->stop();
                // Waits until the delivery has really reached its pause, so that the end seen
                // below is the cancel's.
                ASSERT_TRUE(test::spinFor([&rig] { return rig.pauses > 0; }));
            },
            u"hello there"_s },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        SessionRig rig;
        rig.rig.area.plan({ row.script });
        AppState &state = *rig.state;
        state.setLastText(u"before"_s);
        // Taken before the start: a cancelled session has to leave the very message it found.
        const QString calm = state.message();
        QSignalSpy phases(&state, &AppState::phaseChanged);
        state.startPlain();
        const quint64 generation = state.gate().generation();
        row.cancelWhen(rig);
        ASSERT_TRUE(rig.ended(generation));
        // Turns for whatever the old session may still have queued, so that a late delivery would
        // show up in the checks below.
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();

        EXPECT_EQ(state.message(), calm) << "the delivery's own sentence is not shown";
        EXPECT_EQ(state.error(), std::nullopt);
        EXPECT_EQ(state.lastText(), row.lastText);
        EXPECT_EQ(rig.desktop.pastes, 0);
        EXPECT_EQ(rig.desktop.field.value, u"Dear team, "_s);
        // The second row gets its finishing from the stop, and the cancel publishes no further
        // one.
        EXPECT_EQ(phases.count(), 3) << "recording, finishing, idle";
        EXPECT_EQ(state.gate().generation(), generation + 1) << "the cancel's reset, and no second one";
    }
}

// The menu takes the front while it is open, so the owner is told beforehand which field it was
// opened over. If that application can be raised, the start waits for it to come forward; if not,
// the recording starts at once and the target is read afresh.
TEST(AppStateSessionTest, TheTrayStartsIntoTheApplicationItWasOpenedOver)
{
    struct Case
    {
        const char *name;
        std::optional<TextInsertion::Target> menuTarget;
        bool stillShown;
        QList<qint64> raised;
        // Whether the start is put off by menuStartDelay; false means it records within the call
        // itself.
        bool waits;
        // Focus readings by the end: the delivery's own, and one more when the target was
        // captured at the start rather than taken from the menu.
        int focusReads;
    };
    const TextInsertion::Target editor { SessionRig::editorPid, SessionRig::editorField };
    const Case cases[] = {
        { "its application still shows a window", editor, true, { SessionRig::editorPid }, true, 1 },
        { "its application is gone", editor, false, { SessionRig::editorPid }, false, 2 },
        { "no application was in front", std::nullopt, false, {}, false, 2 },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        SessionRig rig;
        rig.rig.area.plan({ helloThereScript() });
        AppState &state = *rig.state;
        state.setMenuTarget(row.menuTarget);
        if (row.stillShown)
            rig.withWindows.insert(SessionRig::editorPid);
        // The menu has the front while it is open; a gone target leaves the editor in front.
        rig.desktop.front = row.stillShown ? SessionRig::otherPid : SessionRig::editorPid;

        state.startFromMenu();
        // At least once is enough: how often the menu is told to close is left open.
        EXPECT_GT(rig.dismissed, 0);
        EXPECT_EQ(rig.raised, row.raised);
        if (row.waits) {
            EXPECT_EQ(state.phase(), Phase::idle);
            // One millisecond short of the delay nothing has started, and the next one starts it,
            // which pins the delay exactly.
            rig.ownTime.advance(AppState::menuStartDelay - 1ms);
            EXPECT_EQ(state.phase(), Phase::idle);
            rig.ownTime.advance(1ms);
        }
        ASSERT_EQ(state.phase(), Phase::recording);
        // Read only now, because a delayed start has no session until its timer has fired.
        const quint64 generation = state.gate().generation();
        ASSERT_TRUE(rig.hears(u"hello"_s));
        state.stop();
        ASSERT_TRUE(rig.ended(generation));
        EXPECT_EQ(state.message(), pasteLine(InsertionOutcome::pastedIntoApp));
        EXPECT_EQ(rig.desktop.field.value, u"Dear team, hello there"_s);
        // Taken from the menu, the target needs no reading of its own: 1 for the delivery.
        // Captured at the start it costs one more: 2.
        EXPECT_EQ(rig.desktop.focusReads, row.focusReads);
    }

    // A cancel while nothing records has nothing to abandon: the tray's start still comes.
    {
        SessionRig rig;
        rig.rig.area.plan({ helloThereScript() });
        rig.state->setMenuTarget(editor);
        rig.withWindows.insert(SessionRig::editorPid);
        rig.state->startFromMenu();
        rig.state->cancel();
        EXPECT_EQ(rig.state->phase(), Phase::idle);
        rig.ownTime.advance(AppState::menuStartDelay);
        EXPECT_EQ(rig.state->phase(), Phase::recording);
        const quint64 generation = rig.state->gate().generation();
        rig.state->cancel();
        ASSERT_TRUE(rig.ended(generation)) << "the session it started is cancelled like any other";
    }

    // Switched off, the tray's start neither closes the menu nor raises anything.
    SessionRig rig;
    rig.state->setMenuTarget(editor);
    rig.withWindows.insert(SessionRig::editorPid);
    rig.state->setDictationEnabled(false);
    rig.state->startFromMenu();
    // Lets the whole delay pass, so that a start put off by mistake would have come by now.
    rig.ownTime.advance(AppState::menuStartDelay);
    EXPECT_EQ(rig.dismissed, 0);
    EXPECT_TRUE(rig.raised.isEmpty());
    EXPECT_EQ(rig.state->phase(), Phase::idle);
}

// The reply boxes are given the owner while it rehearses, though it has no microphone or
// service to dictate with, and never once it is shut down.
TEST(AppStateSessionTest, TheChatViewsAreGivenARehearsingOwnerWithoutMicrophoneOrService)
{
    // Declared ahead of the owner, which is handed a pointer to it, so it is destroyed after the
    // owner.
    Preferences preferences(nullptr);
    AppState state(AppState::Options { .activateServices = false, .preferences = &preferences, .readsPermissions = false });
    EXPECT_EQ(state.chatDictation(), nullptr) << "nothing to dictate with";
    state.setRehearsing(true);
    EXPECT_EQ(state.chatDictation(), static_cast<ChatDictation *>(&state));
    state.shutdown();
    EXPECT_EQ(state.chatDictation(), nullptr);
}

// Plays a whole dictation by calls alone. Stopping goes through finishing and drops the text,
// while a failure keeps it. The checks at the end show that neither the service nor the microphone
// was touched.
TEST(AppStateSessionTest, ARehearsalShowsWhatTheSelfCheckPlaysWithoutMicrophoneOrService)
{
    SessionRig rig;
    AppState &state = *rig.state;
    state.setLastText(u"before"_s);
    const QString calm = state.message();
    state.setRehearsing(true);
    const QUuid box = QUuid::createUuid();

    // Only a box rehearses, and only what it hears while it records counts.
    state.startPlain();
    // While rehearsing, a plain start is ignored, so the two calls that follow find no recording
    // to change.
    EXPECT_EQ(state.phase(), Phase::idle);
    state.rehearseHeard(u"nobody listens"_s);
    state.rehearseFailure(u"nobody fails"_s);
    EXPECT_EQ(state.liveText(), QString());
    EXPECT_EQ(state.message(), calm);

    state.start(box);
    EXPECT_EQ(state.phase(), Phase::recording);
    EXPECT_EQ(state.box(), box);
    EXPECT_TRUE(state.forBox());
    EXPECT_EQ(state.gate().phase(), Phase::idle) << "a rehearsal never moves the gate";
    state.rehearseHeard(u"Testing one two"_s);
    EXPECT_EQ(state.liveText(), u"Testing one two"_s);
    // 0.8 × 55 / 45 is about 0.978. The 0.8f has to stay a float: widened to double it differs
    // from 0.8 by more than this comparison allows.
    EXPECT_DOUBLE_EQ(state.boxLevel().value(), 0.8f * 55.0 / 45.0);

    state.stop();
    EXPECT_EQ(state.phase(), Phase::finishing);
    // The box is still set and the phase is finishing, yet the words no longer count: only a
    // recording rehearsal hears.
    state.rehearseHeard(u"too late"_s);
    EXPECT_EQ(state.liveText(), u"Testing one two"_s);
    rig.ownTime.advance(AppState::rehearsalStopDelay - 1ms);
    EXPECT_EQ(state.phase(), Phase::finishing);
    EXPECT_EQ(state.box(), box);
    rig.ownTime.advance(1ms);
    EXPECT_EQ(state.phase(), Phase::idle);
    EXPECT_EQ(state.box(), std::nullopt);
    EXPECT_EQ(state.lastText(), u"before"_s) << "a rehearsal's stop keeps nothing";
    EXPECT_EQ(state.message(), calm);

    // A rehearsed failure is a box's failure, keeping what was heard.
    state.start(box);
    state.rehearseHeard(u"half a sentence"_s);
    state.rehearseFailure(u"The microphone went quiet."_s);
    EXPECT_EQ(state.boxFailure(), u"The microphone went quiet."_s);
    EXPECT_EQ(state.message(), u"The microphone went quiet."_s);
    // The message shows the failure, but error belongs to plain dictations and stays empty.
    EXPECT_EQ(state.error(), std::nullopt);
    EXPECT_EQ(state.lastText(), u"half a sentence"_s);
    EXPECT_EQ(state.box(), std::nullopt);
    // The box goes within the failing call, whereas the return to idle is waited for.
    ASSERT_TRUE(test::spinFor([&] { return state.phase() == Phase::idle; }));
    EXPECT_TRUE(rig.rig.area.sessions().isEmpty());
    EXPECT_TRUE(rig.rig.backend->streams.empty());
}

// Copying an empty transcript replaces the clipboard and says so like any other copy; it does not
// leave the person's earlier words in place.
TEST(AppStateSessionTest, TheTranscriptRowsCopyAnEmptyTextTooAndSaySo)
{
    struct Case
    {
        const char *name;
        bool afterSession;
        // A pointer to the method, so that both copy rows run through the same checks.
        void (AppState::*copy)();
        QString copied;
        QString message;
    };
    const Case cases[] = {
        { "the last transcript", true, &AppState::copyLast, u"hello there"_s, u"Copied to clipboard"_s },
        { "the original dictation", true, &AppState::copyOriginal, u"hello there"_s, u"Original dictation copied"_s },
        { "an empty last transcript", false, &AppState::copyLast, QString(), u"Copied to clipboard"_s },
        { "an empty original", false, &AppState::copyOriginal, QString(), u"Original dictation copied"_s },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        SessionRig rig;
        rig.rig.area.plan({ helloThereScript() });
        AppState &state = *rig.state;
        if (row.afterSession) {
            state.startPlain();
            const quint64 generation = state.gate().generation();
            ASSERT_TRUE(rig.hears(u"hello"_s));
            state.stop();
            ASSERT_TRUE(rig.ended(generation));
        }
        // A rich copy of the person's: copying leaves none of its formats behind.
        auto *rich = new QMimeData;
        rich->setText(u"earlier words"_s);
        rich->setHtml(u"<b>earlier</b> words"_s);
        // The clipboard takes ownership of the data here, so the test neither deletes it nor uses
        // it again.
        rig.clipboard->setMimeData(rich);

        (state.*row.copy)();
        EXPECT_EQ(rig.clipboard->text(), row.copied);
        ASSERT_NE(rig.clipboard->mimeData(), nullptr);
        EXPECT_FALSE(rig.clipboard->mimeData()->hasHtml());
        EXPECT_EQ(state.message(), row.message);
    }
}

// Forgetting clears what is shown and kept, but not what the running session has gathered: the
// next final brings back the whole "hello there", and so does the delivery.
TEST(AppStateSessionTest, ForgettingDuringASessionHidesTheTextUntilTheNextSegment)
{
    SessionRig rig;
    Area::Script script = Area::Script::ready();
    script.afterStart.append(Area::finalSegment(1, u"hello"_s));
    // The second final waits for one 100 ms frame of audio, so the test decides when it comes: not
    // before rig.speak below.
    script.afterAudioBytes = 3200;
    script.afterAudio = { Area::finalSegment(2, u"there"_s) };
    script.afterFinish = QStringList { Area::event(u"finished"_s) };
    rig.rig.area.plan({ script });
    AppState &state = *rig.state;
    state.setLastText(u"an old one"_s);
    state.startPlain();
    const quint64 generation = state.gate().generation();
    ASSERT_TRUE(rig.hears(u"hello"_s));
    // Puts another sentence into the message first; otherwise its return to the resting one could
    // not be seen.
    state.copyLast();
    ASSERT_EQ(state.message(), u"Copied to clipboard"_s);

    state.clearLast();
    EXPECT_EQ(state.liveText(), QString());
    EXPECT_EQ(state.lastText(), QString());
    EXPECT_EQ(state.lastOriginalText(), QString());
    EXPECT_EQ(state.message(), StatusMenu::restingMessage.toString());
    EXPECT_EQ(state.phase(), Phase::recording) << "the session goes on";

    rig.rig.speak(0.5);
    ASSERT_TRUE(test::spinFor([&] { return state.liveText() == u"hello there"_s; }))
        << "the next segment shows the whole transcript again";
    // Forgotten once more before the end: what was said is still what the session delivers.
    state.clearLast();
    state.stop();
    ASSERT_TRUE(rig.ended(generation));
    // Clearing had emptied this; the delivery writes it again from the session's own transcript.
    EXPECT_EQ(state.lastText(), u"hello there"_s);
    EXPECT_EQ(rig.desktop.field.value, u"Dear team, hello there"_s);
}

} // namespace
} // namespace quenby
