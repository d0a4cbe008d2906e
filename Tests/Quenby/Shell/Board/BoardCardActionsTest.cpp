/*
 * Drives BoardCardActions against a fake platform and checks what each card action or menu choice
 * sends, opens and leaves behind. A test adds its agents, calls makeActions to build the shell,
 * board and page, then uses act, choose or the buttons of the pieces shown. Answers are set with
 * refuse and force, delayed with hold and awaited with spinFor, so a test can look at the state
 * both before and after an answer. Results are read from the board's failure, the state of the
 * actions, the requests counted by the fake, the recorded board writes and the billing pages
 * opened.
 */
#include "Shell/Board/BoardCardActions.h"

#include "Cloud/CloudFailure.h"
#include "Shell/Agent/AgentConfirmDialog.h"
#include "Shell/Agent/AgentsSheetHost.h"
#include "Shell/AgentSettings/AgentSettingsSheet.h"
#include "Shell/Board/AgentCardContent.h"
#include "Shell/Board/BoardModel.h"
#include "Shell/Board/BoardStorage.h"
#include "Shell/Board/BoardWrites.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitDeleteDialog.h"
#include "Shell/Kit/KitScrim.h"
#include "Shell/Sheets/PlatformMoveSheet.h"
#include "Testing/CanvasProbe.h"

#include "Quenby/Shell/Agent/AgentInspectorFixture.h"
#include "Quenby/Shell/ShellSidebarFixture.h"
#include "Support/WidgetProbe.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

const QString kBcaBoard = u"brd-0000000bca01"_s;
const QString kBcaOther = u"brd-0000000bca02"_s;
const QString kBcaAda = u"agt-00000000bca1"_s;
const QString kBcaBo = u"agt-00000000bca2"_s;
const QString kBcaCy = u"agt-00000000bca3"_s;

// Card actions over the fake platform: a probed model and a window shell around it, a board
// whose ends go to the platform while its board writes and layout saves are only written down,
// a shown page for the pieces to lie on, and an account whose billing pages are recorded.
class BoardCardActionsTest : public AgentInspectorFixture
{
protected:
    // The actions hold a reference to the page and a pointer to the board, so they go first. The
    // cached board points at the fixture's model and its recorded writes append to this fixture,
    // so it has to leave the cache before either is destroyed.
    ~BoardCardActionsTest() override
    {
        actions.reset();
        page.reset();
        BoardModel::resetCache();
    }

    // Call it after adding the agents: one added later is listed only once the model is refreshed.
    // The reference returned is valid until actions is reset.
    BoardCardActions &makeActions()
    {
        // Comes first because the model and shell used below belong to the base fixture and are
        // handed on as raw pointers.
        liveShell();
        billing.signIn(u"Ada"_s, u"ada@larkwell.example"_s, R"({"plan":"pro","status":"active"})");
        // Starts from the live writes and replaces just two of them. Ends, starts and purges still
        // reach the fake platform, where they can be refused or held, while layout saves and board
        // changes end up as lines in written.
        BoardWrites writes = BoardWrites::live(*model);
        const BoardWrites recorded = BoardWrites::recorded([this](const QString &line) { written.append(line); });
        writes.saveLayout = recorded.saveLayout;
        writes.setBoard = recorded.setBoard;
        // The cache owns the model and board only points at it. That is why the board can outlive
        // both the page and the actions, until resetCache.
        board = &BoardModel::keep(
            std::make_unique<BoardModel>(kBcaBoard, model.get(), BoardStorage(defaults), std::move(writes)));
        page = std::make_unique<QWidget>();
        // The page must count as shown, since Qt reports a child as visible only when its
        // ancestors are; the isVisible checks on the hosts depend on it. The attribute keeps it
        // off the screen.
        page->setAttribute(Qt::WA_DontShowOnScreen);
        page->resize(1100, 720);
        page->show();
        actions = std::make_unique<BoardCardActions>(*page,
            BoardCardActions::Props {
                .shell = shell.get(), .board = board, .platform = model.get(), .account = billing.account.get() });
        return *actions;
    }

    // Reads the list at the time of the call, so the copy has the agent's current state. An
    // unlisted id records a failure and gives a default agent, and the test goes on.
    [[nodiscard]] PlatformAgent agent(const QString &id) const
    {
        const std::optional<PlatformAgent> found = listedAgent(id);
        EXPECT_TRUE(found.has_value()) << id.toStdString();
        return found.value_or(PlatformAgent {});
    }

    // Null while no end dialog is open, so tests assert on it before they use it.
    [[nodiscard]] KitButton *confirmButton() const
    {
        AgentConfirmDialog *dialog = actions->endDialog();
        return dialog ? dialog->dialog()->confirmButton() : nullptr;
    }

    // Empty while no end dialog is open, so a comparison with an expected title fails instead of
    // following a null pointer.
    [[nodiscard]] QString endTitle() const
    {
        AgentConfirmDialog *dialog = actions->endDialog();
        return dialog ? dialog->shownWords().title : QString();
    }

