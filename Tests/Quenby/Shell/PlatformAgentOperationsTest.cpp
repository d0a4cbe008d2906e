/*
 * Drives the platform model's start, end, purge, restart, start-ended and confirm-folder
 * operations against fake services. A test first puts agents on the fake platform, then opens the
 * model so that it has read them, runs an operation to its end and compares the answer, the
 * requests sent and the model's list. Opening leaves nothing in the request log, which is why
 * exact request lists and zero counts can be expected afterwards. An agent added after opening is
 * known to the fake but not to the model. The folder tests add a fake local service, which the
 * model reaches through a client factory.
 */
#include "Shell/PlatformAgentOperations.h"

#include "Agentd/AgentdClient.h"
#include "Agentd/AgentdError.h"
#include "Agentd/AgentdPeer.h"
#include "Cloud/CloudFailure.h"

#include "Fakes/Agentd/FakeAgentd.h"
#include "Quenby/Shell/PlatformAreaWorld.h"
#include "Support/JsonText.h"
#include "Support/RunTask.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using namespace quenby;
using namespace quenby::test;

namespace {

// The ids have the prefix and twelve characters that the model accepts; the tests below show that
// a short id such as "agt-1" is refused before sending.
const QString kOpsAgent = u"agt-00000000a001"_s;
const QString kOpsOther = u"agt-00000000a002"_s;
const QString kOpsDevice = u"dev-00000000d001"_s;

// Expected texts are built from the failure code, so a test names the code it expects and stays
// right when the wording changes.
QString opsSentence(const QString &code)
{
    return CloudFailure(code, std::nullopt).userText();
}

// Returns a copy, so a record taken before an operation can be compared with the list after it.
// The result must be checked, or the agent known to be listed, before it is dereferenced.
std::optional<PlatformAgent> listed(const PlatformModel &model, const QString &id)
{
    for (const PlatformAgent &agent : model.agents()) {
        if (agent.id == id)
            return agent;
    }
    return std::nullopt;
}

// Keeps the model's order, so comparing the result checks order as well as membership.
QStringList listedIDs(const PlatformModel &model)
{
    QStringList ids;
    for (const PlatformAgent &agent : model.agents())
        ids.append(agent.id);
    return ids;
}

class PlatformAgentOperationsTest : public ::testing::Test
{
protected:
    PlatformAreaWorld world;
};

// The single POST shows that the new state comes from the answer to the start itself, with no list
// read after it.
TEST_F(PlatformAgentOperationsTest, StartPutsTheAnsweredRecordInTheList)
{
    world.addAgent(kOpsAgent, u"suspended"_s);
    PlatformModel &model = world.open();

    EXPECT_EQ(runTask(model.start(kOpsAgent)), std::nullopt);

    EXPECT_EQ(world.sent(), QStringList { u"POST /v1/platform/agents/"_s + kOpsAgent + u"/start"_s });
    EXPECT_EQ(world.fake.lastRequest().body, "{}");
    ASSERT_TRUE(listed(model, kOpsAgent));
    EXPECT_EQ(listed(model, kOpsAgent)->state, PlatformAgentState::starting);
}

TEST_F(PlatformAgentOperationsTest, RefusalsAnswerTheirSentenceAndChangeNothing)
{
    world.addAgent(kOpsAgent, u"terminated"_s);
    PlatformModel &model = world.open();
    // A copy of the whole list, so a refused operation that altered, dropped or reordered an agent
    // would show.
    const QList<PlatformAgent> before = model.agents();

    using Operation = std::function<QCoro::Task<std::optional<QString>>()>;
    const struct
    {
        const char *name;
        FakeAgentsArea::Route route;
        // Held as a callable because a QCoro task starts running as soon as it is made. Calling
        // the operation in the table would send the request before the loop has set up the
        // refusal.
        Operation operation;
    } cases[] = {
        { "start", FakeAgentsArea::Route::start, [&] { return model.start(kOpsAgent); } },
        { "end", FakeAgentsArea::Route::end, [&] { return model.end(kOpsAgent); } },
        { "purge", FakeAgentsArea::Route::purge, [&] { return model.purge(kOpsAgent); } },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        world.agents.refuse(row.route, 409, u"agent_busy"_s);
        EXPECT_EQ(runTask(row.operation()), opsSentence(u"agent_busy"_s));
        EXPECT_EQ(model.agents(), before);
        // Lifts the refusal, so that one route at a time is refusing.
        world.agents.force(row.route, std::nullopt);
    }
}

// An id becomes part of the request path, so a value such as "../agents" must be stopped before a
// request is built. Restart gives its refusal as an outcome instead of an optional text, and must
// not leave the bad id marked as under way.
TEST_F(PlatformAgentOperationsTest, IdsFailingTheClientsChecksAreRefusedUnsent)
{
    PlatformModel &model = world.open();

    EXPECT_EQ(runTask(model.start(u"agt-XYZ"_s)), opsSentence(u"invalid_request"_s));
    EXPECT_EQ(runTask(model.end(u"agent"_s)), opsSentence(u"invalid_request"_s));
    EXPECT_EQ(runTask(model.purge(u"../agents"_s)), opsSentence(u"invalid_request"_s));
    const AgentRestartOutcome restarted = runTask(model.restart(u"agt-1"_s));
    EXPECT_EQ(restarted, AgentRestartOutcome::failure(opsSentence(u"invalid_request"_s)));

    EXPECT_EQ(world.fake.requestCount(), 0);
    EXPECT_TRUE(model.restartsUnderWay().isEmpty());
}

// Takes away the signed-in user, then the service address, after the model is open. The answers
// follow each change, so the model has to look at both when an operation runs, not once when it is
// made.
TEST_F(PlatformAgentOperationsTest, WithoutAClientEveryOperationAnswersTheBuildFailure)
{
    world.addAgent(kOpsAgent);
    PlatformModel &model = world.open();
    const PlatformAgent agent = *listed(model, kOpsAgent);

    const struct
    {
        const char *name;
        bool signedIn;
        bool deployed;
        QString code;
    } cases[] = {
        { "signed out", false, true, u"sign_in_required"_s },
        { "no service address", true, false, u"not_deployed"_s },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        // Keeps the user in the row that is signed in; the end of the loop puts back what a row
        // took away.
        world.user = row.signedIn ? world.user : std::nullopt;
        world.origin = row.deployed ? std::optional(world.fake.origin()) : std::nullopt;
        const QString sentence = opsSentence(row.code);

        EXPECT_EQ(runTask(model.start(kOpsAgent)), sentence);
        EXPECT_EQ(runTask(model.end(kOpsAgent)), sentence);
        EXPECT_EQ(runTask(model.purge(kOpsAgent)), sentence);
        // The failed restart is kept against the listed agent.
        EXPECT_EQ(runTask(model.restart(kOpsAgent)), AgentRestartOutcome::failure(sentence));
        // The second row's sentence differs from the first's, so this also shows that a new
        // failure replaces the one kept before.
        EXPECT_EQ(model.restartAsks().answer(agent), AgentRestartOutcome::failure(sentence));
        EXPECT_TRUE(model.restartsUnderWay().isEmpty());
        // Whatever kept the client from being made, starting an ended agent asks for a sign-in.
        const std::optional<EndedAgentStart::Refusal> refusal = runTask(model.startEnded(agent, false));
        // The expected code is fixed, not row.code: with no service address the other operations
        // answer not_deployed, but this one still asks for a sign-in. The false flag goes with a
        // sentence that makes no offer to start in the cloud.
        EXPECT_EQ(refusal, (EndedAgentStart::Refusal { opsSentence(u"sign_in_required"_s), false }));

        // Restores both values, so the next row lacks just the one it names.
        world.user = AccountUser { u"person-a"_s, std::nullopt, std::nullopt };
        world.origin = world.fake.origin();
    }
    EXPECT_EQ(world.fake.requestCount(), 0);
}

// A text answered here is not a refusal: the agent is terminated in every row, and the text tells
// what was lost. A missing save time and a null one mean different things: missing gives the
// general sentence, null says that no saved version exists.
TEST_F(PlatformAgentOperationsTest, EndAnswersWhatCouldNotBeSaved)
{
    const struct
    {
        const char *name;
        QJsonValue lastChanges;
        QJsonValue lastSavedAt;
        std::optional<QString> answer;
    } cases[] = {
        { "all saved", u"saved"_s, u"2026-01-01T11:00:00Z"_s, std::nullopt },
        { "nothing to save", u"none"_s, QJsonValue::Undefined, std::nullopt },
        { "unsaved, no version told", u"unsaved"_s, QJsonValue::Undefined,
            u"Ended. Its last changes couldn’t be saved."_s },
        { "unsaved, never saved", u"unsaved"_s, QJsonValue::Null,
            u"Ended. Nothing it did could be saved: it has no saved version."_s },
    };
    world.addAgent(kOpsAgent, u"running"_s);
    PlatformModel &model = world.open();
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        // The row before left the agent terminated on the fake platform, so it is put back to
        // running for this one.
        world.agents.addAgent(kOpsAgent, u"running"_s);
        world.agents.setEndSave(row.lastChanges, row.lastSavedAt);

        EXPECT_EQ(runTask(model.end(kOpsAgent)), row.answer);
        ASSERT_TRUE(listed(model, kOpsAgent));
        EXPECT_EQ(listed(model, kOpsAgent)->state, PlatformAgentState::terminated);
    }
}

