/*
 * Checks how PlatformModel forks an agent, merges a fork into its parent and switches presync,
 * again by comparing requests, answers and the model's list. The answer to a fork or a presync
 * change is written into the list at once, and a list read held at the fake lets the tests tell
 * that write from what a later read brings. A merge writes nothing itself that is checked here; it
 * relies on the refresh after it. The parent and a sibling are on the platform before a test makes
 * its model, and the presync tests build on the same fixture.
 */
#include "Shell/Models/PlatformForks.h"

#include "Cloud/CloudFailure.h"

#include "Quenby/Shell/PlatformAreaFixture.h"
#include "Support/JsonText.h"
#include "Support/RunTask.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using namespace quenby;
using namespace quenby::test;

namespace {

const QString kForkParent = u"agt-00000000b001"_s;
const QString kForkSibling = u"agt-00000000b002"_s;
const QString kForkDevice = u"dev-00000000d002"_s;

class PlatformForksTest : public PlatformAreaFixture
{
protected:
    // Runs before the test body, so the model a test makes with live() lists both agents, the
    // parent first.
    void SetUp() override
    {
        addAgent(kForkParent, u"idle"_s, u"Parent"_s);
        addAgent(kForkSibling);
    }

    // The fork made by the platform, listed from now on as the platform lists agents.
    PlatformForkResult forkListedOnThePlatform(const QString &name)
    {
        // Goes through the fixture's model, so a test has to call live() before it uses this
        // helper.
        PlatformForkResult forked = runTask(model->fork(kForkParent, name));
        // The fork is known to the fake's merge area only. It must be copied to the area that
        // answers list reads, or the next refresh would drop it from the model.
        if (forked.agent)
            agents.putAgent(*merges.agent(forked.agent->id));
        return forked;
    }
};

TEST_F(PlatformForksTest, AForkComesFirstAndSendsANameOnlyWhenGiven)
{
    PlatformModel &model = live();
    const struct
    {
        const char *name;
        // A null string means that no name was given. The body then has no name at all, not an
        // empty one.
        QString given;
        QByteArray body;
    } cases[] = {
        { "no name", QString(), "{}" },
        { "named", u"Try it"_s, R"({"name":"Try it"})" },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        // Forgets the requests of the row before, so that the exact match below sees this fork
        // alone.
        fake.clearRequests();

        const PlatformForkResult forked = runTask(model.fork(kForkParent, row.given));

        ASSERT_TRUE(forked.agent);
        EXPECT_EQ(forked.failure, std::nullopt);
        EXPECT_EQ(forked.agent->forkOf, kForkParent);
        EXPECT_EQ(sent(), QStringList { u"POST /v1/platform/agents/"_s + kForkParent + u"/fork"_s });
        EXPECT_EQ(fake.lastRequest().body, row.body);
        // In the second row the list already starts with the first row's fork, so this also shows
        // that a newer fork goes in front of an older one.
        EXPECT_EQ(model.agents().first(), *forked.agent);
        EXPECT_TRUE(model.listedAgentIDs()->contains(forked.agent->id));
    }
}

TEST_F(PlatformForksTest, AForkDuringADelayedListReadIsNotDroppedByIt)
{
    PlatformModel &model = live();
    // The watch's read is answered with the list as it was when asked: without the fork.
    const std::shared_ptr<FakePlatform::Hold> held = fake.hold("GET", u"/v1/platform/agents"_s);
    model.watch();
    // The fork may be made only once the read is waiting, since a read sent afterwards would
    // already include it.
    ASSERT_TRUE(spinFor([&] { return held->waiting() == 1; }));

    const PlatformForkResult forked = forkListedOnThePlatform(u"Fork"_s);
    ASSERT_TRUE(forked.agent);
    const QStringList withFork { forked.agent->id, kForkParent, kForkSibling };
    EXPECT_EQ(listedIDs(model), withFork);

    held->release();
    // The approval watch and the agent-list watch both sleep once the read is handled.
    ASSERT_TRUE(spinFor([&] { return sleeps.sleeping() == 2; }));
    // The late answer lacks the fork. Its absence there must not be taken as a deletion, because
    // the fork was made after the read was asked for.
    EXPECT_EQ(listedIDs(model), withFork);
    EXPECT_TRUE(model.listedAgentIDs()->contains(forked.agent->id));

    // The next read lists the fork where the platform lists it.
    ASSERT_TRUE(advance(5s, [&] { return sleeps.asked().count(5s) == 2 && sleeps.sleeping() == 2; }));
    // The fork moves from first to last: the front place lasts only until a newer read gives the
    // platform's own order.
    EXPECT_EQ(listedIDs(model), (QStringList { kForkParent, kForkSibling, forked.agent->id }));
    model.unwatch();
}

TEST_F(PlatformForksTest, ARefusedForkAnswersItsSentenceAndChangesNothing)
{
    PlatformModel &model = live();
    const QList<PlatformAgent> before = model.agents();
    const struct
    {
        FakeResponse answer;
        QString sentence;
    } rows[] = {
        { FakeResponse::error(409, u"agent_busy"_s), refusalSentence(u"agent_busy"_s) },
        // What the platform adds about this refusal comes after the code's sentence.
        { FakeResponse::error(409, u"agent_busy"_s, u"The parent is saving its workspace."_s),
            CloudFailure(u"agent_busy"_s, u"The parent is saving its workspace."_s).userText() },
        // A refusal the failure table has no sentence for reads as any such failure does.
        { FakeResponse::error(404, u"not_found"_s), refusalSentence(u"not_found"_s) },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.sentence.toStdString());
        // Forcing an answer replaces the one forced by the row before, so nothing has to be lifted
        // between rows.
        merges.force(FakeMergesArea::Route::fork, row.answer);

        const PlatformForkResult forked = runTask(model.fork(kForkParent, u"Fork"_s));

        EXPECT_EQ(forked, (PlatformForkResult { std::nullopt, row.sentence }));
        EXPECT_EQ(model.agents(), before);
    }
}

