/*
 * Checks the questions and the add sheet that TeamRunDialogs lays over a board for a team run. A
 * test puts a run into one field of the layer's asks, the matching piece appears, and a button,
 * the scrim or Escape answers it, which clears the field. A confirmed action goes to the fake
 * platform, and its outcome is read from failure() and partly() of the lines model, which the
 * tests await with spinFor. Wording is checked on dialogs built directly, and saving changes is
 * called without any question.
 */
#include "Shell/Teams/TeamRunDialogs.h"

#include "Board/BoardCard.h"
#include "Board/BoardEdge.h"
#include "Board/TeamNode.h"
#include "Board/TeamWords.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitDialog.h"

#include "TeamRunFixture.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

using Ask = TeamRunDialogs::Ask;

class TeamRunDialogsTest : public TeamRunFixture
{
protected:
    // Null when nothing shows for this ask, and also when the piece shown is not a KitDialog.
    // Tests that only need to know whether something shows use dialogs->shown() instead.
    [[nodiscard]] KitDialog *question(Ask which) const { return qobject_cast<KitDialog *>(dialogs->shown(which)); }

    // The action is an index into the dialog's actions: 0 is Cancel, 1 confirms. The assertion
    // leaves only this helper, not the calling test. The dialog is not touched after the click,
    // since an answer closes it.
    void press(Ask which, qsizetype action)
    {
        KitDialog *dialog = question(which);
        ASSERT_NE(dialog, nullptr);
        QTest::mouseClick(dialog->button(action), Qt::LeftButton);
        QApplication::processEvents();
    }

    // The lines model shows texts from before, so a confirmation is seen to write both.
    void earlierTexts()
    {
        lines->setFailure(u"Earlier failure."_s);
        lines->setPartly(u"Earlier partly."_s);
    }
};

QStringList actionTitles(const KitDialog &dialog)
{
    QStringList titles;
    for (const KitDialog::Action &action : dialog.props().actions)
        titles.append(action.title);
    return titles;
}

} // namespace

TEST_F(TeamRunDialogsTest, TheQuestionsCountTheRunsAgentsAndNameTheBoardAndTheRightTeam)
{
    // One run and the words expected for it. With boardKnown false the dialogs get a null board
    // and have to say "this board".
    struct Case
    {
        const char *label;
        QStringList agents;
        std::optional<QString> team;
        bool boardKnown;
        QString endTitle;
        QString endButton;
        QString removeTitle;
    };
    const QString four = u"agt-000000000004"_s;
    // The end question names the run, "Crew on Main", in each case. The remove question takes the
    // saved team's name, "Crew", when the run's team is listed, and falls back to the run's name
    // when there is no team or it is unknown. Only a count of 1 takes the singular.
    const Case cases[] = {
        { "the saved team is named by the remove question only", { lead, writer, reviewer }, u"crew"_s, true,
            u"End the 3 agents of Crew on Main on Canvas?"_s, u"End 3 agents"_s,
            u"Remove Crew\u2019s 3 cards from Canvas?"_s },
        { "one agent", { lead }, u"crew"_s, true, u"End the 1 agent of Crew on Main on Canvas?"_s, u"End 1 agent"_s,
            u"Remove Crew\u2019s 1 card from Canvas?"_s },
        { "no agents take the plural", {}, std::nullopt, true, u"End the 0 agents of Crew on Main on Canvas?"_s,
            u"End 0 agents"_s, u"Remove Crew on Main\u2019s 0 cards from Canvas?"_s },
        { "a team the platform does not list", { four }, u"gone"_s, false,
            u"End the 1 agent of Crew on Main on this board?"_s, u"End 1 agent"_s,
            u"Remove Crew on Main\u2019s 1 card from this board?"_s },
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.label);
        TeamRun questioned = run();
        questioned.agents = item.agents;
        questioned.team = item.team;
        // Built anew for each case because the board is given at construction. No ask is set, so
        // the dialogs are only made and read, never shown over the canvas.
        TeamRunDialogs words(*layer, *canvas->surface,
            { .platform = model.get(),
                .lines = lines.get(),
                .board = item.boardKnown ? canvas->board.get() : nullptr });

        // The caller owns the dialog it gets back, hence the unique_ptr.
        const std::unique_ptr<KitDialog> end(words.endAllDialog(questioned));
        EXPECT_EQ(end->props().title, item.endTitle);
        EXPECT_EQ(end->props().message, u"Their cards stay on the board as Ended, and their files are kept."_s);
        EXPECT_EQ(actionTitles(*end), (QStringList { u"Cancel"_s, item.endButton }));
        EXPECT_EQ(end->props().width, 330);

        const std::unique_ptr<KitDialog> remove(words.removeDialog(questioned));
        EXPECT_EQ(remove->props().title, item.removeTitle);
        EXPECT_EQ(
            remove->props().message, u"Running members keep running under Agents, not on a board. Their lines go."_s);
        EXPECT_EQ(actionTitles(*remove), (QStringList { u"Cancel"_s, u"Remove"_s }));
        // Cancel comes first and the confirming action second in both questions; press() in the
        // other tests relies on these positions.
        for (const KitDialog *dialog : { end.get(), remove.get() }) {
            EXPECT_EQ(dialog->props().actions.at(0).role, KitRole::cancel);
            EXPECT_EQ(dialog->props().actions.at(1).role, KitRole::deleteConfirm);
            // Holds for the run with 0 agents too: an empty run can still be ended or removed.
            EXPECT_FALSE(dialog->props().actions.at(1).disabled);
        }
    }
}