    // The tab the shell shows the agent's page on, if it was opened.
    [[nodiscard]] std::optional<AgentPageTab> tabOf(const QString &id) const
    {
        // An agent whose page was not opened gives nullopt, which equals no tab, so comparing the
        // result with a tab is enough.
        const auto found = shell->agentTab().constFind(id);
        if (found == shell->agentTab().cend())
            return std::nullopt;
        return *found;
    }

    // The form sentCount expects: method, a space, then the path, as in "POST
    // /v1/platform/agents/agt-00000000bca1/start".
    [[nodiscard]] static QString startOf(const QString &id)
    {
        return u"POST /v1/platform/agents/"_s + id + u"/start"_s;
    }

    SidebarAccount billing;
    // One line for each recorded write, such as "board <agent> <board>" for a move to another
    // board or "board <agent> none" when the agent is taken off.
    QStringList written;
    BoardModel *board = nullptr;
    std::unique_ptr<QWidget> page;
    // Declared after page, so it is also destroyed before it.
    std::unique_ptr<BoardCardActions> actions;
};

} // namespace

// All three actions send the same start request and write the result to the board, where success
// is written as no failure. Each round sends one refused and one working start.
TEST_F(BoardCardActionsTest, StartActionsStoreTheirLateAnswerInTheBoardFailureEvenWhenItIsNone)
{
    addAgent(kBcaAda, u"suspended"_s, u"Ada"_s);
    BoardCardActions &shown = makeActions();
    const QString refused = CloudFailure(u"agent_busy"_s, std::nullopt).userText();
    for (const BoardCardState::Action action :
        { BoardCardState::Action::start, BoardCardState::Action::restore, BoardCardState::Action::tryAgain }) {
        SCOPED_TRACE(BoardCardState::title(action).toStdString());
        // The old sentence makes both outcomes visible: the refusal has to replace it, and until
        // the answer comes it has to stay.
        board->setFailure(u"An earlier failure."_s);
        agents.refuse(FakeAgentsArea::Route::start, 409, u"agent_busy"_s);
        const std::shared_ptr<FakePlatform::Hold> held
            = fake.hold("POST", u"/v1/platform/agents/"_s + kBcaAda + u"/start"_s);
        shown.act(action, agent(kBcaAda));
        // One waiting request means the start has reached the platform and is still unanswered, so
        // the check below looks at the time in between.
        ASSERT_TRUE(spinFor([&] { return held->waiting() == 1; }));
        EXPECT_EQ(board->failure(), u"An earlier failure."_s) << "nothing is written before the answer";
        held->release();
        ASSERT_TRUE(spinFor([&] { return board->failure() == refused; }));

        // A start that works clears the sentence.
        agents.force(FakeAgentsArea::Route::start, std::nullopt);
        shown.act(action, agent(kBcaAda));
        ASSERT_TRUE(spinFor([&] { return !board->failure().has_value(); }));
        // A start opens no dialog or sheet, so the page stays uncovered.
        EXPECT_FALSE(shown.covering());
    }
    // Three actions with two starts each.
    EXPECT_EQ(sentCount(startOf(kBcaAda)), 6);
}

TEST_F(BoardCardActionsTest, AStartAnswersIntoTheBoardAfterThePageHasGone)
{
    addAgent(kBcaAda, u"suspended"_s, u"Ada"_s);
    makeActions();
    agents.refuse(FakeAgentsArea::Route::start, 409, u"agent_busy"_s);
    const std::shared_ptr<FakePlatform::Hold> held
        = fake.hold("POST", u"/v1/platform/agents/"_s + kBcaAda + u"/start"_s);
    actions->act(BoardCardState::Action::start, agent(kBcaAda));
    ASSERT_TRUE(spinFor([&] { return held->waiting() == 1; }));
    // The page and its actions go while the request is held. The cached board remains, so the
    // answer must reach it without passing through the destroyed actions.
    actions.reset();
    page.reset();
    held->release();
    EXPECT_TRUE(spinFor([&] { return board->failure() == CloudFailure(u"agent_busy"_s, std::nullopt).userText(); }));
}

