/*
 * Drives the reply box's dictation in a live window filled with sample data, first on an agent's
 * page and then on a board's card, and records what each step showed. ListenRun owns the models,
 * stores and shell, and offers helpers that press controls by name, let events run and read the
 * state back. A step names itself to the watchdog, acts, gives the app time through rest() and
 * then checks. Speech and failures are rehearsed through the AppState. The steps lean on the draft
 * left by the ones before, so their order matters.
 */
#include "Shell/Chat/Renders/ChatListenCheck.h"

#include "Board/BoardCard.h"
#include "Board/BoardLayout.h"
#include "Board/PlatformBoard.h"
#include "Dictation/AppState.h"
#include "Files/PlatformGitHubStatus.h"
#include "Renders/EventPump.h"
#include "Renders/SelfCheckReport.h"
#include "Shell/Agents/Renders/AgentsRenderSeed.h"
#include "Shell/Agents/Renders/AgentsSamples.h"
#include "Shell/AppSection.h"
#include "Shell/AppShell.h"
#include "Shell/Board/BoardModel.h"
#include "Shell/Board/BoardStorage.h"
#include "Shell/Board/BoardWrites.h"
#include "Shell/Board/Renders/BoardSamples.h"
#include "Shell/Chat/Renders/ChatListenWatchdog.h"
#include "Shell/Chat/Reply/ReplyBox.h"
#include "Shell/Models/ConversationStore.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/Renders/SampleShell.h"
#include "Shell/Renders/ShellSamples.h"
#include "Testing/CanvasProbe.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace quenby::ChatListenCheck {

namespace {

// The agent's record, the seeded board and the section opened by showBoard() all use this ID,
// which is what ties them together.
constexpr QStringView listenBoardID = u"brd-0000000000c1";
constexpr QStringView listenCardAgent = u"agt-0000000000c2";
constexpr QStringView listenCardPhrase
    = u"Ship it when the tests pass, and tell me which ones were slow so I can look at them";

// What one call of rest() measured: how far ReplyBox::draws() rose, and the longest slice of the
// event loop in whole milliseconds.
struct ListenRest
{
    int draws = 0;
    int longest = 0;
};

// The agent behind the board's card. Its id is the one seedBoard() puts on the card, and its board
// points back to the board seeded there.
PlatformAgent listenCardAgentRecord()
{
    PlatformAgent agent;
    agent.id = listenCardAgent.toString();
    agent.name = u"Pricing page"_s;
    agent.profileID = u"frontend-developer"_s;
    agent.runtimeType = u"codex"_s;
    agent.runtimeVersion = u"latest"_s;
    agent.state = PlatformAgentState::idle;
    agent.updatedAt = BoardSamples::now().addSecs(-120);
    agent.board = listenBoardID.toString();
    return agent;
}

// The app under check and the means to work it. Building one opens the window on the agent's page;
// showBoard() later moves it to the board. The page and the card have separate stores, so a draft
// written on one is not the draft of the other.
class ListenRun
{
public:
    explicit ListenRun(SelfCheckReport &report)
        : m_report(report)
    {
        // On before the window first draws, as shows() and press() find controls by the frames the
        // probe reports.
        CanvasProbe::setEnabled(true);
        AgentsRenderSeed::Values &seed = AgentsRenderSeed::current();
        seed.now = AgentsSamples::now();
        seed.files = true;

        const PlatformAgent &page = AgentsSamples::pageAgent();
        QList<PlatformAgent> agents = AgentsSamples::detailFleet();
        // The fleet's record with the page agent's id gives way to pageAgent() itself, so the
        // platform lists the same record the page is opened for.
        for (PlatformAgent &agent : agents) {
            if (agent.id == page.id)
                agent = page;
        }
        agents.append(listenCardAgentRecord());
        m_platform = AgentsSamples::platform(agents, AgentsSamples::macs(), {},
            PlatformGitHubStatus(true, u"sample-login"_s, std::nullopt), AgentsSamples::connected());
        // Both stores and the board's model take the platform model, so it has to be built before
        // them.
        m_pageStore = ConversationStore::seeded(
            ConversationStore::platformSource(page.id, *m_platform), ShellSamples::conversation());
        m_cardStore = ConversationStore::seeded(
            ConversationStore::platformSource(listenCardAgent.toString(), *m_platform), BoardSamples::lastTurnLines());
        seedBoard();
        m_thisMac = AgentsSamples::thisMac(AgentsSamples::macs());

        SampleShell::Inputs inputs;
        inputs.still = false;
        inputs.rehearsing = true;
        inputs.platform = m_platform.get();
        inputs.thisMac = m_thisMac.get();
        inputs.section = AppSection::agent(page.id);
        inputs.plan = QByteArrayLiteral(R"({"plan":"pro","credits":{"left":0.82}})");
        inputs.configure = [](AppShell &shell) { BoardSamples::seedShell(shell); };
        m_shell = std::make_unique<SampleShell>(std::move(inputs));
        QWidget &window = m_shell->view();
        window.setGeometry(0, 0, 1440, 900);
        // Fully transparent rather than hidden: the window is still shown, so it is laid out and
        // has the native handle press() sends its events to.
        window.setWindowOpacity(0);
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        CanvasProbe::setWindow(&window);
    }