TEST_F(TeamRunDialogsTest, ConfirmingClosesAtOnceThenWritesTheOutcomeOfTheRightAction)
{
    // One of the run's four agents refuses, which gives "1 of 4" and the name Writer in both texts
    // below.
    boardsArea.failAgent(writer, u"agent_busy"_s);
    struct Case
    {
        Ask ask;
        QString path;
        std::optional<QString> partly;
    };
    const Case cases[] = {
        { Ask::ending, u"/v1/platform/team-runs/"_s + runID + u"/end"_s,
            u"1 of 4 couldn\u2019t be ended: Writer. Try again in a moment."_s },
        { Ask::removing, u"/v1/platform/team-runs/"_s + runID + u"/remove"_s,
            u"1 of 4 couldn\u2019t be removed: Writer. Try again in a moment."_s },
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.path.toStdString());
        // Forgets the requests of the previous case, so that the count of 1 below belongs to this
        // one.
        fake.clearRequests();
        earlierTexts();
        ask(item.ask);
        ASSERT_NE(question(item.ask), nullptr);
        EXPECT_TRUE(dialogs->shown(item.ask)->isVisible());

        press(item.ask, 1);
        // Gone before the platform answers.
        EXPECT_FALSE(asked());
        EXPECT_EQ(dialogs->shown(item.ask), nullptr);
        // Closing the question leaves the texts alone; they change only once the answer is in.
        EXPECT_EQ(lines->failure(), u"Earlier failure."_s);

        // Waits for the exact new text, as the earlier one already fills partly(). A partial
        // success also has to clear the earlier failure, which is checked next.
        ASSERT_TRUE(spinFor([this, &item] { return lines->partly() == item.partly; }));
        EXPECT_EQ(lines->failure(), std::nullopt);
        ASSERT_EQ(runRequests().size(), 1);
        EXPECT_EQ(runRequests().first().method, "POST");
        EXPECT_EQ(runRequests().first().path, item.path);
    }
}

TEST_F(TeamRunDialogsTest, ACallThatGoesThroughForEveryAgentClearsEarlierTexts)
{
    earlierTexts();
    ask(Ask::ending);
    press(Ask::ending, 1);
    // No agent is set to fail here, so the answer has nothing to report and both texts have to go.
    ASSERT_TRUE(spinFor([this] { return !lines->failure() && !lines->partly(); }));
    EXPECT_EQ(runRequests().size(), 1);
}

TEST_F(TeamRunDialogsTest, ARemoveThePlatformCannotDoYetSaysSo)
{
    // A 404 on the remove route is told apart from other errors and gets wording of its own.
    boardsArea.force(FakeBoardsArea::Route::removeRun, FakeResponse::error(404, u"Not Found"_s));
    ask(Ask::removing);
    press(Ask::removing, 1);
    // No earlier texts were set in this test, so a failure that appears comes from this call.
    ASSERT_TRUE(spinFor([this] { return lines->failure().has_value(); }));
    EXPECT_EQ(lines->failure(), TeamWords::removeUnavailable.toString());
    EXPECT_EQ(lines->partly(), std::nullopt);
}

