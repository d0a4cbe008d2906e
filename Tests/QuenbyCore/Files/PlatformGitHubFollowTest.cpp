/*
 * Checks the loops that wait for a GitHub transfer or connection to end by reading its state again
 * and again. The loops get their sleep from the caller, and the tests pass one that records the
 * pause and returns at once, so waits that would take up to an hour are checked by counting. The
 * order is the same in both loops: pause, look at the stop token, read. That is why the number of
 * pauses normally equals the number of reads, and a stop during a pause leaves one pause more than
 * reads. A fake area decides how many reads go by before the end.
 */
#include "Files/PlatformGitHubFollow.h"

#include "Cloud/CloudFailure.h"
#include "Files/PlatformGitHubEndpoints.h"
#include "Support/Failure.h"

#include "Fakes/Platform/FakeGitHubArea.h"
#include "Support/EndpointTest.h"
#include "Support/RunTask.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stop_token>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using namespace quenby;
using namespace quenby::test;

namespace {

const QString kFollowAgent = u"agt-00000000f011"_s;

// The parameters are taken by value, so the coroutine owns its share of the list and does not
// depend on the lambda that called it.
QCoro::Task<void> recordFollowPause(
    std::shared_ptr<QList<std::chrono::milliseconds>> pauses, std::chrono::milliseconds duration)
{
    pauses->append(duration);
    co_return;
}

// Records every pause instead of waiting; asks the stop source to stop at pause `stopAt`
// (counted from 1), as an owner going away in the middle of following would.
class PlatformGitHubFollowTest : public EndpointTest
{
protected:
    PlatformGitHubFollow::Sleep recordingSleep(int stopAt = 0)
    {
        // The copied stop source shares its state with the fixture's, so a stop requested here
        // reaches the tokens the tests hand out.
        return [pauses = pauses, stopAt, source = stopSource](
                   std::chrono::milliseconds duration, std::stop_token) mutable -> QCoro::Task<void> {
            // The size is taken before this pause is added: with stopAt 3, the third call sees 2 +
            // 1. The default 0 never matches, since the sum is at least 1. The count starts again
            // when a test clears the list. The pause still ends normally, so the loop itself has
            // to notice the stop.
            if (pauses->size() + 1 == stopAt)
                source.request_stop();
            return recordFollowPause(pauses, duration);
        };
    }

    QString startImport()
    {
        return runTask(PlatformGitHubEndpoints::importRepository(client(), kFollowAgent, u"acme/app"_s, std::nullopt));
    }

    qsizetype readsOf(const QString &path) const
    {
        // Looking at the method and the whole path keeps the POST that started an operation, and
        // the reads of other operations, out of the count.
        qsizetype reads = 0;
        for (const RecordedRequest &request : fake.requests())
            reads += request.method == "GET" && request.path == path ? 1 : 0;
        return reads;
    }

    qsizetype operationReads(const QString &id) const
    {
        return readsOf(u"/v1/platform/agents/"_s + kFollowAgent + u"/github/operations/"_s + id);
    }

    std::shared_ptr<QList<std::chrono::milliseconds>> pauses = std::make_shared<QList<std::chrono::milliseconds>>();
    // Once requested, a stop cannot be taken back, so within a test the runs that need a live
    // token come first. GoogleTest builds a new fixture for every test, which brings a new source.
    std::stop_source stopSource;
};

TEST_F(PlatformGitHubFollowTest, FollowsAnOperationUntilItEnds)
{
    struct Case
    {
        const char *name;
        int runningReads;
        QJsonObject ending;
        PlatformGitHubOperation expected;
    };
    const Case cases[] = {
        { "done at the first read", 0, QJsonObject { { u"state"_s, u"done"_s }, { u"result"_s, u"pushed"_s } },
            PlatformGitHubOperation::done(JSONValue(u"pushed"_s)) },
        { "done after three running reads", 3, QJsonObject { { u"state"_s, u"done"_s } },
            PlatformGitHubOperation::done(JSONValue()) },
        { "failed with a code", 2, QJsonObject { { u"state"_s, u"failed"_s }, { u"error"_s, u"push_rejected"_s } },
            PlatformGitHubOperation::failed(u"push_rejected"_s) },
        { "failed without a code", 1, QJsonObject { { u"state"_s, u"failed"_s } },
            PlatformGitHubOperation::failed(u"github_transfer_failed"_s) },
    };
    FakeGitHubArea &github = fake.area<FakeGitHubArea>();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        pauses->clear();
        github.setRunningReads(c.runningReads);
        github.setEnding(c.ending);
        const QString id = startImport();
        EXPECT_EQ(runTask(PlatformGitHubFollow::operation(client(), kFollowAgent, id, recordingSleep())), c.expected);
        // Three running reads and the one that finds the end make four reads. A pause comes before
        // the first read too, so even an operation that is already done costs one pause of two
        // seconds.
        EXPECT_EQ(operationReads(id), c.runningReads + 1);
        EXPECT_EQ(*pauses, QList<std::chrono::milliseconds>(c.runningReads + 1, 2000ms));
    }
}

