/*
 * Exercises the reply box through key presses, clicks and store changes, and checks what it sends,
 * keeps in the draft and shows. A test seeds a conversation store with state lines, builds a box
 * on it in a page, card or plain style, acts, and then reads the store, the recorded messages or
 * the child widgets. Dictation runs against a fake owner: the box only asks it to start, stop or
 * cancel, and the test plays the owner's answers by publishing text, a failure or the end. The
 * seed has to come before the box that is built on it.
 */
#include "Shell/Chat/Reply/ReplyBox.h"

#include "Quenby/Shell/Chat/ReplyBoxFixture.h"
#include "Design/ScopedAppearance.h"
#include "Testing/CanvasProbe.h"
#include "Shell/Chat/Reply/ReplyCommandList.h"
#include "Shell/Chat/Reply/ReplyCommandRow.h"
#include "Shell/Chat/Reply/ReplyDiscButton.h"
#include "Shell/Chat/Reply/ReplyLineText.h"
#include "Shell/Chat/Reply/ReplyQueuedRow.h"
#include "Shell/Chat/Reply/ReplyQueuedRows.h"
#include "Shell/Kit/KitMotion.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceTheme.h"

#include <QAbstractButton>
#include <QPointer>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

using ListKey = ReplyTextView::ListKey;

// Adds input helpers to the shared fixture and holds a KitMotion pin around each test. The pin is
// taken after the base setup and released after the base teardown, so it covers the time in which
// a test builds and uses its box.
class ReplyBoxTest : public test::ReplyBoxFixture
{
protected:
    void SetUp() override
    {
        ReplyBoxFixture::SetUp();
        m_still.emplace(false);
    }
    void TearDown() override
    {
        ReplyBoxFixture::TearDown();
        m_still.reset();
    }

    void type(const QString &text) { QTest::keyClicks(box->textView(), text); }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(box->textView(), key, modifiers); }
    // Finds a button by identifier and clicks its centre, after checking that it exists and is
    // visible within the box. A failed ASSERT leaves only this helper, so the calling test still
    // runs on after it.
    void click(const QString &identifier)
    {
        auto *button = test::byIdentifier<QAbstractButton>(*box, identifier);
        ASSERT_NE(button, nullptr) << identifier.toStdString();
        ASSERT_TRUE(button->isVisibleTo(box)) << identifier.toStdString();
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
    // Gives the failure text only while its label is visible; a hidden label counts as no failure,
    // even if it still holds old words.
    [[nodiscard]] QString failureLine() const
    {
        return box->failureLine()->isVisibleTo(box) ? box->failureLine()->text() : QString();
    }
    // Starts a dictation from the microphone and lets the owner name this box.
    void startListening()
    {
        // The click alone does not make the box listen: it leaves a request in the fake's list of
        // starts. Answering the latest request with begin is what turns the listening state on.
        click(u"reply-mic"_s);
        ASSERT_FALSE(dictation.starts.isEmpty());
        dictation.begin(dictation.starts.last());
        ASSERT_TRUE(box->state().listening);
    }

    // All ten names start with "c" and six of them with "co", which is more than the eight rows of
    // a page or the three of a card can show for "/c". Only "clear" starts with "cle", so that
    // draft has one possible completion.
    static QList<std::pair<QString, QString>> tenCommands()
    {
        QList<std::pair<QString, QString>> commands;
        for (const QString &name : { u"compact"_s, u"clear"_s, u"cost"_s, u"config"_s, u"context"_s, u"copy"_s,
                 u"commit"_s, u"checkout"_s, u"changes"_s, u"cancel"_s })
            commands.append({ name, u"Does "_s + name });
        return commands;
    }

private:
    std::optional<KitMotion::Pin> m_still;
};

