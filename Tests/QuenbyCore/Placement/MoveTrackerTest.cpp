/*
 * Drives MoveTracker::follow with scripted answers and with a loopback platform, and checks when
 * it reads, pauses, reports and ends. In the first fixture most tests use a clock that moves on
 * only when a pause is asked for, so 45 minutes of following finish at once. The second fixture
 * keeps that clock but sends real requests through the platform client to a fake server. The tests
 * also settle what wins when events coincide: a move found ended is returned even after a stop was
 * requested, and a stop beats a deadline that has passed.
 */
#include "Placement/MoveTracker.h"

#include "Cloud/CloudFailure.h"
#include "Placement/MoveAPI.h"
#include "Platform/MoveEndpoints.h"
#include "Support/DecodingError.h"
#include "Support/Failure.h"
#include "Support/TransportError.h"

#include "Fakes/Platform/FakeMovesArea.h"
#include "Support/EndpointTest.h"
#include "Support/RunTask.h"
#include "Support/TestClock.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <thread>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using namespace quenby;
using namespace quenby::test;

namespace {

// The agent id serves both fixtures: the loopback one registers it with the fake platform and
// checks it in the request paths. The move id is for the scripted tests alone, because the
// loopback platform gives each started move its own.
const QString kTrackedAgent = u"agt-00000000a11e"_s;
const QString kTrackedMove = u"mv-0000000000c1"_s;

// A move that has passed the first `reached` known steps, still running until it has passed
// them all and then done.
PlatformMove scriptedMove(qsizetype reached)
{
    // Ten steps are known, so 3 gives three steps and a running move, 10 gives all ten and is
    // still running, and 11 gives the same ten steps but done, with the outcome moved. That is why
    // 11 means a finished move throughout these tests.
    PlatformMove move;
    move.id = kTrackedMove;
    move.agent = kTrackedAgent;
    move.to = PlatformPlacement::cloud();
    const QList<PlatformMove::Step> &known = PlatformMove::Step::known();
    for (qsizetype index = 0; index < std::min(reached, known.size()); ++index)
        move.steps.append(PlatformMove::StepRecord { known.at(index) });
    // The current step repeats the last one recorded. For a count of 0 the list is empty, where
    // last() must not be called, so the step keeps its default.
    if (!move.steps.isEmpty())
        move.step = move.steps.last().step;
    const bool done = reached > known.size();
    move.state = PlatformMove::State(done ? u"done"_s : u"running"_s);
    if (done)
        move.outcome = PlatformMove::Outcome(u"moved"_s);
    return move;
}

// Answers each read with the next entry of its script (the last one again once the script
// runs out); an entry may throw.
class ScriptedMoveAPI final : public MoveAPI
{
public:
    using MoveAPI::move;
    using Answer = std::function<PlatformMove(const std::stop_token &)>;

    // The script must hold an entry before the first read, because the index is worked out from
    // its size and would be -1 for an empty one.
    explicit ScriptedMoveAPI(QList<Answer> script)
        : m_script(std::move(script))
    { }

    // A move that passes one more step on every read.
    static std::shared_ptr<ScriptedMoveAPI> advancing()
    {
        // Built with an empty script first, since its single entry needs the address of the
        // finished object.
        auto api = std::make_shared<ScriptedMoveAPI>(QList<Answer>());
        // A plain pointer, because the object owns the script: a shared pointer captured there
        // would keep the object alive for ever. The entry runs only from within move(), while the
        // object exists.
        ScriptedMoveAPI *self = api.get();
        api->m_script.append([self](const std::stop_token &) { return scriptedMove(self->reads); });
        return api;
    }

    QCoro::Task<PlatformMove> move(QString agent, QString id, std::stop_token stop) override
    {
        // Counted before the answer is chosen, so an entry that looks at the count sees 1 on the
        // first read, and a read that throws is counted too.
        ++reads;
        asked.append({ agent, id });
        // With two entries, reads 1, 2 and 3 pick the indexes 0, 1 and 1, so the last entry
        // repeats from then on.
        const Answer answer = m_script.at(std::min<qsizetype>(reads, m_script.size()) - 1);
        co_return answer(stop);
    }

