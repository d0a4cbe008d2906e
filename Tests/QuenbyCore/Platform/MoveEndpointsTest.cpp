/*
 * Drives the move, copy and presync calls of MoveEndpoints against a fake platform and checks both
 * what was sent and how the answer was read. A call first tests its arguments, then sends a
 * request, then decodes the reply, and the tests provoke errors at each of these stages.
 * refusedCode() is used where the client itself raises the error, failureCode() where the fake
 * platform answers with one, and DecodingError stands for replies that aren't JSON. The fixture's
 * FakeMovesArea holds the moves, copies and presyncs, so a test can compare its state with the
 * decoded result.
 */
#include "Platform/MoveEndpoints.h"

#include "Cloud/CloudFailure.h"
#include "Support/DecodingError.h"

#include "Fakes/Platform/FakeMovesArea.h"
#include "Support/EndpointTest.h"
#include "Support/RunTask.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Ids here are a prefix followed by exactly twelve lowercase hex digits, the form the argument
// checks accept. kAgentPath repeats the agent id literally, so the two have to change together.
const QString kMoveAgent = u"agt-0123456789ab"_s;
const QString kMoveDevice = u"dev-00000000beef"_s;
const QString kAgentPath = u"/v1/platform/agents/agt-0123456789ab"_s;

// The base fixture is built before this class, so its fake already exists when the initializer
// asks it for the moves area. The agent has to be added there before a test can start a move for
// it.
class MoveEndpointsTest : public EndpointTest
{
protected:
    MoveEndpointsTest()
        : moves(fake.area<FakeMovesArea>())
    {
        moves.addAgent(kMoveAgent);
    }

    // With both flags left at false this is the plainest valid request. The folder reference is
    // writable, which shows up as "readOnly": false in the body.
    static PlatformMoveRequest toDevice(bool force = false, bool fromVersion = false)
    {
        return PlatformMoveRequest { PlatformPlacement::local(
                                         kMoveDevice, PlatformPlacement::FolderRef { u"fld-00000000000a"_s, false }),
            force, fromVersion };
    }

    // Starts a move through the fake and gives its id.
    QString startMove()
    {
        const PlatformMove move = runTask(MoveEndpoints::requestMove(client(), kMoveAgent, toDevice()));
        // Dropping the starting POST from the log leaves a test with only the requests it makes
        // itself.
        fake.clearRequests();
        return move.id;
    }

    // Covers what the calls share: method, path, no query, the bearer token and the JSON content
    // type. The body differs from call to call, so each test checks that itself.
    static void expectPlain(const RecordedRequest &sent, const QByteArray &method, const QString &path)
    {
        EXPECT_EQ(sent.method, method);
        EXPECT_EQ(sent.path, path);
        EXPECT_TRUE(sent.query.isEmpty());
        EXPECT_EQ(sent.header("Authorization"), QByteArray("Bearer tok"));
        EXPECT_EQ(sent.header("Content-Type"), QByteArray("application/json"));
    }

    // A reference into the inherited fake, not a copy, so refusals and forced replies set here
    // take effect on the client's next call.
    FakeMovesArea &moves;
};

TEST_F(MoveEndpointsTest, CapabilityListsSupportsAndTheAccountsMoves)
{
    const QString id = startMove();

    const std::optional<MoveCapability> capability = runTask(MoveEndpoints::moveCapability(client()));

    ASSERT_TRUE(capability);
    EXPECT_EQ(capability->supports,
        (QList<MoveCapability::Support> {
            MoveCapability::Support(u"managed"_s), MoveCapability::Support(u"folder"_s) }));
    ASSERT_EQ(capability->moves.size(), 1);
    EXPECT_EQ(capability->moves.first().id, id);
    EXPECT_EQ(capability->moves.first().agent, kMoveAgent);
    const RecordedRequest sent = fake.lastRequest();
    expectPlain(sent, "GET", u"/v1/platform/moves"_s);
    EXPECT_TRUE(sent.body.isEmpty());
}

