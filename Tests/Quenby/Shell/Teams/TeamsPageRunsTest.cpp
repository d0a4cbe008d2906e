/*
 * Checks how stopping or ending a whole running team from its card reaches the platform and how
 * the answer comes back to the page. The fixture stores a team, its agents and one run on a fake
 * platform, loads them into the live model, and gives the shell's boards model the same run. The
 * tests then call the card's action, wait for the request to be answered, and read the page
 * model's partial and failure texts and the banners made from them. Stopping sends its request
 * straight away, while ending goes through a dialog first.
 */
#include "Shell/Teams/TeamsPage.h"

#include "AgentWorkspace.h"
#include "Board/PlatformBoard.h"
#include "Cloud/CloudFailure.h"
#include "Design/WorkspaceFont.h"
#include "Shell/AppShell.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitDeleteDialog.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/SidebarPeek.h"
#include "Shell/Teams/TeamDetail.h"
#include "Shell/Teams/TeamRunCard.h"

#include "Quenby/Shell/Board/FakeBoardsModel.h"
#include "Quenby/Shell/ManualPeek.h"
#include "Quenby/Shell/PlatformAreaFixture.h"
#include "Support/JsonText.h"
#include "Support/ManualActionTimer.h"
#include "Support/RunTask.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// The same three ids go into the fake platform and into the run built by hand for the boards
// model, so a card's action names a run the platform knows.
const QString kRunsLead = u"agt-000000000101"_s;
const QString kRunsWriter = u"agt-000000000102"_s;
const QString kRunsRun = u"trn-00000000d0e1"_s;

// The saved team "crew" running on the fake platform's board "Main" with two agents at work,
// and its detail open on the Teams page over the live platform model.
class TeamsPageRunsTest : public PlatformAreaFixture
{
protected:
    // Everything is put on the fake platform before the one refresh, so the model starts with the
    // agents and the team already loaded. The page comes last because it takes raw pointers to
    // both the model and the shell.
    TeamsPageRunsTest()
    {
        WorkspaceFont::registerUnbundled();
        board = boardsArea.addBoard(u"Main"_s);
        for (const auto &[id, name] : { std::pair { kRunsLead, u"Lead"_s }, std::pair { kRunsWriter, u"Writer"_s } }) {
            QJsonObject agent = agents.addAgent(id, u"running"_s, name);
            agent.insert(u"board"_s, board);
            agents.putAgent(agent);
        }
        boardsArea.routeAgents();
        teams.putTeam(jsonObject(R"({"schema":1,"id":"crew","name":"Crew","nodes":[
            {"key":"lead","profile":"planner","name":"Lead","x":0,"y":0,"lead":true},
            {"key":"writer","profile":"coder","name":"Writer","x":440,"y":0}],"edges":[]})"));
        EXPECT_TRUE(boardsArea.putRun(QJsonObject {
            { u"id"_s, kRunsRun },
            { u"team"_s, u"crew"_s },
            { u"board"_s, board },
            { u"name"_s, u"Crew"_s },
            { u"agents"_s, QJsonArray { kRunsLead, kRunsWriter } },
            { u"lead"_s, kRunsLead },
        }));
        shown();
        runTask(model->refresh());