    int reads = 0;
    QList<std::pair<QString, QString>> asked;

private:
    QList<Answer> m_script;
};

// The move is captured by value, so a repeated entry hands out an equal record each time, whatever
// the caller did with the one before.
ScriptedMoveAPI::Answer answering(PlatformMove move)
{
    return [move](const std::stop_token &) { return move; };
}

// The concrete type is kept as a template parameter so that the tracker can catch each failure by
// its own type. The return type is spelled out because a lambda that only throws would be deduced
// to return void.
template<typename Failure> ScriptedMoveAPI::Answer throwing(Failure failure)
{
    return [failure](const std::stop_token &) -> PlatformMove { throw failure; };
}

class MoveTrackerTest : public ::testing::Test
{
protected:
    // Follows through the scripted clock: every pause moves the clock on and returns at once.
    QCoro::Task<PlatformMove> follow(std::shared_ptr<MoveAPI> api, QDateTime until, std::stop_token stop = {})
    {
        // The real interval is passed on, while time comes from the test clock. Each pause is
        // recorded before the clock moves, so the tests can check both how many there were and how
        // long each one was.
        return MoveTracker::follow(
            std::move(api), kTrackedAgent, kTrackedMove, MoveTracker::interval, std::move(until),
            [this] { return clock.now(); },
            [this](std::chrono::milliseconds every, std::stop_token) -> QCoro::Task<void> {
                pauses.append(every);
                clock.advance(every);
                co_return;
            },
            [this](const PlatformMove &move) { reported.append(move); }, std::move(stop));
    }

    // The furthest deadline the tests use: the tracker's own limit, 2,700 seconds, counted from
    // the clock's present time.
    [[nodiscard]] QDateTime inAWhile() const { return clock.now().addSecs(MoveTracker::limit.count()); }