TEST_F(MoveEndpointsTest, CapabilityWithoutMovesHasAnEmptyMoveList)
{
    // Despite the name of the helper, this reply is valid JSON that merely lacks "moves". The
    // supports array decides whether there is a capability; a missing move list just reads as
    // empty.
    moves.malform(FakeMovesArea::Route::capability, R"({"supports":["managed","folder"]})");

    const std::optional<MoveCapability> capability = runTask(MoveEndpoints::moveCapability(client()));

    ASSERT_TRUE(capability);
    EXPECT_EQ(capability->supports.size(), 2);
    EXPECT_TRUE(capability->moves.isEmpty());
}

TEST_F(MoveEndpointsTest, CapabilityIsNoneWhereThePlatformOffersNoMoves)
{
    // Two kinds of reply mean that moves aren't offered: particular failures, such as a 404 with
    // no failure body, and JSON without a supports array. Both give nullopt and raise nothing, so
    // a caller can treat them alike.
    const QList<std::pair<const char *, FakeResponse>> cases {
        { "Not Found", FakeResponse::error(404, u"Not Found"_s) },
        { "404 without a failure body", FakeResponse::empty(404) },
        { "not deployed", FakeResponse::error(404, u"not_deployed"_s) },
        { "execution unavailable", FakeResponse::error(503, u"platform_execution_unavailable"_s) },
        { "no supports array", FakeResponse::ok(R"({"moves":[]})") },
        { "supports not an array", FakeResponse::ok(R"({"supports":"folder"})") },
        { "not an object", FakeResponse::ok("[]") },
    };
    for (const auto &[name, reply] : cases) {
        SCOPED_TRACE(name);
        moves.force(FakeMovesArea::Route::capability, reply);
        EXPECT_EQ(runTask(MoveEndpoints::moveCapability(client())), std::nullopt);
    }
}

TEST_F(MoveEndpointsTest, CapabilityRaisesOtherFailuresAndAnswersThatAreNotJSON)
{
    moves.refuse(FakeMovesArea::Route::capability, 401, u"sign_in_required"_s);
    EXPECT_EQ(failureCode(MoveEndpoints::moveCapability(client())), u"sign_in_required"_s);
    // The status alone doesn't decide. A 404 with the code "not_found" is raised, while a 404 with
    // "Not Found" or "not_deployed" reads as no capability.
    moves.refuse(FakeMovesArea::Route::capability, 404, u"not_found"_s);
    EXPECT_EQ(failureCode(MoveEndpoints::moveCapability(client())), u"not_found"_s);

    // Text that can't be parsed is an error, unlike valid JSON of the wrong shape, which gives
    // nullopt.
    moves.malform(FakeMovesArea::Route::capability, "supports: managed");
    EXPECT_THROW(runTask(MoveEndpoints::moveCapability(client())), DecodingError);
}

TEST_F(MoveEndpointsTest, RequestMovePostsTheRequestAndReadsTheStartedMove)
{
    const PlatformMove move = runTask(MoveEndpoints::requestMove(client(), kMoveAgent, toDevice(true, false)));

    const RecordedRequest sent = fake.lastRequest();
    expectPlain(sent, "POST", kAgentPath + u"/move"_s);
    // There is no "fromVersion" key because that flag is false; a flag is written only when it is
    // true. An exact comparison of the objects catches an extra key as well as a missing one.
    const QJsonObject expected {
        { u"to"_s,
            QJsonObject { { u"target"_s, u"local"_s }, { u"device"_s, kMoveDevice },
                { u"folder"_s, QJsonObject { { u"id"_s, u"fld-00000000000a"_s }, { u"readOnly"_s, false } } } } },
        { u"force"_s, true },
    };
    EXPECT_EQ(bodyOf(sent), expected);

    EXPECT_EQ(moves.moveIDs(), QStringList { move.id });
    EXPECT_EQ(move.agent, kMoveAgent);
    EXPECT_EQ(move.state, PlatformMove::State(u"running"_s));
    EXPECT_EQ(move.step, PlatformMove::Step(u"checked"_s));
    EXPECT_EQ(move.from, PlatformPlacement::cloud());
    // The destination comes back through the fake's answer, so this checks that a placement
    // written to JSON decodes to an equal one.
    EXPECT_EQ(move.to, toDevice().to);
    EXPECT_EQ(move.force, true);
    EXPECT_EQ(move.fromVersion, false);
    EXPECT_TRUE(move.createdAt);
}