// A list read that began before the purge finishes after it and still carries the purged agent.
// The model must leave that agent out of both its list and its set of listed ids, or it would
// reappear until a later read.
TEST_F(PlatformAgentOperationsTest, PurgeDuringADelayedListReadIsNotUndoneByIt)
{
    world.addAgent(kOpsAgent);
    world.addAgent(kOpsOther, u"terminated"_s);
    PlatformModel &model = world.open();
    ASSERT_EQ(listedIDs(model), (QStringList { kOpsAgent, kOpsOther }));

    // The watch's read is answered with the list as it was when asked, both agents in it.
    world.fake.hold("GET", u"/v1/platform/agents"_s);
    model.watch();
    // Waits until the read is really held, so that the purge is certain to overtake it.
    ASSERT_TRUE(spinFor([&] { return world.fake.heldCount() == 1; }));

    EXPECT_EQ(runTask(model.purge(kOpsOther)), std::nullopt);
    EXPECT_EQ(listedIDs(model), QStringList { kOpsAgent });
    EXPECT_EQ(model.listedAgentIDs(), QSet<QString> { kOpsAgent });

    world.fake.release();
    // The watch pauses once its read has been dealt with. Waiting for that five-second pause makes
    // sure the late list has reached the model before the checks.
    ASSERT_TRUE(spinFor([&] { return world.pauses->waiting(5s) == 1; }));
    EXPECT_EQ(listedIDs(model), QStringList { kOpsAgent });
    EXPECT_EQ(model.listedAgentIDs(), QSet<QString> { kOpsAgent });
    EXPECT_FALSE(world.agents.agent(kOpsOther).has_value());
    model.unwatch();
}