TEST_F(PlatformForksTest, MergingAnAgentThatIsNoForkAsksNothing)
{
    PlatformModel &model = live();

    // The sibling has no parent to merge into. The model finds that out from the record alone and
    // answers with the sentence of merge_unrelated.
    const PlatformMergeResult merged = runTask(model.mergeFork(*listed(model, kForkSibling)));

    EXPECT_EQ(merged, (PlatformMergeResult { std::nullopt, refusalSentence(u"merge_unrelated"_s) }));
    EXPECT_EQ(fake.requestCount(), 0);
}

TEST_F(PlatformForksTest, AMergeWithConflictsIsASuccessAndRefreshes)
{
    PlatformModel &model = live();
    const PlatformForkResult forked = forkListedOnThePlatform(QString());
    ASSERT_TRUE(forked.agent);
    FakeMergesArea::Conflict conflict;
    conflict.path = u"src/main.cpp"_s;
    conflict.ours = FakeMergesArea::File { "ours\n" };
    conflict.theirs = FakeMergesArea::File { "theirs\n" };
    // The file as it stands now is the parent's own side of the conflict.
    conflict.current = conflict.ours;
    // The plan is stored under the fork's id, so it can only be made after the fork.
    merges.planMerge(forked.agent->id, FakeMergesArea::Plan { 3, { conflict }, {} });
    // Drops the request that made the fork, so the first one recorded from here on is the merge.
    fake.clearRequests();

    const PlatformMergeResult merged = runTask(model.mergeFork(*forked.agent));

    // Conflicts are part of the merge result for the caller to deal with; they are not told as a
    // failure.
    EXPECT_EQ(merged.failure, std::nullopt);
    ASSERT_TRUE(merged.merge);
    EXPECT_EQ(merged.merge->conflicts.size(), 1);
    ASSERT_FALSE(sent().isEmpty());
    // Only the first request is compared, because the reads of the refresh come after it. The
    // address names the parent, taken from the fork's record, and the body names the fork.
    EXPECT_EQ(sent().first(), u"POST /v1/platform/agents/"_s + kForkParent + u"/merge"_s);
    EXPECT_EQ(QJsonDocument::fromJson(fake.requests().first().body).object(),
        (QJsonObject { { u"from"_s, forked.agent->id } }));
    EXPECT_TRUE(refreshed());
}

