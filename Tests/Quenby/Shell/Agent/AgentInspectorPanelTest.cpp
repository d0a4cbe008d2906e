/*
 * Drives the agent's side panel against the fake platform, from a click through the model's
 * request to the redrawn head, buttons and banners. A test first puts the agent's record on the
 * platform, then calls liveShell() so that the model reads it, then shows the panel. Replies are
 * held where the state between request and answer matters, and spinFor() waits for what comes
 * later. Some tests write to the model through its Context instead, to set one thing without a
 * request.
 */
#include "Shell/Agent/AgentInspectorPanel.h"

#include "Shell/Kit/FitOrScroll.h"

#include "Board/PlatformBoard.h"
#include "Board/PlatformTeam.h"
#include "Cloud/CloudFailure.h"
#include "Shell/Agent/AgentInspectorActions.h"
#include "Shell/Agent/AgentInspectorHeader.h"
#include "Shell/Agent/AgentInspectorLink.h"
#include "Shell/Agent/AgentTile.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Kit/StateChip.h"
#include "Shell/Library/LibraryState.h"

#include "Quenby/Shell/Agent/AgentInspectorFixture.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

const QString kPanelAgent = u"agt-00000000e001"_s;
const QString kPanelBoard = u"brd-00000000e0b1"_s;
const QString kPanelRun = u"trn-00000000e0r1"_s;
const QString kPanelTeam = u"tea-00000000e0t1"_s;
const QString kPanelDevice = u"dev-00000000e0d1"_s;

// Builds the sentence for a refusal code from CloudFailure itself, so the expected outcome follows
// its wording.
QString panelSentence(const QString &code)
{
    return CloudFailure(code, std::nullopt).userText();
}

// The team set-up is in two halves because they belong on either side of liveShell(): joinTeam()
// changes the platform's record, which has to be there when the model reads it, and listTeam()
// fills the boards and the model, which must exist by then.
class AgentInspectorPanelTest : public AgentInspectorFixture
{
protected:
    // Puts the agent on a board in a team run that the shell's boards and the model's teams
    // both know.
    void joinTeam()
    {
        // Works on a copy of the agent's record, so the agent must have been added before and the
        // changed copy put back.
        QJsonObject agent = *agents.agent(kPanelAgent);
        agent.insert(u"board"_s, kPanelBoard);
        agent.insert(u"teamRun"_s, kPanelRun);
        agents.putAgent(agent);
    }

    // Needs the boards double, which liveShell() makes only while platformBoards is false. A later
    // refresh of the model reads the platform's teams in place of the one set here, so call this
    // after the last refresh.
    void listTeam()
    {
        PlatformBoard board(kPanelBoard, u"Launch"_s);
        TeamRun run;
        run.id = kPanelRun;
        run.team = kPanelTeam;
        run.board = kPanelBoard;
        run.name = u"Reviewers"_s;
        run.agents = QStringList { kPanelAgent };
        // The ids tie it together: the run names the board, the team and the agent, and joinTeam()
        // gave the agent the same board and run.
        board.runs = { run };
        boardsModel->setBoards({ board });
        PlatformTeam team;
        team.id = kPanelTeam;
        team.name = u"Reviewers"_s;
        PlatformModel::Context(*model).setTeams({ team });
    }

    // Moves the agent to a computer through the model and lists it as moving with that move.
    QString startMove()
    {
        devices.addDevice(kPanelDevice, u"Studio"_s);
        // The model has to read the new computer before a move can name it.
        runTask(model->refresh());
        runTask(model->move(*listedAgent(kPanelAgent), PlatformPlacement::local(kPanelDevice), false, false));
        // The id comes from the move that the model follows. The record written below carries the
        // same one, so a cancel sent from the panel names that move.
        const QString id = model->following().value(kPanelAgent).id;
        // An ASSERT can't be used here: it returns without a value, and this method returns a
        // QString.
        EXPECT_FALSE(id.isEmpty());
        QJsonObject agent = *agents.agent(kPanelAgent);
        agent.insert(u"state"_s, u"moving"_s);
        agent.insert(u"move"_s,
            QJsonObject { { u"id"_s, id }, { u"state"_s, u"running"_s },
                { u"to"_s, QJsonObject { { u"target"_s, u"local"_s }, { u"device"_s, kPanelDevice } } } });
        agents.putAgent(agent);
        // Brings the moving record into the model, so a panel shown after this starts out with the
        // move.
        runTask(model->refresh());
        return id;
    }
};

} // namespace