    TestClock clock;
    QList<std::chrono::milliseconds> pauses;
    QList<PlatformMove> reported;
};

// The first read comes before any pause, hence one pause fewer than reads. The tenth and eleventh
// records have the same steps and differ in state and outcome, which is enough for the last one to
// be reported.
TEST_F(MoveTrackerTest, ReadsAtOnceThenEverySecondAndReportsEachStepUntilTheMoveIsDone)
{
    const std::shared_ptr<ScriptedMoveAPI> api = ScriptedMoveAPI::advancing();

    const PlatformMove ended = runTask(follow(api, inAWhile()));

    // Ten steps to pass, and the read after the last one finds the move done.
    EXPECT_EQ(api->reads, 11);
    EXPECT_EQ(pauses, QList<std::chrono::milliseconds>(10, 1s));
    EXPECT_EQ(ended, scriptedMove(11));
    ASSERT_EQ(reported.size(), 11);
    for (qsizetype index = 0; index < reported.size(); ++index)
        EXPECT_EQ(reported.at(index), scriptedMove(index + 1));
    for (const auto &[agent, id] : api->asked) {
        EXPECT_EQ(agent, kTrackedAgent);
        EXPECT_EQ(id, kTrackedMove);
    }
}

// The move ends by its state alone: it has passed only three steps and carries no end time. The
// ending record is still reported before it is returned.
TEST_F(MoveTrackerTest, AMoveEndedAtTheFirstReadIsReturnedWithoutAPause)
{
    PlatformMove cancelled = scriptedMove(3);
    cancelled.state = PlatformMove::State(u"cancelled"_s);
    const auto api = std::make_shared<ScriptedMoveAPI>(QList { answering(cancelled) });

    EXPECT_EQ(runTask(follow(api, inAWhile())), cancelled);

    EXPECT_EQ(api->reads, 1);
    EXPECT_TRUE(pauses.isEmpty());
    EXPECT_EQ(reported, QList { cancelled });
}

TEST_F(MoveTrackerTest, OnlyARecordThatChangedIsReported)
{
    const PlatformMove saving = scriptedMove(4);
    PlatformMove stamped = saving;
    // Only the time of the last step differs from the record before, so the comparison must cover
    // the whole record and not just the current step or the state.
    stamped.steps.last().at = clock.now();
    const auto api = std::make_shared<ScriptedMoveAPI>(QList {
        answering(saving), answering(saving), answering(stamped), answering(stamped), answering(scriptedMove(11)) });

    runTask(follow(api, inAWhile()));

    EXPECT_EQ(api->reads, 5);
    EXPECT_EQ(reported, (QList { saving, stamped, scriptedMove(11) }));
}

// A state the client does not know may still be a running one, so following goes on until the
// record has an end time. The three equal records make one report, and the end time alone makes
// the second.
TEST_F(MoveTrackerTest, AnUnknownStateEndsOnlyWithAnEndTime)
{
    PlatformMove parked = scriptedMove(5);
    parked.state = PlatformMove::State(u"parked"_s);
    PlatformMove parkedAndEnded = parked;
    parkedAndEnded.endedAt = clock.now();
    const auto api = std::make_shared<ScriptedMoveAPI>(
        QList { answering(parked), answering(parked), answering(parked), answering(parkedAndEnded) });

    EXPECT_EQ(runTask(follow(api, inAWhile())), parkedAndEnded);
    EXPECT_EQ(api->reads, 4);
    EXPECT_EQ(reported, (QList { parked, parkedAndEnded }));
}

// Reaching the deadline exactly is enough to give up: the read at 2,700 s is the last. Were only a
// later time to count, there would be one more pause and a read at 2,701 s.
TEST_F(MoveTrackerTest, GivesUpAtTheDeadlineWithOneReadASecond)
{
    const auto api = std::make_shared<ScriptedMoveAPI>(QList { answering(scriptedMove(2)) });
    const QDateTime start = clock.now();

    try {
        runTask(follow(api, inAWhile()));
        ADD_FAILURE() << "expected the move to be still running";
    } catch (const CloudFailure &failure) {
        EXPECT_EQ(failure.code(), u"move_still_running"_s);
        // The tracker's own failure has no detail, unlike one with the same code that a server
        // might send.
        EXPECT_EQ(failure.detail(), std::nullopt);
    }
    // A read at 0 s and one after each of the 2,700 pauses; the deadline is tested only
    // after a read.
    EXPECT_EQ(api->reads, 2701);
    EXPECT_EQ(pauses.size(), 2700);
    EXPECT_EQ(clock.now(), start.addSecs(2700));
    EXPECT_EQ(reported, QList { scriptedMove(2) });
}

TEST_F(MoveTrackerTest, ADeadlineAlreadyPastStillAllowsOneRead)
{
    const QDateTime past = clock.now().addSecs(-1);

    const auto running = std::make_shared<ScriptedMoveAPI>(QList { answering(scriptedMove(1)) });
    try {
        runTask(follow(running, past));
        ADD_FAILURE() << "expected the move to be still running";
    } catch (const CloudFailure &failure) {
        EXPECT_EQ(failure.code(), u"move_still_running"_s);
    }
    EXPECT_EQ(running->reads, 1);
    EXPECT_TRUE(pauses.isEmpty());

    // A read made at the deadline that finds the move ended still returns it.
    const auto ending = std::make_shared<ScriptedMoveAPI>(QList { answering(scriptedMove(11)) });
    EXPECT_EQ(runTask(follow(ending, past)), scriptedMove(11));
}

// These codes end following with the platform's failure unchanged, code and detail alike. The
// third entry would finish the move, so a tracker that read on would return normally and fail the
// test.
TEST_F(MoveTrackerTest, AFailurePollingCannotCureStopsAtOnceAsItCame)
{
    for (const QString &code : { u"move_not_found"_s, u"agent_not_found"_s, u"not_deployed"_s,
             u"sign_in_required"_s, u"invalid_request"_s }) {
        SCOPED_TRACE(code.toStdString());
        EXPECT_TRUE(MoveTracker::stops().contains(code));
        // Both lists belong to the fixture and would otherwise carry over from the code tried
        // before.
        pauses.clear();
        reported.clear();
        const auto api = std::make_shared<ScriptedMoveAPI>(QList { answering(scriptedMove(1)),
            throwing(CloudFailure(code, u"said the platform"_s)), answering(scriptedMove(11)) });
        try {
            runTask(follow(api, inAWhile()));
            ADD_FAILURE() << "expected the failure";
        } catch (const CloudFailure &failure) {
            EXPECT_EQ(failure.code(), code);
            EXPECT_EQ(failure.detail(), u"said the platform"_s);
        }
        EXPECT_EQ(api->reads, 2);
        EXPECT_EQ(pauses.size(), 1);
        EXPECT_EQ(reported, QList { scriptedMove(1) });
    }
    // With the five different codes found above, a size of 5 shows that the set holds these and
    // nothing else.
    EXPECT_EQ(MoveTracker::stops().size(), 5);
}

// A failure costs one read and one ordinary pause. The second scriptedMove(3) is not reported,
// although four failures lie between it and the first: a new record is compared with the last one
// read successfully. The move_still_running sent by the server does not end following, as only the
// tracker's own deadline may do that.
TEST_F(MoveTrackerTest, EveryOtherFailureIsPassedOverAndReadingGoesOn)
{
    const auto api = std::make_shared<ScriptedMoveAPI>(QList {
        throwing(CloudFailure(u"unavailable"_s, std::nullopt)),
        answering(scriptedMove(3)),
        throwing(CloudFailure(u"move_still_running"_s, u"server busy"_s)),
        throwing(TransportError(QNetworkReply::RemoteHostClosedError, u"dropped"_s)),
        throwing(DecodingError(u"move"_s, u"not an object"_s)),
        throwing(std::runtime_error("anything else")),
        answering(scriptedMove(3)),
        answering(scriptedMove(11)),
    });

    EXPECT_EQ(runTask(follow(api, inAWhile())), scriptedMove(11));

    EXPECT_EQ(api->reads, 8);
    EXPECT_EQ(pauses.size(), 7);
    EXPECT_EQ(reported, (QList { scriptedMove(3), scriptedMove(11) }));
}

TEST_F(MoveTrackerTest, AStopDuringAPauseEndsFollowingWithoutAnotherRead)
{
    const auto api = std::make_shared<ScriptedMoveAPI>(QList { answering(scriptedMove(2)) });
    std::stop_source source;
    // A pause of an hour on the real timer, cut short by the stop.
    QTimer::singleShot(0, [&source] { source.request_stop(); });

    // The scripted read finishes without suspending, so following is already in its pause when the
    // event loop gets to run the timer. The test clock stands still here, which rules out the
    // deadline as the cause of the end.
    EXPECT_THROW(runTask(MoveTracker::follow(
                     api, kTrackedAgent, kTrackedMove, 1h, inAWhile(), [this] { return clock.now(); }, pauseFor,
                     [this](const PlatformMove &move) { reported.append(move); }, source.get_token())),
        CancelledError);

    EXPECT_EQ(api->reads, 1);
    EXPECT_EQ(reported, QList { scriptedMove(2) });
}

TEST_F(MoveTrackerTest, AReadCancelledByTheStopEndsFollowing)
{
    std::stop_source source;
    // The element type is named because a bare lambda is among the entries, from which the list's
    // type could not be deduced as Answer.
    const auto api = std::make_shared<ScriptedMoveAPI>(QList<ScriptedMoveAPI::Answer> {
        answering(scriptedMove(1)),
        [&source](const std::stop_token &) -> PlatformMove {
            source.request_stop();
            throw CancelledError();
        },
    });

    EXPECT_THROW(runTask(follow(api, inAWhile(), source.get_token())), CancelledError);
    EXPECT_EQ(api->reads, 2);
    EXPECT_EQ(pauses.size(), 1);
}

// Without the stop, a transport error would be passed over and the past deadline would then throw
// move_still_running. The request for a stop turns the outcome into CancelledError whatever the
// read threw.
TEST_F(MoveTrackerTest, AStopDuringAReadThatFailsOtherwiseStillEndsFollowing)
{
    std::stop_source source;
    const auto api = std::make_shared<ScriptedMoveAPI>(QList<ScriptedMoveAPI::Answer> {
        [&source](const std::stop_token &) -> PlatformMove {
            source.request_stop();
            throw TransportError(QNetworkReply::OperationCanceledError, u"aborted"_s);
        },
        answering(scriptedMove(11)),
    });

    // Neither the deadline (already past) nor another read: the stop comes first.
    EXPECT_THROW(runTask(follow(api, clock.now().addSecs(-1), source.get_token())), CancelledError);
    EXPECT_EQ(api->reads, 1);
    EXPECT_TRUE(pauses.isEmpty());
}

// The stop is requested before the record is handed back, yet the finished move is returned: a
// final result already in hand is not thrown away.
TEST_F(MoveTrackerTest, AReadThatEndsTheMoveWinsOverAStopThatCameMeanwhile)
{
    std::stop_source source;
    const auto api = std::make_shared<ScriptedMoveAPI>(QList<ScriptedMoveAPI::Answer> {
        [&source](const std::stop_token &) {
            source.request_stop();
            return scriptedMove(11);
        },
    });

    EXPECT_EQ(runTask(follow(api, inAWhile(), source.get_token())), scriptedMove(11));
}

// The pause returns normally after the stop was requested, so the tracker must look at the token
// itself before it reads again. The report callback is left empty, which following has to accept.
TEST_F(MoveTrackerTest, APauseThatIgnoresTheStopLeadsToNoFurtherRead)
{
    const auto api = std::make_shared<ScriptedMoveAPI>(QList { answering(scriptedMove(1)) });
    std::stop_source source;

    EXPECT_THROW(runTask(MoveTracker::follow(
                     api, kTrackedAgent, kTrackedMove, 1s, inAWhile(), [this] { return clock.now(); },
                     [&source](std::chrono::milliseconds, std::stop_token) -> QCoro::Task<void> {
                         source.request_stop();
                         co_return;
                     },
                     {}, source.get_token())),
        CancelledError);
    EXPECT_EQ(api->reads, 1);
}

// This form takes neither a clock nor a pause. The interval of an hour makes a mistaken pause show
// up as a test that hangs, since it would be a real one.
TEST_F(MoveTrackerTest, TheWallClockFormTestsTheDeadlineAgainstTheSystemTime)
{
    const auto running = std::make_shared<ScriptedMoveAPI>(QList { answering(scriptedMove(4)) });
    try {
        runTask(MoveTracker::follow(running, kTrackedAgent, kTrackedMove, 1h,
            QDateTime::currentDateTimeUtc().addSecs(-1), [](const PlatformMove &) {}));
        ADD_FAILURE() << "expected the move to be still running";
    } catch (const CloudFailure &failure) {
        EXPECT_EQ(failure.code(), u"move_still_running"_s);
    }
    EXPECT_EQ(running->reads, 1);

    const auto ended = std::make_shared<ScriptedMoveAPI>(QList { answering(scriptedMove(11)) });
    EXPECT_EQ(runTask(MoveTracker::follow(
                  ended, kTrackedAgent, kTrackedMove, 1h, QDateTime::currentDateTimeUtc().addSecs(2700), {})),
        scriptedMove(11));
}

// Following a real move of the fake platform through the platform client.
class MoveTrackerOverLoopbackTest : public EndpointTest
{
protected:
    // The fake belongs to the base class and so exists before the reference to its moves area is
    // bound. The agent is registered here because each move in these tests is requested for it or
    // looked up under it.
    MoveTrackerOverLoopbackTest()
        : moves(fake.area<FakeMovesArea>())
    {
        moves.addAgent(kTrackedAgent);
    }

