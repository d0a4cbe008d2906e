/*
 * Runs CloudHTTPClient against a local fake server and checks both what goes over the wire and how
 * each outcome reaches the caller. A send first validates the address, then asks the token source,
 * then makes the request, and several tests count token requests and server requests to hold that
 * order. A refusal by the server becomes a CloudFailure with a code from the body or, failing
 * that, one derived from the status; a broken or slow connection becomes a TransportError, and a
 * stop request a CancelledError. A static hook hears the codes that servers name, so the fixture
 * saves and restores it around each test.
 */
#include "Cloud/CloudHTTPClient.h"
#include "Cloud/CloudFailure.h"
#include "Support/Failure.h"
#include "Support/TransportError.h"

#include "Fakes/Network/RawHttpPeer.h"
#include "Fakes/Platform/FakePlatform.h"
#include "Support/RunTask.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// A type of its own, unrelated to the client's errors, so a test can tell that the token source's
// exception arrived unwrapped.
class TokenUnavailable : public std::runtime_error
{
public:
    TokenUnavailable()
        : std::runtime_error("no token")
    { }
};

// Supplies the fake server, a client with a counting token source, and a record of the codes given
// to the refusal hook.
class CloudHTTPClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The hook belongs to the class and not to one client. The new one captures this fixture,
        // so it must be gone before the fixture is destroyed; TearDown sees to that.
        previousHook = CloudHTTPClient::refusalHook();
        CloudHTTPClient::setRefusalHook([this](const QString &code) { heardCodes.append(code); });
    }

    void TearDown() override { CloudHTTPClient::setRefusalHook(previousHook); }

    // Each call makes a new client whose token source counts in tokenAsks, so the count covers the
    // whole test. An empty origin stands for the fake server; tests that need another peer pass
    // its address.
    CloudHTTPClient client(QUrl origin = {})
    {
        return CloudHTTPClient(origin.isEmpty() ? fake.origin() : origin, [this]() -> QCoro::Task<QString> {
            ++tokenAsks;
            co_return u"tok-123"_s;
        });
    }

    // Runs send and hands back the CloudFailure it ended with; fails the test otherwise.
    CloudFailure refusal(const QString &path, QByteArray method = "GET")
    {
        // Only CloudFailure is caught. Any other exception leaves the helper and fails the test,
        // so a transport error cannot pass for a refusal.
        try {
            runTask(client().send(path, method));
        } catch (const CloudFailure &failure) {
            return failure;
        }
        ADD_FAILURE() << "expected a CloudFailure";
        // Reached only after the failure has been recorded; the empty code merely gives the caller
        // something to compare.
        return CloudFailure(QString(), std::nullopt);
    }

    FakePlatform fake;
    int tokenAsks = 0;
    CloudHTTPClient::RefusalHook previousHook;
    QStringList heardCodes;
};

TEST_F(CloudHTTPClientTest, SendsBearerTokenJsonTypeMethodAndBody)
{
    fake.on("POST", u"/v1/pods"_s, [](const RecordedRequest &) { return FakeResponse::ok(R"({"ok":true})"); });

    const QByteArray reply = runTask(client().send(u"/v1/pods"_s, "POST", QByteArray(R"({"a":1})")));

    EXPECT_EQ(reply, R"({"ok":true})");
    // Ends the test if nothing arrived, before lastRequest() is used.
    ASSERT_EQ(fake.requestCount(), 1);
    const RecordedRequest sent = fake.lastRequest();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.path, u"/v1/pods"_s);
    EXPECT_EQ(sent.body, R"({"a":1})");
    EXPECT_EQ(sent.header("Authorization"), QByteArray("Bearer tok-123"));
    EXPECT_EQ(sent.header("Content-Type"), QByteArray("application/json"));
    // Only the bearer token identifies the caller; no cookie may go along.
    EXPECT_FALSE(sent.header("Cookie").has_value());
    EXPECT_EQ(tokenAsks, 1);
}