TEST_F(TeamRunDialogsTest, CancelAndAClickBesideTheQuestionCloseItAndAskNothing)
{
    // Covers all four asks, as the scrim behaves alike for the questions and for the two about
    // members.
    for (const Ask which : { Ask::ending, Ask::removing, Ask::removingMembers, Ask::addingMembers }) {
        SCOPED_TRACE(int(which));
        earlierTexts();
        ask(which);
        ASSERT_NE(dialogs->shown(which), nullptr);
        clickScrim(which);
        EXPECT_FALSE(asked());
        EXPECT_EQ(dialogs->shown(which), nullptr);
    }
    // The scrim was tried above; this takes the other way out, the Cancel button at index 0.
    ask(Ask::removing);
    press(Ask::removing, 0);
    EXPECT_FALSE(asked());
    // Let anything that was sent arrive.
    runTask(model->refresh());
    EXPECT_TRUE(runRequests().isEmpty());
}

TEST_F(TeamRunDialogsTest, TheBoardIsCoveredWhileAnyQuestionShows)
{
    int changes = 0;
    // Counts changes of the covered state, not of the questions: the second ask and the first
    // close must not signal.
    QObject::connect(dialogs.get(), &TeamRunDialogs::coveringChanged, [&changes] { ++changes; });
    EXPECT_FALSE(dialogs->covering());
    ask(Ask::ending);
    ask(Ask::removingMembers);
    EXPECT_TRUE(dialogs->covering());
    // The later ask lies on top.
    QWidget *top = dialogs->host(Ask::removingMembers);
    // Qt keeps sibling widgets in their parent's child list from bottom to top, so a higher index
    // means nearer the viewer. Only direct children are listed, as the order says nothing across
    // different parents.
    const QList<QWidget *> stacked = canvas->surface->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    EXPECT_GT(stacked.indexOf(top), stacked.indexOf(dialogs->host(Ask::ending)));
    clickScrim(Ask::removingMembers);
    // The end question is still open beneath, so the board stays covered until that one closes as
    // well.
    EXPECT_TRUE(dialogs->covering());
    clickScrim(Ask::ending);
    EXPECT_FALSE(dialogs->covering());
    // Once when the first question covers the board and once when the last one leaves it.
    EXPECT_EQ(changes, 2);
}

TEST_F(TeamRunDialogsTest, TheAddSheetShowsOnlyWithTheRunsSavedTeam)
{
    TeamRun unlinked = run();
    // A run without a team has no saved members to offer, so the sheet has nothing to show.
    unlinked.team.reset();
    ask(Ask::addingMembers, unlinked);
    EXPECT_EQ(dialogs->shown(Ask::addingMembers), nullptr);
    // The field stays set: nothing showed to clear it.
    EXPECT_TRUE(layer->asks().addingMembers.has_value());

    // The same field goes from the unlinked run to a linked one without being cleared in between,
    // and the sheet still has to appear.
    ask(Ask::addingMembers, run());
    ASSERT_NE(dialogs->shown(Ask::addingMembers), nullptr);
    EXPECT_EQ(dialogs->shown(Ask::addingMembers)->objectName(), u"team-run-add-members"_s);
}

