/*
 * Drives a PlatformModel over a fake platform and checks how agent moves are asked for, followed
 * by repeated reads, cancelled, refused and forgotten. Time is virtual: the follower pauses in
 * `sleeps` between two reads, and goes on only when a test advances it. The model's approval watch
 * pauses there too, so one sleeper means the watch alone and two mean that a follower waits beside
 * it. A typical test makes its model, starts a move with moveToTheComputer() and then waits for
 * followerSleeps() or runs followToTheEnd(). The fake move stays running unless movesArea is told
 * to advance it on each read or a cancel ends it.
 */
#include "Shell/Models/PlatformMoves.h"

#include "Cloud/CloudFailure.h"
#include "Placement/MoveTracker.h"
#include "Placement/PlatformMoveRequest.h"
#include "Platform/MoveEndpoints.h"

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

// The ids have their full form on purpose: the short agt-1 in
// RefusedMovesKeepTheirCodeAndDestination is refused as invalid_request before anything is sent.
const QString kMovedAgent = u"agt-00000000c001"_s;
const QString kStillAgent = u"agt-00000000c002"_s;
const QString kMoveDevice = u"dev-00000000d003"_s;

// Looks the agent up in the model's list and returns a copy. An id that is not listed still gives
// an agent carrying just that id, so a test can ask to move agt-1 and see the refusal recorded
// under it.
PlatformAgent moveListed(const PlatformModel &model, const QString &id)
{
    for (const PlatformAgent &agent : model.agents()) {
        if (agent.id == id)
            return agent;
    }
    PlatformAgent unlisted;
    unlisted.id = id;
    return unlisted;
}

class PlatformMovesTest : public PlatformAreaFixture
{
protected:
    // Both agents are on the platform before a test body makes its model, so the first list the
    // model reads can show them.
    void SetUp() override
    {
        addAgent(kMovedAgent);
        addAgent(kStillAgent);
    }

    // Looks the area up in the current model at each call, so a model must have been made first.
    PlatformMoves &moves() { return model->area<PlatformMoves>(); }

    // The reads of the agent's moves so far.
    [[nodiscard]] int moveReads() const
    {
        // Counts reads of single moves only: the prefix ends in /moves/, which leaves out the
        // request itself (a POST to /move) and the reads of the agent list. The count starts again
        // at 0 after fake.clearRequests().
        int reads = 0;
        for (const QString &line : sent())
            reads += line.startsWith(u"GET /v1/platform/agents/"_s + kMovedAgent + u"/moves/"_s) ? 1 : 0;
        return reads;
    }

    // Asks for a move to the computer and answers its id.
    QString moveToTheComputer()
    {
        // With both flags false the body carries just the destination. The id is taken from
        // following(), because the model publishes the move it got as answer there; after a
        // refusal there is no entry and a default-built move supplies the id.
        runTask(model->move(moveListed(*model, kMovedAgent), PlatformPlacement::local(kMoveDevice), false, false));
        return model->following().value(kMovedAgent).id;
    }

    // Whether the follower came to sleep between two reads, beside the approval watch.
    bool followerSleeps()
    {
        // Exactly two sleepers are needed, so the approval watch must already be asleep when the
        // move is started.
        return spinFor([&] { return sleeps.sleeping() == 2; });
    }

    // Lets the follower read on, `step` of time passing between two reads, until it has ended
    // and the refresh after it has run.
    bool followToTheEnd(std::chrono::milliseconds step)
    {
        // The condition moves time on as a side effect, but only while both sleep. That way each
        // step finds the follower back in its pause, with the read from the step before finished
        // and counted.
        return spinFor([&] {
            if (sleeps.sleeping() == 2)
                sleeps.advance(step);
            // The follower stops being tracked before the refresh it causes has run, so both are
            // waited for.
            return !moves().tracks(kMovedAgent) && refreshed();
        });
    }
};

