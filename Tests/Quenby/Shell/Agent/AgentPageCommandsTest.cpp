/*
 * Runs the agent page's commands against faked platform areas and checks both the answer, which is
 * none on success or a refusal's sentence, and the effect on the model's list or the fake's
 * records. A typical test sets a refusal on a route, runs the command to its end with runTask,
 * then lifts the refusal and runs it again. Agents and boards are added before live() is called,
 * so they are there when the model is handed out.
 */
#include "Shell/Agent/AgentPageCommands.h"

#include "Shell/Board/PlatformBoardsModel.h"

#include "Cloud/CloudFailure.h"
#include "Platform/PlatformPresync.h"
#include "Presentation/AgentRestartOutcome.h"

#include "Quenby/Shell/PlatformAreaFixture.h"
#include "Support/RunTask.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

const QString kCmdAgent = u"agt-00000000c001"_s;
const QString kCmdDevice = u"dev-00000000c0d1"_s;

class AgentPageCommandsTest : public PlatformAreaFixture
{
};

TEST_F(AgentPageCommandsTest, AStartAnswersTheRefusalsSentenceOrNone)
{
    addAgent(kCmdAgent, u"archived"_s);
    PlatformModel &model = live();
    // Three codes behind the same 409, so the sentence has to come from the code and not from the
    // status.
    for (const QString &code : { u"device_offline"_s, u"device_not_found"_s, u"agent_busy"_s }) {
        SCOPED_TRACE(code.toStdString());
        agents.refuse(FakeAgentsArea::Route::start, 409, code);
        EXPECT_EQ(runTask(AgentPageCommands::start(&model, kCmdAgent)), refusalSentence(code));
        // A refused start leaves the listed agent archived, so the next round begins from the same
        // state.
        EXPECT_EQ(listed(model, kCmdAgent)->state, PlatformAgentState::archived);
    }
    // Lifts the refusal left by the last round; the start then goes through and its new state
    // reaches the list.
    agents.force(FakeAgentsArea::Route::start, std::nullopt);
    EXPECT_EQ(runTask(AgentPageCommands::start(&model, kCmdAgent)), std::nullopt);
    EXPECT_EQ(listed(model, kCmdAgent)->state, PlatformAgentState::starting);
}

TEST_F(AgentPageCommandsTest, ARestartAnswersASentenceOnlyWhenItFailed)
{
    addAgent(kCmdAgent, u"running"_s);
    PlatformModel &model = live();
    for (const QString &when : { u"now"_s, u"after-turn"_s }) {
        SCOPED_TRACE(when.toStdString());
        agents.setRestartWhen(when);
        EXPECT_EQ(runTask(AgentPageCommands::restartNow(&model, kCmdAgent)), std::nullopt);
        // The restart mark has to be gone once the command has finished, or the agent would go on
        // showing as restarting.
        EXPECT_TRUE(model.restartsUnderWay().isEmpty());
    }
    // One request for each of the two rounds; the refused restart below comes after this count.
    EXPECT_EQ(sentCount(u"POST /v1/platform/agents/"_s + kCmdAgent + u"/restart"_s), 2);

    agents.refuse(FakeAgentsArea::Route::restart, 409, u"agent_busy"_s);
    EXPECT_EQ(runTask(AgentPageCommands::restartNow(&model, kCmdAgent)), refusalSentence(u"agent_busy"_s));
}

TEST_F(AgentPageCommandsTest, APresyncChangeAnswersItsFailureAndASuccessClearsIt)
{
    addAgent(kCmdAgent, u"running"_s);
    PlatformModel &model = live();
    // A copy taken once, so the later calls get the record as it was at the start.
    const PlatformAgent agent = *listed(model, kCmdAgent);

    movesArea.refuse(FakeMovesArea::Route::setPresync, 409, u"device_not_ready"_s);
    EXPECT_EQ(runTask(AgentPageCommands::setPresync(&model, agent, true, kCmdDevice)),
        refusalSentence(u"device_not_ready"_s));
    EXPECT_FALSE(movesArea.presync(kCmdAgent));

    movesArea.force(FakeMovesArea::Route::setPresync, std::nullopt);
    EXPECT_EQ(runTask(AgentPageCommands::setPresync(&model, agent, true, kCmdDevice)), std::nullopt);
    ASSERT_TRUE(movesArea.presync(kCmdAgent));
    EXPECT_EQ(movesArea.presync(kCmdAgent)->value(u"device"_s).toString(), kCmdDevice);
    EXPECT_EQ(runTask(AgentPageCommands::setPresync(&model, agent, false, std::nullopt)), std::nullopt);
    EXPECT_FALSE(movesArea.presync(kCmdAgent));
}

TEST_F(AgentPageCommandsTest, ABoardMovePutsTheAnsweredRecordInTheListOrAnswersTheFailure)
{
    addAgent(kCmdAgent, u"idle"_s);
    const QString board = boardsArea.addBoard(u"Launch"_s);
    boardsArea.routeAgents();
    PlatformModel &model = live();
    PlatformBoardsModel boardsList(model);

    boardsArea.refuse(FakeBoardsArea::Route::agentBoard, 404, u"board_not_found"_s);
    EXPECT_EQ(runTask(AgentPageCommands::setBoard(&boardsList, kCmdAgent, board)), refusalSentence(u"board_not_found"_s));
    EXPECT_EQ(listed(model, kCmdAgent)->board, std::nullopt);

    boardsArea.force(FakeBoardsArea::Route::agentBoard, std::nullopt);
    // Drops the refused attempt and what was sent before it, so that first() below is the new
    // board request.
    fake.clearRequests();
    EXPECT_EQ(runTask(AgentPageCommands::setBoard(&boardsList, kCmdAgent, board)), std::nullopt);
    EXPECT_EQ(listed(model, kCmdAgent)->board, board);
    ASSERT_FALSE(fake.requests().isEmpty());
    EXPECT_EQ(sent().first(), u"POST /v1/platform/agents/"_s + kCmdAgent + u"/board"_s);
    // Compared byte for byte, so the body may hold the board id and nothing else.
    EXPECT_EQ(fake.requests().first().body,
        QJsonDocument(QJsonObject { { u"board"_s, board } }).toJson(QJsonDocument::Compact));
}

TEST_F(AgentPageCommandsTest, AModelThatIsGoneAnswersNoneAndSendsNothing)
{
    EXPECT_EQ(runTask(AgentPageCommands::start(nullptr, kCmdAgent)), std::nullopt);
    EXPECT_EQ(runTask(AgentPageCommands::restartNow(nullptr, kCmdAgent)), std::nullopt);
    // An empty QPointer is what the command would hold if the boards model had been destroyed
    // before it ran.
    EXPECT_EQ(runTask(AgentPageCommands::setBoard(QPointer<BoardsModel>(), kCmdAgent, u"b"_s)), std::nullopt);
    EXPECT_TRUE(sent().isEmpty());
}

} // namespace
} // namespace quenby::test