TEST_F(TeamRunDialogsTest, SavingChangesSendsTheRunsShapeAsTheTeamAndReportsTheAnswer)
{
    // The writer's card has moved; a line joins two of the run's agents, another leaves it.
    canvas->board->received(PlatformBoard(CanvasSurfaceFixture::boardId, u"Canvas"_s, 0,
                                BoardLayout { { canvasCard(1, { 10, 20, 240, 150 }),
                                    canvasCard(2, { 500, 20, 240, 150 }), canvasCard(9, { 900, 20, 240, 150 }) } },
                                0),
        canvas->time.clock().now());
    // Positions are read from the canvas board, lines from the lines model, so each is given its
    // own data. This board value carries edges only.
    PlatformBoard edges(CanvasSurfaceFixture::boardId, u"Canvas"_s);
    // The first edge joins the writer to the lead and is kept. The second ends at card 9, which is
    // not in the run, and must not reach the saved team.
    edges.edges = { BoardEdge { writer, lead, { LinePermission::delegateTask }, {} },
        BoardEdge { lead, canvasCard(9, {}).agent, { LinePermission::sendMessage }, {} } };
    lines->received(edges);
    lines->setFailure(u"Earlier failure."_s);
    // The saved team as the model read it from the platform; it supplies the id, the name and the
    // version to send.
    const std::optional<PlatformTeam> saved = dialogs->team(run());
    ASSERT_TRUE(saved.has_value());

    // Cut to two agents to match the layout above, which has no cards for the reviewer and the
    // scribe.
    TeamRun two = run();
    two.agents = { lead, writer };
    dialogs->saveChanges(*saved, two);

    // The earlier failure going away is the sign that the save was answered and accepted.
    ASSERT_TRUE(spinFor([this] { return !lines->failure(); }));
    const QList<RecordedRequest> puts = requestsTo(u"/v1/platform/teams/crew"_s);
    ASSERT_EQ(puts.size(), 1);
    EXPECT_EQ(puts.first().method, "PUT");
    // The whole body, as the platform received it: the last version read, the team's id and
    // name, the run's two agents at their cards with their profiles, the line between them.
    EXPECT_EQ(bodyOf(puts.first()),
        QJsonDocument::fromJson(R"({"version":1,"team":{"schema":1,"id":"crew",
        "name":"Crew","nodes":[{"key":"lead","profile":"coder","name":"Lead","lead":true,"x":10,"y":20},
        {"key":"writer","profile":"coder","name":"Writer","x":500,"y":20}],
        "edges":[{"from":"writer","to":"lead","may":["delegate_task"]}]}})")
            .object());

    // A refusal lands in the same place.
    teams.refuse(FakeTeamsArea::Route::save, 400, u"team_invalid"_s);
    dialogs->saveChanges(*saved, two);
    // The first save left failure() empty, so a text here can only come from the refusal.
    ASSERT_TRUE(spinFor([this] { return lines->failure().has_value(); }));
}

TEST_F(TeamRunDialogsTest, RendersTheQuestionsOverTheBoard)
{
    // Taken before any question shows, as the reference for the dimmed corner. Light is enough,
    // because only the light looks are compared with it.
    const QImage bare = render(Appearance::light);
    ask(Ask::ending);
    // Gives four looks, wide and narrow in light and dark, each of which must hold the whole card
    // inside the window.
    expectShownWhole(renderAll(u"team-run-end-all"_s, Ask::ending), bare);
    // Cancelled first, so that the next pictures show the remove question alone.
    press(Ask::ending, 0);
    ask(Ask::removing);
    expectShownWhole(renderAll(u"team-run-remove"_s, Ask::removing), bare);
}

TEST_F(TeamRunDialogsTest, EscapeAnswersTheQuestionAsCancelDoes)
{
    // The board under it is covered, as the page does while a question shows.
    QObject::connect(dialogs.get(), &TeamRunDialogs::coveringChanged, canvas->board.get(),
        [this] { canvas->board->setCovered(dialogs->covering()); });
    // The selected line is a witness: it would be lost if the board handled the key too.
    lines->setSelected(LineKey(lead, writer));
    ask(Ask::ending);
    // No widget has the application's focus while none of its windows is active, so the wait below
    // depends on this call.
    QApplication::setActiveWindow(&canvas->window);
    // The key is sent to whatever has the focus, so the test waits until that lies inside the
    // question. Sent earlier, it could go to the board instead.
    ASSERT_TRUE(spinFor([this] {
        QWidget *focus = QApplication::focusWidget();
        return focus && dialogs->shown(Ask::ending) && dialogs->shown(Ask::ending)->isAncestorOf(focus);
    }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(asked());
    // The board's own Escape did not run as well.
    EXPECT_TRUE(lines->selected().has_value());
    runTask(model->refresh());
    EXPECT_TRUE(runRequests().isEmpty());
}