// A start the platform refuses is dropped: the panel shows no text of it, under the buttons or
// anywhere else, and the buttons stay as they were for another try.
TEST_F(AgentInspectorPanelTest, AFailedStartShowsNoTextAndLeavesTheButtons)
{
    addAgent(kPanelAgent, u"failed"_s);
    liveShell();
    // The route keeps refusing until it is forced again with std::nullopt, as is done before the
    // second try.
    agents.force(FakeAgentsArea::Route::start, FakeResponse::error(409, u"agent_busy"_s, u"busy"_s));
    showPanel(kPanelAgent);
    ASSERT_EQ(titles().value(0), u"Start"_s);
    EXPECT_EQ(button(u"Start"_s)->props().style, KitButton::Style::ink);
    // isVisibleTo() tells whether a text would show once the panel does, so texts the panel has
    // hidden are left out even if the panel itself isn't on screen.
    const auto shownTexts = [this] {
        QStringList texts;
        for (const KitWrapText *text : panel->findChildren<KitWrapText *>()) {
            if (text->isVisibleTo(panel.get()))
                texts.append(text->text());
        }
        return texts;
    };
    // Taken before the click, so that the check is for a change and not for a fixed list of texts.
    const QStringList before = shownTexts();
    const QStringList buttons = titles();

    click(button(u"Start"_s));
    // This only shows that the start was sent, not that its answer has arrived.
    ASSERT_TRUE(spinFor([&] { return sentCount(u"POST /v1/platform/agents/"_s + kPanelAgent + u"/start"_s) == 1; }));
    // A list read asked after the start is answered after it.
    runTask(model->refresh());
    const QString sentence = CloudFailure(u"agent_busy"_s, u"busy"_s).userText();
    EXPECT_EQ(shownTexts(), before);
    EXPECT_FALSE(shownTexts().join(u'\n').contains(sentence));
    EXPECT_TRUE(panel->actions()->findChildren<KitWrapText *>().isEmpty());
    EXPECT_EQ(titles(), buttons);
    EXPECT_EQ(listedAgent(kPanelAgent)->state, PlatformAgentState::failed);

    // A start that goes through redraws the panel from the new record.
    agents.force(FakeAgentsArea::Route::start, std::nullopt);
    // The button is looked up again rather than kept from before, as a redraw may have replaced
    // it.
    click(button(u"Start"_s));
    ASSERT_TRUE(spinFor([&] { return listedAgent(kPanelAgent)->state == PlatformAgentState::starting; }));
}