TEST_F(PlatformForksTest, ARefusedMergeAnswersItsSentenceWithoutRefreshing)
{
    PlatformModel &model = live();
    const PlatformForkResult forked = forkListedOnThePlatform(QString());
    ASSERT_TRUE(forked.agent);
    const struct
    {
        std::optional<QString> detail;
        QString sentence;
    } rows[] = {
        { std::nullopt, refusalSentence(u"workspace_busy"_s) },
        // The platform's own detail follows the code's sentence on a line of its own.
        { u"Two files changed on both sides."_s,
            CloudFailure(u"workspace_busy"_s, u"Two files changed on both sides."_s).userText() },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.sentence.toStdString());
        merges.force(FakeMergesArea::Route::merge, FakeResponse::error(409, u"workspace_busy"_s, row.detail));
        // Starts the record over for each row, so a list read found afterwards could only belong
        // to this merge.
        fake.clearRequests();

        const PlatformMergeResult merged = runTask(model.mergeFork(*forked.agent));

        EXPECT_EQ(merged, (PlatformMergeResult { std::nullopt, row.sentence }));
        // A refused merge changed nothing on the platform, so there is nothing new to read. A
        // refused presync change, by contrast, is followed by a refresh.
        EXPECT_FALSE(refreshed());
    }
}

// ---- Presync ----------------------------------------------------------------------------------

class PlatformPresyncTest : public PlatformForksTest
{
protected:
    // Runs the presync change up to the refresh after it, holding that refresh's list read so
    // the test sees what the change wrote; then lets the refresh finish.
    std::optional<QString> changeThenLook(bool on, std::optional<QString> device, const std::function<void()> &look)
    {
        // The hold is set before the change begins; set later, the refresh could get past it and
        // the look would come too late.
        const std::shared_ptr<FakePlatform::Hold> held = fake.hold("GET", u"/v1/platform/agents"_s);
        QCoro::Task<std::optional<QString>> changing
            = model->setPresync(*listed(*model, kForkParent), on, std::move(device));
        // An EXPECT, since the ASSERT macros return without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(spinFor([&] { return held->waiting() == 1; }));
        look();
        // The change does not finish before its refresh does, so running it to the end without
        // this release would wait for good.
        held->release();
        return runTask(std::move(changing));
    }
};

TEST_F(PlatformPresyncTest, TurningPresyncOnWritesTheAnsweredPresyncThenRefreshes)
{
    PlatformModel &model = live();

    const std::optional<QString> failure = changeThenLook(true, kForkDevice, [&] {
        const std::optional<PlatformAgent> agent = listed(model, kForkParent);
        // A failed ASSERT leaves only this function, so the held read is still released and the
        // change still finishes.
        ASSERT_TRUE(agent && agent->presync);
        EXPECT_EQ(agent->presync->device, kForkDevice);
        EXPECT_EQ(agent->presync->state, PlatformPresync::State::preparing);
        EXPECT_EQ(agent->presync->at, PlatformPlacement::local(kForkDevice));
    });

    EXPECT_EQ(failure, std::nullopt);
    EXPECT_EQ(sent().first(), u"PUT /v1/platform/agents/"_s + kForkParent + u"/presync"_s);
    EXPECT_EQ(fake.requests().first().body, R"({"device":"dev-00000000d002"})");
    EXPECT_TRUE(refreshed());
}