TEST_F(MoveEndpointsTest, RequestMoveWithoutFlagsSendsTheDestinationAlone)
{
    // Here force is false and stays out of the body, while fromVersion is true and goes in. A
    // cloud destination needs its target and nothing else.
    runTask(
        MoveEndpoints::requestMove(client(), kMoveAgent, PlatformMoveRequest { PlatformPlacement::cloud(), false, true }));

    EXPECT_EQ(bodyOf(fake.lastRequest()),
        (QJsonObject { { u"to"_s, QJsonObject { { u"target"_s, u"cloud"_s } } }, { u"fromVersion"_s, true } }));
}

TEST_F(MoveEndpointsTest, RequestMoveRefusesAnUnwritableDestinationBeforeTheAgentId)
{
    const PlatformMoveRequest nowhere { PlatformPlacement::unknown(u"moon"_s), false, false };

    // Both arguments are bad in this call, and the answer names the placement, which fixes the
    // order of the two checks. The next two calls then break one argument at a time.
    EXPECT_EQ(refusedCode(MoveEndpoints::requestMove(client(), u"agt-nope"_s, nowhere)), u"placement_invalid"_s);
    EXPECT_EQ(refusedCode(MoveEndpoints::requestMove(client(), kMoveAgent, nowhere)), u"placement_invalid"_s);
    EXPECT_EQ(refusedCode(MoveEndpoints::requestMove(client(), u"agt-nope"_s, toDevice())), u"invalid_request"_s);

    // Refusal happens before the access token is asked for, so a bad argument costs neither a
    // request nor a sign-in lookup.
    EXPECT_EQ(fake.requestCount(), 0);
    EXPECT_EQ(tokenAsks, 0);
}

TEST_F(MoveEndpointsTest, RequestMovePassesThePlatformsRefusalOn)
{
    // The first move is still running, which is what makes the platform refuse the second one. The
    // fake's list keeps its single entry afterwards.
    startMove();

    EXPECT_EQ(failureCode(MoveEndpoints::requestMove(client(), kMoveAgent, toDevice())), u"move_in_progress"_s);
    EXPECT_EQ(moves.moveIDs().size(), 1);
}

TEST_F(MoveEndpointsTest, ReadingFollowsAMoveToItsEnd)
{
    const QString id = startMove();
    // A new move stands at "checked" with one step recorded. One advance takes it to "prepared",
    // giving the two steps expected below.
    moves.advance(id);

    PlatformMove move = runTask(MoveEndpoints::move(client(), kMoveAgent, id));

    expectPlain(fake.lastRequest(), "GET", kAgentPath + u"/moves/"_s + id);
    EXPECT_TRUE(fake.lastRequest().body.isEmpty());
    EXPECT_EQ(move.step, PlatformMove::Step(u"prepared"_s));
    EXPECT_EQ(move.steps.size(), 2);

    // The follower reads again and again through the interface until the move has ended.
    moves.setAdvanceOnRead(true);
    // From here the reads go through the MoveAPI object, not the free function, so both ways to
    // the same endpoint are covered.
    const std::shared_ptr<MoveAPI> api = MoveEndpoints::api(client());
    int reads = 0;
    // The limit of 20 makes the test fail on its count instead of looping forever if the move
    // never leaves the running state.
    while (move.state == PlatformMove::State::running && reads < 20) {
        move = runTask(api->move(kMoveAgent, id));
        ++reads;
    }
    // The move goes from two recorded steps to ten in nine reads: eight steps are added, and it
    // takes one read more to leave the running state.
    EXPECT_EQ(reads, 9);
    EXPECT_EQ(move.state, PlatformMove::State(u"done"_s));
    EXPECT_EQ(move.outcome, PlatformMove::Outcome(u"moved"_s));
    EXPECT_EQ(move.steps.size(), 10);
    EXPECT_TRUE(move.endedAt);
    EXPECT_EQ(moves.placement(kMoveAgent).value(u"device"_s).toString(), kMoveDevice);
}