TEST_F(ReplyBoxTest, ReturnSendsTheTrimmedDraftAndShiftReturnBreaksTheLine)
{
    seed({ stateLine({}) });
    makeBox(ConversationStyle::page());
    type(u"  hello"_s);
    press(Qt::Key_Return, Qt::ShiftModifier);
    type(u"world  "_s);
    // The draft keeps the outer spaces exactly as typed; trimming happens on sending. So "
    // hello\nworld  " goes out as "hello\nworld", with the inner line break intact.
    EXPECT_EQ(store->draft(), u"  hello\nworld  "_s);
    EXPECT_TRUE(box->canSend());
    press(Qt::Key_Return);
    EXPECT_EQ(sentWords(), QStringList { u"prompt: hello\nworld"_s });
    EXPECT_EQ(store->draft(), QString());
    EXPECT_EQ(store->sends(), 1);

    // Only spaces and line breaks: nothing goes.
    type(u"   "_s);
    // The draft is now three spaces and a line break, which trims to nothing, so Return must leave
    // the count of sent messages at one.
    press(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_FALSE(box->canSend());
    press(Qt::Key_Return);
    EXPECT_EQ(sent.size(), 1);
}

TEST_F(ReplyBoxTest, TheSendDecisionFollowsTheAgentAndItsConversation)
{
    // Each row sets what is known of the agent and lists the expected outcome of sending "go". The
    // same unheard state gives different results: with a suspended platform and no connection the
    // prompt goes out, while with a running platform and a connection nothing goes, the draft
    // stays and no failure is shown.
    const struct
    {
        const char *name;
        std::optional<QString> turn; // none: no state heard
        QStringList accepts;
        QString platform;
        bool connected;
        bool running;
        QStringList sent;
        QString draft;
        QStringList waiting;
        QString failure;
    } rows[] = {
        { "idle and connected: a prompt", u"idle"_s, {}, u"running"_s, true, true, { u"prompt: go"_s }, {}, {}, {} },
        { "asleep and unheard: a prompt wakes it", std::nullopt, {}, u"suspended"_s, false, true, { u"prompt: go"_s },
            {}, {}, {} },
        { "archived and unheard: a prompt wakes it", std::nullopt, {}, u"archived"_s, false, true, { u"prompt: go"_s },
            {}, {}, {} },
        { "running but not connected: the sentence, the draft kept", u"idle"_s, {}, u"running"_s, false, true, {},
            u"go"_s, {}, u"Not connected to Builder yet. Press Return again in a moment."_s },
        { "working, steers accepted: handed into the turn", u"running"_s, { u"steer"_s }, u"running"_s, true, true,
            { u"steer: go"_s }, {}, {}, {} },
        { "working without steers: queued", u"running"_s, {}, u"running"_s, true, true, {}, {}, { u"go"_s }, {} },
        { "an agent that cannot talk: nothing", u"idle"_s, {}, u"running"_s, true, false, {}, u"go"_s, {}, {} },
        { "connected but no state heard: nothing", std::nullopt, {}, u"running"_s, true, true, {}, u"go"_s, {}, {} },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one fixture, so the record of sent messages is emptied and the store and
        // box are built anew for each; otherwise an earlier row's prompt would count for the next.
        sent.clear();
        agentState = PlatformAgentState::fromRaw(row.platform);
        QList<QByteArray> lines;
        // A row without a turn seeds no line at all, which leaves the model without a state. That
        // differs from an idle turn, where a state line does arrive.
        if (row.turn)
            lines.append(stateLine({ .turn = *row.turn, .accepts = row.accepts }));
        seed(lines, row.connected);
        makeBox(ConversationStyle::page(), row.running);
        store->setDraft(u"go"_s);
        press(Qt::Key_Return);
        EXPECT_EQ(sentWords(), row.sent);
        EXPECT_EQ(store->draft(), row.draft);
        EXPECT_EQ(store->queue().waiting, row.waiting);
        EXPECT_EQ(failureLine(), row.failure);
    }
}

TEST_F(ReplyBoxTest, APromptThatFailsComesBackWithTheNotSentSentence)
{
    // Connected and idle, but the send finds no link.
    seed({ stateLine({}) }, true, false);
    makeBox(ConversationStyle::card(1));
    type(u"hello"_s);
    press(Qt::Key_Return);
    // The text returns to the draft after the failed send, so a second Return can send it again
    // without retyping.
    EXPECT_EQ(store->draft(), u"hello"_s);
    const QString notSent
        = u"Not sent: this computer isn\u2019t connected right now. It reconnects on its own; try again in a moment."_s;
    EXPECT_EQ(failureLine(), notSent);
    // On a card the sentence is also the line's tooltip, as plain text.
    EXPECT_TRUE(box->failureLine()->toolTip().contains(notSent.toHtmlEscaped()));
    // A visible failure makes the card count as crowded; once a later send succeeds, the sentence
    // goes and crowded falls back to false.
    EXPECT_TRUE(box->crowded());

    // A send that works clears it.
    store->setSentHook([this](const ConversationOutgoing &message) { sent.append(message); });
    press(Qt::Key_Return);
    EXPECT_EQ(sentWords(), QStringList { u"prompt: hello"_s });
    EXPECT_EQ(failureLine(), QString());
    EXPECT_FALSE(box->crowded());
}

TEST_F(ReplyBoxTest, ATurnRunningRefusalHidesWhilePromptsWait)
{
    // The turn is running and the refusal is already in the model when the box is built, together
    // with a waiting prompt that keeps the sentence hidden.
    seed({ stateLine({ .turn = u"running"_s }), refusedLine(u"turn_running"_s) });
    store->seedQueued({ u"later"_s });
    makeBox(ConversationStyle::page());
    EXPECT_EQ(failureLine(), QString());
    // Emptying the queue is the only change here, and the sentence appears without a new refusal.
    // The refusal was held all along and merely covered by the waiting prompt.
    store->setQueue({});
    EXPECT_FALSE(failureLine().isEmpty());
    EXPECT_EQ(failureLine(), box->failure().value_or(QString()));
}

TEST_F(ReplyBoxTest, ListKeysMoveWithinTheShownRowsAndTabAndReturnComplete)
{
    // The page shows up to eight commands, the card and the plain style three. Ten are offered, so
    // the limit of the style decides the row count each time.
    for (const auto &[style, shownRows] : { std::pair { ConversationStyle::page(), 8 },
             std::pair { ConversationStyle::card(1), 3 }, std::pair { ConversationStyle::render(), 3 } }) {
        SCOPED_TRACE(shownRows);
        sent.clear();
        seed({ stateLine({ .commands = tenCommands() }) });
        makeBox(style);
        // Without a list the keys are the field's.
        EXPECT_FALSE(box->listKey(ListKey::down));

        type(u"/"_s);
        ASSERT_TRUE(box->commandList()->isVisibleTo(box));
        EXPECT_EQ(box->commandList()->rows().size(), shownRows);
        // Up on the first row stays at 0 and does not wrap round to the last.
        press(Qt::Key_Up);
        EXPECT_EQ(box->state().highlighted, 0);
        // Twelve presses overshoot both list lengths, so the highlight has to stop at the end: at
        // 7 of eight rows or 2 of three. One Up then gives 6 or 1, which shows that the surplus
        // presses were not stored.
        for (int i = 0; i < 12; ++i)
            press(Qt::Key_Down);
        EXPECT_EQ(box->state().highlighted, shownRows - 1);
        press(Qt::Key_Up);
        EXPECT_EQ(box->state().highlighted, shownRows - 2);

        // Typing narrows the list and puts the highlight back on the first row.
        type(u"co"_s);
        EXPECT_EQ(box->state().highlighted, 0);
        press(Qt::Key_Down);
        // The expected name is read from the box before Tab is pressed, since completing closes
        // the list. This keeps the test independent of the order in which matches are listed.
        const QString second = box->commands().at(1).name;
        press(Qt::Key_Tab);
        // The completion ends in a space, ready for an argument, and with that space the list
        // closes.
        EXPECT_EQ(store->draft(), u"/"_s + second + u' ');
        EXPECT_FALSE(box->commandList()->isVisibleTo(box));
        EXPECT_TRUE(sent.isEmpty());

        // Return completes first, then sends the command itself.
        store->setDraft(u"/cle"_s);
        press(Qt::Key_Return);
        EXPECT_EQ(store->draft(), u"/clear "_s);
        EXPECT_TRUE(sent.isEmpty());
        // The whole name without a trailing space has nothing left to complete, so Return sends
        // it. With "/cle" the same key only filled in the rest.
        store->setDraft(u"/clear"_s);
        press(Qt::Key_Return);
        EXPECT_EQ(sentWords(), QStringList { u"prompt: /clear"_s });
    }
}

TEST_F(ReplyBoxTest, AListThatShrinksUnderTheHighlightCompletesItsLastCommand)
{
    seed({ stateLine({ .commands = tenCommands() }) });
    makeBox(ConversationStyle::page());
    type(u"/c"_s);
    for (int i = 0; i < 5; ++i)
        press(Qt::Key_Down);
    EXPECT_EQ(box->state().highlighted, 5);
    // A new conversation state offers fewer commands; the draft is unchanged.
    ConversationModel fewer = store->model();
    // Two commands remain while the highlight was last at 5. Tab must not read past the end: it
    // takes the last entry, "copy" at index 1.
    fewer.state->commands = { { u"cost"_s, u"Costs"_s, std::nullopt }, { u"copy"_s, u"Copies"_s, std::nullopt } };
    store->setModel(fewer);
    press(Qt::Key_Tab);
    EXPECT_EQ(store->draft(), u"/copy "_s);
}

TEST_F(ReplyBoxTest, AClickOnTheFieldFocusesTheTextAndDrawsAreCountedOnlyWhileProbed)
{
    seed({ stateLine({}) });
    makeBox(ConversationStyle::page());
    QWidget *field = box->textView()->parentWidget();
    // Focus is taken away first, so that having it afterwards can only come from the click.
    box->textView()->clearFocus();
    // The press goes to the field around the text view, 3 pixels below its top edge, and not to
    // the text view itself. The field has to pass the focus on.
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(field->width() / 2, 3));
    EXPECT_TRUE(box->textView()->hasFocus());

    // The draw counter is static and shared by all boxes, so the test compares with a reading
    // taken here and not with zero.
    const int before = ReplyBox::draws();
    store->setDraft(u"a"_s);
    EXPECT_EQ(ReplyBox::draws(), before);
    CanvasProbe::setEnabled(true);
    store->setDraft(u"ab"_s);
    EXPECT_GT(ReplyBox::draws(), before);
    // The probe is switched on for the whole process, so it is reset before the next test runs.
    CanvasProbe::reset();
}