TEST_F(AgentInspectorPanelTest, StartingAnEndedAgentGoesToTheHostWhenItHasOne)
{
    QJsonObject ended = addAgent(kPanelAgent, u"terminated"_s);
    ended.insert(u"updatedAt"_s, QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    agents.putAgent(ended);
    liveShell();

    showPanel(kPanelAgent, true);
    ASSERT_EQ(titles(), (QStringList { u"Start"_s, u"Browse files"_s, u"Download .zip"_s, u"Delete"_s }));
    click(button(u"Start"_s));
    // The host's counter goes up and the platform gets no request, so the click went to the host
    // alone.
    EXPECT_EQ(startsEnded, 1);
    EXPECT_EQ(fake.requestCount(), 0);

    // Without the host's own start the model starts it.
    showPanel(kPanelAgent, false);
    // The second showPanel() destroyed the first panel with its buttons, so this has to be the new
    // panel's Start.
    click(button(u"Start"_s));
    ASSERT_TRUE(spinFor([&] { return sentCount(u"POST /v1/platform/agents/"_s + kPanelAgent + u"/start"_s) == 1; }));
    EXPECT_EQ(startsEnded, 1);
}

TEST_F(AgentInspectorPanelTest, CancelMoveReadsCancellingWhileTheReplyIsHeld)
{
    addAgent(kPanelAgent);
    liveShell();
    const QString move = startMove();
    showPanel(kPanelAgent);
    // The pointer is kept through the whole cancel: the checks below expect this same button to
    // change its title and go disabled, not to be replaced.
    KitButton *cancel = button(u"Cancel move"_s);
    ASSERT_NE(cancel, nullptr);
    EXPECT_TRUE(cancel->isEnabled());
    EXPECT_EQ(cancel->toolTip(), u"Stops the move; it stays where it was"_s);

    // The hold has to be in place before the click, or the reply could arrive before the state in
    // between is looked at.
    const std::shared_ptr<FakePlatform::Hold> held
        = fake.hold("POST", u"/v1/platform/agents/"_s + kPanelAgent + u"/moves/"_s + move + u"/cancel"_s);
    click(cancel);
    // One waiting request means that the cancel has reached the platform and is still unanswered.
    ASSERT_TRUE(spinFor([&] { return held->waiting() == 1; }));
    EXPECT_TRUE(panel->cancelling());
    EXPECT_EQ(cancel->props().title, u"Cancelling…"_s);
    EXPECT_FALSE(cancel->isEnabled());
    // A second press of the disabled button asks nothing more.
    click(cancel);
    // run() goes past the disabled button, so the panel itself has to turn down a second cancel
    // while the first is held. The count of one request further down covers both tries.
    panel->run(AgentInspector::Action::cancelMove);

    held->release();
    ASSERT_TRUE(spinFor([&] { return !panel->cancelling(); }));
    EXPECT_EQ(sentCount(u"POST /v1/platform/agents/"_s + kPanelAgent + u"/moves/"_s + move + u"/cancel"_s), 1);
    // The cancelled move stays followed, ended, with no refusal: only forgetting it clears it.
    EXPECT_EQ(model->following().value(kPanelAgent).state, PlatformMove::State(u"cancelled"_s));
    EXPECT_FALSE(model->moveRefusals().contains(kPanelAgent));
    // The button could be left under either title, so both are looked for.
    EXPECT_EQ(button(u"Cancel move"_s), nullptr);
    EXPECT_EQ(button(u"Cancelling…"_s), nullptr);
    model->forgetMove(kPanelAgent);
    EXPECT_FALSE(model->following().contains(kPanelAgent));
}

TEST_F(AgentInspectorPanelTest, ARefusedCancelBecomesTheModelsMoveRefusal)
{
    addAgent(kPanelAgent);
    liveShell();
    const QString move = startMove();
    showPanel(kPanelAgent);
    movesArea.refuse(FakeMovesArea::Route::cancel, 409, u"move_not_cancellable"_s);

    click(button(u"Cancel move"_s));
    // A refusal ends the wait just as a success does; only then has the model its refusal to show.
    ASSERT_TRUE(spinFor([&] { return !panel->cancelling(); }));
    EXPECT_EQ(model->moveRefusals().value(kPanelAgent).code, u"move_not_cancellable"_s);
    // The panel shows no failure of its own.
    EXPECT_TRUE(panel->actions()->findChildren<KitWrapText *>().isEmpty());
    // The move goes on after a refused cancel, so the button is back under its first title for
    // another try.
    EXPECT_EQ(button(u"Cancel move"_s)->props().title, u"Cancel move"_s);
}

TEST_F(AgentInspectorPanelTest, CancelMoveWithoutAMoveOnRecordChangesNothing)
{
    // The agent's state is moving, but startMove() isn't called, so its record holds no move and
    // there is no id to send a cancel for.
    addAgent(kPanelAgent, u"moving"_s);
    liveShell();
    showPanel(kPanelAgent);
    KitButton *cancel = button(u"Cancel move"_s);
    ASSERT_NE(cancel, nullptr);

    click(cancel);
    // Nothing is waited for here: with no move to cancel, the panel must be unchanged as soon as
    // the click returns.
    EXPECT_FALSE(panel->cancelling());
    EXPECT_EQ(cancel->props().title, u"Cancel move"_s);
    EXPECT_TRUE(cancel->isEnabled());
    EXPECT_EQ(fake.requestCount(), 0);
}

TEST_F(AgentInspectorPanelTest, RestartReadsRestartingWhileTheReplyIsHeld)
{
    // `when` is what the platform answers about the time of the restart and `outcome` is what the
    // model should make of it. The refused row sets no `when`, as its reply is an error.
    const struct
    {
        const char *name;
        std::optional<QString> when;
        bool refused;
        AgentRestartOutcome outcome;
    } cases[] = {
        { "now", u"now"_s, false, AgentRestartOutcome::now },
        { "after the turn", u"after-turn"_s, false, AgentRestartOutcome::afterTurn },
        { "failed", std::nullopt, true, AgentRestartOutcome::failure(panelSentence(u"agent_busy"_s)) },
    };
    addAgent(kPanelAgent, u"idle"_s);
    liveShell();
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        // A restart that went through leaves the agent starting, so each row puts it back to idle
        // and has the model read that before the panel is made.
        agents.addAgent(kPanelAgent, u"idle"_s);
        runTask(model->refresh());
        if (row.when)
            agents.setRestartWhen(*row.when);
        // std::nullopt leaves the route to its usual answer, so only the refused row gets the 409.
        agents.force(FakeAgentsArea::Route::restart,
            row.refused ? std::optional(FakeResponse::error(409, u"agent_busy"_s)) : std::nullopt);
        showPanel(kPanelAgent);
        KitButton *restart = byIdentifier<KitButton>(*panel, u"agent-restart"_s);
        ASSERT_NE(restart, nullptr);
        EXPECT_EQ(restart->props().title, u"Restart"_s);
        EXPECT_EQ(restart->toolTip(), u"Restarts between turns. The conversation continues."_s);
        // The chip's word before the click, to compare with after a refusal.
        const QString chosenWord = panel->header()->chip()->props().word;

        const std::shared_ptr<FakePlatform::Hold> held
            = fake.hold("POST", u"/v1/platform/agents/"_s + kPanelAgent + u"/restart"_s);
        // An idle agent is restarted without a question. A running one gets the alert first, as
        // the test of the restart question shows.
        click(restart);
        ASSERT_TRUE(spinFor([&] { return held->waiting() == 1; }));
        EXPECT_TRUE(panel->restarting());
        EXPECT_EQ(panel->header()->chip()->props().word, u"Restarting…"_s);
        // The chip takes the starting look while the tile stays awake: the agent isn't shown as
        // asleep during a restart.
        EXPECT_EQ(panel->header()->chip()->props().chip, BoardCardChip::starting);
        EXPECT_EQ(panel->header()->tile()->props().face, TileFace::awake);
        EXPECT_EQ(restart->props().title, u"Restarting…"_s);
        EXPECT_FALSE(restart->isEnabled());
        // A move can't be begun while the restart is being asked for.
        EXPECT_FALSE(button(u"Move to local"_s)->isEnabled());

        held->release();
        // The agent leaves this set once the reply has been dealt with, whether it was accepted or
        // refused, so one wait serves all rows.
        ASSERT_TRUE(spinFor([&] { return !model->restartsUnderWay().contains(kPanelAgent); }));
        // The refused row expects the sentence for agent_busy, made by panelSentence() from the
        // same code that the platform sends.
        EXPECT_EQ(model->restartAsks().answer(*listedAgent(kPanelAgent)), row.outcome);
        if (row.refused) {
            // Back as it was: the platform's refusal is kept with the model's answers only.
            EXPECT_EQ(panel->header()->chip()->props().word, chosenWord);
            EXPECT_EQ(restart->props().title, u"Restart"_s);
            EXPECT_TRUE(restart->isEnabled());
            EXPECT_TRUE(panel->actions()->findChildren<KitWrapText *>().isEmpty());
        } else {
            EXPECT_EQ(listedAgent(kPanelAgent)->state, PlatformAgentState::starting);
            // After an accepted restart the word comes from the agent's new state, no longer from
            // the request under way.
            EXPECT_NE(panel->header()->chip()->props().word, u"Restarting…"_s);
        }
        fake.clearRequests();
    }
}