TEST_F(MoveEndpointsTest, APacedMoveGoesOnUnreadAndTellsEachChange)
{
    // The pace's waits are held here and fired by the test, as their whiles end.
    QList<std::pair<std::chrono::milliseconds, std::function<void()>>> waits;
    // The callback only stores the delay and the continuation, so no real time passes and the test
    // decides when a wait ends. It has to be set before the move starts, since the start already
    // asks for the first wait.
    moves.setPace([&waits](std::chrono::milliseconds after, std::function<void()> then) {
        waits.append({ after, std::move(then) });
    }, std::chrono::milliseconds(1500));
    QList<QJsonObject> told;
    moves.setOnChanged([&told](const QString &agent, const QJsonObject &move) {
        EXPECT_EQ(agent, kMoveAgent);
        told.append(move);
    });

    const QString id = startMove();
    ASSERT_EQ(waits.size(), 1);
    EXPECT_EQ(waits.first().first, std::chrono::milliseconds(1500));
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told.last().value(u"step"_s).toString(), u"checked"_s);

    // Each wait that ends moves it on a step and waits again, with nobody reading it.
    for (qsizetype fired = 0; fired < waits.size(); ++fired)
        waits.at(fired).second();
    // The start asks for one wait and nine of the fired ones ask for another, which makes ten; the
    // tenth ends the move and asks for none. The listener hears the start and then each of the ten
    // changes, hence eleven.
    EXPECT_EQ(waits.size(), 10);
    // startMove() emptied the log and nothing has been read since, so the move went on by its
    // waits alone.
    EXPECT_TRUE(fake.requests().isEmpty());
    ASSERT_EQ(told.size(), 11);
    EXPECT_EQ(told.at(1).value(u"step"_s).toString(), u"prepared"_s);
    EXPECT_EQ(told.last().value(u"state"_s).toString(), u"done"_s);
    EXPECT_EQ(moves.placement(kMoveAgent).value(u"device"_s).toString(), kMoveDevice);
    const PlatformMove move = runTask(MoveEndpoints::move(client(), kMoveAgent, id));
    EXPECT_EQ(move.state, PlatformMove::State(u"done"_s));
    EXPECT_EQ(move.steps.size(), 10);

    // A cancelled move is told once more and waits no further.
    const QString second = runTask(MoveEndpoints::requestMove(client(), kMoveAgent,
        PlatformMoveRequest { PlatformPlacement::cloud() })).id;
    // The second move's own wait is already the last in the list. Its position is kept so that it
    // can be fired after the cancellation, like a timer that was running when the user cancelled.
    const qsizetype waited = waits.size();
    runTask(MoveEndpoints::cancelMove(client(), kMoveAgent, second));
    EXPECT_EQ(told.last().value(u"state"_s).toString(), u"cancelled"_s);
    waits.at(waited - 1).second();
    // A wait that ends late neither asks for another nor changes the state, so the move remains
    // cancelled.
    EXPECT_EQ(waits.size(), waited);
    EXPECT_EQ(moves.move(second)->value(u"state"_s).toString(), u"cancelled"_s);
}

TEST_F(MoveEndpointsTest, AMoveTaskOutlivesTheInterfaceThatMadeIt)
{
    const QString id = startMove();
    // The shared pointer from api() is a temporary and may be the interface's last owner, so it is
    // gone when this statement ends. The task is run only afterwards and therefore must hold
    // whatever it needs itself, without reaching back into the interface.
    QCoro::Task<PlatformMove> task = MoveEndpoints::api(client())->move(kMoveAgent, id);

    EXPECT_EQ(runTask(std::move(task)).id, id);
}

TEST_F(MoveEndpointsTest, CancelSendsAnEmptyObjectAndReadsTheMoveAfterIt)
{
    const QString id = startMove();

    const PlatformMove move = runTask(MoveEndpoints::cancelMove(client(), kMoveAgent, id));

    const RecordedRequest sent = fake.lastRequest();
    expectPlain(sent, "POST", kAgentPath + u"/moves/"_s + id + u"/cancel"_s);
    // The cancel route gets an empty JSON object, not an empty body, which matches the JSON
    // content type checked above.
    EXPECT_EQ(sent.body, QByteArray("{}"));
    EXPECT_EQ(move.id, id);
    EXPECT_EQ(move.state, PlatformMove::State(u"cancelled"_s));
    EXPECT_EQ(move.outcome, PlatformMove::Outcome(u"stayed"_s));
}