// The model is made but not opened, so no list has been read. The listed ids must stay unset: an
// empty set would claim that the platform was read and has no agents.
TEST_F(PlatformAgentOperationsTest, PurgeBeforeAnyListReadLeavesTheListedIdsUnknown)
{
    world.addAgent(kOpsOther, u"terminated"_s);
    PlatformModel &model = world.make();

    EXPECT_EQ(runTask(model.purge(kOpsOther)), std::nullopt);

    EXPECT_EQ(world.sent(), QStringList { u"POST /v1/platform/agents/"_s + kOpsOther + u"/purge"_s });
    EXPECT_FALSE(model.listedAgentIDs().has_value());
}

// The match on "after-turn" is exact. A missing value, or "After-Turn" with capitals, counts as
// now.
TEST_F(PlatformAgentOperationsTest, RestartKeepsItsOutcomeByTheAnswersWhen)
{
    const struct
    {
        const char *name;
        QJsonValue when;
        AgentRestartOutcome outcome;
    } cases[] = {
        { "now", u"now"_s, AgentRestartOutcome::now },
        { "no when", QJsonValue::Undefined, AgentRestartOutcome::now },
        { "after the turn", u"after-turn"_s, AgentRestartOutcome::afterTurn },
        { "other text", u"After-Turn"_s, AgentRestartOutcome::now },
    };
    world.addAgent(kOpsAgent, u"running"_s);
    PlatformModel &model = world.open();
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        world.agents.setRestartWhen(row.when);

        EXPECT_EQ(runTask(model.restart(kOpsAgent)), row.outcome);

        const std::optional<PlatformAgent> restarted = listed(model, kOpsAgent);
        ASSERT_TRUE(restarted);
        EXPECT_EQ(restarted->state, PlatformAgentState::starting);
        // Asked with the record as it stands after the restart, since an outcome is dropped once
        // the agent has changed. Each row's outcome replaces the one before: the last row turns
        // afterTurn back into now.
        EXPECT_EQ(model.restartAsks().answer(*restarted), row.outcome);
        EXPECT_TRUE(model.restartsUnderWay().isEmpty());
    }
}

