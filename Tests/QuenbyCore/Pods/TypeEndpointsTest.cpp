/*
 * Checks the TypeEndpoints calls against a fake platform: the request that goes out, how the reply
 * is decoded, and how failures reach the caller. A test plants a reply for a method and path with
 * answer() or fake.on(), runs the call with runTask(), then looks at the result and at
 * fake.lastRequest(). Undecodable replies must surface as DecodingError, and names that break the
 * rule as the code invalid_request, read through failureCode(). The planting must come before the
 * call, and a later planting for the same method and path replaces the earlier one.
 */
#include "Pods/TypeEndpoints.h"
#include "Cloud/CloudFailure.h"
#include "Cloud/CloudHTTPClient.h"
#include "Support/DecodingError.h"

#include "Fakes/Platform/FakePlatform.h"
#include "Support/EndpointTest.h"
#include "Support/JsonText.h"
#include "Support/RunTask.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

class TypeEndpointsTest : public EndpointTest
{
};

TEST_F(TypeEndpointsTest, TypesListsRowsInReplyOrder)
{
    answer("GET", u"/v1/pods/definitions"_s,
        R"({"definitions":[{"name":"web","version":3},{"name":"root","title":"Base"}],"next":null})");

    const QList<CloudType> types = runTask(TypeEndpoints::types(client()));

    // Members a row leaves out stay unset instead of failing the row: web has version 3 and no
    // title, root has the title Base and no version.
    EXPECT_EQ(types, (QList<CloudType> { { u"web"_s, {}, {}, 3 }, { u"root"_s, u"Base"_s, {}, {} } }));
    EXPECT_EQ(fake.lastRequest().method, "GET");
    EXPECT_TRUE(fake.lastRequest().body.isEmpty());
}

TEST_F(TypeEndpointsTest, TypesNeedsTheDefinitionsArray)
{
    // An empty array is a valid listing without rows. A missing array must not be read the same
    // way, or a broken reply would look like an account with no types.
    answer("GET", u"/v1/pods/definitions"_s, R"({"definitions":[]})");
    EXPECT_TRUE(runTask(TypeEndpoints::types(client())).isEmpty());

    // The first reply lacks the array; the second has a row with a title but no name, and that one
    // row fails the whole listing.
    for (const QByteArray &bad : { QByteArray("{}"), QByteArray(R"({"definitions":[{"title":"x"}]})") }) {
        SCOPED_TRACE(bad.toStdString());
        answer("GET", u"/v1/pods/definitions"_s, bad);
        EXPECT_THROW(runTask(TypeEndpoints::types(client())), DecodingError);
    }
}

TEST_F(TypeEndpointsTest, DefinitionReadsTheDocumentAsItComesWithItsVersion)
{
    answer("GET", u"/v1/pods/definitions/web"_s,
        R"({"definition":{"name":"web","hooks":{"a":[1,2]},"n":12345678901234567},"version":5})");

    const TypeEndpoints::VersionedDefinition read = runTask(TypeEndpoints::definition(client(), u"web"_s));

    EXPECT_EQ(read.version, 5);
    // Keys come out sorted, so name moves to the end. The number is above 2^53, where a double
    // skips odd integers: read through a double, it would end in 568 instead of 567.
    EXPECT_EQ(read.definition.data(), R"({"hooks":{"a":[1,2]},"n":12345678901234567,"name":"web"})");
    EXPECT_EQ(fake.lastRequest().path, u"/v1/pods/definitions/web"_s);
}

TEST_F(TypeEndpointsTest, DefinitionNeedsBothMembers)
{
    // Each member is once left out and once given the wrong type. The text "5" is not accepted as
    // the number 5.
    for (const QByteArray &bad : { QByteArray(R"({"definition":{"name":"web"}})"), QByteArray(R"({"version":5})"),
             QByteArray(R"({"definition":"web","version":5})"), QByteArray(R"({"definition":{},"version":"5"})") }) {
        SCOPED_TRACE(bad.toStdString());
        answer("GET", u"/v1/pods/definitions/web"_s, bad);
        EXPECT_THROW(runTask(TypeEndpoints::definition(client(), u"web"_s)), DecodingError);
    }
}

