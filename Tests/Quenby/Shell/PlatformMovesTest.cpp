/*
 * Drives platform moves through a real PlatformModel against the fake platform, in virtual time. A
 * test opens or makes the model, asks for a move, and a follower then reads that move, pauses one
 * second and reads again until the move ends, the limit passes or the model stops it. Tests steer
 * the follower through world.pauses: a length in `passing` runs straight through, while any other
 * parks until let go or stopped. Results are judged from following(), moveRefusals(), tracks() and
 * the fake's request log, so tests clear that log when earlier requests would blur the count.
 */
#include "Shell/PlatformMoves.h"

#include "Cloud/CloudFailure.h"
#include "Placement/MoveTracker.h"

#include "Quenby/Shell/PlatformAreaWorld.h"
#include "Support/JsonText.h"
#include "Support/RunTask.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Tests move kMovedAgent; kStillAgent is listed too but never has a move followed, which lets a
// refused cancel be checked without a known destination.
const QString kMovedAgent = u"agt-00000000c001"_s;
const QString kStillAgent = u"agt-00000000c002"_s;
const QString kMoveDevice = u"dev-00000000d003"_s;

// An id the model does not list comes back as an agent holding just that id, so a test can ask for
// a move with an id such as "agt-1".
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

// googletest builds a new fixture for each test, so agents, clock, pauses and request log start
// afresh and nothing carries over between tests.
class PlatformMovesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The agents must be known to the fake before open() probes it, or the model's list would
        // lack them.
        world.addAgent(kMovedAgent);
        world.addAgent(kStillAgent);
    }

    // Needs world.open() or world.make() first: world.model is null until then.
    PlatformMoves &moves() { return world.model->area<PlatformMoves>(); }

    // The reads of the agent's moves, in order.
    [[nodiscard]] int moveReads() const
    {
        // Counts reads of single moves only. The GET prefix and the slash after "moves" keep out
        // the POST that asks for a move, whose path ends in "/move".
        int reads = 0;
        for (const QString &line : world.sent())
            reads += line.startsWith(u"GET /v1/platform/agents/"_s + kMovedAgent + u"/moves/"_s) ? 1 : 0;
        return reads;
    }

    // Asks for a move to the computer and answers its id.
    QString moveToTheComputer()
    {
        // runTask returns once the request is answered, not when the move ends; the follower goes
        // on by itself after that.
        runTask(world.model->move(
            moveListed(*world.model, kMovedAgent), PlatformPlacement::local(kMoveDevice), false, false));
        // Read from following() because move() returns no id. If the platform refused, value()
        // gives a default move.
        return world.model->following().value(kMovedAgent).id;
    }

    PlatformAreaWorld world;
};

TEST_F(PlatformMovesTest, ChangesReportedInABurstEndWithTheLast)
{
    PlatformModel &model = world.open();
    // One-second pauses now return at once, so the follower runs to its end unaided. The approval
    // watch's 30-second pause stays parked and adds no requests to the log.
    world.pauses->passing.insert(1000);
    world.moves.setAdvanceOnRead(true);
    QList<PlatformMove> published;
    // Whether the follower still ran when each change was published.
    QList<bool> whileFollowed;
    QObject::connect(&model, &PlatformModel::followingChanged, &model, [&] {
        published.append(model.following().value(kMovedAgent));
        whileFollowed.append(moves().tracks(kMovedAgent));
    });

    // Between two reads the follower pauses; by then the read's move is already published.
    int pausedBehind = 0;
    // onPause runs as the pause begins, before the follower can read again, so it compares the
    // published move with the fake's at the one moment when both must agree.
    world.pauses->onPause = [&](std::chrono::milliseconds length) {
        const QString followed = model.following().value(kMovedAgent).id;
        const std::optional<QJsonObject> onThePlatform = world.moves.move(followed);
        // The approval watch pauses through the same hook, hence the check for one second.
        if (length == 1s && onThePlatform
            && PlatformMove::fromJSON(JSONValue::fromQJsonValue(*onThePlatform))
                != model.following().value(kMovedAgent))
            ++pausedBehind;
    };

    const QString id = moveToTheComputer();
    ASSERT_FALSE(id.isEmpty());
    // open() emptied the log, so the first request is the one for the move. Flags that are false
    // are left out of the body; compare the body expected in
    // TheNextMoveClearsTheRefusalBeforeAsking.
    EXPECT_EQ(QJsonDocument::fromJson(world.fake.requests().first().body).object(),
        jsonObject(R"({"to":{"target":"local","device":"dev-00000000d003"}})"));
    // Both conditions are needed: the follower may be gone while the refresh it sets off is still
    // running.
    ASSERT_TRUE(spinFor([&] { return !moves().tracks(kMovedAgent) && world.refreshed(); }));

    // Every step was published in the order the reads saw them, and the ended move last.
    const auto progress = [](const PlatformMove &move) { return move.steps.size() + (move.isEnded() ? 1 : 0); };
    // At least the answer to the request and one later change; with fewer, the loop below would
    // compare nothing.
    ASSERT_GE(published.size(), 2);
    // Strict growth rules out repeats as well as wrong order. A running move with two steps counts
    // 2 and the same move once ended counts 3, so an end without a new step still counts as
    // progress.
    for (qsizetype at = 1; at < published.size(); ++at)
        EXPECT_GT(progress(published.at(at)), progress(published.at(at - 1))) << "change " << at;
    const PlatformMove last = model.following().value(kMovedAgent);
    EXPECT_TRUE(last.isEnded());
    EXPECT_EQ(last.state, PlatformMove::State(u"done"_s));
    EXPECT_EQ(published.last(), last);
    EXPECT_EQ(pausedBehind, 0);
    // Only the answer to the request comes before the follower; nothing comes after it.
    EXPECT_EQ(whileFollowed.mid(1), QList<bool>(whileFollowed.size() - 1, true));
    EXPECT_EQ(*PlatformMove::fromJSON(JSONValue::fromQJsonValue(*world.moves.move(id))), last);
    // The list was read again only after the last read of the move.
    const QStringList sent = world.sent();
    // Starts at -1, as indexOf() answers for a missing line. If the list was never read again,
    // indexOf() gives -1 and the strict comparison fails.
    qsizetype lastRead = -1;
    for (qsizetype at = 0; at < sent.size(); ++at) {
        if (sent.at(at).contains(u"/moves/"_s))
            lastRead = at;
    }
    EXPECT_LT(lastRead, sent.indexOf(u"GET /v1/platform/agents"_s));
    EXPECT_EQ(model.moveRefusals(), (QMap<QString, MoveRefusal>()));
}

