/*
 * Runs boardListing and boardTasks against canned platform replies and checks both the request
 * sent and the reading of the answer. A test that expects traffic first registers a reply for the
 * tasks path with answer(), then runs the call. Three outcomes are kept apart: a value, nullopt
 * when the platform has no such listing, and a failure that carries a code. The two calls are
 * mostly checked side by side, because boardTasks must give the tasks of the listing and fail in
 * the same way.
 */
#include "Conversation/BoardTasksEndpoints.h"

#include "Cloud/CloudFailure.h"

#include "Support/EndpointTest.h"
#include "Support/RunTask.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

const QString kBoard = u"brd-0123456789ab"_s;
const QString kTasksPath = u"/v1/platform/boards/brd-0123456789ab/tasks"_s;

// One task survives reading, since task-00000002 is completed and so no longer open. Both waiting
// entries name the same agent, so they must add up to 2 + 1 = 3 instead of the later one replacing
// the earlier.
const QByteArray kListing = R"({
    "tasks":[
        {"id":"task-00000001","from":"agt-00000000000a","to":"agt-00000000000b","title":"Review",
         "state":"working","createdAt":"2026-03-01T10:00:00Z"},
        {"id":"task-00000002","from":"agt-00000000000a","to":"agt-00000000000b","state":"completed",
         "createdAt":"2026-03-01T10:00:00Z"}
    ],
    "waiting":[{"agent":"agt-00000000000b","count":2},{"agent":"agt-00000000000b","count":1}]
})";

class BoardTasksEndpointsTest : public EndpointTest
{
};

TEST_F(BoardTasksEndpointsTest, ListingSendsAPlainGetAndReadsTasksAndWaiting)
{
    answer("GET", kTasksPath, kListing);

    const std::optional<BoardTasksEndpoints::Listing> listing
        = runTask(BoardTasksEndpoints::boardListing(client(), kBoard));

    // The ASSERT forms leave the test on failure, so the lines below do not dereference an empty
    // optional or take the first element of an empty list.
    ASSERT_TRUE(listing);
    ASSERT_EQ(listing->tasks.size(), 1);
    const BoardTasks::Open &task = listing->tasks.first();
    EXPECT_EQ(task.task, u"task-00000001"_s);
    EXPECT_EQ(task.from, u"agt-00000000000a"_s);
    EXPECT_EQ(task.to, u"agt-00000000000b"_s);
    EXPECT_EQ(task.title, u"Review"_s);
    EXPECT_EQ(task.since, QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC));
    EXPECT_EQ(listing->waiting, (QHash<QString, qint64> { { u"agt-00000000000b"_s, 3 } }));

    ASSERT_EQ(fake.requestCount(), 1);
    const RecordedRequest sent = fake.lastRequest();
    EXPECT_EQ(sent.method, QByteArray("GET"));
    EXPECT_EQ(sent.path, kTasksPath);
    EXPECT_TRUE(sent.query.isEmpty());
    EXPECT_TRUE(sent.body.isEmpty());
    EXPECT_EQ(sent.header("Authorization"), QByteArray("Bearer tok"));
}

TEST_F(BoardTasksEndpointsTest, TasksAreThoseOfTheListing)
{
    answer("GET", kTasksPath, kListing);

    const std::optional<QList<BoardTasks::Open>> tasks = runTask(BoardTasksEndpoints::boardTasks(client(), kBoard));

    ASSERT_TRUE(tasks);
    ASSERT_EQ(tasks->size(), 1);
    EXPECT_EQ(tasks->first().task, u"task-00000001"_s);
}