TEST_F(MoveEndpointsTest, AnAnswerWithoutAReadableMoveIsUnavailable)
{
    const QString id = startMove();
    // All of these parse as JSON, but none has a "move" object with a non-empty text id. The last
    // two do carry an id, under the wrong key or in an array, and it isn't searched for there.
    const QList<QByteArray> replies { R"({})", R"({"move":null})", R"({"move":{"id":""}})", R"({"move":{"id":7}})",
        R"({"moves":{"id":"mv-000000000001"}})", R"([{"id":"mv-000000000001"}])" };
    for (const QByteArray &reply : replies) {
        SCOPED_TRACE(reply.toStdString());
        moves.malform(FakeMovesArea::Route::read, reply);
        moves.malform(FakeMovesArea::Route::cancel, reply);
        moves.malform(FakeMovesArea::Route::request, reply);
        EXPECT_EQ(refusedCode(MoveEndpoints::move(client(), kMoveAgent, id)), u"unavailable"_s);
        EXPECT_EQ(refusedCode(MoveEndpoints::cancelMove(client(), kMoveAgent, id)), u"unavailable"_s);
        // For a start, "unavailable" says only that the answer couldn't be read. The POST had been
        // sent by then, so it doesn't prove that no move was begun.
        EXPECT_EQ(refusedCode(MoveEndpoints::requestMove(client(), kMoveAgent, toDevice())), u"unavailable"_s);
    }

    // A body that isn't JSON raises DecodingError, so a caller of these methods has to expect both
    // kinds of error.
    moves.malform(FakeMovesArea::Route::read, "<html>");
    EXPECT_THROW(runTask(MoveEndpoints::move(client(), kMoveAgent, id)), DecodingError);
}

TEST_F(MoveEndpointsTest, AnUnknownMoveIsThePlatformsRefusal)
{
    // This id is well formed and passes the client's check, so the request is sent and the
    // platform gives the refusal.
    EXPECT_EQ(failureCode(MoveEndpoints::move(client(), kMoveAgent, u"mv-00000000ffff"_s)), u"move_not_found"_s);
}

TEST_F(MoveEndpointsTest, MalformedIdsAreRefusedBeforeAnythingIsSent)
{
    const QString move = u"mv-0123456789ab"_s;
    // Each entry breaks the id form in one way: upper case, eleven or thirteen digits, no prefix,
    // or extra text. The trailing newline matters because a pattern ending in "$" can match just
    // before one, and "/x" would add a segment to the request path.
    const QStringList badAgents { u""_s, u"agt-0123456789AB"_s, u"agt-0123456789a"_s, u"agt-0123456789abc"_s,
        u"0123456789ab"_s, kMoveAgent + u"\n"_s, u"agt-0123456789ab/x"_s };
    // An id is placed directly into the path, so "mv-../../x" could point the request at a
    // different route if it were let through.
    const QStringList badMoves { u""_s, u"mv-0123456789AB"_s, u"mv-0123456789a"_s, move + u"\n"_s, u"mv-../../x"_s,
        u"move-0123456789ab"_s };
    const QStringList badDevices { u""_s, u"dev-0123456789AB"_s, u"dev-0123456789a"_s, kMoveDevice + u"\n"_s, u"mac"_s };

    for (const QString &agent : badAgents) {
        SCOPED_TRACE(agent.toStdString());
        EXPECT_EQ(refusedCode(MoveEndpoints::requestMove(client(), agent, toDevice())), u"invalid_request"_s);
        EXPECT_EQ(refusedCode(MoveEndpoints::move(client(), agent, move)), u"invalid_request"_s);
        EXPECT_EQ(refusedCode(MoveEndpoints::cancelMove(client(), agent, move)), u"invalid_request"_s);
        EXPECT_EQ(refusedCode(MoveEndpoints::agentCopies(client(), agent)), u"invalid_request"_s);
        EXPECT_EQ(refusedCode(MoveEndpoints::setPresync(client(), agent, kMoveDevice)), u"invalid_request"_s);
        EXPECT_EQ(refusedCode(MoveEndpoints::clearPresync(client(), agent)), u"invalid_request"_s);
    }
    for (const QString &id : badMoves) {
        SCOPED_TRACE(id.toStdString());
        // The move id is tested first, so a malformed agent id does not change the answer.
        EXPECT_EQ(refusedCode(MoveEndpoints::move(client(), kMoveAgent, id)), u"invalid_request"_s);
        EXPECT_EQ(refusedCode(MoveEndpoints::move(client(), u"nope"_s, id)), u"invalid_request"_s);
        EXPECT_EQ(refusedCode(MoveEndpoints::cancelMove(client(), kMoveAgent, id)), u"invalid_request"_s);
    }
    for (const QString &device : badDevices) {
        SCOPED_TRACE(device.toStdString());
        EXPECT_EQ(refusedCode(MoveEndpoints::setPresync(client(), kMoveAgent, device)), u"invalid_request"_s);
    }

    // Checked once after all three loops, so a single call that asked for a token or sent
    // something would make it fail.
    EXPECT_EQ(fake.requestCount(), 0);
    EXPECT_EQ(tokenAsks, 0);
}