TEST_F(AgentInspectorPanelTest, ReturnOnTheRestartQuestionCancelsIt)
{
    // A name that looks like markup is shown as written.
    addAgent(kPanelAgent, u"running"_s, u"<i>Scout</i>"_s);
    liveShell();
    showPanel(kPanelAgent);
    panel->show();

    click(byIdentifier<KitButton>(*panel, u"agent-restart"_s));
    // The alert exists only while the question is open. It goes away with each answer, so the
    // later steps fetch it again instead of using this pointer.
    QMessageBox *alert = panel->restartAlert();
    ASSERT_NE(alert, nullptr);
    ASSERT_TRUE(panel->confirmingRestart().has_value());
    EXPECT_EQ(alert->text(), u"Restart <i>Scout</i>?"_s);
    EXPECT_EQ(alert->textFormat(), Qt::PlainText);
    EXPECT_TRUE(alert->informativeText().contains(u"\n\n"_s));
    // With one button for both roles, Return and Escape each end in Cancel, and a stray key press
    // can't restart a running agent.
    EXPECT_EQ(alert->defaultButton(), alert->escapeButton());
    EXPECT_EQ(alert->defaultButton()->text(), u"Cancel"_s);

    QTest::keyClick(alert, Qt::Key_Return);
    ASSERT_TRUE(spinFor([&] { return !panel->confirmingRestart().has_value(); }));
    EXPECT_EQ(panel->restartAlert(), nullptr);
    // Leaves the event loop some time to send a request by mistake; a count taken at once could
    // miss it.
    QTest::qWait(20);
    EXPECT_EQ(fake.requestCount(), 0);

    // Escape goes the same way; only the confirming button restarts.
    click(byIdentifier<KitButton>(*panel, u"agent-restart"_s));
    ASSERT_NE(panel->restartAlert(), nullptr);
    QTest::keyClick(panel->restartAlert(), Qt::Key_Escape);
    ASSERT_TRUE(spinFor([&] { return !panel->confirmingRestart().has_value(); }));
    EXPECT_EQ(fake.requestCount(), 0);

    click(byIdentifier<KitButton>(*panel, u"agent-restart"_s));
    // This button is found by its object name because its text, Restart, is also the title of the
    // panel's own button.
    auto *confirm = panel->restartAlert()->findChild<QPushButton *>(u"agent-restart-alert-confirm"_s);
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->text(), u"Restart"_s);
    confirm->click();
    // Two cancelled questions came before this, so a count of exactly one shows that only the
    // confirmed one was sent.
    ASSERT_TRUE(spinFor([&] { return sentCount(u"POST /v1/platform/agents/"_s + kPanelAgent + u"/restart"_s) == 1; }));
    EXPECT_FALSE(panel->confirmingRestart().has_value());
}