TEST_F(TypeEndpointsTest, SaveSendsTheWholeDocumentAndTheVersion)
{
    answer("PUT", u"/v1/pods/definitions/web"_s, R"({"version":8})");
    // The number is 2^53 + 1, the first positive integer a double cannot hold; a detour through
    // double would send 9007199254740992.
    const CloudDefinition doc
        = CloudDefinition::fromData(R"({"name":"web","hooks":{"pre":["x"]},"big":9007199254740993})");

    // The result is the version in the reply, 8, not the 7 that was sent.
    EXPECT_EQ(runTask(TypeEndpoints::saveDefinition(client(), doc, 7)), 8);
    RecordedRequest sent = fake.lastRequest();
    EXPECT_EQ(sent.method, "PUT");
    // The call takes no separate name: the last part of the path comes from the document's own
    // name.
    EXPECT_EQ(sent.path, u"/v1/pods/definitions/web"_s);
    EXPECT_EQ(canonicalJSON(sent.body),
        R"({"definition":{"big":9007199254740993,"hooks":{"pre":["x"]},"name":"web"},"version":7})");
    // The expected version travels in the body alone, so neither conditional header may appear.
    EXPECT_EQ(sent.headerCount("If-Match"), 0);
    EXPECT_EQ(sent.headerCount("If-None-Match"), 0);

    // Without a version the member is still sent, as an explicit null, rather than left out.
    runTask(TypeEndpoints::saveDefinition(client(), doc, std::nullopt));
    sent = fake.lastRequest();
    EXPECT_EQ(canonicalJSON(sent.body),
        R"({"definition":{"big":9007199254740993,"hooks":{"pre":["x"]},"name":"web"},"version":null})");
}

TEST_F(TypeEndpointsTest, SaveRefusesADocumentNameThatBreaksTheRule)
{
    // In turn: no name, a name that is no string, a capital, a leading digit, a leading hyphen, a
    // slash, a trailing line break and too many letters. The \n is a JSON escape inside a raw
    // string, so it becomes a real line break only when the document is parsed; a pattern ending
    // in $ would let that one through.
    const char *documents[] = {
        R"({"title":"no name"})",
        R"({"name":7})",
        R"({"name":"Web"})",
        R"({"name":"1web"})",
        R"({"name":"-web"})",
        R"({"name":"a/b"})",
        R"({"name":"web\n"})",
        R"({"name":"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"})",
    };
    for (const char *json : documents) {
        SCOPED_TRACE(json);
        // Reading such a document must succeed, since a throw here would end the test; it is the
        // save that refuses it.
        const CloudDefinition doc = CloudDefinition::fromData(json);
        EXPECT_EQ(failureCode(TypeEndpoints::saveDefinition(client(), doc, 1)), u"invalid_request"_s);
    }
    // The name is checked before a token is asked for and before anything is sent.
    EXPECT_EQ(fake.requestCount(), 0);
    EXPECT_EQ(tokenAsks, 0);

    // Forty letters is the longest name accepted, which pins the limit from the allowed side.
    const QString longest(40, u'a');
    answer("PUT", u"/v1/pods/definitions/"_s + longest, R"({"version":1})");
    EXPECT_EQ(
        runTask(TypeEndpoints::saveDefinition(client(), CloudDefinition::newType(longest, {}, u"root"_s), {})), 1);
}

TEST_F(TypeEndpointsTest, SaveNeedsTheNewVersionAndPassesConflictsOn)
{
    // A reply that lacks the new version is an error even when it says ok, because the call has no
    // version to return.
    answer("PUT", u"/v1/pods/definitions/web"_s, R"({"ok":true})");
    EXPECT_THROW(
        runTask(TypeEndpoints::saveDefinition(client(), CloudDefinition::newType(u"web"_s, {}, {}), 1)), DecodingError);

    fake.on("PUT", u"/v1/pods/definitions/web"_s,
        [](const RecordedRequest &) { return FakeResponse::error(409, u"definition_conflict"_s); });
    EXPECT_EQ(failureCode(TypeEndpoints::saveDefinition(client(), CloudDefinition::newType(u"web"_s, {}, {}), 1)),
        u"definition_conflict"_s);
    // One request belongs to the undecodable reply and one to the conflict; repeating either would
    // raise the count.
    EXPECT_EQ(fake.requestCount(), 2); // not retried
}

TEST_F(TypeEndpointsTest, DeleteSendsEmptyObjectAndIgnoresTheReply)
{
    // Neither an empty 204 nor a body that is not JSON may throw, which shows that the reply is
    // not decoded.
    for (const FakeResponse &reply : { FakeResponse::empty(204), FakeResponse::ok("not json at all") }) {
        // The handler captures the reply by copy because the fake keeps it after this loop's
        // variable has moved on.
        fake.on("DELETE", u"/v1/pods/definitions/web"_s, [reply](const RecordedRequest &) { return reply; });
        runTask(TypeEndpoints::deleteDefinition(client(), u"web"_s));
        const RecordedRequest sent = fake.lastRequest();
        EXPECT_EQ(sent.method, "DELETE");
        EXPECT_EQ(sent.path, u"/v1/pods/definitions/web"_s);
        EXPECT_EQ(sent.body, "{}");
    }
}