// Holding the answer back opens a moment in which the request has been sent but not settled, where
// the mark can be seen.
TEST_F(PlatformAgentOperationsTest, ARestartIsUnderWayOnlyWhileItsRequestIs)
{
    world.addAgent(kOpsAgent, u"running"_s);
    PlatformModel &model = world.open();
    world.fake.hold("POST", u"/v1/platform/agents/"_s + kOpsAgent + u"/restart"_s);

    QCoro::Task<AgentRestartOutcome> restarting = model.restart(kOpsAgent);
    ASSERT_TRUE(spinFor([&] { return world.fake.heldCount() == 1; }));
    EXPECT_EQ(model.restartsUnderWay(), QSet<QString> { kOpsAgent });

    world.fake.release();
    // The task was started above and is moved in here just to be awaited; a QCoro task cannot be
    // copied.
    EXPECT_EQ(runTask(std::move(restarting)), AgentRestartOutcome::now);
    EXPECT_TRUE(model.restartsUnderWay().isEmpty());
}

// Both restarts are refused alike and both callers get the sentence. The difference is in what is
// kept: for an agent the model does not list, the kept outcomes stay exactly as they were.
TEST_F(PlatformAgentOperationsTest, AFailedRestartIsKeptOnlyForAListedAgent)
{
    world.addAgent(kOpsAgent, u"terminated"_s);
    PlatformModel &model = world.open();
    // Known to the platform, not yet to the model.
    world.addAgent(kOpsOther, u"terminated"_s);
    const QString refused = opsSentence(u"agent_state_conflict"_s);

    EXPECT_EQ(runTask(model.restart(kOpsAgent)), AgentRestartOutcome::failure(refused));
    EXPECT_EQ(model.restartAsks().answer(*listed(model, kOpsAgent)), AgentRestartOutcome::failure(refused));

    RestartAsks before = model.restartAsks();
    EXPECT_EQ(runTask(model.restart(kOpsOther)), AgentRestartOutcome::failure(refused));
    EXPECT_EQ(model.restartAsks(), before);
    EXPECT_TRUE(model.restartsUnderWay().isEmpty());
}

// The restart leaves the agent in the starting state, and the outcome is kept for that record.
// Renaming the other agent changes the list but not this record, so the outcome stays; going from
// starting to running changes it, so the outcome goes.
TEST_F(PlatformAgentOperationsTest, ARestartOutcomeLastsUntilTheListShowsTheAgentChanged)
{
    world.addAgent(kOpsAgent, u"running"_s);
    world.addAgent(kOpsOther, u"idle"_s);
    PlatformModel &model = world.open();
    world.agents.setRestartWhen(u"after-turn"_s);
    ASSERT_EQ(runTask(model.restart(kOpsAgent)), AgentRestartOutcome::afterTurn);

    // A list change that leaves the agent as it was keeps the outcome.
    QJsonObject other = *world.agents.agent(kOpsOther);
    other.insert(u"name"_s, u"Renamed"_s);
    world.agents.putAgent(other);
    runTask(model.refresh());
    EXPECT_EQ(model.restartAsks().answer(*listed(model, kOpsAgent)), AgentRestartOutcome::afterTurn);

    // The agent restarted: its state changed, and the outcome is pruned.
    QJsonObject agent = *world.agents.agent(kOpsAgent);
    agent.insert(u"state"_s, u"running"_s);
    world.agents.putAgent(agent);
    runTask(model.refresh());
    EXPECT_EQ(model.restartAsks().answer(*listed(model, kOpsAgent)), std::nullopt);
    // No answer could also mean an entry that no longer matches; being empty shows that the entry
    // itself was removed.
    EXPECT_TRUE(model.restartAsks().isEmpty());
}

// Passing true asks for a cloud start, which puts a placement in the body where a plain start
// sends an empty object. The body is compared as parsed JSON, so spacing and key order do not
// matter.
TEST_F(PlatformAgentOperationsTest, StartEndedPutsTheStartedAgentInTheList)
{
    world.addAgent(kOpsAgent, u"terminated"_s);
    world.agents.setStartsEnded(true);
    PlatformModel &model = world.open();

    EXPECT_EQ(runTask(model.startEnded(*listed(model, kOpsAgent), true)), std::nullopt);

    EXPECT_EQ(world.sent(), QStringList { u"POST /v1/platform/agents/"_s + kOpsAgent + u"/start"_s });
    EXPECT_EQ(QJsonDocument::fromJson(world.fake.lastRequest().body).object(),
        jsonObject(R"({"placement":{"target":"cloud"}})"));
    EXPECT_EQ(listed(model, kOpsAgent)->state, PlatformAgentState::starting);
}