// moveToTheComputer() already starts a follower, so both calls to follow() here are repeats for
// the same move.
TEST_F(PlatformMovesTest, FollowingTwiceStartsOneFollower)
{
    PlatformModel &model = world.open();
    const QString id = moveToTheComputer();
    model.follow(kMovedAgent, id);
    model.follow(kMovedAgent, id);
    ASSERT_TRUE(spinFor([&] { return world.pauses->waiting(1s) == 1; }));

    // A second follower would read at once and wait beside the first.
    EXPECT_FALSE(spinFor([&] { return world.pauses->waiting(1s) > 1 || moveReads() > 1; }, 300ms));
    // The one-second pause is not in `passing`, so the follower stays parked after its first read
    // and the count can't grow by itself.
    EXPECT_EQ(moveReads(), 1);
    EXPECT_TRUE(moves().tracks(kMovedAgent));
}

TEST_F(PlatformMovesTest, AMoveThatNeverEndsIsGivenUpAfterTheLimitAndRefreshes)
{
    PlatformModel &model = world.open();
    world.pauses->passing.insert(1000);
    // Ten minutes pass between two reads.
    world.pauses->stride = 600s;
    // Taken after open(), so the time measured belongs to the follower alone.
    const QDateTime began = world.clock->now();

    const QString id = moveToTheComputer();
    ASSERT_TRUE(spinFor([&] { return !moves().tracks(kMovedAgent) && world.refreshed(); }));

    EXPECT_GE(world.clock->now(), began.addSecs(MoveTracker::limit.count()));
    // A follower reads first and pauses afterwards, so six reads have five pauses between them: 5
    // × 600 s puts the last read 3000 s after the first.
    EXPECT_EQ(moveReads(), 6);
    // Giving up keeps the last known state: the move stays in following() as running, and no
    // refusal or made-up end replaces it.
    const PlatformMove kept = model.following().value(kMovedAgent);
    EXPECT_EQ(kept.id, id);
    EXPECT_EQ(kept.state, PlatformMove::State(u"running"_s));
}

TEST_F(PlatformMovesTest, ACancelledMoveStaysFollowedUntilItIsForgotten)
{
    PlatformModel &model = world.open();
    const QString id = moveToTheComputer();
    ASSERT_TRUE(spinFor([&] { return world.pauses->waiting(1s) == 1; }));

    runTask(model.cancelMove(kMovedAgent, id));
    // The cancel's own answer updates following() at once, while the follower is still parked in
    // its pause.
    EXPECT_EQ(model.following().value(kMovedAgent).state, PlatformMove::State(u"cancelled"_s));
    // The follower goes on until its next read sees the cancel.
    EXPECT_TRUE(moves().tracks(kMovedAgent));
    world.pauses->let(1s);
    ASSERT_TRUE(spinFor([&] { return !moves().tracks(kMovedAgent) && world.refreshed(); }));
    EXPECT_EQ(model.following().value(kMovedAgent).state, PlatformMove::State(u"cancelled"_s));

    // Works here because the move has ended; ARunningMoveIsNeverForgotten shows the other case.
    model.forgetMove(kMovedAgent);
    EXPECT_FALSE(model.following().contains(kMovedAgent));
}