// Runs one move from the request to its end and checks it from three sides: the order of the
// published changes, what was published when each pause began, and the order of the requests.
TEST_F(PlatformMovesTest, ChangesReportedInABurstEndWithTheLast)
{
    // Between two reads the follower sleeps; by then the read's move is already published.
    int sleptBehind = 0;
    // The hook is set before the model is made, so it sees the pauses from the first one on.
    // Inside it `model` is the fixture's pointer; the local reference of the same name is declared
    // only further down.
    sleepBegins = [&](std::chrono::milliseconds length) {
        const PlatformMove shown = model->following().value(kMovedAgent);
        const std::optional<QJsonObject> onThePlatform = movesArea.move(shown.id);
        // Only pauses of the follower's length count. The platform's record is decoded and
        // compared with what the model shows, so a follower that paused before publishing its read
        // would raise the counter. Without a move on the platform there is nothing to compare.
        if (length == MoveTracker::interval && onThePlatform
            && PlatformMove::fromJSON(JSONValue::fromQJsonValue(*onThePlatform)) != shown)
            ++sleptBehind;
    };
    PlatformModel &model = make(watchedServices());
    runTask(model.probe());
    ASSERT_TRUE(spinFor([&] { return sleeps.sleeping() == 1; }));
    // Cleared once the probe is over and the watch sleeps, so that the first recorded request
    // below is the one that asks for the move.
    fake.clearRequests();
    movesArea.setAdvanceOnRead(true);
    QList<PlatformMove> published;
    // Whether the follower still ran when each change was published.
    QList<bool> whileFollowed;
    QObject::connect(&model, &PlatformModel::followingChanged, &model, [&] {
        published.append(model.following().value(kMovedAgent));
        whileFollowed.append(moves().tracks(kMovedAgent));
    });

    const QString id = moveToTheComputer();
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(QJsonDocument::fromJson(fake.requests().first().body).object(),
        jsonObject(R"({"to":{"target":"local","device":"dev-00000000d003"}})"));
    ASSERT_TRUE(followToTheEnd(MoveTracker::interval));

    // Every step was published in the order the reads saw them, and the ended move last.
    const auto progress = [](const PlatformMove &move) { return move.steps.size() + (move.isEnded() ? 1 : 0); };
    // With fewer than two changes the loop below would compare nothing and pass.
    ASSERT_GE(published.size(), 2);
    // Progress is the number of steps plus one for an ended move: three steps still running give
    // 3, the same three ended give 4. Strictly rising values rule out both a repeated change and
    // an older one published late.
    for (qsizetype at = 1; at < published.size(); ++at)
        EXPECT_GT(progress(published.at(at)), progress(published.at(at - 1))) << "change " << at;
    const PlatformMove last = model.following().value(kMovedAgent);
    EXPECT_TRUE(last.isEnded());
    EXPECT_EQ(last.state, PlatformMove::State(u"done"_s));
    EXPECT_EQ(published.last(), last);
    EXPECT_EQ(*PlatformMove::fromJSON(JSONValue::fromQJsonValue(*movesArea.move(id))), last);
    EXPECT_EQ(sleptBehind, 0);
    // Only the answer to the request comes before the follower; nothing comes after it.
    EXPECT_EQ(whileFollowed.mid(1), QList<bool>(whileFollowed.size() - 1, true));
    // The list was read again only after the last read of the move.
    const QStringList log = sent();
    qsizetype lastRead = -1;
    for (qsizetype at = 0; at < log.size(); ++at) {
        if (log.at(at).contains(u"/moves/"_s))
            lastRead = at;
    }
    // indexOf gives the first list read since the log was cleared, or -1 if there was none. As
    // lastRead is at least -1, a missing refresh fails this check too.
    EXPECT_LT(lastRead, log.indexOf(u"GET /v1/platform/agents"_s));
    EXPECT_TRUE(model.moveRefusals().isEmpty());
}