TEST_F(PlatformPresyncTest, APresyncTheAnswerLeavesOutIsBeingPrepared)
{
    PlatformModel &model = live();
    // The platform accepts the change but answers with an empty object, which leaves the model to
    // fill in the presync from what it asked for.
    movesArea.malform(FakeMovesArea::Route::setPresync, "{}");

    const std::optional<QString> failure = changeThenLook(true, kForkDevice, [&] {
        PlatformPresync preparing;
        preparing.device = kForkDevice;
        preparing.state = PlatformPresync::State::preparing;
        // The whole presync is compared, so whatever the answer left out must have its default
        // value, with just the device and the state set.
        EXPECT_EQ(listed(model, kForkParent)->presync, preparing);
    });

    EXPECT_EQ(failure, std::nullopt);
}

TEST_F(PlatformPresyncTest, TurningPresyncOffClearsItBeforeTheRefresh)
{
    // Presync is put on the platform before the model is made, so that there is something in the
    // list to clear.
    QJsonObject parent = *agents.agent(kForkParent);
    parent.insert(u"presync"_s, QJsonObject { { u"device"_s, kForkDevice }, { u"state"_s, u"ready"_s } });
    agents.putAgent(parent);
    PlatformModel &model = live();
    ASSERT_TRUE(listed(model, kForkParent)->presync);

    // Turning presync off needs no device: the request names just the agent.
    const std::optional<QString> failure
        = changeThenLook(false, std::nullopt, [&] { EXPECT_EQ(listed(model, kForkParent)->presync, std::nullopt); });

    EXPECT_EQ(failure, std::nullopt);
    EXPECT_EQ(sent().first(), u"DELETE /v1/platform/agents/"_s + kForkParent + u"/presync"_s);
}

TEST_F(PlatformPresyncTest, FailuresAnswerTheirSentenceAfterARefreshAndLeaveTheRecord)
{
    PlatformModel &model = live();
    const struct
    {
        const char *name;
        std::optional<QString> device;
        QString code;
        // Says whether the PUT goes out. The first two rows are turned down by the model or its
        // client, and only the third gets as far as the platform's refusal.
        bool sent;
    } cases[] = {
        { "no computer to keep it on", std::nullopt, u"this_mac_not_set_up"_s, false },
        // Held to the device id pattern before anything is sent.
        { "not a device id", u"studio"_s, u"invalid_request"_s, false },
        { "refused", kForkDevice, u"agent_not_running"_s, true },
    };
    movesArea.refuse(FakeMovesArea::Route::setPresync, 409, u"agent_not_running"_s);
    const PlatformAgent before = *listed(model, kForkParent);
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        fake.clearRequests();

        EXPECT_EQ(runTask(model.setPresync(before, true, row.device)), refusalSentence(row.code));

        EXPECT_EQ(sent().contains(u"PUT /v1/platform/agents/"_s + kForkParent + u"/presync"_s), row.sent);
        // The refresh follows even where nothing was sent, unlike after a refused merge.
        EXPECT_TRUE(refreshed());
        EXPECT_EQ(listed(model, kForkParent), before);
    }
}

TEST_F(PlatformPresyncTest, ASeededModelChangesNoPresync)
{
    PlatformModel::Services seeded = services();
    seeded.seeded = true;
    PlatformModel &model = make(std::move(seeded));
    // This model has an empty list, so the agent is built by hand with nothing but its id.
    PlatformAgent agent;
    agent.id = kForkParent;

    // A seeded model answers success without acting. The last check makes sure that it does not
    // add the unknown agent to its list either.
    EXPECT_EQ(runTask(model.setPresync(agent, true, kForkDevice)), std::nullopt);
    EXPECT_EQ(runTask(model.setPresync(agent, false, std::nullopt)), std::nullopt);

    EXPECT_EQ(fake.requestCount(), 0);
    EXPECT_TRUE(model.agents().isEmpty());
}

} // namespace