TEST_F(PlatformGitHubFollowTest, AnOperationStillRunningAfterTheLastReadFails)
{
    FakeGitHubArea &github = fake.area<FakeGitHubArea>();
    // 1800 reads with two seconds before each make an hour. The limit is set through the constant
    // but expected as a number, so a changed constant fails this test.
    github.setEnding(QJsonObject { { u"state"_s, u"done"_s }, { u"result"_s, u"updated"_s } });

    // Ends on the very last read allowed: still done.
    github.setRunningReads(PlatformGitHubFollow::operationReads - 1);
    const QString last = startImport();
    EXPECT_EQ(runTask(PlatformGitHubFollow::operation(client(), kFollowAgent, last, recordingSleep())),
        PlatformGitHubOperation::done(JSONValue(u"updated"_s)));
    EXPECT_EQ(operationReads(last), 1800);

    // One read later: given up as failed, with no read past the limit.
    pauses->clear();
    github.setRunningReads(PlatformGitHubFollow::operationReads);
    const QString never = startImport();
    // Giving up is returned as a failed operation and not thrown. It carries the same code as a
    // failure without a code of its own, so the caller cannot tell the two apart.
    EXPECT_EQ(runTask(PlatformGitHubFollow::operation(client(), kFollowAgent, never, recordingSleep())),
        PlatformGitHubOperation::failed(u"github_transfer_failed"_s));
    EXPECT_EQ(operationReads(never), 1800);
    EXPECT_EQ(pauses->size(), 1800);
    EXPECT_EQ(pauses->count(2000ms), 1800);
}

TEST_F(PlatformGitHubFollowTest, ReadFailuresArePassedOn)
{
    // The returned area is not needed; the call is made for its effect on the fake, which then
    // answers for GitHub operations.
    fake.area<FakeGitHubArea>();
    // Never started on the platform, and an id that is not one at all.
    EXPECT_EQ(
        failureCode(PlatformGitHubFollow::operation(client(), kFollowAgent, u"op-0000000000ff"_s, recordingSleep())),
        u"github_operation_not_found"_s);
    EXPECT_EQ(failureCode(PlatformGitHubFollow::operation(client(), kFollowAgent, u"OP-1"_s, recordingSleep())),
        u"invalid_request"_s);
    // One pause for each of the two calls: the id is not checked until the first read, so even a
    // malformed one is waited for once.
    EXPECT_EQ(pauses->size(), 2);
}

TEST_F(PlatformGitHubFollowTest, AFailedReadGoesToTheCallersRule)
{
    // The rule a clone follows: a vanished operation ends the wait as busy, any other failed
    // read waits on; an "invalid_request" is passed on.
    const PlatformGitHubFollow::ReadFailed rule
        = [](std::exception_ptr failure) -> std::optional<PlatformGitHubOperation> {
        try {
            std::rethrow_exception(failure);
        } catch (const CloudFailure &refusal) {
            if (refusal.code() == u"github_operation_not_found"_s)
                return PlatformGitHubOperation::failed(u"github_busy"_s);
            // The bare throw leaves the rule altogether, because a catch (...) beside this handler
            // does not take what the handler throws.
            if (refusal.code() == u"invalid_request"_s)
                throw;
        } catch (...) {
            // Waited through.
        }
        return std::nullopt;
    };
    FakeGitHubArea &github = fake.area<FakeGitHubArea>();
    github.setRunningReads(1);
    const QString id = startImport();

    // Two failed reads and one running read are waited through; the fourth read ends it.
    github.failReads({ FakeResponse::error(503, u"unavailable"_s), FakeResponse::ok("not json") });
    EXPECT_EQ(runTask(PlatformGitHubFollow::untilEnded(client(), kFollowAgent, id, recordingSleep(), {}, rule)),
        PlatformGitHubOperation::done(JSONValue(u"pushed"_s)));
    EXPECT_EQ(operationReads(id), 4);
    EXPECT_EQ(pauses->size(), 4);

    github.forgetOperations();
    EXPECT_EQ(runTask(PlatformGitHubFollow::untilEnded(client(), kFollowAgent, id, recordingSleep(), {}, rule)),
        PlatformGitHubOperation::failed(u"github_busy"_s));
    EXPECT_EQ(
        failureCode(PlatformGitHubFollow::untilEnded(client(), kFollowAgent, u"OP-1"_s, recordingSleep(), {}, rule)),
        u"invalid_request"_s);

    // Without a rule the first failed read is passed on.
    github.failReads({ FakeResponse::error(503, u"unavailable"_s) });
    EXPECT_EQ(
        failureCode(PlatformGitHubFollow::untilEnded(client(), kFollowAgent, id, recordingSleep())), u"unavailable"_s);
}