TEST_F(PlatformMovesTest, ARefusedCancelKeepsItsCodeWithTheFollowedDestination)
{
    PlatformModel &model = world.open();
    const QString id = moveToTheComputer();
    world.moves.refuse(FakeMovesArea::Route::cancel, 409, u"move_not_cancellable"_s);

    runTask(model.cancelMove(kMovedAgent, id));
    EXPECT_EQ(model.moveRefusals().value(kMovedAgent),
        (MoveRefusal { u"move_not_cancellable"_s, PlatformPlacement::local(kMoveDevice) }));
    // A refused cancel leaves the followed move as it was.
    EXPECT_EQ(model.following().value(kMovedAgent).state, PlatformMove::State(u"running"_s));

    // Nothing followed for this agent: no destination to tell.
    runTask(model.cancelMove(kStillAgent, u"mv-000000000099"_s));
    EXPECT_EQ(model.moveRefusals().value(kStillAgent), (MoveRefusal { u"move_not_cancellable"_s, std::nullopt }));
}

// A refusal is stored per agent with its code and the destination asked for, whether the model or
// the platform refused. `sent` tells the two apart.
TEST_F(PlatformMovesTest, RefusedMovesKeepTheirCodeAndDestination)
{
    PlatformModel &model = world.open();
    const PlatformPlacement toTheComputer = PlatformPlacement::local(kMoveDevice);
    const struct
    {
        const char *name;
        QString agent;
        PlatformPlacement to;
        std::function<void()> arrange;
        QString code;
        bool sent;
    } cases[] = {
        // A destination without a request form is refused before anything is sent.
        { "unknown destination", kMovedAgent, PlatformPlacement::unknown(u"moon"_s), [] {}, u"placement_invalid"_s,
            false },
        { "not an agent id", u"agt-1"_s, toTheComputer, [] {}, u"invalid_request"_s, false },
        { "platform refusal", kMovedAgent, toTheComputer,
            [&] { world.moves.refuse(FakeMovesArea::Route::request, 409, u"move_turn_running"_s); },
            u"move_turn_running"_s, true },
        { "not a platform failure", kMovedAgent, toTheComputer,
            [&] { world.moves.malform(FakeMovesArea::Route::request, "not json"); }, u"unavailable"_s, true },
        { "signed out", kMovedAgent, toTheComputer, [&] { world.user.reset(); }, u"sign_in_required"_s, false },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        // Cleared for each row, before arrange(), so the request count belongs to that row's move.
        world.fake.clearRequests();
        row.arrange();

        runTask(model.move(moveListed(model, row.agent), row.to, false, false));

        EXPECT_EQ(model.moveRefusals().value(row.agent), (MoveRefusal { row.code, row.to }));
        EXPECT_EQ(world.fake.requestCount() > 0, row.sent);
        EXPECT_FALSE(model.following().contains(row.agent));
        // Undoes what arrange() may have set, the forced answer here and the missing user below,
        // so that no row depends on the one before it.
        world.moves.force(FakeMovesArea::Route::request, std::nullopt);
        world.user = AccountUser { u"person-a"_s, std::nullopt, std::nullopt };
    }
}

TEST_F(PlatformMovesTest, TheNextMoveClearsTheRefusalBeforeAsking)
{
    PlatformModel &model = world.open();
    // The unknown destination is a cheap way to leave a refusal behind, since the model refuses it
    // without a request.
    runTask(model.move(moveListed(model, kMovedAgent), PlatformPlacement::unknown(u"moon"_s), true, true));
    ASSERT_TRUE(model.moveRefusals().contains(kMovedAgent));
    // Holding the answer opens a window between asking and being answered, the only time that
    // shows the old refusal went before the reply came.
    world.fake.hold("POST", u"/v1/platform/agents/"_s + kMovedAgent + u"/move"_s);

    // A QCoro task starts running when it is called, so the move is under way while the test looks
    // at the model.
    QCoro::Task<void> moving
        = model.move(moveListed(model, kMovedAgent), PlatformPlacement::local(kMoveDevice), true, true);
    ASSERT_TRUE(spinFor([&] { return world.fake.heldCount() == 1; }));
    EXPECT_FALSE(model.moveRefusals().contains(kMovedAgent));
    EXPECT_EQ(QJsonDocument::fromJson(world.fake.lastRequest().body).object(),
        jsonObject(R"({"to":{"target":"local","device":"dev-00000000d003"},"force":true,"fromVersion":true})"));

    world.fake.release();
    runTask(std::move(moving));
    EXPECT_EQ(model.following().value(kMovedAgent).state, PlatformMove::State(u"running"_s));
}

