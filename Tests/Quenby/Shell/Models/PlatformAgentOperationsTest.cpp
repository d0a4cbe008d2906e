/*
 * Runs the agent operations of PlatformModel against a fake platform and compares the request
 * sent, the answer the caller gets and the agent list the model holds afterwards. A test puts its
 * agents on the fake before it calls live(), since the model lists what the platform had at that
 * time. runTask carries an operation to its end, while a held request lets a test look at the
 * model halfway through. Success is an empty optional or a restart outcome; a refusal is a
 * sentence for the user, and the list must come through it unchanged.
 */
#include "Shell/Models/PlatformAgentOperations.h"

#include "Agentd/AgentdClient.h"
#include "Agentd/AgentdError.h"
#include "Agentd/AgentdPeer.h"
#include "Cloud/CloudFailure.h"

#include "Fakes/Agentd/FakeAgentd.h"
#include "Quenby/Shell/PlatformAreaFixture.h"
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

// These ids have a form the client accepts. Shorter or misspelt ones such as agt-1 and agt-XYZ are
// refused before sending, so tests that must reach the platform need ids like these.
const QString kOpsAgent = u"agt-00000000a001"_s;
const QString kOpsOther = u"agt-00000000a002"_s;
const QString kOpsDevice = u"dev-00000000d001"_s;

class PlatformAgentOperationsTest : public PlatformAreaFixture
{
};

TEST_F(PlatformAgentOperationsTest, StartPutsTheAnsweredRecordInTheList)
{
    addAgent(kOpsAgent, u"suspended"_s);
    PlatformModel &model = live();

    EXPECT_EQ(runTask(model.start(kOpsAgent)), std::nullopt);

    // The match is exact, so a list read after the start would fail here. The starting state
    // checked below can therefore only come from the answer to the start itself.
    EXPECT_EQ(sent(), QStringList { u"POST /v1/platform/agents/"_s + kOpsAgent + u"/start"_s });
    // A plain start sends an empty JSON object as its body; a placement is named only when an
    // ended agent is started in the cloud.
    EXPECT_EQ(fake.lastRequest().body, "{}");
    ASSERT_TRUE(listed(model, kOpsAgent));
    EXPECT_EQ(listed(model, kOpsAgent)->state, PlatformAgentState::starting);
}

TEST_F(PlatformAgentOperationsTest, RefusalsAnswerTheirSentenceAndChangeNothing)
{
    addAgent(kOpsAgent, u"terminated"_s);
    PlatformModel &model = live();
    // A copy of its own, not a view of the model's list, so it still holds the old records if an
    // operation changes the model.
    const QList<PlatformAgent> before = model.agents();

    using Operation = std::function<QCoro::Task<std::optional<QString>>()>;
    // The calls are wrapped in functions because a QCoro task begins to run as soon as it is
    // called. Tasks stored in the table directly would send their requests before the refusal for
    // their row is in place.
    const struct
    {
        const char *name;
        FakeAgentsArea::Route route;
        Operation operation;
    } cases[] = {
        { "start", FakeAgentsArea::Route::start, [&] { return model.start(kOpsAgent); } },
        { "end", FakeAgentsArea::Route::end, [&] { return model.end(kOpsAgent); } },
        { "purge", FakeAgentsArea::Route::purge, [&] { return model.purge(kOpsAgent); } },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        agents.refuse(row.route, 409, u"agent_busy"_s);
        EXPECT_EQ(runTask(row.operation()), refusalSentence(u"agent_busy"_s));
        EXPECT_EQ(model.agents(), before);
        // Lifts the forced refusal again, so that during the next row only that row's own route
        // refuses.
        agents.force(row.route, std::nullopt);
    }
}