TEST_F(ReplyBoxTest, AClickOnACommandCompletesItWithoutSending)
{
    seed({ stateLine({ .commands = tenCommands() }) });
    makeBox(ConversationStyle::card(1));
    type(u"/c"_s);
    // A command's row is found by "reply-command-" and its name. A card shows three rows, and
    // "clear" is second in the offered list, so its row is among them.
    auto *row = test::byIdentifier<ReplyCommandRow>(*box, u"reply-command-clear"_s);
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    EXPECT_EQ(store->draft(), u"/clear "_s);
    EXPECT_TRUE(sent.isEmpty());
    // A model without a state lists none.
    seed({});
    makeBox(ConversationStyle::card(1));
    type(u"/"_s);
    EXPECT_TRUE(box->commands().isEmpty());
}

TEST_F(ReplyBoxTest, EscapeStopsARunningTurnUnlessAnInputMethodComposes)
{
    seed({ stateLine({ .turn = u"running"_s }) });
    makeBox(ConversationStyle::card(1));
    EXPECT_TRUE(box->turnRunning());
    auto *hint = test::byIdentifier(*box, u"reply-esc-hint"_s);
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisibleTo(box));
    // No send button on a card while the turn runs.
    EXPECT_FALSE(test::byIdentifier(*box, u"reply-send"_s)->isVisibleTo(box));

    // A preedit string without a commit leaves the input method composing. Escape then belongs to
    // the composition, and the running turn must not be cancelled.
    QInputMethodEvent preedit(u"ka"_s, {});
    QApplication::sendEvent(box->textView(), &preedit);
    press(Qt::Key_Escape);
    EXPECT_TRUE(sent.isEmpty());
    // The commit carries an empty preedit, which ends the composition; from here Escape reaches
    // the turn again.
    QInputMethodEvent done;
    done.setCommitString(u"か"_s);
    QApplication::sendEvent(box->textView(), &done);
    press(Qt::Key_Escape);
    // The event loop turns before the check, so a cancel that is sent from a queued call is
    // counted too.
    QCoreApplication::processEvents();
    EXPECT_EQ(sentWords(), QStringList { u"cancel"_s });

    // The page's stop button sends the same.
    sent.clear();
    // The new box stands on the same store, whose turn is still running, so the button is there to
    // press without another seed.
    makeBox(ConversationStyle::page());
    click(u"reply-esc-hint"_s);
    QCoreApplication::processEvents();
    EXPECT_EQ(sentWords(), QStringList { u"cancel"_s });
    EXPECT_EQ(test::byIdentifier(*box, u"reply-esc-hint"_s)->toolTip(), u"Esc to stop"_s);
}