TEST_F(PlatformGitHubFollowTest, AStopEndsFollowingWithoutFurtherReads)
{
    FakeGitHubArea &github = fake.area<FakeGitHubArea>();
    github.setRunningReads(50);
    const QString id = startImport();

    // Stopped during the third pause: two reads were made, the third never is.
    EXPECT_THROW(
        runTask(PlatformGitHubFollow::operation(client(), kFollowAgent, id, recordingSleep(3), stopSource.get_token())),
        CancelledError);
    EXPECT_EQ(operationReads(id), 2);
    EXPECT_EQ(pauses->size(), 3);

    // Stopped before it began: nothing is read and nothing waited for.
    pauses->clear();
    EXPECT_THROW(
        runTask(PlatformGitHubFollow::operation(client(), kFollowAgent, id, recordingSleep(), stopSource.get_token())),
        CancelledError);
    EXPECT_THROW(
        runTask(PlatformGitHubFollow::connection(client(), recordingSleep(), stopSource.get_token())), CancelledError);
    EXPECT_EQ(operationReads(id), 2);
    EXPECT_EQ(readsOf(u"/v1/platform/github"_s), 0);
    EXPECT_TRUE(pauses->isEmpty());
}

TEST_F(PlatformGitHubFollowTest, WaitsForTheConnectionEveryThreeSeconds)
{
    struct Case
    {
        const char *name;
        int connectingReads;
        PlatformGitHubStatus expected;
        int reads;
    };
    // 60 reads with three seconds before each make three minutes. When they run out the last
    // status is returned, not connected and without a login; unlike a transfer, this wait does not
    // end as failed.
    const Case cases[] = {
        { "connected at once", 0, PlatformGitHubStatus(true, u"ann"_s, std::nullopt), 1 },
        { "after four reads", 4, PlatformGitHubStatus(true, u"ann"_s, std::nullopt), 5 },
        { "on the last read", PlatformGitHubFollow::connectionReads - 1,
            PlatformGitHubStatus(true, u"ann"_s, std::nullopt), 60 },
        { "never", PlatformGitHubFollow::connectionReads, PlatformGitHubStatus(false, std::nullopt, std::nullopt), 60 },
    };
    FakeGitHubArea &github = fake.area<FakeGitHubArea>();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        pauses->clear();
        // Every case reads the same path, so the recorded requests must go before the next one.
        // The operation tests need no such step, as their counts go by id.
        fake.clearRequests();
        github.setConnectingReads(c.connectingReads, u"ann"_s);
        EXPECT_EQ(runTask(PlatformGitHubFollow::connection(client(), recordingSleep())), c.expected);
        EXPECT_EQ(readsOf(u"/v1/platform/github"_s), c.reads);
        EXPECT_EQ(*pauses, QList<std::chrono::milliseconds>(c.reads, 3000ms));
    }

    // A stop in the middle of waiting ends it at once.
    pauses->clear();
    fake.clearRequests();
    github.setConnectingReads(10, u"ann"_s);
    // The stop comes during the second pause, so the first read is the only one made.
    EXPECT_THROW(
        runTask(PlatformGitHubFollow::connection(client(), recordingSleep(2), stopSource.get_token())), CancelledError);
    EXPECT_EQ(readsOf(u"/v1/platform/github"_s), 1);
}

} // namespace