// Starting a terminated agent reports a refusal in the banner, unlike the start of a suspended
// one, which reports it as the board's failure. The offer of the cloud follows the refusal code:
// device_offline makes it, agent_busy does not.
TEST_F(BoardCardActionsTest, ARefusedRestartShowsTheBannerAndStartingInTheCloudRefusedThenWorking)
{
    addAgent(kBcaAda, u"terminated"_s, u"Ada"_s);
    BoardCardActions &shown = makeActions();

    // Its computer is away: the cloud is offered.
    agents.refuse(FakeAgentsArea::Route::start, 409, u"device_offline"_s);
    shown.act(BoardCardState::Action::startEnded, agent(kBcaAda));
    ASSERT_TRUE(spinFor([&] { return shown.startRefused().has_value(); }));
    EXPECT_EQ(shown.startRefused()->agent.id, kBcaAda);
    EXPECT_TRUE(shown.startRefused()->refusal.offersCloud);
    EXPECT_FALSE(shown.covering()) << "the banner covers nothing";
    KitBanner *banner = byIdentifier<KitBanner>(*page, u"board-start-refused"_s);
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner, shown.refusedBanner());
    EXPECT_EQ(banner->props().tone, KitTone::warn);
    EXPECT_EQ(banner->props().text, shown.startRefused()->refusal.words);
    EXPECT_TRUE(banner->props().text.endsWith(u" isn’t available. Start it in the cloud instead?"_s));
    EXPECT_EQ(banner->props().button, u"Start in the cloud"_s);
    EXPECT_EQ(banner->props().buttonRole, KitRole::primary);
    EXPECT_DOUBLE_EQ(banner->props().size, 12.5);
    EXPECT_FALSE(banner->props().lead.has_value());
    EXPECT_FALSE(banner->props().isInline);
    // At most 520 wide, centred, 16 below the top.
    const QRect frame = frameIn(*page, *banner);
    EXPECT_EQ(frame.width(), 520);
    EXPECT_EQ(frame.top(), 16);
    // On the 1100 wide page this is (1100 - 520) / 2 = 290.
    EXPECT_EQ(frame.left(), (page->width() - 520) / 2);
    page->resize(400, 600);
    // A page narrower than 520 gives the banner its whole width. The banner follows the resize
    // without being opened again.
    EXPECT_EQ(frameIn(*page, *banner).width(), 400);
    page->resize(1100, 720);

    // In the cloud, refused again: new words, and no cloud offered now.
    agents.refuse(FakeAgentsArea::Route::start, 409, u"agent_busy"_s);
    ASSERT_NE(banner->button(), nullptr);
    banner->button()->click();
    // A refusal is already set from the first attempt, so waiting for any refusal would succeed at
    // once. The changed offer shows that the second answer has come.
    ASSERT_TRUE(spinFor([&] { return shown.startRefused() && !shown.startRefused()->refusal.offersCloud; }));
    // The banner's button repeats the start with a placement whose target is the cloud.
    EXPECT_EQ(
        QJsonDocument::fromJson(fake.lastRequest().body).object().value(u"placement"_s).toObject().value(u"target"_s),
        u"cloud"_s);
    // Looked up again because the new refusal may have put another widget in place of the old
    // banner.
    banner = byIdentifier<KitBanner>(*page, u"board-start-refused"_s);
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->props().text, u"This agent is still being ended or cleaned up. Try again in a moment."_s);
    EXPECT_FALSE(banner->props().button.has_value());
    EXPECT_EQ(banner->button(), nullptr);

    // Offered again, then the cloud start works: the banner goes once the answer comes.
    agents.refuse(FakeAgentsArea::Route::start, 409, u"device_offline"_s);
    shown.startEnded(agent(kBcaAda), false);
    // Waits for the offer to return, because the agent_busy refusal is still set until this answer
    // arrives.
    ASSERT_TRUE(spinFor([&] { return shown.startRefused() && shown.startRefused()->refusal.offersCloud; }));
    agents.force(FakeAgentsArea::Route::start, std::nullopt);
    agents.setStartsEnded(true);
    const std::shared_ptr<FakePlatform::Hold> held
        = fake.hold("POST", u"/v1/platform/agents/"_s + kBcaAda + u"/start"_s);
    ASSERT_NE(shown.refusedBanner(), nullptr);
    ASSERT_NE(shown.refusedBanner()->button(), nullptr);
    shown.refusedBanner()->button()->click();
    // Held so that the time between the click and the answer can be checked: the click alone must
    // not take the banner away.
    ASSERT_TRUE(spinFor([&] { return held->waiting() == 1; }));
    EXPECT_TRUE(shown.startRefused().has_value()) << "the banner stays until the answer";
    held->release();
    ASSERT_TRUE(spinFor([&] { return !shown.startRefused().has_value(); }));
    AgentInspectorFixture::settle();
    // The widget itself must have left the page too, not just the refusal behind it.
    EXPECT_EQ(byIdentifier<KitBanner>(*page, u"board-start-refused"_s), nullptr);
    EXPECT_EQ(agent(kBcaAda).state, PlatformAgentState::starting);
    // Two starts come from startEnded, one through act and one called directly, and two from the
    // banner's button.
    EXPECT_EQ(sentCount(startOf(kBcaAda)), 4);
}