TEST_F(PlatformAgentOperationsTest, IdsFailingTheClientsChecksAreRefusedUnsent)
{
    PlatformModel &model = live();

    EXPECT_EQ(runTask(model.start(u"agt-XYZ"_s)), refusalSentence(u"invalid_request"_s));
    EXPECT_EQ(runTask(model.end(u"agent"_s)), refusalSentence(u"invalid_request"_s));
    EXPECT_EQ(runTask(model.purge(u"../agents"_s)), refusalSentence(u"invalid_request"_s));
    // A restart answers with its own outcome type, so the same sentence comes wrapped in a failure
    // instead of as a bare optional.
    const AgentRestartOutcome restarted = runTask(model.restart(u"agt-1"_s));
    EXPECT_EQ(restarted, AgentRestartOutcome::failure(refusalSentence(u"invalid_request"_s)));

    EXPECT_EQ(fake.requestCount(), 0);
    // The mark that a restart is under way must not outlive a call that failed before anything was
    // sent.
    EXPECT_TRUE(model.restartsUnderWay().isEmpty());
}

TEST_F(PlatformAgentOperationsTest, WithoutAClientEveryOperationAnswersTheBuildFailure)
{
    addAgent(kOpsAgent);
    PlatformModel &model = live();
    // Copied out of the list, so the same record can be passed to every operation below whatever
    // happens to the model meanwhile.
    const PlatformAgent agent = *listed(model, kOpsAgent);

    // Each row takes away just one of the two things a client needs, so the sentence can be tied
    // to that cause.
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
        if (!row.signedIn)
            user.reset();
        configured = row.deployed;
        const QString sentence = refusalSentence(row.code);

        EXPECT_EQ(runTask(model.start(kOpsAgent)), sentence);
        EXPECT_EQ(runTask(model.end(kOpsAgent)), sentence);
        EXPECT_EQ(runTask(model.purge(kOpsAgent)), sentence);
        // The failed restart is kept against the listed agent.
        EXPECT_EQ(runTask(model.restart(kOpsAgent)), AgentRestartOutcome::failure(sentence));
        EXPECT_EQ(model.restartAsks().answer(agent), AgentRestartOutcome::failure(sentence));
        EXPECT_TRUE(model.restartsUnderWay().isEmpty());
        // Whatever kept the client from being made, starting an ended agent asks for a sign-in.
        const std::optional<EndedAgentStart::Refusal> refusal = runTask(model.startEnded(agent, false));
        // The false says that no start in the cloud is offered: without a client that would fail
        // as well. Compare the offline computer in the last test, where the same field is true.
        EXPECT_EQ(refusal, (EndedAgentStart::Refusal { refusalSentence(u"sign_in_required"_s), false }));

        // Puts back both conditions. Without the sign-in the second row would fail for want of a
        // person and never get to the missing address.
        signIn(u"person-a"_s);
        configured = true;
    }
    EXPECT_EQ(fake.requestCount(), 0);
}

TEST_F(PlatformAgentOperationsTest, EndAnswersWhatCouldNotBeSaved)
{
    const struct
    {
        const char *name;
        QJsonValue lastChanges;
        // Undefined stands for an answer that tells no time, Null for one that says there is none.
        // With "unsaved" the first gives "Its last changes couldn’t be saved", the second adds
        // that no saved version exists.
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
    addAgent(kOpsAgent, u"running"_s);
    PlatformModel &model = live();
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        // The row before ended this agent, so the platform must have it running again before it
        // can be ended once more.
        agents.addAgent(kOpsAgent, u"running"_s);
        agents.setEndSave(row.lastChanges, row.lastSavedAt);

        // A save that failed is not a failed end: the caller gets a sentence, yet the agent is
        // listed as terminated in every row.
        EXPECT_EQ(runTask(model.end(kOpsAgent)), row.answer);
        ASSERT_TRUE(listed(model, kOpsAgent));
        EXPECT_EQ(listed(model, kOpsAgent)->state, PlatformAgentState::terminated);
    }
}