TEST_F(ReplyBoxTest, DictationCancelRestoresTheDraftAndLocksTypingMeanwhile)
{
    seed({ stateLine({}) });
    makeBox(ConversationStyle::card(1));
    type(u"Hi"_s);
    startListening();
    EXPECT_EQ(dictation.calls, QList { test::FakeChatDictation::Call::start });
    EXPECT_TRUE(box->textView()->hasFocus());
    // Heard text is trimmed and joined to the existing draft by one space: "Hi" and "  there  "
    // make "Hi there".
    dictation.publishText(u"  there  "_s);
    EXPECT_EQ(store->draft(), u"Hi there"_s);
    ASSERT_NE(test::byIdentifier(*box, u"reply-listening"_s), nullptr);
    EXPECT_TRUE(test::byIdentifier(*box, u"reply-listening"_s)->isVisibleTo(box));

    // Locked: typing and pastes are refused while heard text streams in.
    type(u"x"_s);
    QGuiApplication::clipboard()->setText(u"pasted"_s);
    // Paste is called on the view directly, so the lock has to hold for it as well as for typed
    // keys.
    box->textView()->paste();
    EXPECT_EQ(store->draft(), u"Hi there"_s);

    // While listening, Escape asks the owner to cancel. The draft goes back to "Hi" only when the
    // owner reports the end, so the test publishes that before it looks.
    press(Qt::Key_Escape);
    EXPECT_EQ(dictation.calls.last(), test::FakeChatDictation::Call::cancel);
    // The owner ends the dictation: the draft is what it was before.
    dictation.publishBox(std::nullopt);
    EXPECT_FALSE(box->state().listening);
    EXPECT_EQ(store->draft(), u"Hi"_s);
    // The listening row is gone from the box, not just hidden: the lookup finds nothing.
    EXPECT_EQ(test::byIdentifier(*box, u"reply-listening"_s), nullptr);
    EXPECT_TRUE(sent.isEmpty());
}

// A board card's canvas still holds the pressed button while its click returns, so a row the
// click itself ended leaves the box at once but is freed only after the click.
TEST_F(ReplyBoxTest, AListeningRowEndedFromInsideItsOwnClickOutlivesTheClick)
{
    seed({ stateLine({}) });
    makeBox(ConversationStyle::card(1));
    startListening();
    // A QPointer turns null when its button is destroyed, so it can tell a button that has left
    // the box from one that has been freed.
    QPointer<QAbstractButton> cancel = test::byIdentifier<QAbstractButton>(*box, u"reply-listen-cancel"_s);
    ASSERT_NE(cancel, nullptr);
    bool aliveInside = false;
    QObject::connect(cancel, &QAbstractButton::clicked, box, [&] {
        // The end of the dictation is published from within the button's own clicked signal.
        // Freeing the button here would leave the click to return into a dead object, so it must
        // still be alive on the next line.
        dictation.publishBox(std::nullopt);
        aliveInside = !cancel.isNull();
    });
    click(u"reply-listen-cancel"_s);
    EXPECT_TRUE(aliveInside);
    EXPECT_FALSE(box->state().listening);
    EXPECT_EQ(test::byIdentifier(*box, u"reply-listen-cancel"_s), nullptr);
    EXPECT_EQ(test::byIdentifier(*box, u"reply-listening"_s), nullptr);
    // Deferred deletions need an event loop to run, and none is running here, so they are flushed
    // by hand. Only after that may the pointer be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(cancel.isNull());
}