// Follows one end from the opened dialog through saving to the answer, then a second end that is
// refused. The dialog closes either way; only the refusal leaves a sentence on the board.
TEST_F(BoardCardActionsTest, TheEndDialogSavesThenClosesWhenTheEndAnswersAndAFailureReachesTheBoard)
{
    addAgent(kBcaAda, u"running"_s, u"Ada"_s);
    BoardCardActions &shown = makeActions();
    QList<bool> covering;
    // Keeps the value at every signal, so a repeated or extra change shows up as well as a wrong
    // final state.
    QObject::connect(&shown, &BoardCardActions::coveringChanged, [&] { covering.append(shown.covering()); });

    CanvasProbe::reset();
    // The probe is shared state. It is emptied and switched on before the dialog opens, so that
    // what it finds is this dialog, and emptied again after reading.
    CanvasProbe::setEnabled(true);
    shown.act(BoardCardState::Action::end, agent(kBcaAda));
    ASSERT_NE(shown.endDialog(), nullptr);
    EXPECT_EQ(byIdentifier(*page, u"board-end-dialog"_s), shown.endDialog());
    // The self-checks find the card itself, without its shadow band.
    EXPECT_EQ(CanvasProbe::widget(u"end-dialog"_s), shown.endDialog());
    const std::optional<QRect> probed = CanvasProbe::area(u"end-dialog"_s);
    ASSERT_TRUE(probed.has_value());
    EXPECT_TRUE(shown.endDialog()->rect().contains(*probed));
    // The area must be narrower than the widget, which includes the shadow, yet wider than half of
    // it, so that a small inner part does not pass for the card.
    EXPECT_LT(probed->width(), shown.endDialog()->width());
    EXPECT_GT(probed->width(), shown.endDialog()->width() / 2);
    CanvasProbe::reset();
    EXPECT_TRUE(shown.endHost()->isVisible());
    EXPECT_TRUE(shown.endHost()->props().centred);
    EXPECT_EQ(endTitle(), u"End Ada?"_s);
    EXPECT_EQ(shown.endDialog()->shownWords().message,
        u"Its files are kept for 30 days; you can start it again until then."_s);
    EXPECT_FALSE(shown.endDialog()->shownWords().permanent);
    EXPECT_EQ(shown.endDialog()->dialog()->props().glyph, KitGlyph::stop);
    EXPECT_FALSE(shown.endDialog()->dialog()->props().scrim) << "the host draws the scrim";
    ASSERT_NE(confirmButton(), nullptr);
    EXPECT_EQ(confirmButton()->props().title, u"End agent"_s);
    EXPECT_EQ(covering, QList<bool> { true });

    const std::shared_ptr<FakePlatform::Hold> held = fake.hold("DELETE", u"/v1/platform/agents/"_s + kBcaAda);
    confirmButton()->click();
    ASSERT_TRUE(spinFor([&] { return held->waiting() == 1; }));
    // Confirming keeps the dialog open until the answer. Only the button changes: it takes the
    // saving words and is disabled, while the title stays.
    EXPECT_TRUE(shown.endSaving());
    EXPECT_EQ(confirmButton()->props().title, u"Saving its last changes…"_s);
    EXPECT_FALSE(confirmButton()->isEnabled());
    EXPECT_EQ(endTitle(), u"End Ada?"_s);
    // A click beside the dialog while it saves leaves it open; so does a second confirm.
    QTest::mouseClick(shown.endHost()->scrim(), Qt::LeftButton, {}, QPoint(5, 5));
    // Calls the method directly, since the disabled button would not pass a click on. The count of
    // one DELETE further down shows that the repeat sent nothing.
    shown.confirmEnd();
    EXPECT_EQ(shown.ending()->id, kBcaAda);
    ASSERT_NE(shown.endDialog(), nullptr);

    held->release();
    ASSERT_TRUE(spinFor([&] { return !shown.ending().has_value(); }));
    EXPECT_FALSE(shown.endSaving());
    // The running end and the open dialog are tracked apart, so both have to be cleared by the
    // answer.
    EXPECT_TRUE(shown.endsRunning().isEmpty());
    EXPECT_FALSE(shown.endHost()->isVisible());
    EXPECT_EQ(sentCount(u"DELETE /v1/platform/agents/"_s + kBcaAda), 1);
    EXPECT_EQ(covering, (QList<bool> { true, false }));
    EXPECT_FALSE(board->failure().has_value());

    // Refused: the dialog closes all the same and the board says why.
    addAgent(kBcaBo, u"running"_s, u"Bo"_s);
    // Bo was added after the shell was built, so the model needs a refresh before agent(kBcaBo)
    // can find him.
    runTask(model->refresh());
    agents.refuse(FakeAgentsArea::Route::end, 409, u"agent_busy"_s);
    // The menu choice opens the same dialog as the card's own end action above.
    shown.choose({ .value = BoardCardMenu::Item::end }, agent(kBcaBo), std::nullopt);
    EXPECT_EQ(endTitle(), u"End Bo?"_s);
    shown.confirmEnd();
    ASSERT_TRUE(spinFor([&] { return !shown.ending().has_value(); }));
    EXPECT_EQ(board->failure(), CloudFailure(u"agent_busy"_s, std::nullopt).userText());
}