TEST_F(CloudHTTPClientTest, ContentTypeIsSentWithoutBodyAndExtraHeaderReplacesIt)
{
    fake.answerAll(FakeResponse::ok("{}"));

    // The JSON type is expected even on a GET without a body.
    runTask(client().send(u"/v1/cloud/keys"_s, "GET"));
    EXPECT_EQ(fake.lastRequest().header("Content-Type"), QByteArray("application/json"));

    // An extra header with the same name takes the default's place instead of being sent beside
    // it, which the count below confirms; a header with a new name is simply added.
    runTask(client().send(u"/v1/cloud/keys/A"_s, "PUT", QByteArray("x"), std::nullopt,
        { { "Content-Type", "text/plain" }, { "If-None-Match", "*" } }));
    const RecordedRequest sent = fake.lastRequest();
    EXPECT_EQ(sent.header("Content-Type"), QByteArray("text/plain"));
    EXPECT_EQ(sent.headerCount("Content-Type"), 1);
    EXPECT_EQ(sent.header("If-None-Match"), QByteArray("*"));
}

TEST_F(CloudHTTPClientTest, AddressJoinsOriginAndPathWithOneSlashAndKeepsQueryByteForByte)
{
    fake.answerAll(FakeResponse::ok("{}"));

    // The query is already encoded and must arrive as it is. Decoding "%2F" or re-escaping "%25"
    // on the way would change what the server reads, and the empty value in "e=" must not be
    // dropped.
    runTask(client().send(u"/v1/pods"_s, "GET", std::nullopt, u"a=%2F%25x&b=c%20d&e="_s));

    const RecordedRequest sent = fake.lastRequest();
    EXPECT_EQ(sent.path, u"/v1/pods"_s);
    EXPECT_EQ(sent.query, "a=%2F%25x&b=c%20d&e=");

    // An origin that ends in a slash must not lead to "//v1/pods". Looking at the address is
    // enough, so nothing is sent.
    const CloudHTTPClient slashed(
        QUrl(fake.origin().toString() + u"/"_s), []() -> QCoro::Task<QString> { co_return u"t"_s; });
    EXPECT_EQ(slashed.address(u"/v1/pods"_s, std::nullopt)->path(), u"/v1/pods"_s);
}

TEST_F(CloudHTTPClientTest, QueryThatCannotStandInAnAddressFailsBeforeTheTokenIsAsked)
{
    // A lone "%" would be rewritten to "%25" by a tolerant parser, changing the request.
    for (const QString &query : QStringList { u"a=%"_s, u"a=%zz"_s, u"a=b c"_s, u"a=b\n"_s }) {
        SCOPED_TRACE(query.toStdString());
        try {
            runTask(client().send(u"/v1/pods"_s, "GET", std::nullopt, query));
            ADD_FAILURE() << "expected invalid_request";
        } catch (const CloudFailure &failure) {
            EXPECT_EQ(failure.code(), u"invalid_request"_s);
            // The refusal is made locally, so there is no server detail to report.
            EXPECT_FALSE(failure.detail().has_value());
        }
    }
    // Neither a token nor a connection was used for any of the four queries, so validation comes
    // before both.
    EXPECT_EQ(tokenAsks, 0);
    EXPECT_EQ(fake.requestCount(), 0);
}

TEST_F(CloudHTTPClientTest, RedirectIsNotFollowed)
{
    // The redirect carries a JSON error body, so it is treated like any other refusal and its code
    // and detail are used. The HTML page on the next route names no code and ends as unavailable.
    fake.on("GET", u"/v1/pods"_s, [](const RecordedRequest &) {
        return FakeResponse::redirect(302, "/elsewhere", R"({"error":"moved_code","detail":"d"})", "application/json");
    });
    fake.on("GET", u"/v1/page"_s, [](const RecordedRequest &) {
        return FakeResponse::redirect(301, "/elsewhere", "<html>moved</html>", "text/html");
    });
    // The target exists and answers properly, so a client that followed the redirect would succeed
    // and refusal() would fail the test.
    fake.on("GET", u"/elsewhere"_s, [](const RecordedRequest &) { return FakeResponse::ok("{}"); });

    const CloudFailure withCode = refusal(u"/v1/pods"_s);
    EXPECT_EQ(withCode.code(), u"moved_code"_s);
    EXPECT_EQ(withCode.detail(), std::optional<QString>(u"d"_s));

    const CloudFailure withPage = refusal(u"/v1/page"_s);
    EXPECT_EQ(withPage.code(), u"unavailable"_s);

    // Checks the server's own record as well, in case the target was fetched but its reply
    // ignored.
    for (const RecordedRequest &request : fake.requests())
        EXPECT_NE(request.path, u"/elsewhere"_s);
}