TEST_F(ReplyBoxTest, DictationStopKeepsTheHeardTextAndSendSendsItOnceEnded)
{
    seed({ stateLine({}) });
    makeBox(ConversationStyle::page());
    store->setDraft(u"Note:"_s);
    startListening();
    dictation.publishText(u"one"_s);
    click(u"reply-listen-stop"_s);
    EXPECT_EQ(dictation.calls.last(), test::FakeChatDictation::Call::stop);
    // Finishing is the time between asking to stop and the owner's end. Stop cannot be pressed
    // twice in it, but Cancel stays available.
    EXPECT_TRUE(box->state().finishing);
    EXPECT_FALSE(test::byIdentifier<QAbstractButton>(*box, u"reply-listen-stop"_s)->isEnabled());
    EXPECT_TRUE(test::byIdentifier<QAbstractButton>(*box, u"reply-listen-cancel"_s)->isEnabled());
    // The final text arrives, then the box changes away.
    dictation.publishText(u"one two"_s);
    dictation.publishBox(std::nullopt);
    EXPECT_EQ(store->draft(), u"Note: one two"_s);
    EXPECT_TRUE(sent.isEmpty());

    // Return while listening asks to finish and sends once the dictation has ended.
    store->setDraft(QString());
    startListening();
    dictation.publishText(u"ship it"_s);
    // Return only asks the owner to stop at this point. Sending at once would lose the words that
    // are still to come; waiting for the end sends "ship it now" and not "ship it".
    press(Qt::Key_Return);
    EXPECT_EQ(dictation.calls.last(), test::FakeChatDictation::Call::stop);
    EXPECT_TRUE(sent.isEmpty());
    dictation.publishText(u"ship it now"_s);
    dictation.publishBox(std::nullopt);
    EXPECT_EQ(sentWords(), QStringList { u"prompt: ship it now"_s });
    EXPECT_EQ(store->draft(), QString());

    // The listening row's send does the same.
    startListening();
    dictation.publishText(u"again"_s);
    click(u"reply-listen-send"_s);
    // Nothing more is published after the click, so the end of the dictation alone releases the
    // send, with the last text heard.
    dictation.publishBox(std::nullopt);
    EXPECT_EQ(sentWords().last(), u"prompt: again"_s);
}

TEST_F(ReplyBoxTest, ADictationFailureShowsUntilTheDraftChangesAndTheHeardTextStays)
{
    seed({ stateLine({}) });
    makeBox(ConversationStyle::page());
    startListening();
    dictation.publishText(u"half a"_s);
    click(u"reply-listen-stop"_s);
    // The owner's order: the text and the failure, then the box.
    dictation.publishFailure(u"The microphone went away."_s);
    dictation.publishBox(std::nullopt);
    EXPECT_EQ(store->draft(), u"half a"_s);
    EXPECT_EQ(failureLine(), u"The microphone went away."_s);
    // It outranks a send failure.
    store->setSendFailure(u"Not sent."_s);
    EXPECT_EQ(failureLine(), u"The microphone went away."_s);
    // Editing the draft clears the dictation's failure but not the store's, so the send failure
    // underneath comes into view.
    type(u"!"_s);
    EXPECT_EQ(failureLine(), u"Not sent."_s);
}

TEST_F(ReplyBoxTest, LeavingWhileListeningCancelsAndKeepsWhatWasHeard)
{
    seed({ stateLine({}) });
    makeBox(ConversationStyle::card(1));
    store->setDraft(u"Hi"_s);
    startListening();
    dictation.publishText(u"there"_s);
    // Hiding the box also asks for a cancel, but unlike Escape it does not restore the old draft:
    // "Hi there" stays once the owner ends the dictation.
    box->hide();
    EXPECT_EQ(dictation.calls.last(), test::FakeChatDictation::Call::cancel);
    dictation.publishBox(std::nullopt);
    EXPECT_EQ(store->draft(), u"Hi there"_s);

    // A box taken down for good does the same.
    box->show();
    startListening();
    dictation.publishText(u"more"_s);
    // The count is taken before the box is deleted, so the checks below prove that its destruction
    // makes exactly one more call, the cancel.
    const int calls = int(dictation.calls.size());
    delete box;
    // The fixture's pointer is cleared so that nothing afterwards reaches the freed box.
    box = nullptr;
    EXPECT_EQ(dictation.calls.size(), calls + 1);
    EXPECT_EQ(dictation.calls.last(), test::FakeChatDictation::Call::cancel);
    EXPECT_EQ(store->draft(), u"Hi there more"_s);
}

TEST_F(ReplyBoxTest, WithoutADictationOwnerThereIsNoMicrophone)
{
    seed({ stateLine({}) });
    for (const ConversationStyle &style : { ConversationStyle::page(), ConversationStyle::card(1) }) {
        // The last argument builds the box without a dictation owner. The microphone widget still
        // exists in both styles but is hidden, which is why it can be looked up and asked for its
        // visibility.
        makeBox(style, true, false);
        EXPECT_FALSE(box->showsMic());
        EXPECT_FALSE(test::byIdentifier(*box, u"reply-mic"_s)->isVisibleTo(box));
        // Calling listen directly goes past the hidden button, and the box still has to refuse to
        // start.
        box->listen();
        EXPECT_FALSE(box->state().listening);
    }
    EXPECT_TRUE(dictation.calls.isEmpty());
}