TEST_F(AgentInspectorPanelTest, ItsPiecesAreFoundByTheirIdentifiersAndLeadWhereTheySay)
{
    addAgent(kPanelAgent, u"idle"_s);
    // The board and team run must be in the record before liveShell() reads it, while listTeam()
    // can only run once the shell's boards are there.
    joinTeam();
    liveShell();
    listTeam();
    showPanel(kPanelAgent);

    EXPECT_EQ(panel->objectName(), u"agent-inspector"_s);
    for (const QString &identifier : { u"agent-team-line"_s, u"agent-show-on-board"_s, u"agent-inspector-actions"_s,
             u"agent-end"_s, u"agent-restart"_s }) {
        SCOPED_TRACE(identifier.toStdString());
        QWidget *found = byIdentifier(*panel, identifier);
        ASSERT_NE(found, nullptr);
        EXPECT_TRUE(shownIn(*panel, found));
    }
    EXPECT_EQ(byIdentifier(*panel, u"agent-team-line"_s)->accessibleName(), u"Part of Reviewers on Launch"_s);
    EXPECT_EQ(byIdentifier(*panel, u"agent-show-on-board"_s)->accessibleName(), u"Launch →"_s);
    EXPECT_EQ(titles(), (QStringList { u"Open"_s, u"Move to local"_s, u"Restart"_s, u"Browse files"_s, u"End"_s }));

    byIdentifier<AgentInspectorLink>(*panel, u"agent-show-on-board"_s)->click();
    EXPECT_EQ(shell->section(), AppSection::boardOf(kPanelBoard));
    // The link does two things in the shell: it opens the board's section and points the focus at
    // this agent on it.
    EXPECT_EQ(shell->boardFocus(), (BoardFocus { kPanelBoard, kPanelAgent, false }));
    panel->findChild<AgentInspectorLink *>(u"agent-team-link"_s)->click();
    EXPECT_EQ(shell->openingTeam(), kPanelTeam);

    click(button(u"Open"_s));
    EXPECT_EQ(shell->section(), AppSection::agent(kPanelAgent));
    // The default is the shell tab, so a missing entry fails the check instead of passing for
    // chat.
    EXPECT_EQ(shell->agentTab().value(kPanelAgent, AgentPageTab::shell), AgentPageTab::chat);
    click(button(u"Move to local"_s));
    click(byIdentifier<KitButton>(*panel, u"agent-end"_s));
    // The panel passes moving and ending on to its host, whose callbacks the fixture counts; no
    // platform request is looked for.
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(ends, 1);

    // An ended agent offers its deletion.
    agents.addAgent(kPanelAgent, u"terminated"_s);
    // The panel stays open and redraws from the refreshed record; it isn't made anew.
    runTask(model->refresh());
    // Buttons put away by the redraw can still be found until they are deleted, which would spoil
    // the check that Restart is gone.
    settle();
    KitButton *deleting = byIdentifier<KitButton>(*panel, u"agent-delete"_s);
    ASSERT_NE(deleting, nullptr);
    EXPECT_EQ(deleting->props().style, KitButton::Style::destructive);
    click(deleting);
    EXPECT_EQ(deletes, 1);
    EXPECT_EQ(byIdentifier(*panel, u"agent-restart"_s), nullptr);
}