TEST_F(PlatformMovesTest, AMoveStartedElsewhereIsFollowedOnceTheListShowsIt)
{
    // The agent's record says it is moving while its move runs, as the platform lists it.
    movesArea.setOnChanged([this](const QString &id, const QJsonObject &move) {
        std::optional<QJsonObject> agent = agents.agent(id);
        if (!agent)
            return;
        if (move.value(u"state"_s) == u"running"_s)
            agent->insert(u"move"_s, QJsonObject { { u"id"_s, move.value(u"id"_s) }, { u"to"_s, move.value(u"to"_s) },
                                          { u"state"_s, move.value(u"state"_s) } });
        else
            agent->remove(u"move"_s);
        agents.putAgent(*agent);
    });
    PlatformModel &model = live();
    movesArea.setAdvanceOnRead(true);
    // Started by the command line: the model asked for nothing.
    const PlatformMove started = runTask(MoveEndpoints::requestMove(PlatformModel::Context(model).client(),
        kMovedAgent, PlatformMoveRequest { PlatformPlacement::local(kMoveDevice), false, false }));
    EXPECT_FALSE(moves().tracks(kMovedAgent));
    // Keeps the record as it was while the move ran, to put it back after the end and play a list
    // that is out of date.
    const std::optional<QJsonObject> runningRecord = agents.agent(kMovedAgent);

    runTask(model.refresh());

    ASSERT_TRUE(moves().tracks(kMovedAgent));
    EXPECT_TRUE(spinFor([&] { return moveReads() >= 1; }));
    EXPECT_EQ(model.following().value(kMovedAgent).id, started.id);
    // Another agent, not moving, is not read.
    EXPECT_FALSE(model.following().contains(kStillAgent));
    ASSERT_TRUE(followToTheEnd(MoveTracker::interval));
    EXPECT_EQ(model.following().value(kMovedAgent).state, PlatformMove::State(u"done"_s));

    // A list read before the end still shows it under way: the ended move is not read again.
    agents.putAgent(*runningRecord);
    fake.clearRequests();
    runTask(model.refresh());
    // Shows that the refresh really took in the outdated record; without this the checks below
    // could pass on a list that no longer mentions the move.
    ASSERT_TRUE(listed(model, kMovedAgent)->move);
    EXPECT_FALSE(moves().tracks(kMovedAgent));
    EXPECT_EQ(moveReads(), 0);
    EXPECT_EQ(model.following().value(kMovedAgent).state, PlatformMove::State(u"done"_s));
}

TEST_F(PlatformMovesTest, FollowingTwiceStartsOneFollower)
{
    PlatformModel &model = live();
    const QString id = moveToTheComputer();
    // move() has already started a follower for this id, so both calls must find it tracked and
    // add nothing.
    model.follow(kMovedAgent, id);
    model.follow(kMovedAgent, id);
    ASSERT_TRUE(followerSleeps());

    // A second follower would read at once and sleep beside the first.
    EXPECT_FALSE(spinFor([&] { return sleeps.sleeping() > 2 || moveReads() > 1; }, 300ms));
    // The follower reads once as it starts and then pauses. Virtual time stands still here, so one
    // read is all that a single follower can make.
    EXPECT_EQ(moveReads(), 1);
    EXPECT_TRUE(moves().tracks(kMovedAgent));
}

// The fake move is never advanced, so every read finds it running. With 600 s a step, five steps
// lead to the read at 50 minutes, and the sixth brings the clock to 60, where the follower stops
// without reading.
TEST_F(PlatformMovesTest, AMoveThatNeverEndsIsGivenUpAfterTheLimitAndRefreshes)
{
    PlatformModel &model = live();
    const QDateTime began = clock->now();

    const QString id = moveToTheComputer();
    // Ten minutes pass between two reads.
    ASSERT_TRUE(followToTheEnd(600s));

    EXPECT_GE(clock->now(), began.addSecs(MoveTracker::limit.count()));
    // Read at 0, 10, ... 50 minutes; no read after the follower gave up.
    EXPECT_EQ(moveReads(), 6);
    // Giving up ends the reading but keeps the entry, with the state last seen.
    const PlatformMove kept = model.following().value(kMovedAgent);
    EXPECT_EQ(kept.id, id);
    EXPECT_EQ(kept.state, PlatformMove::State(u"running"_s));
}

TEST_F(PlatformMovesTest, ACancelledMoveStaysFollowedUntilItIsForgotten)
{
    PlatformModel &model = live();
    const QString id = moveToTheComputer();
    ASSERT_TRUE(followerSleeps());

    // The cancelled state is shown as soon as the cancel is answered, without waiting for the
    // follower's next read. That read then finds the move ended and stops the follower.
    runTask(model.cancelMove(kMovedAgent, id));
    EXPECT_EQ(model.following().value(kMovedAgent).state, PlatformMove::State(u"cancelled"_s));
    // The follower goes on until its next read sees the cancel.
    EXPECT_TRUE(moves().tracks(kMovedAgent));
    ASSERT_TRUE(followToTheEnd(MoveTracker::interval));
    EXPECT_EQ(model.following().value(kMovedAgent).state, PlatformMove::State(u"cancelled"_s));

    model.forgetMove(kMovedAgent);
    EXPECT_FALSE(model.following().contains(kMovedAgent));
}