TEST_F(PlatformAgentOperationsTest, PurgeDuringADelayedListReadIsNotUndoneByIt)
{
    addAgent(kOpsAgent);
    addAgent(kOpsOther, u"terminated"_s);
    PlatformModel &model = live();
    ASSERT_EQ(listedIDs(model), (QStringList { kOpsAgent, kOpsOther }));

    // The watch's read is answered with the list as it was when asked, both agents in it.
    const std::shared_ptr<FakePlatform::Hold> held = fake.hold("GET", u"/v1/platform/agents"_s);
    model.watch();
    // The read has to be waiting at the fake before the purge begins. If it went out later, its
    // answer would already lack the purged agent and nothing would be put to the test.
    ASSERT_TRUE(spinFor([&] { return held->waiting() == 1; }));

    EXPECT_EQ(runTask(model.purge(kOpsOther)), std::nullopt);
    EXPECT_EQ(listedIDs(model), QStringList { kOpsAgent });
    EXPECT_EQ(model.listedAgentIDs(), QSet<QString> { kOpsAgent });

    held->release();
    // The approval watch and the agent-list watch both sleep once the read is handled.
    ASSERT_TRUE(spinFor([&] { return sleeps.sleeping() == 2; }));
    // The late answer still names both agents, so taking it over as it stands would bring the
    // purged one back into the list and into the set of ids.
    EXPECT_EQ(listedIDs(model), QStringList { kOpsAgent });
    EXPECT_EQ(model.listedAgentIDs(), QSet<QString> { kOpsAgent });
    EXPECT_FALSE(agents.agent(kOpsOther).has_value());
    model.unwatch();
}

TEST_F(PlatformAgentOperationsTest, PurgeBeforeAnyListReadLeavesTheListedIdsUnknown)
{
    addAgent(kOpsOther, u"terminated"_s);
    // Made but not live: this model has read no agent list when the purge comes.
    PlatformModel &model = make();

    EXPECT_EQ(runTask(model.purge(kOpsOther)), std::nullopt);

    EXPECT_EQ(sent(), QStringList { u"POST /v1/platform/agents/"_s + kOpsOther + u"/purge"_s });
    // No value means the list was never read, which differs from an empty set. A purge must not
    // turn "unknown" into "known to be empty".
    EXPECT_FALSE(model.listedAgentIDs().has_value());
}

TEST_F(PlatformAgentOperationsTest, RestartKeepsItsOutcomeByTheAnswersWhen)
{
    // Only the exact text "after-turn" defers the restart. A missing value and the differently
    // cased "After-Turn" both count as a restart that happens now.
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
    addAgent(kOpsAgent, u"running"_s);
    PlatformModel &model = live();
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        agents.setRestartWhen(row.when);

        EXPECT_EQ(runTask(model.restart(kOpsAgent)), row.outcome);

        const std::optional<PlatformAgent> restarted = listed(model, kOpsAgent);
        ASSERT_TRUE(restarted);
        EXPECT_EQ(restarted->state, PlatformAgentState::starting);
        // The lookup uses the record as listed after the restart, which has moved from running to
        // starting. The outcome has to be held against that record, or the restart's own change
        // would already end it.
        EXPECT_EQ(model.restartAsks().answer(*restarted), row.outcome);
        EXPECT_TRUE(model.restartsUnderWay().isEmpty());
    }
}

TEST_F(PlatformAgentOperationsTest, ARestartIsUnderWayOnlyWhileItsRequestIs)
{
    addAgent(kOpsAgent, u"running"_s);
    PlatformModel &model = live();
    const std::shared_ptr<FakePlatform::Hold> held
        = fake.hold("POST", u"/v1/platform/agents/"_s + kOpsAgent + u"/restart"_s);

    // The task runs up to its request without being awaited, which leaves the test free to look at
    // the model while the platform still holds the answer.
    QCoro::Task<AgentRestartOutcome> restarting = model.restart(kOpsAgent);
    ASSERT_TRUE(spinFor([&] { return held->waiting() == 1; }));
    EXPECT_EQ(model.restartsUnderWay(), QSet<QString> { kOpsAgent });

    held->release();
    EXPECT_EQ(runTask(std::move(restarting)), AgentRestartOutcome::now);
    EXPECT_TRUE(model.restartsUnderWay().isEmpty());
}

TEST_F(PlatformAgentOperationsTest, AFailedRestartIsKeptOnlyForAListedAgent)
{
    // No refusal is forced in this test: the fake itself answers a restart of a terminated agent
    // with agent_state_conflict.
    addAgent(kOpsAgent, u"terminated"_s);
    PlatformModel &model = live();
    // Known to the platform, not yet to the model.
    addAgent(kOpsOther, u"terminated"_s);
    const QString refused = refusalSentence(u"agent_state_conflict"_s);

    EXPECT_EQ(runTask(model.restart(kOpsAgent)), AgentRestartOutcome::failure(refused));
    EXPECT_EQ(model.restartAsks().answer(*listed(model, kOpsAgent)), AgentRestartOutcome::failure(refused));

    RestartAsks before = model.restartAsks();
    EXPECT_EQ(runTask(model.restart(kOpsOther)), AgentRestartOutcome::failure(refused));
    // Equality with the copy shows two things: nothing was kept for the unlisted agent, and the
    // failure kept earlier for the listed one is still there.
    EXPECT_EQ(model.restartAsks(), before);
    EXPECT_TRUE(model.restartsUnderWay().isEmpty());
}