TEST_F(ReplyBoxTest, AConversationHeldByTheTerminalDisablesTheFieldAndItsButtons)
{
    seed({ stateLine({ .holder = u"terminal"_s }) });
    makeBox(ConversationStyle::page());
    EXPECT_FALSE(box->textView()->props().enabled);
    EXPECT_FALSE(box->showsMic());
    EXPECT_FALSE(test::byIdentifier(*box, u"reply-mic"_s)->isVisibleTo(box));
    // The page keeps its send button, disabled.
    auto *send = test::byIdentifier<QAbstractButton>(*box, u"reply-send"_s);
    EXPECT_TRUE(send->isVisibleTo(box));
    EXPECT_FALSE(send->isEnabled());

    // On a card the send button is hidden for a held conversation, where the page only disables
    // it.
    makeBox(ConversationStyle::card(1));
    EXPECT_FALSE(test::byIdentifier(*box, u"reply-send"_s)->isVisibleTo(box));
    EXPECT_FALSE(test::byIdentifier(*box, u"reply-mic"_s)->isVisibleTo(box));
}

TEST_F(ReplyBoxTest, QueuedRowsOnACardShowTwoThenHowManyMore)
{
    seed({ stateLine({ .turn = u"running"_s }) });
    store->seedQueued({ u"first"_s, u"second\n\n  line"_s, u"third"_s });
    makeBox(ConversationStyle::card(1));
    ReplyQueuedRows *queued = box->queuedRows();
    ASSERT_TRUE(queued->isVisibleTo(box));
    // Three prompts wait and a card has room for two rows, so one is left for the "+1 more queued"
    // line.
    EXPECT_EQ(queued->shownRows().size(), 2);
    ASSERT_TRUE(queued->more()->isVisibleTo(box));
    EXPECT_EQ(queued->more()->props().text, u"+1 more queued"_s);
    EXPECT_TRUE(box->crowded());
    // One line per prompt, the whole text as tooltip, "queued" on a card.
    const ReplyQueuedRow *second = queued->shownRows().at(1);
    // Line breaks and runs of spaces collapse to single spaces in the row's name, so "second\n\n
    // line" reads "second line", while the tooltip keeps the breaks.
    EXPECT_EQ(second->accessibleName(), u"second line"_s);
    EXPECT_TRUE(second->toolTip().contains(u"second\n\n  line"_s));
    EXPECT_EQ(ReplyQueuedRow::status(true, false, false), u"queued"_s);
}

TEST_F(ReplyBoxTest, QueuedRowsComeHandedFirstAndOnlyWaitingOnesCanBeEditedOrDropped)
{
    seed({ stateLine({ .turn = u"running"_s }) });
    store->seedHanded({ u"handed"_s });
    store->seedQueued({ u"wait one"_s, u"<b>wait</b> two"_s });
    makeBox(ConversationStyle::page());
    const QList<ReplyQueuedRows::Row> rows = ReplyQueuedRows::rows(store->queue());
    ASSERT_EQ(rows.size(), 3);
    // A row holds its text, its place in the waiting list and whether it was handed over. A handed
    // prompt has no place. The places count waiting prompts only, so the third row has 1 and not
    // 2.
    EXPECT_EQ(rows[0], (ReplyQueuedRows::Row { u"handed"_s, std::nullopt, true }));
    EXPECT_EQ(rows[1], (ReplyQueuedRows::Row { u"wait one"_s, 0, false }));
    EXPECT_EQ(rows[2], (ReplyQueuedRows::Row { u"<b>wait</b> two"_s, 1, false }));

    const QList<ReplyQueuedRow *> shown = box->queuedRows()->shownRows();
    ASSERT_EQ(shown.size(), 3);
    for (const ReplyQueuedRow *row : shown)
        EXPECT_EQ(row->objectName(), u"reply-queued"_s);
    // An absent button and a hidden one both count as false, so the checks do not depend on how a
    // row leaves its buttons out.
    const auto buttons = [](const ReplyQueuedRow *row, const QString &identifier) {
        auto *button = test::byIdentifier(*row, identifier);
        return button && button->isVisibleTo(row);
    };
    EXPECT_FALSE(buttons(shown[0], u"reply-queued-edit"_s));
    EXPECT_TRUE(buttons(shown[1], u"reply-queued-edit"_s));
    EXPECT_TRUE(buttons(shown[2], u"reply-queued-drop"_s));
    EXPECT_EQ(ReplyQueuedRow::status(false, true, true), u"read at its next step"_s);
    EXPECT_EQ(ReplyQueuedRow::status(false, true, false), u"sending\u2026"_s);
    // Markup in a prompt stays text in its tooltip.
    EXPECT_TRUE(shown[2]->toolTip().contains(u"&lt;b&gt;wait&lt;/b&gt; two"_s));

    // Drop: the prompt leaves the waiting list, its text goes nowhere.
    auto *drop = test::byIdentifier<QAbstractButton>(*shown[2], u"reply-queued-drop"_s);
    QTest::mouseClick(drop, Qt::LeftButton, {}, drop->rect().center());
    EXPECT_EQ(store->queue().waiting, QList<QString> { u"wait one"_s });
    EXPECT_EQ(store->draft(), QString());

    // Edit: back in front of the draft, a blank line between, and the field takes the focus.
    box->textView()->clearFocus();
    store->setDraft(u"typed"_s);
    // The rows are fetched again because the queue has changed since the first list was taken. The
    // handed prompt is still first, so "wait one" is at index 1.
    auto *edit = test::byIdentifier<QAbstractButton>(*box->queuedRows()->shownRows().at(1), u"reply-queued-edit"_s);
    QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
    EXPECT_EQ(store->draft(), u"wait one\n\ntyped"_s);
    EXPECT_TRUE(store->queue().waiting.isEmpty());
    EXPECT_TRUE(box->textView()->hasFocus());
}

