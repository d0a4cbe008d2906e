/*
 * Checks the four connect calls, start, read, code and cancel, one request at a time against a
 * fake platform. Each test looks at both sides: the method, path and body that were sent, and what
 * the caller gets from a good, malformed or refused answer. Bad arguments have to be refused
 * before a request goes out or a token is asked for, which the request and token counts show. A
 * forced answer replaces what the fake would do on that route, and the other answers come from the
 * state of its sessions.
 */
#include "Credentials/ConnectEndpoints.h"

#include "Fakes/Platform/FakeSignInArea.h"
#include "Support/DecodingError.h"
#include "Support/EndpointTest.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

bool endpointTestPageHost(const QString &host)
{
    return host == u"claude.ai"_s;
}

class ConnectEndpointsTest : public EndpointTest
{
protected:
    FakeSignInArea &area = fake.area<FakeSignInArea>();
};

TEST_F(ConnectEndpointsTest, StartPostsTheVaultBodyForEachRuntimeThatSignsIn)
{
    // The fake numbers its sessions in the order they start, so the first is cs_1 and the next
    // cs_2.
    EXPECT_EQ(runTask(ConnectEndpoints::connectStart(client(), ConnectRuntime::claude)), u"cs_1"_s);
    const RecordedRequest request = fake.lastRequest();
    EXPECT_EQ(request.method, "POST");
    // The path says "claude-code", which differs from the "claude" used for the runtime elsewhere,
    // while Codex keeps its own name.
    EXPECT_EQ(request.path, u"/v1/platform/connect/claude-code"_s);
    EXPECT_EQ(request.body, R"({"where":"vault"})");
    // The length pins the compact form: 17 bytes leave no room for blanks or a closing line break.
    EXPECT_EQ(request.body.size(), 17);
    EXPECT_TRUE(request.query.isEmpty());

    EXPECT_EQ(runTask(ConnectEndpoints::connectStart(client(), ConnectRuntime::codex)), u"cs_2"_s);
    EXPECT_EQ(area.started(), (QStringList { u"claude-code"_s, u"codex"_s }));
}

TEST_F(ConnectEndpointsTest, StartRefusesOpenCodeAndReadsOnlyATextSession)
{
    EXPECT_EQ(refusedCode(ConnectEndpoints::connectStart(client(), ConnectRuntime::opencode)), u"invalid_request"_s);
    EXPECT_EQ(fake.requestCount(), 0);
    // The refusal comes before the client asks for a token, so a runtime without a sign-in costs
    // nothing.
    EXPECT_EQ(tokenAsks, 0);

    // Three kinds of bad answer stay apart: valid JSON with a session that is not text is refused
    // as unavailable, text that is not JSON throws a DecodingError, and an error from the platform
    // keeps its own code and detail.
    area.force(FakeSignInArea::Route::start, FakeResponse::ok(R"({"session":12})"));
    EXPECT_EQ(refusedCode(ConnectEndpoints::connectStart(client(), ConnectRuntime::codex)), u"unavailable"_s);
    area.force(FakeSignInArea::Route::start, FakeResponse::ok("not json"));
    EXPECT_THROW(runTask(ConnectEndpoints::connectStart(client(), ConnectRuntime::codex)), DecodingError);
    area.force(FakeSignInArea::Route::start, FakeResponse::error(404, u"not_deployed"_s, u"later"_s));
    EXPECT_EQ(failureCode(ConnectEndpoints::connectStart(client(), ConnectRuntime::codex)), u"not_deployed"_s);
    EXPECT_EQ(lastDetail, u"later"_s);
}

TEST_F(ConnectEndpointsTest, SessionReadsTheRecordAndPassesRefusalsUp)
{
    area.setReads({ QJsonObject {
        { u"state"_s, u"waiting"_s }, { u"url"_s, u"https://claude.ai/a"_s }, { u"userCode"_s, u"WXYZ"_s } } });
    const QString id = runTask(ConnectEndpoints::connectStart(client(), ConnectRuntime::claude));
    const ConnectSession session = runTask(ConnectEndpoints::connectSession(client(), id, endpointTestPageHost));
    EXPECT_EQ(session.state.value(), ConnectSession::State::waiting);
    EXPECT_EQ(session.url, QUrl(u"https://claude.ai/a"_s));
    EXPECT_EQ(session.userCode, u"WXYZ"_s);
    const RecordedRequest request = fake.lastRequest();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, u"/v1/platform/connect/sessions/cs_1"_s);
    EXPECT_TRUE(request.body.isEmpty());

    // An id in the right form that the platform does not know is sent, and its refusal comes back
    // unchanged.
    EXPECT_EQ(failureCode(ConnectEndpoints::connectSession(client(), u"nope"_s, endpointTestPageHost)), u"not_found"_s);
    // The state here is the number 1 instead of text, and the answer is refused even though the
    // status is a success.
    area.force(FakeSignInArea::Route::read, FakeResponse::ok(R"({"session":{"state":1}})"));
    EXPECT_EQ(refusedCode(ConnectEndpoints::connectSession(client(), id, endpointTestPageHost)), u"unavailable"_s);
}