TEST_F(AgentInspectorPanelTest, AMovingAgentShowsItsStepsAndSafetyBannerInsteadOfItsChip)
{
    addAgent(kPanelAgent);
    joinTeam();
    liveShell();
    startMove();
    // After the move's refreshes, which read the platform's (empty) teams.
    listTeam();
    showPanel(kPanelAgent);

    const AgentInspector &content = *panel->content();
    // Both parts are read through below, so the test stops here if either is missing.
    ASSERT_TRUE(content.moving && content.banner);
    LibraryState *pill = panel->header()->movingState();
    ASSERT_NE(pill, nullptr);
    // Only the beginning is compared, as the state may say more after the title.
    EXPECT_TRUE(pill->text().startsWith(content.moving->title));
    EXPECT_FALSE(panel->header()->chip()->isVisibleTo(panel.get()));
    EXPECT_TRUE(byIdentifier(*panel, u"agent-move-steps"_s)->isVisibleTo(panel.get()));
    EXPECT_FALSE(byIdentifier(*panel, u"agent-files-kept"_s)->isVisibleTo(panel.get()));
    auto *banner = byIdentifier<KitBanner>(*panel, u"agent-move-banner"_s);
    ASSERT_TRUE(shownIn(*panel, banner));
    EXPECT_EQ(banner->props().tone, KitTone::ok);
    EXPECT_EQ(banner->props().text, content.banner->text);
    ASSERT_TRUE(shownIn(*panel, byIdentifier(*panel, u"agent-team-line"_s)));
    // Positions are compared next, so the panel is laid out first with all that it now shows.
    layOut(*panel, panel->width());
    EXPECT_GT(frameIn(*panel, *banner).top(), frameIn(*panel, *byIdentifier(*panel, u"agent-team-line"_s)).bottom());
    // A note needs a place or no move: a moving agent shows none.
    EXPECT_FALSE(byIdentifier(*panel, u"agent-note"_s)->isVisibleTo(panel.get()));

    // A restart under way leaves the move's state in the head.
    PlatformModel::Context(*model).setRestartsUnderWay({ kPanelAgent });
    // For an agent that isn't moving, the head would now read Restarting…; here the move's text
    // has to stay.
    EXPECT_EQ(panel->header()->movingState()->text(), pill->text());
    EXPECT_EQ(panel->header()->tile()->props().face, TileFace::awake);
}