        AppShell::Services services;
        services.platform = model.get();
        services.boards = FakeBoardsModel::into(boardsModel);
        services.peek = manualPeek(clock, hide);
        shell = std::make_unique<AppShell>(workspace, std::move(services));
        PlatformBoard main(board, u"Main"_s);
        TeamRun run;
        run.id = kRunsRun;
        run.team = u"crew"_s;
        run.board = board;
        run.name = u"Crew"_s;
        run.agents = { kRunsLead, kRunsWriter };
        main.runs = { run };
        // The boards model is a fake that does not read the platform here, so the run is handed to
        // it a second time as a TeamRun.
        boardsModel->setBoards({ main });
        page = std::make_unique<TeamsPage>(
            TeamsPage::Props { .platform = model.get(), .shell = shell.get(), .selected = u"crew"_s });
    }
    ~TeamsPageRunsTest() override
    {
        // The page holds a raw pointer to the shell, so it has to go first.
        page.reset();
        shell.reset();
    }

    // Looks the card up anew on each call, so the tests keep no pointer to it between steps.
    [[nodiscard]] TeamRunCard &card() const
    {
        TeamRunCard *found = page->detail() ? page->detail()->runCard(kRunsRun) : nullptr;
        EXPECT_NE(found, nullptr);
        return *found;
    }

    QString board;
    AgentWorkspace workspace;
    std::shared_ptr<ManualActionWait> hide = std::make_shared<ManualActionWait>();
    FakeBoardsModel *boardsModel = nullptr;
    std::unique_ptr<AppShell> shell;
    std::unique_ptr<TeamsPage> page;
};

} // namespace

TEST_F(TeamsPageRunsTest, StopAllFillsTheBannersWithTheAnswersAsTheyCome)
{
    ASSERT_NE(page->detail(), nullptr);
    ASSERT_EQ(card().props().menu, (QList<RowAction> { RowAction::stopAll, RowAction::endAll }));
    // One of the run's two agents is set to fail, which gives the "1 of 2" and the name Writer in
    // the sentence below.
    boardsArea.failAgent(kRunsWriter, u"agent_busy"_s);

    card().props().act(RowAction::stopAll);
    // The answer arrives through the event loop, so the test has to spin until the text is there.
    ASSERT_TRUE(spinFor([this] { return page->model().partly().has_value(); }));
    EXPECT_EQ(page->model().failure(), std::nullopt);
    EXPECT_EQ(*page->model().partly(), u"1 of 2 couldn\u2019t be stopped: Writer. Try again in a moment."_s);
    EXPECT_TRUE(sent().contains(u"POST /v1/platform/team-runs/%1/stop"_s.arg(kRunsRun)));
    ASSERT_NE(page->detail()->partlyBanner(), nullptr);
    EXPECT_EQ(page->detail()->partlyBanner()->props().text, *page->model().partly());

    // A refused stop replaces the partial sentence with the failure.
    boardsArea.refuse(FakeBoardsArea::Route::stopRun, 404, u"not_found"_s);
    card().props().act(RowAction::stopAll);
    ASSERT_TRUE(spinFor([this] { return page->model().failure().has_value(); }));
    // The expected text is built from the same error code through CloudFailure, so the test does
    // not repeat its wording.
    EXPECT_EQ(page->model().failure(), CloudFailure(u"not_found"_s, std::nullopt).userText());
    EXPECT_EQ(page->model().partly(), std::nullopt);
    ASSERT_NE(page->detail()->failureBanner(), nullptr);
}

TEST_F(TeamsPageRunsTest, EndAllAsksFirstClosesAtOnceAndShowsTheAnswer)
{
    ASSERT_NE(page->detail(), nullptr);
    boardsArea.failAgent(kRunsLead, u"agent_busy"_s);
    card().props().act(RowAction::endAll);
    ASSERT_NE(page->endDialog(), nullptr);
    EXPECT_EQ(page->endDialog()->props().words.title, u"End the 2 agents of Crew on Main?"_s);
    // Counted with the dialog open but not yet confirmed. The count being one higher at the end
    // shows that confirming sent a single end request.
    const qsizetype before = sent().count(u"POST /v1/platform/team-runs/%1/end"_s.arg(kRunsRun));

    page->endDialog()->props().confirm();
    // The dialog closes before the answer comes.
    EXPECT_FALSE(page->model().ending());
    ASSERT_TRUE(spinFor([this] { return page->model().partly().has_value(); }));
    EXPECT_EQ(*page->model().partly(), u"1 of 2 couldn\u2019t be ended: Lead. Try again in a moment."_s);
    EXPECT_EQ(sent().count(u"POST /v1/platform/team-runs/%1/end"_s.arg(kRunsRun)), before + 1);
}