TEST_F(TypeEndpointsTest, NameTakingCallsRefuseBadNamesBeforeSending)
{
    // Besides letters and spaces that break the rule, these include a null string and ../x, which
    // would change the path if it were put into it.
    for (const QString &name : { u"Web"_s, u"web app"_s, QString(), u"../x"_s, u"web\n"_s }) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(failureCode(TypeEndpoints::definition(client(), name)), u"invalid_request"_s);
        EXPECT_EQ(failureCode(TypeEndpoints::deleteDefinition(client(), name)), u"invalid_request"_s);
        EXPECT_EQ(failureCode(TypeEndpoints::resolvedDefinition(client(), name)), u"invalid_request"_s);
        EXPECT_EQ(failureCode(TypeEndpoints::typeAgent(client(), name)), u"invalid_request"_s);
    }
    EXPECT_EQ(fake.requestCount(), 0);
    EXPECT_EQ(tokenAsks, 0);
}

TEST_F(TypeEndpointsTest, ResolvedDefinitionFillsMissingListsAndNeedsResolved)
{
    answer("GET", u"/v1/pods/definitions/web/resolve"_s, R"({"resolved":{"name":"web"}})");
    const CloudResolvedType bare = runTask(TypeEndpoints::resolvedDefinition(client(), u"web"_s));
    // Absent chain and warnings become empty lists, while an absent buildHash stays nullopt rather
    // than an empty string.
    EXPECT_EQ(bare, (CloudResolvedType { CloudDefinition::fromData(R"({"name":"web"})"), {}, std::nullopt, {} }));
    EXPECT_EQ(fake.lastRequest().method, "GET");

    answer("GET", u"/v1/pods/definitions/web/resolve"_s,
        R"({"resolved":{"name":"web","runtime":{"agent":"claude"}},"chain":["web","base","root"],"buildHash":"ab12","warnings":["w1"]})");
    const CloudResolvedType full = runTask(TypeEndpoints::resolvedDefinition(client(), u"web"_s));
    EXPECT_EQ(full.resolved.agent(), u"claude"_s);
    EXPECT_EQ(full.chain, (QStringList { u"web"_s, u"base"_s, u"root"_s }));
    EXPECT_EQ(full.buildHash, u"ab12"_s);
    EXPECT_EQ(full.warnings, QStringList { u"w1"_s });

    // Leaving chain out is fine, but a chain holding a number is not; resolved must be present and
    // an object.
    for (const QByteArray &bad : { QByteArray(R"({"chain":[]})"), QByteArray(R"({"resolved":[]})"),
             QByteArray(R"({"resolved":{},"chain":[1]})") }) {
        SCOPED_TRACE(bad.toStdString());
        answer("GET", u"/v1/pods/definitions/web/resolve"_s, bad);
        EXPECT_THROW(runTask(TypeEndpoints::resolvedDefinition(client(), u"web"_s)), DecodingError);
    }
}

TEST_F(TypeEndpointsTest, TypeAgentReadsOnlyTheResolvedRuntimeAgent)
{
    // typeAgent() asks the same path as resolvedDefinition() but is more lenient: a chain of the
    // wrong type does not matter, and a step missing on the way to the agent, even resolved
    // itself, yields nullopt. A null agent counts as missing too.
    const struct
    {
        QByteArray reply;
        std::optional<QString> agent;
    } cases[] = {
        { R"({"resolved":{"runtime":{"agent":"codex"}},"chain":"ignored"})", u"codex"_s },
        { R"({"resolved":{"name":"web"}})", std::nullopt },
        { R"({"resolved":{"runtime":{"version":"1"}}})", std::nullopt },
        { R"({"resolved":{"runtime":{"agent":null}}})", std::nullopt },
        { R"({})", std::nullopt },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reply.toStdString());
        answer("GET", u"/v1/pods/definitions/web/resolve"_s, c.reply);
        EXPECT_EQ(runTask(TypeEndpoints::typeAgent(client(), u"web"_s)), c.agent);
        EXPECT_EQ(fake.lastRequest().path, u"/v1/pods/definitions/web/resolve"_s);
    }

    // An agent of the wrong type is an error, not an absent agent.
    answer("GET", u"/v1/pods/definitions/web/resolve"_s, R"({"resolved":{"runtime":{"agent":5}}})");
    EXPECT_THROW(runTask(TypeEndpoints::typeAgent(client(), u"web"_s)), DecodingError);
}

TEST_F(TypeEndpointsTest, RefusalsArriveWithCodeAndDetail)
{
    fake.on("GET", u"/v1/pods/definitions/web"_s,
        [](const RecordedRequest &) { return FakeResponse::error(404, u"definition_not_found"_s, u"web"_s); });
    try {
        runTask(TypeEndpoints::definition(client(), u"web"_s));
        // FAIL() records the failure and returns, so it is not caught below. An exception of
        // another type passes the handler and fails the test in gtest.
        FAIL() << "expected a CloudFailure";
    } catch (const CloudFailure &failure) {
        EXPECT_EQ(failure.code(), u"definition_not_found"_s);
        EXPECT_EQ(failure.detail(), u"web"_s);
    }
}

} // namespace