// A window too low for a moving agent's steps scrolls the panel: no part is squeezed below
// the height it needs, and the actions stay reachable at the foot.
TEST_F(AgentInspectorPanelTest, APanelLowerThanItsPartsScrollsThemInsteadOfSqueezingThem)
{
    addAgent(kPanelAgent);
    liveShell();
    startMove();
    showPanel(kPanelAgent);
    QWidget *steps = byIdentifier(*panel, u"agent-move-steps"_s);
    ASSERT_TRUE(shownIn(*panel, steps));
    auto *fit = panel->findChild<FitOrScroll *>();
    ASSERT_NE(fit, nullptr);
    layOut(*panel, panel->width());
    // The height that the parts ask for together. Half of it must bring on scrolling, and 200 more
    // than it must end it again.
    const int needed = panel->sizeHint().height();

    panel->resize(panel->width(), needed / 2);
    // Lets the layout requests that the resize posted run before heights are read.
    QApplication::processEvents();
    EXPECT_TRUE(fit->scrolls());
    // Wrapped text needs more height the narrower it gets, so a part of that kind is asked for its
    // need at its real width; others give a plain size hint.
    const int stepsNeed = steps->hasHeightForWidth() ? steps->heightForWidth(steps->width()) : steps->sizeHint().height();
    EXPECT_GE(steps->height(), stepsNeed);

    panel->resize(panel->width(), needed + 200);
    QApplication::processEvents();
    EXPECT_FALSE(fit->scrolls());
}

TEST_F(AgentInspectorPanelTest, TheNoteSitsUnderThePlaceOrAloneWithoutOne)
{
    QJsonObject ended = addAgent(kPanelAgent, u"terminated"_s);
    ended.insert(u"updatedAt"_s, u"2026-03-10T09:00:00Z"_s);
    agents.putAgent(ended);
    liveShell();
    showPanel(kPanelAgent);
    // Ended: no place, so the note stands alone; the saved-files box shows.
    ASSERT_TRUE(panel->content()->note.has_value());
    EXPECT_FALSE(byIdentifier(*panel, u"agent-place"_s)->isVisibleTo(panel.get()));
    auto *note = byIdentifier<KitWrapText>(*panel, u"agent-note"_s);
    EXPECT_TRUE(shownIn(*panel, note));
    EXPECT_EQ(note->text(), *panel->content()->note);
    EXPECT_TRUE(byIdentifier(*panel, u"agent-files-kept"_s)->isVisibleTo(panel.get()));

    // Live with a saved version: the note goes under the place.
    agents.addAgent(kPanelAgent, u"idle"_s);
    runTask(model->refresh());
    // setProps() replaces the whole set, so a copy is taken and one field changed. The model, the
    // shell and the host's callbacks stay as they were.
    AgentInspectorPanel::Props props = panel->props();
    // Saved 600 seconds, or ten minutes, before the fixture's fixed time.
    props.lastSaved = AgentInspector::SavedVersion { fixedNow().addSecs(-600), u"turn"_s };
    panel->setProps(std::move(props));
    ASSERT_TRUE(panel->content()->place && panel->content()->note);
    // The note isn't moved: this widget is hidden, and a second one under the place shows the
    // text.
    EXPECT_FALSE(note->isVisibleTo(panel.get()));
    auto *placed = byIdentifier<KitWrapText>(*panel, u"agent-place-note"_s);
    EXPECT_TRUE(shownIn(*panel, placed));
    EXPECT_EQ(placed->text(), *panel->content()->note);
}