TEST_F(BoardTasksEndpointsTest, MalformedBoardIdIsRefusedBeforeAnythingIsSent)
{
    // The id becomes part of the request path, so the whole text must fit: lower-case brd- and
    // exactly twelve characters after it. The list has 11 and 13 characters, upper case, another
    // prefix, a trailing newline and an added path.
    const QStringList bad { u"brd-0123456789AB"_s, u"brd-0123456789a"_s, u"brd-0123456789abc"_s,
        u"brd-0123456789ab\n"_s, u"BRD-0123456789ab"_s, u"agt-0123456789ab"_s, u"brd-0123456789ab/../x"_s, QString() };
    for (const QString &board : bad) {
        SCOPED_TRACE(board.toStdString());
        EXPECT_EQ(refusedCode(BoardTasksEndpoints::boardListing(client(), board)), u"invalid_request"_s);
        EXPECT_EQ(refusedCode(BoardTasksEndpoints::boardTasks(client(), board)), u"invalid_request"_s);
    }
    // Zero token requests show that the id is checked before authorization starts, not merely
    // before the HTTP call.
    EXPECT_EQ(tokenAsks, 0);
    EXPECT_EQ(fake.requestCount(), 0);
}

TEST_F(BoardTasksEndpointsTest, PlatformWithoutTheListingGivesNone)
{
    struct Case
    {
        const char *name;
        FakeResponse reply;
    };
    // A 404 in these three forms means that the platform lacks the route, which is an expected
    // state and not an error. The result is nullopt, which a caller can tell from a listing that
    // has no tasks.
    const QList<Case> cases = {
        { "404 without a failure body", FakeResponse::empty(404) },
        { "not_deployed", FakeResponse::error(404, u"not_deployed"_s) },
        { "Not Found", FakeResponse::error(404, u"Not Found"_s) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // One registered answer serves both calls below, and the answer of the next round takes
        // its place.
        answer("GET", kTasksPath, c.reply);
        EXPECT_EQ(runTask(BoardTasksEndpoints::boardListing(client(), kBoard)), std::nullopt);
        EXPECT_EQ(runTask(BoardTasksEndpoints::boardTasks(client(), kBoard)), std::nullopt);
    }
}

TEST_F(BoardTasksEndpointsTest, OtherFailuresPassThroughUnchanged)
{
    // Code and detail must arrive as the platform sent them; only the 404 forms of the test above
    // turn into nullopt.
    answer("GET", kTasksPath, FakeResponse::error(503, u"platform_execution_unavailable"_s, u"busy"_s));
    EXPECT_EQ(failureCode(BoardTasksEndpoints::boardListing(client(), kBoard)), u"platform_execution_unavailable"_s);
    EXPECT_EQ(lastDetail, u"busy"_s);

    answer("GET", kTasksPath, FakeResponse::error(403, u"forbidden"_s));
    EXPECT_EQ(failureCode(BoardTasksEndpoints::boardTasks(client(), kBoard)), u"forbidden"_s);
}

TEST_F(BoardTasksEndpointsTest, AnswerWithoutTasksFailsAsUnavailable)
{
    // Status 200 is not enough: without a tasks array the call fails, so a broken answer cannot
    // pass for a board with no open tasks.
    const QList<QByteArray> bodies { R"({"waiting":[]})", R"({"tasks":null})", R"([])", "not json" };
    for (const QByteArray &body : bodies) {
        SCOPED_TRACE(body.toStdString());
        answer("GET", kTasksPath, FakeResponse::json(200, body));
        EXPECT_EQ(refusedCode(BoardTasksEndpoints::boardListing(client(), kBoard)), u"unavailable"_s);
        EXPECT_EQ(refusedCode(BoardTasksEndpoints::boardTasks(client(), kBoard)), u"unavailable"_s);
    }
}

TEST_F(BoardTasksEndpointsTest, EmptyTasksAndUnreadableWaitingStillGiveAListing)
{
    // Only tasks is required. A waiting value of the wrong type reads as no counts and leaves the
    // listing usable.
    answer("GET", kTasksPath, R"({"tasks":[],"waiting":"lots"})");

    const std::optional<BoardTasksEndpoints::Listing> listing
        = runTask(BoardTasksEndpoints::boardListing(client(), kBoard));

    ASSERT_TRUE(listing);
    EXPECT_TRUE(listing->tasks.isEmpty());
    EXPECT_TRUE(listing->waiting.isEmpty());
}

} // namespace