TEST_F(CloudHTTPClientTest, RefusalsMapToCodes)
{
    struct Case
    {
        const char *name;
        FakeResponse response;
        QString code;
        std::optional<QString> detail;
    };
    // A body counts only if it is an object with a string "error" and a "detail" that is a string,
    // null or absent. A detail of 3 therefore discards the code "x" as well, while null just means
    // no detail. An empty 404 gives not_deployed, the other statuses without a usable code give
    // unavailable, and a code nobody knows is passed on with its case intact.
    const QList<Case> cases {
        { "empty 404", FakeResponse::empty(404), u"not_deployed"_s, std::nullopt },
        { "404 with code", FakeResponse::error(404, u"agent_not_found"_s), u"agent_not_found"_s, std::nullopt },
        { "500 with detail only", FakeResponse::json(500, R"({"detail":"boom"})"), u"unavailable"_s, std::nullopt },
        { "500 not json", FakeResponse::html(500, "<h1>oops</h1>"), u"unavailable"_s, std::nullopt },
        { "400 array body", FakeResponse::json(400, "[1]"), u"unavailable"_s, std::nullopt },
        { "409 detail not string", FakeResponse::json(409, R"({"error":"x","detail":3})"), u"unavailable"_s,
            std::nullopt },
        { "409 null detail", FakeResponse::json(409, R"({"error":"profile_conflict","detail":null})"),
            u"profile_conflict"_s, std::nullopt },
        { "unknown code kept", FakeResponse::error(422, u"Brand_New"_s, u"why"_s), u"Brand_New"_s, u"why"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fake.answerAll(c.response);
        const CloudFailure failure = refusal(u"/v1/x"_s);
        EXPECT_EQ(failure.code(), c.code);
        EXPECT_EQ(failure.detail(), c.detail);
    }
    // Only the refusals whose body names a code reach the hook, each with that code.
    EXPECT_EQ(heardCodes, QStringList({ u"agent_not_found"_s, u"profile_conflict"_s, u"Brand_New"_s }));
}

TEST_F(CloudHTTPClientTest, RefusalHookHearsTheCodeOnlyWhenTheBodyNamesIt)
{
    fake.answerAll(FakeResponse::error(402, u"credits_exhausted"_s));
    EXPECT_EQ(refusal(u"/v1/platform/agents"_s).code(), u"credits_exhausted"_s);
    EXPECT_EQ(heardCodes, QStringList { u"credits_exhausted"_s });

    // The code's text appears in the detail but not under "error", so the caller gets unavailable
    // and the hook hears nothing: the list still holds only the first entry.
    fake.answerAll(FakeResponse::json(500, R"({"detail":"credits_exhausted"})"));
    EXPECT_EQ(refusal(u"/v1/platform/agents"_s).code(), u"unavailable"_s);
    EXPECT_EQ(heardCodes, QStringList { u"credits_exhausted"_s });
}

TEST_F(CloudHTTPClientTest, WithoutAHookARefusalStillReachesTheCaller)
{
    // An empty function turns the hook off, and the client has to check for that before calling
    // it. TearDown puts the earlier hook back.
    CloudHTTPClient::setRefusalHook({});
    fake.answerAll(FakeResponse::error(402, u"credits_exhausted"_s));
    EXPECT_EQ(refusal(u"/v1/platform/agents"_s).code(), u"credits_exhausted"_s);
    EXPECT_TRUE(heardCodes.isEmpty());
}

TEST_F(CloudHTTPClientTest, ReplyCapIsExactlyTwoMebibytesWhateverTheStatus)
{
    // The cap is inclusive: a body of exactly this size is delivered whole, and one more byte
    // turns the reply into unavailable.
    const qint64 cap = CloudHTTPClient::maxReplyBytes;
    fake.on("GET", u"/at-cap"_s, [cap](const RecordedRequest &) { return FakeResponse::bytes(cap); });
    fake.on("GET", u"/over-cap"_s, [cap](const RecordedRequest &) { return FakeResponse::bytes(cap + 1); });
    fake.on("GET", u"/over-cap-error"_s, [cap](const RecordedRequest &) {
        FakeResponse response = FakeResponse::error(409, u"profile_conflict"_s);
        // The padding comes on top of the JSON, so the body exceeds the cap yet still parses. If
        // the cap did not apply to error replies, the code would be profile_conflict.
        response.body.append(QByteArray(cap, ' '));
        return response;
    });

    EXPECT_EQ(runTask(client().send(u"/at-cap"_s, "GET")).size(), cap);
    EXPECT_EQ(refusal(u"/over-cap"_s).code(), u"unavailable"_s);
    EXPECT_EQ(refusal(u"/over-cap-error"_s).code(), u"unavailable"_s);
}

TEST_F(CloudHTTPClientTest, DeclaredLengthOverCapStopsBeforeTheBodyArrives)
{
    // The server claims a huge body and then stalls; the client must not wait for it.
    fake.on("GET", u"/huge"_s, [](const RecordedRequest &) {
        FakeResponse response = FakeResponse::bytes(16);
        // Announces 2^40 bytes while only 16 exist, so the decision has to rest on the declared
        // length.
        response.declaredLength = qint64(1) << 40;
        return response;
    });
    // The generous limits separate the two outcomes: a client that waited for the body would end
    // in a time-out, which is a TransportError and not the CloudFailure caught below.
    const CloudHTTPClient quick(
        fake.origin(), []() -> QCoro::Task<QString> { co_return u"t"_s; },
        { std::chrono::seconds(20), std::chrono::seconds(20) }, CloudHTTPClient::slowTimeouts);
    try {
        runTask(quick.send(u"/huge"_s, "GET"));
        ADD_FAILURE() << "expected unavailable";
    } catch (const CloudFailure &failure) {
        EXPECT_EQ(failure.code(), u"unavailable"_s);
    }
}

TEST_F(CloudHTTPClientTest, NoContentYieldsEmptyBytes)
{
    // A success without a body is not an error; the caller receives an empty byte array.
    fake.answerAll(FakeResponse::empty(204));
    EXPECT_TRUE(runTask(client().send(u"/v1/x"_s, "DELETE", QByteArray("{}"))).isEmpty());
}

TEST_F(CloudHTTPClientTest, FailingTokenSourceSendsNothingAndItsErrorReachesTheCaller)
{
    const CloudHTTPClient failing(fake.origin(), []() -> QCoro::Task<QString> {
        // The co_return after the throw is never reached, but it makes the lambda a coroutine. The
        // exception is then stored in the task and surfaces when send awaits it.
        throw TokenUnavailable();
        co_return QString();
    });
    EXPECT_THROW(runTask(failing.send(u"/v1/pods"_s, "GET")), TokenUnavailable);
    EXPECT_EQ(fake.requestCount(), 0);
}

TEST_F(CloudHTTPClientTest, TransportFailuresReachTheCallerAsTransportErrors)
{
    // The server accepts the request and closes without a reply. No status exists to map, so this
    // is no CloudFailure.
    fake.on("GET", u"/closed"_s, [](const RecordedRequest &) { return FakeResponse::close(); });
    EXPECT_THROW(runTask(client().send(u"/closed"_s, "GET")), TransportError);

    // Nothing listens on port 1 of the loopback address.
    EXPECT_THROW(runTask(client(QUrl(u"http://127.0.0.1:1"_s)).send(u"/x"_s, "GET")), TransportError);
}

TEST_F(CloudHTTPClientTest, BodyCutShortIsATransportFailureAndACutRefusalKeepsItsStatus)
{
    // The list is cut at an element boundary: it would still decode.
    const RawHttpPeer cut("HTTP/1.1 200 OK\r\nContent-Length: 40\r\n\r\n[{\"id\":\"a\"}]", RawHttpPeer::Then::Close);
    try {
        const QByteArray body = runTask(client(cut.url()).send(u"/v1/pods"_s, "GET"));
        ADD_FAILURE() << "a cut body reached the caller: " << body.toStdString();
    } catch (const TransportError &error) {
        EXPECT_EQ(error.code(), u"network_unreachable"_s);
    }

    // The cut error body names a code the status alone would not give.
    const RawHttpPeer cutRefusal(
        "HTTP/1.1 404 Not Found\r\nContent-Length: 90\r\n\r\n{\"error\":\"pod_missing\"}", RawHttpPeer::Then::Close);
    try {
        runTask(client(cutRefusal.url()).send(u"/v1/pods/p1"_s, "GET"));
        ADD_FAILURE() << "expected a refusal";
    } catch (const CloudFailure &failure) {
        EXPECT_EQ(failure.code(), u"not_deployed"_s);
    }
}

TEST_F(CloudHTTPClientTest, StalledReplyTimesOut)
{
    fake.answerAll(FakeResponse::stall());
    // Both pairs of limits are short, so the test ends quickly whichever pair the client picks for
    // this path.
    const CloudHTTPClient quick(fake.origin(), []() -> QCoro::Task<QString> { co_return u"t"_s; },
        { std::chrono::milliseconds(200), std::chrono::milliseconds(400) },
        { std::chrono::milliseconds(200), std::chrono::milliseconds(400) });
    try {
        runTask(quick.send(u"/v1/pods"_s, "GET"));
        ADD_FAILURE() << "expected a time-out";
    } catch (const TransportError &error) {
        EXPECT_TRUE(error.isTimeout());
    }
}

TEST_F(CloudHTTPClientTest, WholeExchangeLimitHoldsWhileDataKeepsTrickling)
{
    fake.answerAll(FakeResponse::stall());
    // The second limit is far below the first, so it is the one that runs out, and it must be
    // reported as a time-out too.
    const CloudHTTPClient quick(
        fake.origin(), []() -> QCoro::Task<QString> { co_return u"t"_s; },
        { std::chrono::seconds(20), std::chrono::milliseconds(300) }, CloudHTTPClient::slowTimeouts);
    try {
        runTask(quick.send(u"/v1/pods"_s, "GET"));
        ADD_FAILURE() << "expected a time-out";
    } catch (const TransportError &error) {
        EXPECT_TRUE(error.isTimeout());
    }
}

TEST_F(CloudHTTPClientTest, StopTokenCancelsBeforeSendingAndWhileWaiting)
{
    std::stop_source early;
    early.request_stop();
    // A stop requested beforehand wins over everything else: the token source is not even asked.
    EXPECT_THROW(runTask(client().send(u"/v1/pods"_s, "GET", std::nullopt, std::nullopt, {}, false, early.get_token())),
        CancelledError);
    EXPECT_EQ(tokenAsks, 0);

    fake.answerAll(FakeResponse::stall());
    std::stop_source late;
    // The client is a temporary that ends with this statement while the task is still pending, so
    // the send has to carry on without it.
    auto task = client().send(u"/v1/pods"_s, "GET", std::nullopt, std::nullopt, {}, false, late.get_token());
    // Waits until the server has the request. Stopping earlier would only repeat the first case
    // instead of cancelling an exchange under way.
    ASSERT_TRUE(spinFor([this] { return fake.requestCount() == 1; }));
    late.request_stop();
    EXPECT_THROW(runTask(std::move(task)), CancelledError);
}

TEST_F(CloudHTTPClientTest, NonHttpReplyIsUnavailable)
{
    // A file: origin gives a reply that is not HTTP at all.
    QTemporaryDir dir;
    // The file sits where the origin and path join up, so the read itself succeeds and what is
    // left to reject is a reply without an HTTP status.
    QDir().mkpath(dir.filePath(u"v1"_s));
    QFile file(dir.filePath(u"v1/pods"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{}");
    file.close();
    try {
        runTask(client(QUrl::fromLocalFile(dir.path())).send(u"/v1/pods"_s, "GET"));
        ADD_FAILURE() << "expected unavailable";
    } catch (const CloudFailure &failure) {
        EXPECT_EQ(failure.code(), u"unavailable"_s);
    } catch (const TransportError &error) {
        // Named separately so that a transport error, for instance from a file that was not found,
        // is reported with its message.
        ADD_FAILURE() << error.message().toStdString();
    }
}

TEST(CloudHTTPClientPathTest, DefinitionPathChecksTheTypeName)
{
    // Forty characters is the longest accepted name; the same name with one more letter is among
    // the bad ones.
    const QString forty(40, u'a');
    for (const QString &good : QStringList { u"a"_s, u"abc-12-x"_s, forty }) {
        SCOPED_TRACE(good.toStdString());
        EXPECT_EQ(CloudHTTPClient::definitionPath(good), u"/v1/pods/definitions/"_s + good);
    }
    // Covers the empty name, a first character that is not a lower-case letter, capitals,
    // underscores and excess length. The slash would add a path segment, and the trailing line
    // feed would get past a pattern that ends in a plain "$".
    for (const QString &bad :
        QStringList { QString(), u"1abc"_s, u"-abc"_s, u"Abc"_s, u"a_b"_s, forty + u"a"_s, u"a/b"_s, u"abc\n"_s }) {
        SCOPED_TRACE(bad.toStdString());
        try {
            (void)CloudHTTPClient::definitionPath(bad);
            ADD_FAILURE() << "accepted";
        } catch (const CloudFailure &failure) {
            // A bad name fails with the same code as a bad query, and before any request exists.
            EXPECT_EQ(failure.code(), u"invalid_request"_s);
            EXPECT_FALSE(failure.detail().has_value());
        }
    }
}

} // namespace