TEST_F(MoveEndpointsTest, CopiesKeepTheReadableOnesInOrder)
{
    // Copies are added as cp-2, one with an empty id, one without an id, and cp-1. The two
    // unusable ones are dropped and the rest stay in the platform's order, not sorted by id.
    moves.addCopy(kMoveAgent,
        QJsonObject { { u"id"_s, u"cp-2"_s }, { u"version"_s, 12 }, { u"state"_s, u"kept"_s },
            { u"at"_s, QJsonObject { { u"target"_s, u"cloud"_s } } } });
    moves.addCopy(kMoveAgent, QJsonObject { { u"id"_s, u""_s } });
    moves.addCopy(kMoveAgent, QJsonObject { { u"version"_s, 3 } });
    moves.addCopy(kMoveAgent, QJsonObject { { u"id"_s, u"cp-1"_s } });

    const QList<PlatformCopy> copies = runTask(MoveEndpoints::agentCopies(client(), kMoveAgent));

    const RecordedRequest sent = fake.lastRequest();
    expectPlain(sent, "GET", kAgentPath + u"/copies"_s);
    EXPECT_TRUE(sent.body.isEmpty());
    ASSERT_EQ(copies.size(), 2);
    EXPECT_EQ(copies[0].id, u"cp-2"_s);
    EXPECT_EQ(copies[0].version, 12);
    EXPECT_EQ(copies[0].state, PlatformCopy::State(u"kept"_s));
    EXPECT_EQ(copies[0].at, PlatformPlacement::cloud());
    // An id alone is enough for a copy; its other members take the defaults of a PlatformCopy
    // built from just that id.
    EXPECT_EQ(copies[1], PlatformCopy { u"cp-1"_s });
}

TEST_F(MoveEndpointsTest, CopiesAreEmptyForOtherShapesAndWhereMovesAreNotOffered)
{
    // Unlike a move that can't be read, a reply without a copies array is no error and gives an
    // empty list. The same goes for failures that mean moves aren't offered, so an empty result
    // doesn't prove that the platform looked for copies.
    const QList<std::pair<const char *, FakeResponse>> cases {
        { "copies an object", FakeResponse::ok(R"({"copies":{"id":"cp-1"}})") },
        { "no copies", FakeResponse::ok(R"({"copy":[{"id":"cp-1"}]})") },
        { "an array", FakeResponse::ok(R"([{"id":"cp-1"}])") },
        { "Not Found", FakeResponse::error(404, u"Not Found"_s) },
        { "404 without a failure body", FakeResponse::empty(404) },
        { "execution unavailable", FakeResponse::error(503, u"platform_execution_unavailable"_s) },
    };
    for (const auto &[name, reply] : cases) {
        SCOPED_TRACE(name);
        moves.force(FakeMovesArea::Route::copies, reply);
        EXPECT_TRUE(runTask(MoveEndpoints::agentCopies(client(), kMoveAgent)).isEmpty());
    }

    // Other failures are still raised, and so is text that isn't JSON.
    moves.refuse(FakeMovesArea::Route::copies, 400, u"invalid_request"_s);
    EXPECT_EQ(failureCode(MoveEndpoints::agentCopies(client(), kMoveAgent)), u"invalid_request"_s);
    moves.malform(FakeMovesArea::Route::copies, "copies");
    EXPECT_THROW(runTask(MoveEndpoints::agentCopies(client(), kMoveAgent)), DecodingError);
}