TEST_F(PlatformMovesTest, ARunningMoveIsNeverForgotten)
{
    PlatformModel &model = world.open();
    moveToTheComputer();
    world.moves.refuse(FakeMovesArea::Route::cancel, 409, u"move_not_cancellable"_s);
    // The refused cancel gives the agent a refusal as well, so the test can show that forgetMove()
    // leaves both maps alone.
    runTask(model.cancelMove(kMovedAgent, model.following().value(kMovedAgent).id));
    const QMap<QString, PlatformMove> following = model.following();
    const QMap<QString, MoveRefusal> refusals = model.moveRefusals();

    model.forgetMove(kMovedAgent);

    EXPECT_EQ(model.following(), following);
    EXPECT_EQ(model.moveRefusals(), refusals);
}

TEST_F(PlatformMovesTest, ForgettingAnEndedMoveClearsItsRefusalToo)
{
    PlatformModel &model = world.open();
    world.pauses->passing.insert(1000);
    world.moves.setAdvanceOnRead(true);
    moveToTheComputer();
    ASSERT_TRUE(spinFor([&] { return !moves().tracks(kMovedAgent) && world.refreshed(); }));
    // A cancel of an ended move still reaches the platform, and its refusal is recorded beside the
    // ended move.
    world.moves.refuse(FakeMovesArea::Route::cancel, 409, u"move_not_cancellable"_s);
    runTask(model.cancelMove(kMovedAgent, model.following().value(kMovedAgent).id));
    ASSERT_TRUE(model.moveRefusals().contains(kMovedAgent));

    model.forgetMove(kMovedAgent);

    EXPECT_TRUE(model.following().isEmpty());
    EXPECT_TRUE(model.moveRefusals().isEmpty());
}

// Unlike move(), which records sign_in_required when signed out, cancelMove() leaves no refusal.
TEST_F(PlatformMovesTest, CancellingWhileSignedOutRecordsAndAsksNothing)
{
    PlatformModel &model = world.open();
    world.user.reset();

    runTask(model.cancelMove(kMovedAgent, u"mv-000000000001"_s));
    model.follow(kMovedAgent, u"mv-000000000001"_s);

    EXPECT_EQ(world.fake.requestCount(), 0);
    EXPECT_TRUE(model.moveRefusals().isEmpty());
    EXPECT_FALSE(moves().tracks(kMovedAgent));
}

TEST_F(PlatformMovesTest, ASeededModelNeitherMovesNorFollowsNorCancels)
{
    // Must be set before make(), because services() copies the flag. The user is read through a
    // callback and can change later.
    world.seeded = true;
    PlatformModel &model = world.make();
    PlatformAgent agent;
    agent.id = kMovedAgent;

    runTask(model.move(agent, PlatformPlacement::local(kMoveDevice), false, false));
    model.follow(kMovedAgent, u"mv-000000000001"_s);
    runTask(model.cancelMove(kMovedAgent, u"mv-000000000001"_s));

    EXPECT_EQ(world.fake.requestCount(), 0);
    EXPECT_TRUE(model.following().isEmpty());
    EXPECT_TRUE(model.moveRefusals().isEmpty());
    EXPECT_FALSE(moves().tracks(kMovedAgent));
}

// Uses make() and signedIn() in place of open(), so that the model knows whose session it holds
// when the second person arrives.
TEST_F(PlatformMovesTest, AnotherPersonSigningInStopsTheFollowers)
{
    PlatformModel &model = world.make();
    runTask(model.signedIn(u"person-a"_s));
    ASSERT_TRUE(spinFor([&] { return world.pauses->waiting(30s) == 1; }));
    moveToTheComputer();
    ASSERT_TRUE(spinFor([&] { return world.pauses->waiting(1s) == 1; }));

    world.user = AccountUser { u"person-b"_s, std::nullopt, std::nullopt };
    runTask(model.signedIn(u"person-b"_s));
    // Stopping a follower wakes its parked pause, which leaves the list and throws CancelledError,
    // so the count falls to zero without let().
    ASSERT_TRUE(spinFor([&] { return world.pauses->waiting(1s) == 0; }));
    world.fake.clearRequests();
    // Gives a follower that wrongly survived a turn to read; the log was just cleared, so such a
    // read would show.
    QCoreApplication::processEvents();

    EXPECT_FALSE(moves().tracks(kMovedAgent));
    EXPECT_TRUE(model.following().isEmpty());
    EXPECT_EQ(moveReads(), 0);
}

} // namespace