TEST_F(ReplyBoxTest, APageQueuedRowKeepsItsIndentAndLongWordsAtEveryWidth)
{
    seed({ stateLine({ .turn = u"running"_s }) });
    store->seedHanded({ u"handed"_s });
    store->seedQueued({ u"a prompt long enough to want the whole row for itself"_s });
    for (const int width : { 900, 260 }) {
        SCOPED_TRACE(width);
        makeBox(ConversationStyle::page(), true, true, width);
        // Lets pending layout work finish at the given width before the words and margins are
        // read.
        QCoreApplication::processEvents();
        const QList<ReplyQueuedRow *> shown = box->queuedRows()->shownRows();
        ASSERT_EQ(shown.size(), 2);
        // Collects the text each line of a row was given, not what fits on screen, so the status
        // must be passed on unshortened even at a width of 260.
        const auto words = [](const ReplyQueuedRow *row) {
            QStringList texts;
            for (const ReplyLineText *line : row->findChildren<ReplyLineText *>())
                texts.append(line->props().text);
            return texts;
        };
        EXPECT_TRUE(words(shown[0]).contains(u"read at its next step"_s));
        EXPECT_TRUE(words(shown[1]).contains(u"sends when this turn ends"_s));
        EXPECT_EQ(shown[0]->parentWidget()->layout()->contentsMargins().left(), 96);
    }
}

TEST_F(ReplyBoxTest, OnThePageSixQueuedRowsScrollFromTheNewest)
{
    seed({ stateLine({ .turn = u"running"_s }) });
    store->seedQueued({ u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s });
    makeBox(ConversationStyle::page());
    // Five rows stand directly on the page; the sixth is what brings in the scroll area.
    EXPECT_EQ(box->queuedRows()->shownRows().size(), 5);
    EXPECT_FALSE(box->queuedRows()->scroller()->isVisibleTo(box));
    EXPECT_FALSE(box->queuedRows()->more()->isVisibleTo(box));

    // The seed adds to the five prompts already waiting, which makes six. The scroll position is
    // read after the event loop has turned, once the new row has been laid out.
    store->seedQueued({ u"6"_s });
    QCoreApplication::processEvents();
    QScrollArea *scroller = box->queuedRows()->scroller();
    EXPECT_EQ(box->queuedRows()->shownRows().size(), 6);
    ASSERT_TRUE(scroller->isVisibleTo(box));
    EXPECT_EQ(scroller->height(), 214);
    // Without this check the next one would prove nothing: a list that needs no scrolling has its
    // value and its maximum both at 0.
    EXPECT_GT(scroller->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(scroller->verticalScrollBar()->value(), scroller->verticalScrollBar()->maximum());
}

TEST_F(ReplyBoxTest, TheSendButtonFillsWithTheOutlineOnlyWhileASendCanGo)
{
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        SCOPED_TRACE(int(appearance));
        // Pinned within the loop, so each appearance ends with its turn and the colours below are
        // looked up under the one being tested.
        const ScopedAppearance pinned(appearance);
        seed({ stateLine({}) });
        for (const ConversationStyle &style : { ConversationStyle::page(), ConversationStyle::card(1) }) {
            makeBox(style);
            auto *send = test::byIdentifier<ReplyDiscButton>(*box, u"reply-send"_s);
            ASSERT_NE(send, nullptr);
            // Draws the window anew at each call, so the samples before and after a draft change
            // come from different pictures.
            const auto sample = [&] {
                const QImage image = test::picture(window(), WorkspaceTheme::background());
                const QRect frame = test::frameIn(window(), *send);
                // Beside the arrow, inside the disc.
                return image.pixelColor(frame.left() + frame.width() / 5, frame.center().y());
            };
            EXPECT_FALSE(send->isEnabled());
            // The disabled fill and what lies under it swap with the style: with a footer it is
            // the well colour over the surface, without one the surface colour over the well. The
            // fill is blended over its ground before comparing, with a tolerance of 3.
            const QColor off = style.footer ? WorkspaceTheme::well() : WorkspaceTheme::surface();
            EXPECT_TRUE(test::sameColor(
                sample(), test::over(off, style.footer ? WorkspaceTheme::surface() : WorkspaceTheme::well()), 3))
                << sample().name(QColor::HexArgb).toStdString();
            store->setDraft(u"go"_s);
            EXPECT_TRUE(send->isEnabled());
            EXPECT_TRUE(
                test::sameColor(sample(), test::over(WorkspaceTheme::outline(), WorkspaceTheme::background()), 3))
                << sample().name(QColor::HexArgb).toStdString();
            // The next style's box is built on the same store, so a draft left behind would enable
            // its send button from the start.
            store->setDraft(QString());
        }
    }
}