TEST_F(AgentInspectorPanelTest, TheMetaLineNamesTheProfileOnlyWhenItDiffersFromTheAgent)
{
    addAgent(kPanelAgent, u"idle"_s, u"Scout"_s);
    liveShell();
    // The comparison ignores case, so a profile called SCOUT counts as the agent's own name Scout
    // and is left out, while Builder is added after the dot.
    const struct
    {
        const char *name;
        QList<PlatformProfileSummary> profiles;
        QString meta;
    } cases[] = {
        { "no profile listed", {}, u"Claude Code"_s },
        { "another name", { { u"builder"_s, u"Builder"_s } }, u"Claude Code · Builder"_s },
        { "the agent's own name", { { u"builder"_s, u"SCOUT"_s } }, u"Claude Code"_s },
    };
    // One panel serves all rows, so each change of profiles has to redraw the open panel's head.
    showPanel(kPanelAgent);
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        PlatformModel::Context(*model).setProfiles(row.profiles);
        EXPECT_EQ(panel->header()->props().meta, row.meta);
    }
}

TEST_F(AgentInspectorPanelTest, AnAgentTheModelNoLongerListsSaysSoAndOffersNothing)
{
    addAgent(kPanelAgent, u"terminated"_s, u"Scout"_s);
    liveShell();
    showPanel(kPanelAgent);
    // There must be buttons to begin with, or finding none after the purge would prove nothing.
    ASSERT_FALSE(titles().isEmpty());

    // std::nullopt means that the purge reported no failure.
    ASSERT_EQ(runTask(model->purge(kPanelAgent)), std::nullopt);
    EXPECT_EQ(panel->content(), std::nullopt);
    auto *gone = byIdentifier<KitWrapText>(*panel, u"agent-unlisted"_s);
    ASSERT_TRUE(shownIn(*panel, gone));
    EXPECT_EQ(gone->text(), u"This agent isn't on this account any more."_s);
    EXPECT_TRUE(titles().isEmpty());
    // The model has no record left to name the agent from, yet the head goes on showing the name
    // it had.
    EXPECT_EQ(panel->header()->props().name, u"Scout"_s);
    EXPECT_FALSE(byIdentifier(*panel, u"agent-facts"_s)->isVisibleTo(panel.get()));
    // Nothing runs for it any more.
    panel->run(AgentInspector::Action::end);
    // The host's callback is still set, so a count of zero shows that the panel itself drops the
    // action.
    EXPECT_EQ(ends, 0);
}

TEST_F(AgentInspectorPanelTest, TheSettingsLinesShowOnlyWhileTheNoticeHasSomethingToSay)
{
    QJsonObject agent = addAgent(kPanelAgent, u"idle"_s);
    agent.insert(u"restartToApply"_s, true);
    agents.putAgent(agent);
    liveShell();
    QStringList madeFor;
    AgentInspectorPanel::Props props;
    // The props are put together here because showPanel() sets no settingsLines, and the panel
    // needs it when it is made.
    props.agent = *listedAgent(kPanelAgent);
    props.model = model.get();
    props.shell = shell.get();
    props.settingsLines = [&](const PlatformAgent &shown, PlatformModel &) {
        // Each call is noted, so the list gives both the agent asked for and how often the lines
        // were made.
        madeFor.append(shown.id);
        auto *lines = new QWidget;
        lines->setObjectName(u"stand-in-settings-lines"_s);
        // An empty QWidget has no size hint, so without a minimum height the layout could give it
        // no room.
        lines->setMinimumHeight(20);
        return lines;
    };
    panel = std::make_unique<AgentInspectorPanel>(std::move(props));
    layOut(*panel, panel->sizeHint().width());
    EXPECT_EQ(madeFor, QStringList { kPanelAgent });
    EXPECT_TRUE(shownIn(*panel, byIdentifier(*panel, u"stand-in-settings-lines"_s)));

    // Redraws keep the one made.
    PlatformModel::Context(*model).setRestartsUnderWay({ kPanelAgent });
    PlatformModel::Context(*model).setRestartsUnderWay({});
    // Two changes to the model have redrawn the panel by now, and the count is still the one from
    // its making.
    EXPECT_EQ(madeFor.size(), 1);

    agent.insert(u"restartToApply"_s, false);
    agents.putAgent(agent);
    runTask(model->refresh());
    // The lines can be found until their deferred deletion has run, so the check for null has to
    // come after it.
    settle();
    EXPECT_EQ(byIdentifier(*panel, u"stand-in-settings-lines"_s), nullptr);
}
