/*
 * Sends stop and unlink commands through a real platform model to a fake platform and checks which
 * sentences the lines model holds afterwards. The constructor seeds the fake with a board, agents,
 * a team and a run, refreshes the model, then gives the lines model a matching run. A command
 * chosen from the menu runs on by itself, so the tests spin until its result shows; a command
 * called directly is run to its end.
 */
#include "Shell/Teams/TeamRunLabels.h"

#include "Cloud/CloudFailure.h"
#include "Shell/Models/RunAction.h"

#include "Quenby/Shell/PlatformAreaFixture.h"
#include "Support/JsonText.h"
#include "Support/RunTask.h"
#include "TeamRunLabelsFixture.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonObject>
#include <QMenu>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

const QString kLoopRun = u"trn-0000000c0de1"_s;

// A run of three agents on a board of the fake platform, its board shown on a canvas whose
// labels talk to the platform model over 127.0.0.1.
class TeamRunLabelsOverLoopbackTest : public PlatformAreaFixture
{
protected:
    TeamRunLabelsOverLoopbackTest()
    {
        board = boardsArea.addBoard(u"Main"_s);
        const std::pair<uint, QString> crew[] = { { 1, u"Lead"_s }, { 2, u"Writer"_s }, { 3, u"Reviewer"_s } };
        for (const auto &[n, name] : crew) {
            QJsonObject agent = agents.addAgent(runsAgent(n), u"running"_s, name);
            agent.insert(u"board"_s, board);
            agents.putAgent(agent);
        }
        boardsArea.routeAgents();
        teams.putTeam(jsonObject(R"({"schema":1,"id":"crew","name":"Crew","nodes":[
            {"key":"lead","profile":"planner","name":"Lead","x":0,"y":0,"lead":true}],"edges":[]})"));
        (void)boardsArea.putRun(QJsonObject {
            { u"id"_s, kLoopRun },
            { u"team"_s, u"crew"_s },
            { u"board"_s, board },
            { u"name"_s, u"Crew"_s },
            { u"agents"_s, QJsonArray { runsAgent(1), runsAgent(2), runsAgent(3) } },
            { u"lead"_s, runsAgent(1) },
        });
        shown();
        // Comes after the seeding and runs to its end, so the lines model and labels are built
        // over a model that has already refreshed.
        runTask(model->refresh());
        lines = std::make_unique<BoardLinesModel>(board, model.get());
        // Written by hand, not fetched: its run has to match the one put on the fake platform in
        // id, team, agents and lead.
        PlatformBoard read(board, u"Main"_s);
        read.runs = { TeamRun { kLoopRun, u"crew"_s, board, u"Crew"_s, { runsAgent(1), runsAgent(2), runsAgent(3) },
            std::nullopt, runsAgent(1), std::nullopt } };
        lines->received(read);
        // A second set of labels on the world's canvas. It borrows the world's layer, board and
        // colours but reads this fixture's lines and model, so its commands reach the fake
        // platform.
        labels = new TeamRunLabels(*world.f.surface, *world.layer, *lines, *world.f.board, model.get(), world.auras);
    }

    // Chooses the entry of the run's menu; the menu is gone long before the platform answers,
    // so the task carries on alone.
    void choose(const QString &title)
    {
        std::unique_ptr<QMenu> menu(labels->menu(lines->runs().front(), nullptr));
        QAction *chosen = nullptr;
        for (QAction *action : menu->actions()) {
            if (action->text() == title)
                chosen = action;
        }
        // A failed assertion here leaves only this helper; the calling test carries on and fails
        // again at its wait.
        ASSERT_NE(chosen, nullptr) << title.toStdString();
        ASSERT_TRUE(chosen->isEnabled());
        chosen->trigger();
    }

    RunsWorld world;
    QString board;
    // Held by pointer because it needs the board id made in the constructor body, and so that a
    // test can destroy it while a command is under way.
    std::unique_ptr<BoardLinesModel> lines;
    TeamRunLabels *labels = nullptr;
};

TEST_F(TeamRunLabelsOverLoopbackTest, StopAllWritesTheFailureAndThePartialNoteAsAnswered)
{
    boardsArea.failAgent(runsAgent(2), u"agent_busy"_s);
    // Set beforehand so that the check for no failure proves the answer cleared it, not that it
    // was empty all along.
    lines->setFailure(u"An older sentence"_s);
    choose(u"Stop all"_s);
    ASSERT_TRUE(spinFor([&] { return lines->partly().has_value(); }));
    EXPECT_EQ(
        lines->partly(), std::optional<QString>(u"1 of 3 couldn\u2019t be stopped: Writer. Try again in a moment."_s));
    EXPECT_EQ(lines->failure(), std::nullopt) << "the answer's none clears the older sentence";
    EXPECT_FALSE(requestsTo(u"/v1/platform/team-runs/"_s + kLoopRun + u"/stop"_s).isEmpty());

    // Refused as a whole: the failure's sentence, and no partial note.
    boardsArea.force(FakeBoardsArea::Route::stopRun, FakeResponse::error(409, u"run_busy"_s));
    // The partial note from the first stop is still set here, so finding none afterwards shows
    // that a refusal clears it.
    runTask(TeamRunLabels::stopAll(model.get(), lines.get(), kLoopRun));
    EXPECT_EQ(lines->failure(), std::optional<QString>(CloudFailure(u"run_busy"_s, std::nullopt).userText()));
    EXPECT_EQ(lines->partly(), std::nullopt);
}

TEST_F(TeamRunLabelsOverLoopbackTest, UnlinkWritesOnlyTheFailure)
{
    lines->setPartly(u"An earlier note"_s);
    boardsArea.force(FakeBoardsArea::Route::updateRun, FakeResponse::error(409, u"run_busy"_s));
    choose(u"Unlink from the team"_s);
    // No failure is set before this, so the first one seen is the answer to the unlink.
    ASSERT_TRUE(spinFor([&] { return lines->failure().has_value(); }));
    EXPECT_EQ(lines->failure(), std::optional<QString>(CloudFailure(u"run_busy"_s, std::nullopt).userText()));
    EXPECT_EQ(lines->partly(), std::optional<QString>(u"An earlier note"_s)) << "unlinking leaves the note alone";

    // Lifts the forced refusal so the same request can succeed. The earlier failure is still set,
    // which lets the next check show that success clears it.
    boardsArea.force(FakeBoardsArea::Route::updateRun, std::nullopt);
    runTask(TeamRunLabels::unlink(model.get(), lines.get(), kLoopRun));
    EXPECT_EQ(lines->failure(), std::nullopt);
    EXPECT_FALSE(boardsArea.run(kLoopRun)->contains(u"team"_s));
    EXPECT_EQ(lines->partly(), std::optional<QString>(u"An earlier note"_s));
}

TEST_F(TeamRunLabelsOverLoopbackTest, AnAnswerAfterTheLinesModelWentIsDropped)
{
    boardsArea.failAgent(runsAgent(2), u"agent_busy"_s);
    // A QCoro task starts when called and runs to its first suspension, so the raw pointer is
    // handed over while the lines model is alive. The reset has to fall between this call and
    // running the task to its end.
    QCoro::Task<void> task = TeamRunLabels::stopAll(model.get(), lines.get(), kLoopRun);
    lines.reset();
    runTask(std::move(task));
    // The stop went out all the same; its answer had nowhere to go.
    EXPECT_EQ(requestsTo(u"/v1/platform/team-runs/"_s + kLoopRun + u"/stop"_s).size(), 1);
}

} // namespace