TEST_F(PlatformMovesTest, ARefusedCancelKeepsItsCodeWithTheFollowedDestination)
{
    PlatformModel &model = live();
    const QString id = moveToTheComputer();
    // The refusal stays in force for both cancels in this test.
    movesArea.refuse(FakeMovesArea::Route::cancel, 409, u"move_not_cancellable"_s);

    runTask(model.cancelMove(kMovedAgent, id));
    // The cancel names no destination, so the one in the refusal comes from the followed move.
    EXPECT_EQ(model.moveRefusals().value(kMovedAgent),
        (MoveRefusal { u"move_not_cancellable"_s, PlatformPlacement::local(kMoveDevice) }));
    EXPECT_EQ(model.following().value(kMovedAgent).state, PlatformMove::State(u"running"_s));

    // Nothing followed for this agent: no destination to tell.
    runTask(model.cancelMove(kStillAgent, u"mv-000000000099"_s));
    EXPECT_EQ(model.moveRefusals().value(kStillAgent), (MoveRefusal { u"move_not_cancellable"_s, std::nullopt }));
}

TEST_F(PlatformMovesTest, RefusedMovesKeepTheirCodeAndDestination)
{
    PlatformModel &model = live();
    const PlatformPlacement toTheComputer = PlatformPlacement::local(kMoveDevice);
    const struct
    {
        const char *name;
        QString agent;
        PlatformPlacement to;
        std::function<void()> arrange;
        QString code;
        // Whether a request is expected to reach the platform; it tells a refusal made by the
        // model from one that came back as an answer.
        bool sent;
    } cases[] = {
        // A destination without a request form is refused before anything is sent.
        { "unknown destination", kMovedAgent, PlatformPlacement::unknown(u"moon"_s), [] {}, u"placement_invalid"_s,
            false },
        { "not an agent id", u"agt-1"_s, toTheComputer, [] {}, u"invalid_request"_s, false },
        { "platform refusal", kMovedAgent, toTheComputer,
            [&] { movesArea.refuse(FakeMovesArea::Route::request, 409, u"move_turn_running"_s); },
            u"move_turn_running"_s, true },
        { "not a platform failure", kMovedAgent, toTheComputer,
            [&] { movesArea.malform(FakeMovesArea::Route::request, "not json"); }, u"unavailable"_s, true },
        { "signed out", kMovedAgent, toTheComputer, [&] { user.reset(); }, u"sign_in_required"_s, false },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        fake.clearRequests();
        row.arrange();

        runTask(model.move(moveListed(model, row.agent), row.to, false, false));

        // The four rows for kMovedAgent expect four different codes, so a refusal left by the row
        // before cannot satisfy this check.
        EXPECT_EQ(model.moveRefusals().value(row.agent), (MoveRefusal { row.code, row.to }));
        EXPECT_EQ(fake.requestCount() > 0, row.sent);
        EXPECT_FALSE(model.following().contains(row.agent));
        // Takes back what arrange() set up: the forced answer of the request route here, and the
        // missing person in the next line. Without this a row would pass its refusal on to the
        // next.
        movesArea.force(FakeMovesArea::Route::request, std::nullopt);
        signIn(u"person-a"_s);
    }
}

TEST_F(PlatformMovesTest, TheNextMoveClearsTheRefusalBeforeAsking)
{
    PlatformModel &model = live();
    // An unknown destination is refused without a request, which gives a refusal to start from and
    // leaves the POST route unused.
    runTask(model.move(moveListed(model, kMovedAgent), PlatformPlacement::unknown(u"moon"_s), true, true));
    ASSERT_TRUE(model.moveRefusals().contains(kMovedAgent));
    const std::shared_ptr<FakePlatform::Hold> held
        = fake.hold("POST", u"/v1/platform/agents/"_s + kMovedAgent + u"/move"_s);

    // The task is started but not waited for: with the answer held, the model can be looked at
    // between asking and being answered.
    QCoro::Task<void> moving
        = model.move(moveListed(model, kMovedAgent), PlatformPlacement::local(kMoveDevice), true, true);
    ASSERT_TRUE(spinFor([&] { return held->waiting() == 1; }));
    EXPECT_FALSE(model.moveRefusals().contains(kMovedAgent));
    // Both flags are true here, so force and fromVersion appear in the body; with both false they
    // are left out altogether.
    EXPECT_EQ(QJsonDocument::fromJson(fake.lastRequest().body).object(),
        jsonObject(R"({"to":{"target":"local","device":"dev-00000000d003"},"force":true,"fromVersion":true})"));

    held->release();
    runTask(std::move(moving));
    EXPECT_EQ(model.following().value(kMovedAgent).state, PlatformMove::State(u"running"_s));
}