    // Hides the window and finishes the shell while the models and stores still exist, since
    // members are destroyed after this body has run.
    ~ListenRun()
    {
        m_shell->view().hide();
        m_shell->finish();
    }

    [[nodiscard]] AppState &owner() const { return m_shell->state(); }
    // Chooses whose draft, queue and send failure the steps read and write: the page's until
    // showBoard(), the card's from then on.
    [[nodiscard]] ConversationStore &store() const { return m_onBoard ? *m_cardStore : *m_pageStore; }
    [[nodiscard]] QString draft() const { return store().draft(); }
    void setDraft(const QString &text) const { store().setDraft(text); }
    // Moves the store and the visible section together. Nothing sets m_onBoard back, so the page's
    // steps have to run before the board's.
    void showBoard()
    {
        m_onBoard = true;
        m_shell->shell().setSection(AppSection::boardOf(listenBoardID.toString()));
    }

    // Lets the app run for about the given time and measures it meanwhile. Steps also call it just
    // to wait, ignoring the result, because a press or a rehearsed phrase needs the event loop
    // before its effect can be checked.
    ListenRest rest(double seconds) const
    {
        const int start = ReplyBox::draws();
        ListenRest measured;
        QElapsedTimer whole;
        whole.start();
        while (double(whole.nsecsElapsed()) / 1e9 < seconds) {
            QElapsedTimer slice;
            slice.start();
            // Slices of a 120th of a second, 8,333,333 ns, so a second holds at most about 120 of
            // them. Time is tested between slices, so the last may run a little over.
            EventPump::runLoopFor(std::chrono::nanoseconds(1'000'000'000 / 120));
            // Repaints still waiting in the queue are delivered now, for all widgets, so their
            // cost falls in the slice that asked for them.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
            // The slice's time includes the 8 ms or so given to the event loop, so a quiet run
            // does not read as 0. The division drops the fraction: 16.9 ms counts as 16.
            measured.longest = std::max(measured.longest, int(slice.nsecsElapsed() / 1'000'000));
        }
        // The counter is a running total, so the difference from the start belongs to this call.
        measured.draws = ReplyBox::draws() - start;
        return measured;
    }

    [[nodiscard]] static bool shows(const QString &name)
    {
        const std::optional<QRectF> frame = CanvasProbe::frame(name);
        // A frame 2 wide or less counts as not shown, so a control collapsed to nothing does not
        // pass as visible. press() applies the same limit.
        return frame && frame->width() > 2;
    }

    // Clicks the middle of the named control. True means the press and release were sent, not that
    // the control reacted, so callers check the effect after a rest(). With no usable frame or no
    // native window nothing is sent and the result is false.
    bool press(const QString &name) const
    {
        const std::optional<QRectF> frame = CanvasProbe::frame(name);
        QWindow *handle = m_shell->view().windowHandle();
        bool pressed = false;
        if (frame && frame->width() > 2 && handle) {
            const QPoint at = frame->center().toPoint();
            QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, at);
            pressed = true;
        }
        return pressed;
    }

    // The dictation runs and belongs to the box in front.
    [[nodiscard]] bool owned() const
    {
        // Asks for all three: a box holds the dictation, it is the box in front, and recording has
        // begun. A dictation still starting up or ending does not count.
        return owner().box().has_value() && owner().forBox() && owner().phase() == CaptureGate::Phase::recording;
    }
    [[nodiscard]] bool rowShows() const
    {
        return shows(u"reply-listen-cancel"_s) && shows(u"reply-listen-stop"_s) && shows(u"reply-listen-send"_s);
    }
    [[nodiscard]] bool stoppedKeeping(const QString &text) const
    {
        // Looks at the end of listening from both sides, the state and the screen: no box holds
        // the dictation, nothing is busy, Stop is gone and the microphone is back. The draft has
        // to match to the letter, so a stray space fails too.
        return !owner().box() && !owner().busy() && !shows(u"reply-listen-stop"_s) && shows(u"reply-mic"_s)
            && draft() == text;
    }

    void check(const QString &name, bool seen) const { m_report.check(name, seen); }
    void note(const QString &name, const QString &text) const { m_report.note(name, text); }

private:
    // Builds a board with one agent card and hands its model to BoardModel::keep(), so it is there
    // before showBoard() opens that board.
    void seedBoard()
    {
        const QString id = listenBoardID.toString();
        BoardLayout layout;
        BoardCard card;
        card.id = QUuid::fromString(u"00000000-0000-4000-8000-000000000001"_s);
        card.kind = BoardCard::agentKind.toString();
        card.agent = listenCardAgent.toString();
        card.frame = CanvasRect { 0, 0, BoardCard::size.w, BoardCard::size.h };
        layout.cards.append(card);
        const PlatformBoard board(id, u"Listening"_s, 3, layout, 0);
        auto model = std::make_unique<BoardModel>(id, m_platform.get(), BoardStorage(), BoardWrites::recorded());
        // Given its board before the handover, because the local pointer is empty after the move.
        model->received(board, BoardSamples::now());
        BoardModel::keep(std::move(model));
    }

    SelfCheckReport &m_report;
    // Members are destroyed in reverse order, so the shell goes first, then the stores, and the
    // platform model they were built on goes last.
    std::unique_ptr<PlatformModel> m_platform;
    std::unique_ptr<ThisMacModel> m_thisMac;
    std::shared_ptr<ConversationStore> m_pageStore;
    std::shared_ptr<ConversationStore> m_cardStore;
    std::unique_ptr<SampleShell> m_shell;
    bool m_onBoard = false;
};

QString listenTimes(int count)
{
    return QString::number(count);
}

// Takes the page's box through listening, hearing, Stop, Cancel, Send and a failure. The draft is
// the thread between them: "Fix the header" grows to the full text, which Stop has to keep and
// Cancel has to bring back; the failure step then starts afresh from "Kept".
void listenPage(ListenRun &run, ChatListenWatchdog &watch, SelfCheckReport &report)
{
    const QString mic = u"reply-mic"_s;
    const QString full = fullText.toString();

    watch.begin(u"opening the page"_s, report);
    (void)run.rest(2);
    // Measured after two seconds of settling, so the work of opening the page is not counted as
    // drawing at rest.
    ListenRest rest = run.rest(1);
    run.note(u"at rest, not listening"_s, u"the box's body ran "_s + listenTimes(rest.draws) + u" times in a second"_s);
    run.check(u"the box has its microphone"_s, ListenRun::shows(mic));

    watch.begin(u"pressing the microphone"_s, report);
    // Gives the box some written words before it listens, so the later checks can tell them from
    // the words heard after them.
    run.setDraft(u"Fix the header"_s);
    (void)run.rest(0.4);
    run.check(u"the microphone can be pressed"_s, run.press(mic));

    watch.begin(u"the box starts listening"_s, report);
    const ListenRest first = run.rest(1);
    run.check(u"pressing the microphone starts the box's own dictation"_s, run.owned());
    run.check(u"the listening row shows: cancel, stop listening, send"_s, run.rowShows());
    run.check(u"the microphone and Send beside the text are put away while it listens"_s, !ListenRun::shows(mic));
    run.note(u"the first second of listening"_s,
        u"the box's body ran "_s + listenTimes(first.draws) + u" times, longest frame "_s
            + QString::number(first.longest) + u" ms"_s);

    watch.begin(u"listening, nothing said"_s, report);
    const ListenRest quiet = run.rest(1.5);
    run.note(u"listening, nothing said"_s,
        u"the box's body ran "_s + listenTimes(quiet.draws) + u" times in a second and a half, longest frame "_s
            + QString::number(quiet.longest) + u" ms"_s);
    // The two stretches have separate limits: the first second includes the change to the
    // listening row, while in the second stretch nothing is said and nothing should change.
    run.check(u"a listening box is at rest: its body runs a few times, never without end"_s,
        first.draws < busyLimit && quiet.draws < restLimit);
    run.check(u"what was written stays while nothing is heard"_s, run.draft() == u"Fix the header"_s);

    watch.begin(u"hearing a phrase"_s, report);
    run.owner().rehearseHeard(u"and check the footer"_s);
    const ListenRest h1 = run.rest(0.6);
    run.check(
        u"a phrase heard is written after what was written"_s, run.draft() == u"Fix the header and check the footer"_s);
    // Carries the first phrase again with more after it: the text handed over is all that has been
    // heard so far, not just the new words.
    run.owner().rehearseHeard(u"and check the footer. Then run the tests"_s);
    const ListenRest h2 = run.rest(0.6);
    run.check(u"the next phrase follows it"_s, run.draft() == full);
    run.note(u"hearing two phrases"_s,
        u"the box's body ran "_s + listenTimes(h1.draws) + u" and "_s + listenTimes(h2.draws) + u" times"_s);
    run.check(u"a phrase costs a few draws"_s, h1.draws < busyLimit && h2.draws < busyLimit);

    watch.begin(u"stop listening"_s, report);
    run.check(u"Stop listening can be pressed"_s, run.press(u"reply-listen-stop"_s));
    (void)run.rest(1);
    run.check(u"Stop ends the listening and keeps what was heard"_s, run.stoppedKeeping(full));

    watch.begin(u"listening again, then cancel"_s, report);
    (void)run.press(mic);
    (void)run.rest(0.6);
    run.owner().rehearseHeard(u"never mind all of this"_s);
    (void)run.rest(0.5);
    // Read before Cancel is pressed. Without proof that the phrase had reached the draft, a Cancel
    // that did nothing could pass, as the draft would equal the full text either way.
    const QString heard = run.draft();
    run.check(u"Cancel can be pressed"_s, run.press(u"reply-listen-cancel"_s));
    (void)run.rest(0.8);
    run.check(u"Cancel drops what was said and puts back what was written"_s,
        heard.endsWith(u"never mind all of this"_s) && !run.owner().box() && run.draft() == full
            && !ListenRun::shows(u"reply-listen-cancel"_s));

    watch.begin(u"listening again, then send"_s, report);
    // Clears any earlier failure, so one found after the press comes from this send.
    run.store().setSendFailure(std::nullopt);
    (void)run.press(mic);
    (void)run.rest(0.6);
    run.owner().rehearseHeard(u"Send this too"_s);
    (void)run.rest(0.5);
    run.check(u"Send can be pressed"_s, run.press(u"reply-listen-send"_s));
    (void)run.rest(1);
    // Either outcome of a send passes, as long as the words are accounted for. Taken means the
    // draft is empty or the queue holds something; kept means a failure is given and the words are
    // still in the draft. A draft left standing with an empty queue and no failure fails the
    // check.
    const bool taken = run.draft().isEmpty() || !run.store().queue().isEmpty();
    const bool kept = run.store().sendFailure().has_value() && run.draft().endsWith(u"Send this too"_s);
    run.check(
        u"Send ends the listening and hands all of it to the box's send"_s, !run.owner().box() && (taken || kept));
    run.note(u"after Send"_s,
        taken ? u"taken: the box is empty or the queue holds it"_s
              : u"the box said: "_s + run.store().sendFailure().value_or(u"nothing"_s));

    watch.begin(u"listening again, then a failure"_s, report);
    // Replaces whatever the send left behind, so this step starts from known text whichever way
    // the send went. With "half a phrase" heard, the draft should end as "Kept half a phrase".
    run.setDraft(u"Kept"_s);
    (void)run.rest(0.3);
    (void)run.press(mic);
    (void)run.rest(0.6);
    run.owner().rehearseHeard(u"half a phrase"_s);
    (void)run.rest(0.4);
    const QString reason = u"Dictation stopped. Try again."_s;
    // Ends the dictation without a press on any control, which is what sets this step apart from
    // Stop and Cancel.
    run.owner().rehearseFailure(reason);
    (void)run.rest(0.8);
    run.check(u"a dictation that stops by itself keeps what was heard and leaves the box"_s,
        !run.owner().box() && run.draft() == u"Kept half a phrase"_s && ListenRun::shows(mic));
    // The reason has to be in one place: boxFailure() holds it and error() stays empty.
    run.check(u"its reason is the box's, not the shortcut's overlay"_s,
        run.owner().boxFailure() == reason && !run.owner().error());

    watch.begin(u"at rest afterwards"_s, report);
    rest = run.rest(1);
    run.note(u"at rest afterwards"_s, u"the box's body ran "_s + listenTimes(rest.draws) + u" times in a second"_s);
    // The first measurement at rest is just noted, but this one is checked: an animation or timer
    // left running by the listening would show up here as extra draws.
    run.check(u"the app is at rest after listening"_s, rest.draws < restLimit);
}

// Drops the fraction, so 319.9 reads "319". Used in the notes; the checks compare the exact
// values.
QString listenWhole(double value)
{
    return QString::number(qint64(value));
}

// Compares the listening card with the frames taken before its microphone was pressed. It has to
// be called while the row is showing, since it needs the frames of Send and Cancel.
void listenCardGeometry(ListenRun &run, const std::optional<QRectF> &cardBefore, const std::optional<QRectF> &micBefore)
{
    const QString sizeCheck = u"the listening row is inside the card, and the card keeps its size"_s;
    const std::optional<QRectF> card = CanvasProbe::frame(u"card:"_s + listenCardAgent);
    const std::optional<QRectF> send = CanvasProbe::frame(u"reply-listen-send"_s);
    const std::optional<QRectF> cancel = CanvasProbe::frame(u"reply-listen-cancel"_s);
    // With any frame missing there is nothing to compare, so the size check is recorded as failed
    // and the one-row check and the note are left out.
    if (!card || !cardBefore || !micBefore || !send || !cancel) {
        run.check(sizeCheck, false);
        return;
    }
    // Half a point of slack on each side absorbs fractional positions. The size has the same
    // tolerance: a card that was 300 wide passes at 299.6 and fails at 299.
    const QRectF grown = card->adjusted(-0.5, -0.5, 0.5, 0.5);
    run.check(sizeCheck,
        grown.contains(*cancel) && grown.contains(*send) && std::abs(card->width() - cardBefore->width()) < 0.5
            && std::abs(card->height() - cardBefore->height()) < 0.5);
    // Send has to sit at the top and height the microphone had, so the box has not grown a second
    // row. The gap between Cancel and Send has to exceed 0.6 of the card's width: more than 180 on
    // a card 300 wide.
    run.check(u"a listening card's box keeps its one row: the row is the whole box"_s,
        std::abs(send->top() - micBefore->top()) < 0.5 && std::abs(send->height() - micBefore->height()) < 0.5
            && send->left() - cancel->right() > 0.6 * card->width());
    const QString times = QString(QChar(0x00d7));
    run.note(u"the card"_s,
        listenWhole(card->width()) + times + listenWhole(card->height()) + u"; the microphone sat at y "_s
            + listenWhole(micBefore->top()) + u"; Cancel at "_s + listenWhole(cancel->left()) + u','
            + listenWhole(cancel->top()) + u", Send at "_s + listenWhole(send->left()) + u',' + listenWhole(send->top())
            + u' ' + listenWhole(send->width()) + times + listenWhole(send->height()));
}

// Repeats the main steps on the board's card. No draft is set first, so the card's box has to
// start empty: the phrase heard is expected to be the whole draft.
void listenBoard(ListenRun &run, ChatListenWatchdog &watch, SelfCheckReport &report)
{
    const QString mic = u"reply-mic"_s;
    const QString cardKey = u"card:"_s + listenCardAgent;
    const QString phrase = listenCardPhrase.toString();

    watch.begin(u"opening the board"_s, report);
    run.showBoard();
    (void)run.rest(2);
    // Both frames are taken before the first press, as listenCardGeometry() needs the card and the
    // microphone as they were at rest.
    const std::optional<QRectF> cardBefore = CanvasProbe::frame(cardKey);
    const std::optional<QRectF> micBefore = CanvasProbe::frame(mic);
    run.check(
        u"a board's card has the microphone in its message box"_s, ListenRun::shows(cardKey) && ListenRun::shows(mic));
    QStringList cards;
    for (const QString &key : CanvasProbe::keys()) {
        if (key.startsWith(u"card:"_s))
            cards.append(key);
    }
    // Sorted so the note lists the cards in a steady order. The check compares the whole list, so
    // an extra card fails it as surely as a missing one.
    cards.sort();
    run.note(u"the board"_s, u"cards drawn: "_s + cards.join(u", "_s));
    run.check(u"the board draws that one card"_s, cards == QStringList { cardKey });

    watch.begin(u"pressing the card's microphone"_s, report);
    run.check(u"the card's microphone can be pressed"_s, run.press(mic));

    watch.begin(u"the card starts listening"_s, report);
    const ListenRest c1 = run.rest(1);
    run.check(u"pressing it starts the card's own dictation"_s, run.owned());
    run.check(
        u"the card shows the listening row and puts its microphone away"_s, run.rowShows() && !ListenRun::shows(mic));

    watch.begin(u"the card listening, nothing said"_s, report);
    const ListenRest c2 = run.rest(1.5);
    run.note(u"the card listening"_s,
        u"the box's body ran "_s + listenTimes(c1.draws) + u" times in the first second, then "_s
            + listenTimes(c2.draws) + u" in a second and a half"_s);
    run.check(u"a listening card is at rest: its box's body runs a few times, never without end"_s,
        c1.draws < busyLimit && c2.draws < restLimit);

    watch.begin(u"the card hearing a phrase"_s, report);
    run.owner().rehearseHeard(phrase);
    (void)run.rest(0.8);
    run.check(u"what is heard is written in the card's box"_s, run.draft() == phrase);
    // Placed between hearing and Stop, because Stop puts away the row whose frames it measures.
    listenCardGeometry(run, cardBefore, micBefore);

    watch.begin(u"the card stops listening"_s, report);
    run.check(u"the card's Stop listening can be pressed"_s, run.press(u"reply-listen-stop"_s));
    (void)run.rest(1);
    run.check(u"Stop on the card ends the listening and keeps what was heard"_s, run.stoppedKeeping(phrase));

    watch.begin(u"the card listening again, then cancel"_s, report);
    (void)run.press(mic);
    (void)run.rest(0.6);
    run.owner().rehearseHeard(u"forget that"_s);
    (void)run.rest(0.5);
    // Read before Cancel for the same reason as on the page; here the draft to come back is the
    // phrase kept by the Stop above.
    const QString heard = run.draft();
    run.check(u"the card's Cancel can be pressed"_s, run.press(u"reply-listen-cancel"_s));
    (void)run.rest(0.8);
    run.check(u"Cancel on the card drops what was said and puts back what was written"_s,
        heard.endsWith(u"forget that"_s) && !run.owner().box() && run.draft() == phrase && ListenRun::shows(mic));

    watch.begin(u"the board at rest afterwards"_s, report);
    const ListenRest rest = run.rest(1);
    run.check(u"the board is at rest after its card listened"_s, rest.draws < restLimit);
}

} // namespace

// Runs the page's steps, then the board's, against one ListenRun, and returns whether the report
// was written.
bool run(const QString &report)
{
    SelfCheckReport results(SelfCheckReport::Kind::chat);
    ChatListenWatchdog watch(report);
    // The report is written while the window still stands; the window closes and the
    // dictation owner shuts down after it, as the run leaves this scope.
    ListenRun listen(results);
    // Comes after the ListenRun is built, so seeding the models and opening the window are done
    // before the watch begins.
    watch.start();
    listenPage(listen, watch, results);
    listenBoard(listen, watch, results);
    // When finish() returns false the collected results are not written here and the run counts as
    // failed.
    if (!watch.finish())
        return false;
    return results.write(report);
}

} // namespace quenby::ChatListenCheck