// The agent's placement holds a device id, and the sentence needs that computer's name. The model
// finds "Studio" under the id in its device list, and the true flag goes with the offer to start
// in the cloud instead.
TEST_F(PlatformAgentOperationsTest, StartEndedNamesTheAwayComputerFromTheDevices)
{
    QJsonObject agent = world.addAgent(kOpsAgent, u"terminated"_s);
    agent.insert(u"placement"_s, QJsonObject { { u"target"_s, u"local"_s }, { u"device"_s, kOpsDevice } });
    // The object returned by addAgent is a copy, so the changed placement has to be written back
    // before the model opens and reads it.
    world.agents.putAgent(agent);
    world.devices.addDevice(kOpsDevice, u"Studio"_s);
    PlatformModel &model = world.open();
    // Without the device in the model there would be no name to put in the sentence.
    ASSERT_EQ(model.devices().size(), 1);
    world.agents.refuse(FakeAgentsArea::Route::start, 409, u"device_offline"_s);
    const PlatformAgent before = *listed(model, kOpsAgent);

    const std::optional<EndedAgentStart::Refusal> refusal = runTask(model.startEnded(before, false));

    EXPECT_EQ(
        refusal, (EndedAgentStart::Refusal { u"Studio isn’t available. Start it in the cloud instead?"_s, true }));
    EXPECT_EQ(listed(model, kOpsAgent), before);
}

// ---- Folder confirmation against the fake local agent service ---------------------------------

class PlatformFolderConfirmTest : public PlatformAgentOperationsTest
{
protected:
    // The service must be listening and the factory in place before a test makes its model. The
    // factory counts the clients it makes, so a test can tell that none was asked for.
    void SetUp() override
    {
        ASSERT_TRUE(daemon.start());
        world.daemon = [this]() -> std::shared_ptr<AgentdFolders> {
            ++made;
            return std::make_shared<AgentdClient>(
                daemon.socketPath(), 10, 10, false, AgentdPeer::Rule::requirement(FakeAgentd::program()));
        };
    }

    // The folder starts as missing, so finding it ok later shows that the confirmation reached the
    // service.
    FakeAgentd daemon { jsonObject(R"({"mode":"stateful","state":{
        "folders":[{"id":"fld-0123456789ab","name":"demo","path":"/home/person/demo","state":"missing"}]}})") };
    int made = 0;
};

// Checks both ends: the service's own record of the folder has changed, and the model has read the
// platform again to show it.
TEST_F(PlatformFolderConfirmTest, AConfirmedFolderRefreshesTheModel)
{
    PlatformModel &model = world.open();

    EXPECT_EQ(runTask(model.confirmFolder(u"fld-0123456789ab"_s)), std::nullopt);

    EXPECT_EQ(daemon.state().value(u"folders"_s).toArray().first().toObject().value(u"state"_s), u"ok"_s);
    EXPECT_TRUE(world.refreshed());
}

TEST_F(PlatformFolderConfirmTest, ARefusalAnswersTheServicesDescriptionWithoutRefreshing)
{
    PlatformModel &model = world.open();
    const struct
    {
        const char *name;
        QString id;
        QString code;
        qsizetype connections;
    } cases[] = {
        { "unknown grant", u"fld-00000000ffff"_s, u"folder_not_found"_s, 1 },
        // Held to the grant id pattern before anything is sent.
        { "not a grant id", u"../fld"_s, u"bad_request"_s, 1 },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        // The expected text is the local service's own error description, not the sentence a
        // platform failure gives.
        EXPECT_EQ(runTask(model.confirmFolder(row.id)), AgentdError(row.code).errorDescription());
        EXPECT_FALSE(world.refreshed());
    }
    // Only the unknown grant reached the service.
    EXPECT_TRUE(daemon.waitForConnections(1));
    EXPECT_EQ(daemon.connections().size(), 1);
}

// A seeded model answers with no error, just as a confirmed folder does, so the answer alone
// proves nothing. The counts show that no client was made and no request sent.
TEST_F(PlatformFolderConfirmTest, ASeededModelConfirmsNothing)
{
    // Set before the model is made, since the model is given its services at that point.
    world.seeded = true;
    PlatformModel &model = world.make();

    EXPECT_EQ(runTask(model.confirmFolder(u"fld-0123456789ab"_s)), std::nullopt);

    EXPECT_EQ(made, 0);
    EXPECT_EQ(world.fake.requestCount(), 0);
}

} // namespace