TEST_F(ConnectEndpointsTest, SessionIdsOutsideTheRuleAreRefusedBeforeSending)
{
    // The longest id that is accepted has 128 characters; the list below starts with one of 129.
    const QString longest(128, u'a');
    area.force(FakeSignInArea::Route::read, FakeResponse::ok(R"({"state":"waiting"})"));
    EXPECT_NO_THROW(runTask(ConnectEndpoints::connectSession(client(), longest, endpointTestPageHost)));
    EXPECT_EQ(fake.lastRequest().path, u"/v1/platform/connect/sessions/"_s + longest);
    fake.clearRequests();

    // A slash or dots could change which path is meant. The id ending in a line break is there
    // because a pattern closed with "$" may match just before it.
    for (const QString &id :
        { QString(129, u'a'), QString(), u"a/b"_s, u"a.b"_s, u".."_s, u"a b"_s, u"a\n"_s, u"\u00e9t\u00e9"_s }) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_EQ(
            refusedCode(ConnectEndpoints::connectSession(client(), id, endpointTestPageHost)), u"invalid_request"_s);
        EXPECT_EQ(refusedCode(ConnectEndpoints::connectCode(client(), id, u"c"_s, endpointTestPageHost)),
            u"invalid_request"_s);
        EXPECT_EQ(refusedCode(ConnectEndpoints::connectCancel(client(), id)), u"invalid_request"_s);
    }
    EXPECT_EQ(fake.requestCount(), 0);
    // The one token belongs to the accepted call with the longest id; clearing the requests does
    // not reset this count.
    EXPECT_EQ(tokenAsks, 1);
}

TEST_F(ConnectEndpointsTest, CodeIsSentAsGiven)
{
    area.setAfterCode(QJsonObject {
        { u"state"_s, u"done"_s }, { u"credential"_s, QJsonObject { { u"id"_s, u"claude-connect"_s } } } });
    const QString id = runTask(ConnectEndpoints::connectStart(client(), ConnectRuntime::claude));
    // Blanks, controls and letters beyond ASCII all travel: the sheet trims, the call does not.
    const QString pasted = u" \tab\u001b[0mc#d\u007fe \u00e9\r\n"_s;
    const ConnectSession after = runTask(ConnectEndpoints::connectCode(client(), id, pasted, endpointTestPageHost));
    EXPECT_EQ(after.state.value(), ConnectSession::State::done);
    EXPECT_EQ(after.credential, (ConnectSession::Credential { u"claude-connect"_s, std::nullopt }));

    const RecordedRequest request = fake.lastRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, u"/v1/platform/connect/sessions/cs_1/code"_s);
    // The body is parsed before it is compared, so the test does not depend on how the control
    // characters are escaped in the JSON.
    const QJsonDocument body = QJsonDocument::fromJson(request.body);
    ASSERT_TRUE(body.isObject());
    // The code travels alone, with no second field beside it.
    EXPECT_EQ(body.object().keys(), QStringList { u"code"_s });
    EXPECT_EQ(body.object().value(u"code"_s).toString(), pasted);
    EXPECT_EQ(area.codes(), QStringList { pasted });
}

TEST_F(ConnectEndpointsTest, CancelDeletesWithAnEmptyObjectAndPassesRefusalsUp)
{
    const QString id = runTask(ConnectEndpoints::connectStart(client(), ConnectRuntime::codex));
    // The answer to a cancellation is not read as JSON, so any body passes as long as the status
    // is a success.
    area.force(FakeSignInArea::Route::cancel, FakeResponse::ok("not json at all"));
    EXPECT_NO_THROW(runTask(ConnectEndpoints::connectCancel(client(), id)));
    const RecordedRequest request = fake.lastRequest();
    EXPECT_EQ(request.method, "DELETE");
    EXPECT_EQ(request.path, u"/v1/platform/connect/sessions/cs_1"_s);
    // The request carries an empty object even though it is a DELETE.
    EXPECT_EQ(request.body, "{}");

    // Lifts the forced answer so that the fake handles the cancellation itself. The earlier one
    // was answered by force and left no trace in the list, which is why a single id is expected.
    area.force(FakeSignInArea::Route::cancel, std::nullopt);
    runTask(ConnectEndpoints::connectCancel(client(), id));
    EXPECT_EQ(area.cancelled(), QStringList { id });
    EXPECT_EQ(runTask(ConnectEndpoints::connectSession(client(), id, endpointTestPageHost)).state.value(),
        ConnectSession::State::cancelled);

    // A session that has already finished refuses the cancellation, and the caller has to deal
    // with that code.
    area.force(FakeSignInArea::Route::cancel, FakeResponse::error(409, u"session_finished"_s));
    EXPECT_EQ(failureCode(ConnectEndpoints::connectCancel(client(), id)), u"session_finished"_s);
}

} // namespace