    // Pauses only advance the test clock, but the reads are real requests and take real time, so a
    // stop given here can meet a read that is still under way.
    QCoro::Task<PlatformMove> follow(QString move, std::stop_token stop = {})
    {
        return MoveTracker::follow(
            MoveEndpoints::api(client()), kTrackedAgent, std::move(move), MoveTracker::interval,
            clock.now().addSecs(MoveTracker::limit.count()), [this] { return clock.now(); },
            [this](std::chrono::milliseconds every, std::stop_token) -> QCoro::Task<void> {
                clock.advance(every);
                co_return;
            },
            [this](const PlatformMove &move) { reported.append(move); }, std::move(stop));
    }

    FakeMovesArea &moves;
    TestClock clock;
    QList<PlatformMove> reported;
};

TEST_F(MoveTrackerOverLoopbackTest, FollowsAMoveIntoAFolderToItsEnd)
{
    const PlatformPlacement folder
        = PlatformPlacement::local(u"dev-00000000beef"_s, PlatformPlacement::FolderRef { u"fld-00000000000a"_s, false });
    moves.setMergeResult(3, 1);
    const PlatformMove started
        = runTask(MoveEndpoints::requestMove(client(), kTrackedAgent, PlatformMoveRequest { folder, false, false }));
    // Switched on after the move was requested, so that from here each successful read takes the
    // move one step further.
    moves.setAdvanceOnRead(true);
    // One read answered with a server error on the way, which following passes over.
    moves.interrupt(FakeMovesArea::Route::read, 1, FakeResponse::error(503, u"unavailable"_s));
    // Drops the request that started the move, leaving only the reads to be counted and checked
    // below.
    fake.clearRequests();

    const PlatformMove ended = runTask(follow(started.id));

    EXPECT_EQ(ended.state, PlatformMove::State::done);
    EXPECT_EQ(ended.outcome, PlatformMove::Outcome::moved);
    EXPECT_EQ(ended.steps.size(), 10);
    ASSERT_TRUE(ended.mergeStep());
    EXPECT_EQ(ended.mergeStep()->changed, 3);
    EXPECT_EQ(ended.mergeStep()->conflicts, 1);
    // The refused read, nine that each pass a step, and the one that finds the move done.
    EXPECT_EQ(fake.requestCount(), 11);
    for (const RecordedRequest &sent : fake.requests()) {
        EXPECT_EQ(sent.method, QByteArray("GET"));
        EXPECT_EQ(sent.path, u"/v1/platform/agents/"_s + kTrackedAgent + u"/moves/"_s + started.id);
    }
    ASSERT_EQ(reported.size(), 10);
    EXPECT_EQ(reported.last(), ended);
    // The move already has its first step when it starts, so the first report shows two steps and
    // the ninth shows ten. The tenth report has ten steps as well, now with the move done, and is
    // left out of this loop.
    for (qsizetype index = 0; index + 1 < reported.size(); ++index)
        EXPECT_EQ(reported.at(index).steps.size(), index + 2);
    EXPECT_EQ(moves.placement(kTrackedAgent).value(u"device"_s).toString(), u"dev-00000000beef"_s);
}

// The client refuses the id before it sends anything. As invalid_request is one of the codes that
// stop following, the refusal comes out at once instead of being retried until the deadline.
TEST_F(MoveTrackerOverLoopbackTest, AMalformedMoveIdStopsBeforeAnythingIsSent)
{
    EXPECT_EQ(refusedCode(follow(u"mv-NOPE"_s)), u"invalid_request"_s);
    EXPECT_EQ(fake.requestCount(), 0);
    EXPECT_TRUE(reported.isEmpty());
}

TEST_F(MoveTrackerOverLoopbackTest, AStopCutsAReadThatHangs)
{
    const PlatformMove started = runTask(
        MoveEndpoints::requestMove(client(), kTrackedAgent, PlatformMoveRequest { PlatformPlacement::cloud() }));
    // The reply never completes, so following can end only if the stop token is passed down to the
    // request itself. The timer leaves 50 ms for the read to get under way.
    moves.force(FakeMovesArea::Route::read, FakeResponse::stall());
    std::stop_source source;
    QTimer::singleShot(50ms, [&source] { source.request_stop(); });

    EXPECT_THROW(runTask(follow(started.id, source.get_token())), CancelledError);
    EXPECT_TRUE(reported.isEmpty());
}

} // namespace