TEST_F(MoveEndpointsTest, SetPresyncPutsTheDeviceAndReadsThePresync)
{
    const std::optional<PlatformPresync> presync = runTask(MoveEndpoints::setPresync(client(), kMoveAgent, kMoveDevice));

    const RecordedRequest sent = fake.lastRequest();
    expectPlain(sent, "PUT", kAgentPath + u"/presync"_s);
    EXPECT_EQ(bodyOf(sent), (QJsonObject { { u"device"_s, kMoveDevice } }));
    ASSERT_TRUE(presync);
    EXPECT_EQ(presync->device, kMoveDevice);
    EXPECT_EQ(presync->state, PlatformPresync::State::preparing);
    EXPECT_EQ(presync->at, PlatformPlacement::local(kMoveDevice));
    // Looks into the fake itself, so the test doesn't rest on the decoded answer alone.
    EXPECT_TRUE(moves.presync(kMoveAgent));
}

TEST_F(MoveEndpointsTest, SetPresyncReadsItsAnswerLeniently)
{
    // This call accepts even an empty body or plain text and returns nullopt, where the reading
    // calls would raise DecodingError. A null result therefore means that the answer described no
    // presync, not that the request failed.
    const QList<QByteArray> replies { "", "not json", "[]", R"("presync")", R"({"state":"ready"})",
        R"({"presync":null})", R"({"presync":[1]})" };
    for (const QByteArray &reply : replies) {
        SCOPED_TRACE(reply.toStdString());
        moves.malform(FakeMovesArea::Route::setPresync, reply);
        EXPECT_EQ(runTask(MoveEndpoints::setPresync(client(), kMoveAgent, kMoveDevice)), std::nullopt);
    }

    moves.refuse(FakeMovesArea::Route::setPresync, 409, u"presync_unavailable"_s);
    EXPECT_EQ(failureCode(MoveEndpoints::setPresync(client(), kMoveAgent, kMoveDevice)), u"presync_unavailable"_s);
}

TEST_F(MoveEndpointsTest, ClearPresyncDeletesWithAnEmptyObjectAndIgnoresTheAnswer)
{
    // A presync has to exist first, or its absence at the end would prove nothing.
    runTask(MoveEndpoints::setPresync(client(), kMoveAgent, kMoveDevice));
    // The reply is not JSON and the call must still succeed, because its body is never needed.
    moves.malform(FakeMovesArea::Route::clearPresync, "not json");

    runTask(MoveEndpoints::clearPresync(client(), kMoveAgent));

    const RecordedRequest sent = fake.lastRequest();
    expectPlain(sent, "DELETE", kAgentPath + u"/presync"_s);
    EXPECT_EQ(sent.body, QByteArray("{}"));

    // Passing nullopt lifts the canned reply, so the next call reaches the fake's own handling and
    // the presync is really removed.
    moves.force(FakeMovesArea::Route::clearPresync, std::nullopt);
    runTask(MoveEndpoints::clearPresync(client(), kMoveAgent));
    EXPECT_EQ(moves.presync(kMoveAgent), std::nullopt);

    // Ignoring the body doesn't extend to failures: a refusal from the platform still reaches the
    // caller.
    moves.refuse(FakeMovesArea::Route::clearPresync, 503, u"unavailable"_s);
    EXPECT_EQ(failureCode(MoveEndpoints::clearPresync(client(), kMoveAgent)), u"unavailable"_s);
}

} // namespace