// Cancel closes the dialog but does not stop a request already sent. endsRunning keeps the agents
// whose end is unanswered, while ending and endSaving describe the dialog now open, so Ada's
// answer must not touch Bo's dialog.
TEST_F(BoardCardActionsTest, CancelDuringAnEndThenEndForAnotherAgentKeepsThatDialogWhenTheFirstAnswers)
{
    addAgent(kBcaAda, u"running"_s, u"Ada"_s);
    addAgent(kBcaBo, u"running"_s, u"Bo"_s);
    BoardCardActions &shown = makeActions();
    const std::shared_ptr<FakePlatform::Hold> held = fake.hold("DELETE", u"/v1/platform/agents/"_s + kBcaAda);

    shown.act(BoardCardState::Action::end, agent(kBcaAda));
    shown.confirmEnd();
    ASSERT_TRUE(spinFor([&] { return held->waiting() == 1; }));
    shown.endDialog()->dialog()->cancelButton()->click();
    EXPECT_FALSE(shown.ending().has_value()) << "Cancel closes at once";
    EXPECT_FALSE(shown.endSaving());
    EXPECT_EQ(shown.endsRunning(), QSet<QString> { kBcaAda }) << "the end goes on";

    // Opened again while its end runs, the first agent's dialog reads as saving.
    shown.act(BoardCardState::Action::end, agent(kBcaAda));
    // The saving state goes with the agent shown: Ada is still in endsRunning, so her reopened
    // dialog is saving, while Bo's, opened next, is not.
    EXPECT_TRUE(shown.endSaving());
    ASSERT_NE(confirmButton(), nullptr);
    EXPECT_EQ(confirmButton()->props().title, u"Saving its last changes…"_s);
    EXPECT_FALSE(confirmButton()->isEnabled());
    shown.cancelEnd();

    // Another agent's dialog is not saving, and stays when the first end answers.
    shown.act(BoardCardState::Action::end, agent(kBcaBo));
    EXPECT_EQ(endTitle(), u"End Bo?"_s);
    EXPECT_FALSE(shown.endSaving());
    EXPECT_TRUE(confirmButton()->isEnabled());
    // Kept to check that the answer for Ada leaves this very dialog in place and does not build a
    // new one for Bo.
    AgentConfirmDialog *bos = shown.endDialog();
    held->release();
    ASSERT_TRUE(spinFor([&] { return shown.endsRunning().isEmpty(); }));
    // Runs whatever the answer has queued, so a late close of Bo's dialog would be caught by the
    // checks below.
    QCoreApplication::processEvents();
    ASSERT_TRUE(shown.ending().has_value());
    EXPECT_EQ(shown.ending()->id, kBcaBo);
    EXPECT_EQ(shown.endDialog(), bos);
    EXPECT_TRUE(shown.endHost()->isVisible());
    EXPECT_FALSE(shown.endSaving());
    EXPECT_TRUE(confirmButton()->isEnabled());
    EXPECT_TRUE(shown.covering());

    // Not saving, a click beside it closes it.
    QTest::mouseClick(shown.endHost()->scrim(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(shown.ending().has_value());
    EXPECT_FALSE(shown.covering());
    // Bo's dialog was opened and closed without a confirm, so nothing was sent for him.
    EXPECT_EQ(sentCount(u"DELETE /v1/platform/agents/"_s + kBcaBo), 0);
}

// The delete dialog reports its outcome through the board's failure: a cancel leaves none and a
// refusal leaves its sentence. An answer for one agent must leave another agent's dialog alone.
TEST_F(BoardCardActionsTest, TheDeleteDialogPurgesAndItsAnswerIsTheBoardFailure)
{
    addAgent(kBcaAda, u"terminated"_s, u"Ada"_s);
    addAgent(kBcaBo, u"terminated"_s, u"Bo"_s);
    BoardCardActions &shown = makeActions();

    // A cancel clears an earlier failure.
    board->setFailure(u"An earlier failure."_s);
    shown.choose({ .value = BoardCardMenu::Item::remove }, agent(kBcaAda), std::nullopt);
    EXPECT_TRUE(shown.covering());
    ASSERT_NE(shown.deleteDialog(), nullptr);
    EXPECT_EQ(shown.deleteHost()->props().top, 30);
    EXPECT_TRUE(shown.deleteHost()->props().centred);
    ASSERT_NE(byIdentifier(*shown.deleteDialog(), u"delete-dialog"_s), nullptr);
    const DeleteWords words = shown.deleteDialog()->shownWords();
    EXPECT_EQ(words.title, u"Delete Ada?"_s);
    EXPECT_EQ(words.button, u"Delete agent"_s);
    EXPECT_TRUE(words.permanent);
    shown.deleteDialog()->cancel();
    // Cancel ends the deletion without a request; the purge count at the end of the test leaves no
    // room for one.
    EXPECT_FALSE(shown.deleting().has_value());
    EXPECT_FALSE(board->failure().has_value());

    // Refused: the sentence shows on the board and the dialog closes.
    agents.refuse(FakeAgentsArea::Route::purge, 409, u"agent_busy"_s);
    shown.choose({ .value = BoardCardMenu::Item::remove }, agent(kBcaAda), std::nullopt);
    shown.deleteDialog()->confirm();
    // A refusal closes the dialog as well, so the board is the only place where its sentence can
    // be read.
    ASSERT_TRUE(spinFor([&] { return !shown.deleting().has_value(); }));
    EXPECT_EQ(board->failure(), CloudFailure(u"agent_busy"_s, std::nullopt).userText());

    // Purged: the agent leaves the list and the failure goes.
    agents.force(FakeAgentsArea::Route::purge, std::nullopt);
    // Held so that the dialog can be cancelled and reopened for Bo while Ada's purge is
    // unanswered.
    const std::shared_ptr<FakePlatform::Hold> held
        = fake.hold("POST", u"/v1/platform/agents/"_s + kBcaAda + u"/purge"_s);
    shown.choose({ .value = BoardCardMenu::Item::remove }, agent(kBcaAda), std::nullopt);
    shown.deleteDialog()->confirm();
    ASSERT_TRUE(spinFor([&] { return held->waiting() == 1; }));
    EXPECT_TRUE(shown.deleteDialog()->working());
    // Cancelled while the purge runs, then Bo's delete is asked: the late answer leaves it.
    shown.deleteDialog()->cancel();
    shown.choose({ .value = BoardCardMenu::Item::remove }, agent(kBcaBo), std::nullopt);
    held->release();
    // Ada leaves the list only through the purge, so her absence shows that the late answer has
    // been handled before Bo's dialog is checked.
    ASSERT_TRUE(spinFor([&] { return !listedAgent(kBcaAda).has_value(); }));
    EXPECT_FALSE(board->failure().has_value());
    ASSERT_TRUE(shown.deleting().has_value());
    EXPECT_EQ(shown.deleting()->id, kBcaBo);
    ASSERT_NE(shown.deleteDialog(), nullptr);
    EXPECT_EQ(shown.deleteDialog()->shownWords().title, u"Delete Bo?"_s);
    // The refused purge and the held one; the first dialog was cancelled before any request.
    EXPECT_EQ(sentCount(u"POST /v1/platform/agents/"_s + kBcaAda + u"/purge"_s), 2);
}

TEST_F(BoardCardActionsTest, EveryActionDoesWhatItsRowSays)
{
    addAgent(kBcaAda, u"suspended"_s, u"Ada"_s);
    addAgent(kBcaCy, u"terminated"_s, u"Cy"_s);
    BoardCardActions &shown = makeActions();
    using Action = BoardCardState::Action;
    const QString base = u"https://larkwell.example/billing"_s;
    // The rows depend on their order, as the expected counts add up: the three starts of Ada
    // expect 1, 2 and 3 requests, and the billing pages are read at positions 0, 1 and 2. A row
    // put in between or moved changes the numbers of those after it.
    const struct
    {
        Action action;
        QString agent;
        // Polled by spinFor after the action, so it must only read state, and it may be false at
        // first while a request is under way.
        std::function<bool()> done;
    } rows[] = {
        { Action::start, kBcaAda, [&] { return sentCount(startOf(kBcaAda)) == 1; } },
        { Action::restore, kBcaAda, [&] { return sentCount(startOf(kBcaAda)) == 2; } },
        { Action::tryAgain, kBcaAda, [&] { return sentCount(startOf(kBcaAda)) == 3; } },
        { Action::end, kBcaAda, [&] { return shown.ending() && shown.ending()->id == kBcaAda; } },
        { Action::addCredits, kBcaAda,
            [&] { return billing.opener->opened().value(0) == QUrl(base + u"?buy=credits"_s); } },
        { Action::choosePlan, kBcaAda, [&] { return billing.opener->opened().value(1) == QUrl(base + u"#plans"_s); } },
        { Action::setUpThisMac, kBcaAda,
            [&] { return shell->chosen() && shell->section() == AppSection::of(AppSection::Page::thisMac); } },
        { Action::upgrade, kBcaAda, [&] { return billing.opener->opened().value(2) == QUrl(base + u"#plans"_s); } },
        { Action::startEnded, kBcaCy, [&] { return sentCount(startOf(kBcaCy)) == 1 && shown.startRefused(); } },
        { Action::browseFiles, kBcaAda,
            [&] { return shell->section() == AppSection::agent(kBcaAda) && tabOf(kBcaAda) == AgentPageTab::files; } },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(BoardCardState::title(row.action).toStdString());
        // The end row leaves its dialog open, so each round begins by closing it.
        shown.setEnding(std::nullopt);
        shown.act(row.action, agent(row.agent));
        EXPECT_TRUE(spinFor(row.done));
    }
    // Adding credits, choosing a plan and upgrading open one page each; a larger number would mean
    // that another row opened one too.
    EXPECT_EQ(billing.opener->opened().size(), 3);
}

// Runs each menu item through choose and waits for its effect. After the table it looks at the
// move and settings sheets, then at a move to another board for which no board is given.
TEST_F(BoardCardActionsTest, EveryMenuChoiceDoesWhatItsRowSaysAndMoveToBoardNeedsABoard)
{
    addAgent(kBcaAda, u"idle"_s, u"Ada"_s);
    addAgent(kBcaCy, u"terminated"_s, u"Cy"_s);
    BoardCardActions &shown = makeActions();
    using Item = BoardCardMenu::Item;
    const PlatformPlacement there = PlatformPlacement::local(u"dev-1"_s);
    const PlatformBoard other(kBcaOther, u"Other"_s);
    // Builds the check for rows that open the agent's page. The tab is captured by value because
    // the inner lambda is called long after the parameter is gone.
    const auto opened = [&](AgentPageTab tab) {
        return [&, tab] { return shell->section() == AppSection::agent(kBcaAda) && tabOf(kBcaAda) == tab; };
    };
    const struct
    {
        const char *name;
        Item item;
        // Passed as the last argument of choose. Only the row that moves to another board fills
        // it.
        std::optional<PlatformBoard> board;
        QString agent;
        std::function<bool()> done;
    } rows[] = {
        { "move", { .value = Item::move, .option = MoveOption { there, u"This computer"_s, u"device_offline"_s } },
            std::nullopt, kBcaAda,
            [&] {
                return shown.moving() == BoardCardActions::Moving { kBcaAda, there } && shown.moveSheet();
            } },
        { "move to another board", { .value = Item::moveToBoard, .boards = { other } }, other, kBcaAda,
            [&] { return written.contains(u"board "_s + kBcaAda + u' ' + kBcaOther); } },
        { "open", { .value = Item::open }, std::nullopt, kBcaAda, opened(AgentPageTab::chat) },
        { "files", { .value = Item::files }, std::nullopt, kBcaAda, opened(AgentPageTab::files) },
        { "browse files", { .value = Item::browseFiles }, std::nullopt, kBcaAda, opened(AgentPageTab::files) },
        { "download", { .value = Item::download }, std::nullopt, kBcaAda, opened(AgentPageTab::files) },
        { "terminal", { .value = Item::terminal }, std::nullopt, kBcaAda, opened(AgentPageTab::shell) },
        { "web", { .value = Item::web }, std::nullopt, kBcaAda, opened(AgentPageTab::web) },
        { "settings", { .value = Item::settings }, std::nullopt, kBcaAda,
            [&] { return shown.settingsFor() == kBcaAda && shown.settingsSheet(); } },
        { "take off", { .value = Item::takeOff }, std::nullopt, kBcaAda,
            [&] { return written.count(u"board "_s + kBcaAda + u" none"_s) == 1; } },
        { "remove from board", { .value = Item::removeFromBoard }, std::nullopt, kBcaAda,
            [&] { return written.count(u"board "_s + kBcaAda + u" none"_s) == 2; } },
        { "end", { .value = Item::end }, std::nullopt, kBcaAda,
            [&] { return shown.ending() && shown.ending()->id == kBcaAda && shown.endDialog(); } },
        { "start", { .value = Item::startEnded }, std::nullopt, kBcaCy,
            [&] { return sentCount(startOf(kBcaCy)) == 1 && shown.startRefused(); } },
        { "delete", { .value = Item::remove }, std::nullopt, kBcaAda,
            [&] { return shown.deleting() && shown.deleting()->id == kBcaAda && shown.deleteDialog(); } },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Clears what earlier rows left open, so that a row cannot pass on the state of the one
        // before it.
        shown.setMoving(std::nullopt);
        shown.setSettingsFor(std::nullopt);
        shown.setEnding(std::nullopt);
        shown.setDeleting(std::nullopt);
        // Several rows expect the agent's page, and four of them the files tab. Going back to the
        // board first means each has to open the page itself.
        shell->setSection(AppSection::boardOf(kBcaBoard));
        // Each take-off finds the agent's card on the board.
        if (!board->agentCard(kBcaAda))
            board->placed(kBcaAda);
        // The two rows that take the agent off write the same line, so they expect it once and
        // then twice; their order matters.
        shown.choose(row.item, agent(row.agent), row.board);
        EXPECT_TRUE(spinFor(row.done));
    }
    // The move sheet starts from the destination chosen in the menu.
    shown.setMoving(BoardCardActions::Moving { kBcaAda, there });
    // The cast gives null for any other kind of sheet, so the assertion below checks the type as
    // well as the presence.
    auto *sheet = qobject_cast<PlatformMoveSheet *>(shown.moveSheet());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->props().preselected, there);
    EXPECT_EQ(sheet->props().agent.id, kBcaAda);
    EXPECT_EQ(shown.moveHost()->props().top, 30);
    EXPECT_TRUE(shown.moveHost()->props().centred);
    shown.setSettingsFor(kBcaAda);
    ASSERT_NE(shown.settingsSheet(), nullptr);
    // The sheet finds the whole agent from the id alone.
    EXPECT_EQ(shown.settingsSheet()->props().agent.id, kBcaAda);
    EXPECT_EQ(shown.settingsSheet()->props().top, 30);
    EXPECT_FALSE(shown.settingsSheet()->props().centred);
    shown.setSettingsFor(std::nullopt);

    // Without a board, "Move to another board" does nothing at all.
    shown.setMoving(std::nullopt);
    shown.setDeleting(std::nullopt);
    // The earlier rows took the card off the board. It is put back so that there is a card that
    // could be lost.
    if (!board->agentCard(kBcaAda))
        board->placed(kBcaAda);
    // Copies of the writes, the card and the section are taken before the choice and compared
    // after it, which is how doing nothing is proved.
    const QStringList before = written;
    const std::optional<BoardCard> card = board->agentCard(kBcaAda);
    const AppSection section = shell->section();
    // The item still lists the other board, but the separate argument is empty, and that argument
    // decides.
    shown.choose({ .value = Item::moveToBoard, .boards = { other } }, agent(kBcaAda), std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_EQ(written, before);
    EXPECT_EQ(board->agentCard(kBcaAda), card) << "the card stays";
    EXPECT_EQ(shell->section(), section);
    EXPECT_FALSE(shown.moving().has_value());
}

// A sheet shows a listed agent and has to close, together with its scrim, when that agent leaves
// the list. The banner works from its own copy and stays.
TEST_F(BoardCardActionsTest, ASheetWhoseAgentLeavesTheListClosesAndTheBannerLiesAboveTheSheets)
{
    addAgent(kBcaAda, u"idle"_s, u"Ada"_s);
    addAgent(kBcaBo, u"idle"_s, u"Bo"_s);
    BoardCardActions &shown = makeActions();
    // Ada gets the sheet and Bo the banner, so withdrawing one agent at a time shows which piece
    // depends on the list.
    shown.setMoving(BoardCardActions::Moving { kBcaAda, PlatformPlacement::cloud() });
    shown.setStartRefused(BoardCardActions::StartRefused { agent(kBcaBo), { u"Refused."_s, false } });
    ASSERT_NE(shown.moveSheet(), nullptr);
    ASSERT_NE(shown.refusedBanner(), nullptr);
    const QObjectList stacked = page->children();
    // Qt paints sibling widgets in the order of the parent's child list, so the higher index lies
    // on top and the banner can still be seen and clicked above the sheet.
    EXPECT_GT(stacked.indexOf(shown.refusedBanner()), stacked.indexOf(shown.moveHost()));

    PlatformModel::Context(*model).withdrawAgent(kBcaAda);
    // Checked without waiting: the sheet closes during the withdrawal itself.
    EXPECT_FALSE(shown.moving().has_value());
    EXPECT_FALSE(shown.moveHost()->isVisible()) << "no bare scrim is left";
    // The banner is still there, but it does not count as covering the page.
    EXPECT_FALSE(shown.covering());

    shown.setSettingsFor(kBcaBo);
    ASSERT_NE(shown.settingsSheet(), nullptr);
    EXPECT_TRUE(shown.covering());
    PlatformModel::Context(*model).withdrawAgent(kBcaBo);
    EXPECT_FALSE(shown.settingsFor().has_value());
    EXPECT_EQ(shown.settingsSheet(), nullptr);
    EXPECT_FALSE(shown.covering());
    // The banner keeps its own copy of the agent.
    EXPECT_NE(shown.refusedBanner(), nullptr);

    // A sheet asked for an agent that is not listed never shows its scrim alone.
    shown.setMoving(BoardCardActions::Moving { kBcaAda, PlatformPlacement::cloud() });
    // Ada was withdrawn above, so the request is dropped at once and no host appears.
    EXPECT_FALSE(shown.moving().has_value());
    EXPECT_FALSE(shown.moveHost()->isVisible());
}

// actFor and chooseFor give callbacks tied to the agent in a card's content. They stay callable
// when there is no content or when the actions are gone, and then have no effect.
TEST_F(BoardCardActionsTest, ACardsCallbacksActOnItsContentsAgentAndWithoutContentOnNothing)
{
    addAgent(kBcaAda, u"idle"_s, u"Ada"_s);
    BoardCardActions &shown = makeActions();
    AgentCardContent content;
    content.agent = agent(kBcaAda);
    // Same result as act with that agent: the end dialog opens for Ada.
    shown.actFor(content)(BoardCardState::Action::end);
    ASSERT_TRUE(shown.ending().has_value());
    EXPECT_EQ(shown.ending()->id, kBcaAda);
    shown.cancelEnd();
    shown.chooseFor(content)({ .value = BoardCardMenu::Item::remove }, std::nullopt);
    ASSERT_TRUE(shown.deleting().has_value());
    shown.setDeleting(std::nullopt);

    // Taken before the empty callbacks run, as opening an agent's page would change the section.
    const AppSection section = shell->section();
    shown.actFor(std::nullopt)(BoardCardState::Action::end);
    shown.chooseFor(std::nullopt)({ .value = BoardCardMenu::Item::open }, std::nullopt);
    shown.chooseFor(std::nullopt)({ .value = BoardCardMenu::Item::remove }, std::nullopt);
    EXPECT_FALSE(shown.ending().has_value());
    EXPECT_FALSE(shown.deleting().has_value());
    EXPECT_EQ(shell->section(), section);

    // Callbacks outliving the page do nothing.
    const auto act = shown.actFor(content);
    // This callback does have an agent, so only the loss of the actions can stop it. It must
    // notice that loss itself, since whoever holds it is not told.
    actions.reset();
    act(BoardCardState::Action::browseFiles);
    EXPECT_EQ(shell->section(), section);
}
