/*
 * Checks the build calls for pods from both sides: which arguments are refused before anything is
 * sent, and how replies are decoded. Tests prime a reply for one method and path, run the call and
 * then look at the result or at the last recorded request. Bad arguments surface as the code
 * invalid_request with no request and no token asked for, incomplete replies as a DecodingError,
 * and server refusals with the server's own code.
 */
#include "Pods/BuildEndpoints.h"
#include "Cloud/CloudFailure.h"
#include "Cloud/CloudHTTPClient.h"
#include "Support/DecodingError.h"

#include "Fakes/Platform/FakePlatform.h"
#include "Support/EndpointTest.h"
#include "Support/RunTask.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Exactly 64 lower-case hex digits, the one accepted form. The refused hashes further down are cut
// from or added to this value, so its length and case matter.
const QString kHash = u"0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"_s;

class BuildEndpointsTest : public EndpointTest
{
};

TEST_F(BuildEndpointsTest, BuildPostsEmptyObjectAndYieldsHashAndStatus)
{
    // The "eta" key has no place in the result and must be ignored.
    answer("POST", u"/v1/pods/definitions/web/build"_s, R"({"hash":"ab","status":"queued","eta":3})");

    const BuildEndpoints::Built built = runTask(BuildEndpoints::build(client(), u"web"_s));

    EXPECT_EQ(built, (BuildEndpoints::Built { u"ab"_s, u"queued"_s }));
    const RecordedRequest sent = fake.lastRequest();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.path, u"/v1/pods/definitions/web/build"_s);
    EXPECT_EQ(sent.body, "{}");
}

TEST_F(BuildEndpointsTest, BuildRefusesBadNamesAndIncompleteReplies)
{
    // An upper-case letter, a slash, 41 letters and an empty name are each refused. The slash
    // matters because the name becomes part of the request path.
    for (const QString &name : { u"Web"_s, u"web/x"_s, QString(41, u'a'), QString() }) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(refusedCode(BuildEndpoints::build(client(), name)), u"invalid_request"_s);
    }
    // Both counters are read before the reply cases below, which do send requests and would raise
    // them.
    EXPECT_EQ(fake.requestCount(), 0);
    EXPECT_EQ(tokenAsks, 0);

    for (const QByteArray &bad : { QByteArray(R"({"hash":"ab"})"), QByteArray(R"({"status":"queued"})"),
             QByteArray(R"({"hash":"ab","status":null})") }) {
        SCOPED_TRACE(bad.toStdString());
        answer("POST", u"/v1/pods/definitions/web/build"_s, bad);
        EXPECT_THROW(runTask(BuildEndpoints::build(client(), u"web"_s)), DecodingError);
    }
}

TEST_F(BuildEndpointsTest, BuildStatusReadsTheWholeReply)
{
    answer("GET", u"/v1/pods/builds/"_s + kHash, R"({"status":"failed","failedStep":"install","failure":"exit 1"})");

    const CloudBuildStatus status = runTask(BuildEndpoints::buildStatus(client(), kHash));

    EXPECT_EQ(status.status, u"failed"_s);
    EXPECT_EQ(status.failedStep, u"install"_s);
    EXPECT_EQ(status.failure, u"exit 1"_s);
    EXPECT_EQ(fake.lastRequest().method, "GET");
    EXPECT_TRUE(fake.lastRequest().body.isEmpty());

    // The second answer for the same path takes over from the first. A failed step without a
    // status is not enough to make a build status.
    answer("GET", u"/v1/pods/builds/"_s + kHash, R"({"failedStep":"install"})");
    EXPECT_THROW(runTask(BuildEndpoints::buildStatus(client(), kHash)), DecodingError);
}

TEST_F(BuildEndpointsTest, BuildStatusRefusesAnythingButSixtyFourLowerHexDigits)
{
    // Length alone is not a sufficient test: 63 digits plus a space, before or after, are again 64
    // characters. The full hash with a leading space or a trailing newline catches a check that
    // trims first, or a pattern whose end anchor also matches before a final newline.
    const QString refused[] = {
        kHash.left(63),
        kHash + u"0"_s,
        kHash.toUpper(),
        u" "_s + kHash.left(63),
        kHash.left(63) + u" "_s,
        u" "_s + kHash,
        kHash + u"\n"_s,
        kHash.left(63) + u"g"_s,
        QString(),
    };
    for (const QString &hash : refused) {
        SCOPED_TRACE(hash.toStdString());
        EXPECT_EQ(refusedCode(BuildEndpoints::buildStatus(client(), hash)), u"invalid_request"_s);
    }
    EXPECT_EQ(fake.requestCount(), 0);
    EXPECT_EQ(tokenAsks, 0);
}

TEST_F(BuildEndpointsTest, RunnableAgentsInReplyOrder)
{
    // The second agent has no version, which must decode as an empty optional instead of an error.
    // Codex comes before claude, so sorting by id would break the expected order.
    answer("GET", u"/v1/pods/agents"_s,
        R"({"agents":[{"id":"codex","name":"Codex","version":"1"},{"id":"claude","name":"Claude Code"}]})");

    const QList<CloudAgentChoice> agents = runTask(BuildEndpoints::runnableAgents(client()));

    EXPECT_EQ(agents,
        (QList<CloudAgentChoice> { { u"codex"_s, u"Codex"_s, u"1"_s }, { u"claude"_s, u"Claude Code"_s, {} } }));
    EXPECT_EQ(fake.lastRequest().method, "GET");

    answer("GET", u"/v1/pods/agents"_s, R"({"agents":[]})");
    EXPECT_TRUE(runTask(BuildEndpoints::runnableAgents(client())).isEmpty());

    // An absent "agents" key is an error, unlike the empty list above, and one agent without a
    // name spoils the whole reply.
    for (const QByteArray &bad : { QByteArray("{}"), QByteArray(R"({"agents":[{"id":"x","name":"X"},{"id":"y"}]})") }) {
        SCOPED_TRACE(bad.toStdString());
        answer("GET", u"/v1/pods/agents"_s, bad);
        EXPECT_THROW(runTask(BuildEndpoints::runnableAgents(client())), DecodingError);
    }
}

TEST_F(BuildEndpointsTest, RefusalsArriveUnchanged)
{
    // The hash is well formed, so the call gets past the local check and the code can only come
    // from the server.
    fake.on("GET", u"/v1/pods/builds/"_s + kHash,
        [](const RecordedRequest &) { return FakeResponse::error(404, u"build_not_found"_s); });
    EXPECT_EQ(refusedCode(BuildEndpoints::buildStatus(client(), kHash)), u"build_not_found"_s);
}

} // namespace