TEST_F(PlatformMovesTest, ARunningMoveIsNeverForgotten)
{
    PlatformModel &model = live();
    moveToTheComputer();
    movesArea.refuse(FakeMovesArea::Route::cancel, 409, u"move_not_cancellable"_s);
    runTask(model.cancelMove(kMovedAgent, model.following().value(kMovedAgent).id));
    // Copies taken before the call, to compare the whole maps afterwards: the running move and the
    // refusal beside it must both stay.
    const QMap<QString, PlatformMove> following = model.following();
    const QMap<QString, MoveRefusal> refusals = model.moveRefusals();

    model.forgetMove(kMovedAgent);

    EXPECT_EQ(model.following(), following);
    EXPECT_EQ(model.moveRefusals(), refusals);
}

TEST_F(PlatformMovesTest, ForgettingAnEndedMoveClearsItsRefusalToo)
{
    PlatformModel &model = live();
    movesArea.setAdvanceOnRead(true);
    moveToTheComputer();
    ASSERT_TRUE(followToTheEnd(MoveTracker::interval));
    movesArea.refuse(FakeMovesArea::Route::cancel, 409, u"move_not_cancellable"_s);
    // The move has ended by now, and the cancel is refused. This gives the state under test, an
    // ended move with a refusal beside it.
    runTask(model.cancelMove(kMovedAgent, model.following().value(kMovedAgent).id));
    ASSERT_TRUE(model.moveRefusals().contains(kMovedAgent));

    model.forgetMove(kMovedAgent);

    EXPECT_TRUE(model.following().isEmpty());
    EXPECT_TRUE(model.moveRefusals().isEmpty());
}

// Differs from move(), which records sign_in_required when nobody is signed in: a cancel leaves no
// refusal at all.
TEST_F(PlatformMovesTest, CancellingWhileSignedOutRecordsAndAsksNothing)
{
    PlatformModel &model = live();
    user.reset();

    runTask(model.cancelMove(kMovedAgent, u"mv-000000000001"_s));
    model.follow(kMovedAgent, u"mv-000000000001"_s);

    EXPECT_EQ(fake.requestCount(), 0);
    EXPECT_TRUE(model.moveRefusals().isEmpty());
    EXPECT_FALSE(moves().tracks(kMovedAgent));
}

// A seeded model ignores the three calls without a trace. Even the move leaves no refusal, unlike
// one made while signed out.
TEST_F(PlatformMovesTest, ASeededModelNeitherMovesNorFollowsNorCancels)
{
    PlatformModel::Services seeded = services();
    seeded.seeded = true;
    PlatformModel &model = make(std::move(seeded));
    PlatformAgent agent;
    agent.id = kMovedAgent;

    runTask(model.move(agent, PlatformPlacement::local(kMoveDevice), false, false));
    model.follow(kMovedAgent, u"mv-000000000001"_s);
    runTask(model.cancelMove(kMovedAgent, u"mv-000000000001"_s));

    EXPECT_EQ(fake.requestCount(), 0);
    EXPECT_TRUE(model.following().isEmpty());
    EXPECT_TRUE(model.moveRefusals().isEmpty());
    EXPECT_FALSE(moves().tracks(kMovedAgent));
}

TEST_F(PlatformMovesTest, AnotherPersonSigningInStopsTheFollowers)
{
    PlatformModel &model = make();
    runTask(model.signedIn(u"person-a"_s));
    ASSERT_TRUE(spinFor([&] { return sleeps.sleeping() == 1; }));
    moveToTheComputer();
    ASSERT_TRUE(followerSleeps());

    signIn(u"person-b"_s);
    // Being told of person B ends the follower and empties the followed moves, which belong to
    // person A.
    runTask(model.signedIn(u"person-b"_s));

    // Only the approval watch, which outlives people, still sleeps.
    EXPECT_TRUE(spinFor([&] { return sleeps.sleeping() == 1; }));
    EXPECT_FALSE(moves().tracks(kMovedAgent));
    EXPECT_TRUE(model.following().isEmpty());
    fake.clearRequests();
    // Moves time on by the pause the old follower was in. Had it survived, it would wake now and
    // its read would show up within the 300 ms waited below.
    sleeps.advance(MoveTracker::interval);
    EXPECT_FALSE(spinFor([&] { return moveReads() > 0; }, 300ms));
}

} // namespace