TEST_F(ReplyBoxTest, TheHintLineShowsWhereTheAgentRunsOrTheKeys)
{
    const QString keys = ReplyBox::keys.toString();
    EXPECT_EQ(keys, u"Return sends \u00b7 Shift+Return for a new line \u00b7 / for its commands"_s);
    // The keys are the fallback: they show when the hint is empty or holds nothing else. If a
    // place follows them, the keys and the separator are cut off and the place gets a capital
    // letter, as in "on this computer" to "On this computer".
    const struct
    {
        QString hint;
        QString shown;
    } rows[] = {
        { keys, keys },
        { QString(), keys },
        { keys + u" \u00b7 running in the cloud, it keeps going when your computer sleeps"_s,
            u"Running in the cloud, it keeps going when your computer sleeps"_s },
        { u"on this computer"_s, u"On this computer"_s },
    };
    for (const auto &row : rows)
        EXPECT_EQ(ReplyBox::place(row.hint), row.shown) << row.hint.toStdString();
}

TEST_F(ReplyBoxTest, TheCardsTopPaddingTightensWhileSomethingStandsAboveTheField)
{
    seed({ stateLine({ .commands = tenCommands() }) });
    makeBox(ConversationStyle::card(1));
    EXPECT_EQ(box->QWidget::layout()->contentsMargins().top(), 8);
    type(u"/"_s);
    // The open command list stands above the field, so the padding halves from 8 to 4.
    EXPECT_EQ(box->QWidget::layout()->contentsMargins().top(), 4);
    // Emptying the draft closes the list first, so the 4 below is due to the failure line alone.
    store->setDraft(QString());
    store->setSendFailure(u"Not sent."_s);
    EXPECT_EQ(box->QWidget::layout()->contentsMargins().top(), 4);
    // The page keeps its 14 whatever shows.
    makeBox(ConversationStyle::page());
    EXPECT_EQ(box->QWidget::layout()->contentsMargins().top(), 14);
}

TEST_F(ReplyBoxTest, TheIdentifiersNameOnePieceEach)
{
    // The probe is enabled before the box is built, so the box's pieces are created with it on;
    // the last loop looks them up there by name.
    CanvasProbe::setEnabled(true);
    seed({ stateLine({ .turn = u"running"_s }) });
    store->seedQueued({ u"one"_s });
    makeBox(ConversationStyle::card(1));
    for (const QString &identifier : { u"reply-text"_s, u"reply-mic"_s, u"reply-esc-hint"_s, u"reply-queued"_s,
             u"reply-queued-edit"_s, u"reply-queued-drop"_s }) {
        SCOPED_TRACE(identifier.toStdString());
        const QWidget *piece = test::byIdentifier(*box, identifier);
        ASSERT_NE(piece, nullptr);
        EXPECT_TRUE(piece->isVisibleTo(box));
        // A piece can count as visible and still have no size, so its frame in the window is
        // checked as well.
        EXPECT_FALSE(test::frameIn(window(), *piece).isEmpty());
    }
    EXPECT_EQ(test::byIdentifier(*box, u"reply-mic"_s)->accessibleName(), u"Dictate"_s);

    startListening();
    for (const QString &identifier :
        { u"reply-listening"_s, u"reply-listen-cancel"_s, u"reply-listen-stop"_s, u"reply-listen-send"_s }) {
        SCOPED_TRACE(identifier.toStdString());
        const QWidget *piece = test::byIdentifier(*box, identifier);
        ASSERT_NE(piece, nullptr);
        EXPECT_TRUE(piece->isVisibleTo(box));
        EXPECT_FALSE(test::frameIn(window(), *piece).isEmpty());
    }
    // While listening on a card, the row lies over the input line and its buttons go.
    EXPECT_FALSE(test::byIdentifier(*box, u"reply-esc-hint"_s)->isVisibleTo(box));

    // The self-checks find the microphone and the listening buttons under the same names, as
    // the squares they are.
    for (const QString &probe :
        { u"reply-mic"_s, u"reply-listen-cancel"_s, u"reply-listen-stop"_s, u"reply-listen-send"_s }) {
        SCOPED_TRACE(probe.toStdString());
        // Both lookups must lead to the same widget, so that a name used by the self-checks cannot
        // drift from the one used in these tests.
        EXPECT_EQ(CanvasProbe::widget(probe), test::byIdentifier(*box, probe));
        const std::optional<QRect> area = CanvasProbe::area(probe);
        // Asserted before the area is read, since a piece that the probe cannot place gives no
        // rectangle to dereference.
        ASSERT_TRUE(area.has_value());
        EXPECT_EQ(area->width(), area->height());
    }
    CanvasProbe::reset();
}

} // namespace
} // namespace quenby