TEST_F(PlatformAgentOperationsTest, ARestartOutcomeLastsUntilTheListShowsTheAgentChanged)
{
    addAgent(kOpsAgent, u"running"_s);
    addAgent(kOpsOther, u"idle"_s);
    PlatformModel &model = live();
    agents.setRestartWhen(u"after-turn"_s);
    ASSERT_EQ(runTask(model.restart(kOpsAgent)), AgentRestartOutcome::afterTurn);

    // A list change that leaves the agent as it was keeps the outcome.
    QJsonObject other = *agents.agent(kOpsOther);
    other.insert(u"name"_s, u"Renamed"_s);
    agents.putAgent(other);
    runTask(model.refresh());
    EXPECT_EQ(model.restartAsks().answer(*listed(model, kOpsAgent)), AgentRestartOutcome::afterTurn);

    // The agent restarted: its state changed, and the outcome is pruned.
    QJsonObject agent = *agents.agent(kOpsAgent);
    // The restart left the agent listed as starting, so running is the change the model has to
    // notice.
    agent.insert(u"state"_s, u"running"_s);
    agents.putAgent(agent);
    runTask(model.refresh());
    EXPECT_EQ(model.restartAsks().answer(*listed(model, kOpsAgent)), std::nullopt);
    // The outcome must be removed, not merely stop matching, or outcomes of past restarts would
    // pile up in the model.
    EXPECT_TRUE(model.restartAsks().isEmpty());
}

TEST_F(PlatformAgentOperationsTest, StartEndedPutsTheStartedAgentInTheList)
{
    addAgent(kOpsAgent, u"terminated"_s);
    agents.setStartsEnded(true);
    PlatformModel &model = live();

    EXPECT_EQ(runTask(model.startEnded(*listed(model, kOpsAgent), true)), std::nullopt);

    EXPECT_EQ(sent(), QStringList { u"POST /v1/platform/agents/"_s + kOpsAgent + u"/start"_s });
    // Compared as parsed JSON, so spacing does not matter. The true passed to startEnded is what
    // puts the cloud placement into the body.
    EXPECT_EQ(
        QJsonDocument::fromJson(fake.lastRequest().body).object(), jsonObject(R"({"placement":{"target":"cloud"}})"));
    EXPECT_EQ(listed(model, kOpsAgent)->state, PlatformAgentState::starting);
}

TEST_F(PlatformAgentOperationsTest, StartEndedNamesTheAwayComputerFromTheDevices)
{
    QJsonObject agent = addAgent(kOpsAgent, u"terminated"_s);
    agent.insert(u"placement"_s, QJsonObject { { u"target"_s, u"local"_s }, { u"device"_s, kOpsDevice } });
    agents.putAgent(agent);
    devices.addDevice(kOpsDevice, u"Studio"_s);
    PlatformModel &model = live();
    // The sentence takes the computer's name from the model's devices, so they must have been
    // loaded before the start is refused.
    ASSERT_EQ(model.devices().size(), 1);
    agents.refuse(FakeAgentsArea::Route::start, 409, u"device_offline"_s);
    const PlatformAgent before = *listed(model, kOpsAgent);

    const std::optional<EndedAgentStart::Refusal> refusal = runTask(model.startEnded(before, false));

    // The agent's placement gives the device id, the devices turn it into "Studio", and the true
    // tells the caller that a start in the cloud can be offered.
    EXPECT_EQ(
        refusal, (EndedAgentStart::Refusal { u"Studio isn’t available. Start it in the cloud instead?"_s, true }));
    EXPECT_EQ(listed(model, kOpsAgent), before);
}

} // namespace
