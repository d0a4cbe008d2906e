/*
 * Checks the two requests for tool lists: a GET for a saved connection and a POST that previews a
 * server from its url, transport and headers. The tests set an answer on a fake platform, run the
 * call and compare both the result and the recorded request. JSON without a usable list is
 * accepted for a saved connection, as remote with no list, but fails a preview as mcp_invalid.
 * Text that is not JSON is a DecodingError in both. A bad id or an early stop ends the call before
 * any request goes out.
 */
#include "Library/McpToolEndpoints.h"

#include "Cloud/CloudFailure.h"
#include "Support/DecodingError.h"

#include "Fakes/Platform/FakeMcpToolsArea.h"
#include "Fakes/Platform/FakeSkillsArea.h"
#include "Support/EndpointTest.h"
#include "Support/JsonText.h"
#include "Support/RunTask.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <stop_token>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

class McpToolEndpointsTest : public EndpointTest
{
protected:
    FakeMcpToolsArea &tools() { return fake.area<FakeMcpToolsArea>(); }
};

} // namespace

TEST_F(McpToolEndpointsTest, ListsASavedConnectionsTools)
{
    tools().setTools(u"linear"_s,
        FakeMcpToolsArea::list(4, u"2026-03-01T10:00:00.5Z"_s, { u"search"_s, u"close"_s }, u"one tool hid"_s));
    const McpToolsAnswer answer = runTask(McpToolEndpoints::mcpTools(client(), u"linear"_s, false));

    EXPECT_TRUE(answer.remote);
    ASSERT_TRUE(answer.list);
    EXPECT_EQ(answer.list->version, 4);
    // The fraction .5 has to be read as 500 milliseconds, and the Z as UTC.
    EXPECT_EQ(answer.list->at, QDateTime(QDate(2026, 3, 1), QTime(10, 0, 0, 500), QTimeZone::utc()));
    ASSERT_EQ(answer.list->tools.size(), 2);
    EXPECT_EQ(answer.list->tools[0].name, u"search"_s);
    EXPECT_EQ(answer.list->tools[1].description, u"close does its work"_s);
    // The error comes along with the tools and does not replace them.
    EXPECT_EQ(answer.list->error, u"one tool hid"_s);

    const RecordedRequest request = fake.lastRequest();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, u"/v1/platform/mcps/linear/tools"_s);
    EXPECT_EQ(request.query, QByteArray());
    EXPECT_EQ(request.body, QByteArray());
    EXPECT_EQ(request.header("Authorization"), QByteArray("Bearer tok"));
}

TEST_F(McpToolEndpointsTest, ToolListsAndConnectionsShareTheirPathsInEitherOrderOfMaking)
{
    for (const bool toolsFirst : { true, false }) {
        SCOPED_TRACE(toolsFirst ? "tools area made first" : "skills area made first");
        // Areas are made when first asked for, so the order of the area calls decides which one
        // registers first for the paths they share. Each pass needs a new platform for that order
        // to be its own.
        FakePlatform platform;
        if (toolsFirst)
            (void)platform.area<FakeMcpToolsArea>();
        FakeSkillsArea &skills = platform.area<FakeSkillsArea>();
        FakeMcpToolsArea &lists = platform.area<FakeMcpToolsArea>();
        skills.putMcp(QJsonObject { { u"id"_s, u"linear"_s }, { u"title"_s, u"Linear"_s } }, 3);
        lists.setTools(u"linear"_s, FakeMcpToolsArea::list(1, u"2026-03-01T10:00:00Z"_s, { u"search"_s }));
        // The fixture's client talks to the fixture's fake, so this platform needs a client with
        // its own origin.
        const CloudHTTPClient here(platform.origin(), []() -> QCoro::Task<QString> { co_return u"tok"_s; });

        const McpToolsAnswer answer = runTask(McpToolEndpoints::mcpTools(here, u"linear"_s, false));
        ASSERT_TRUE(answer.list);
        EXPECT_EQ(answer.list->tools.size(), 1);
        EXPECT_EQ(lists.asked(), QStringList { u"linear"_s });

        const QJsonObject read
            = QJsonDocument::fromJson(runTask(here.send(u"/v1/platform/mcps/linear"_s, "GET"))).object();
        EXPECT_EQ(read.value(u"version"_s).toInteger(), 3);
        EXPECT_EQ(read.value(u"mcp"_s).toObject().value(u"title"_s).toString(), u"Linear"_s);
        // Only the tool list's own shape goes to the tools area.
        EXPECT_EQ(lists.asked().size(), 1);
    }
}

TEST_F(McpToolEndpointsTest, RefreshAsksForANewList)
{
    // A local connection has no list to show: remote is false and the list is absent, which is not
    // an error.
    tools().setLocal(u"files"_s);
    const McpToolsAnswer answer = runTask(McpToolEndpoints::mcpTools(client(), u"files"_s, true));
    EXPECT_FALSE(answer.remote);
    EXPECT_EQ(answer.list, std::nullopt);
    EXPECT_EQ(fake.lastRequest().query, QByteArray("refresh=1"));
    EXPECT_EQ(tools().refreshes(), QList<bool> { true });
}

TEST_F(McpToolEndpointsTest, AnIdReachesThePlatformAsOneSegment)
{
    struct Case
    {
        QString id;
        QString segment;
    };
    // The id has to stay one segment of the path, so a slash becomes %2F. An id that already
    // contains %2F has its percent sign encoded again: x%2F.. is sent as x%252F.. and decodes to
    // the same id, not to a slash.
    const Case cases[] = {
        { u"a/b"_s, u"a%2Fb"_s },
        { u"x%2F.."_s, u"x%252F.."_s },
        { u"../x"_s, u"..%2Fx"_s },
        { u"..."_s, u"..."_s },
        { u"a?b#c"_s, u"a%3Fb%23c"_s },
        { u"caf\u00e9 bar"_s, u"caf%C3%A9%20bar"_s },
        { u"%"_s, u"%25"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        // Clearing the requests makes the count of 1 belong to this id alone. The ids asked for
        // keep piling up, so they are compared with the list as it was before the call.
        fake.clearRequests();
        const QStringList before = tools().asked();
        const McpToolsAnswer answer = runTask(McpToolEndpoints::mcpTools(client(), c.id, false));
        EXPECT_TRUE(answer.remote);
        ASSERT_EQ(fake.requestCount(), 1);
        EXPECT_EQ(fake.lastRequest().path, u"/v1/platform/mcps/"_s + c.segment + u"/tools"_s);
        EXPECT_EQ(McpToolEndpoints::toolsPath(c.id), u"/v1/platform/mcps/"_s + c.segment + u"/tools"_s);
        EXPECT_EQ(tools().asked(), before + QStringList { c.id });
    }
}

TEST_F(McpToolEndpointsTest, IdsThatNameNoConnectionNeverLeave)
{
    // In a path, . and .. are steps that change where it leads, and an empty id would leave an
    // empty segment. A lone surrogate has no UTF-8 form to encode.
    for (const QString &id : { QString(), u"."_s, u".."_s, QString(QChar(0xDC00)) }) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_EQ(McpToolEndpoints::toolsPath(id), std::nullopt);
        EXPECT_EQ(refusedCode(McpToolEndpoints::mcpTools(client(), id, true)), u"mcp_invalid"_s);
    }
    EXPECT_EQ(fake.requestCount(), 0);
    EXPECT_EQ(tokenAsks, 0);
}

TEST_F(McpToolEndpointsTest, ConnectionListFailuresPassOnAndOddShapesFallBack)
{
    tools().refuse(FakeMcpToolsArea::Route::connection, 404, u"mcp_not_found"_s);
    EXPECT_EQ(failureCode(McpToolEndpoints::mcpTools(client(), u"gone"_s, false)), u"mcp_not_found"_s);

    tools().malform(FakeMcpToolsArea::Route::connection, "<html>");
    EXPECT_THROW(runTask(McpToolEndpoints::mcpTools(client(), u"linear"_s, false)), DecodingError);

    // Anything that is not clearly local counts as remote, even the bare string local, which is
    // not an object with a kind. In the last body the version is text and there are no tools, so
    // the list is dropped and the rest of the answer kept.
    for (const QByteArray &body : { QByteArray("[]"), QByteArray("{}"), QByteArray("\"local\""),
             QByteArray(R"({"kind": "remote", "tools": {"version": "1", "at": "2026-03-01T10:00:00Z"}})") }) {
        SCOPED_TRACE(body.constData());
        tools().malform(FakeMcpToolsArea::Route::connection, body);
        const McpToolsAnswer answer = runTask(McpToolEndpoints::mcpTools(client(), u"linear"_s, false));
        EXPECT_TRUE(answer.remote);
        EXPECT_EQ(answer.list, std::nullopt);
    }
}

TEST_F(McpToolEndpointsTest, CancelledCallSendsNothing)
{
    std::stop_source stop;
    // The stop is requested before either call begins, so both have to check the token before they
    // send.
    stop.request_stop();
    EXPECT_THROW(runTask(McpToolEndpoints::mcpTools(client(), u"linear"_s, false, stop.get_token())), CancelledError);
    EXPECT_THROW(
        runTask(McpToolEndpoints::previewTools(client(), u"https://a.example/mcp"_s, u"sse"_s, {}, stop.get_token())),
        CancelledError);
    EXPECT_EQ(fake.requestCount(), 0);
}

TEST_F(McpToolEndpointsTest, PreviewSendsTheServerAndReadsItsList)
{
    tools().setPreview(
        u"https://mcp.example.com/mcp"_s, FakeMcpToolsArea::list(1, u"2026-03-01T10:00:00Z"_s, { u"ping"_s }));
    const QMap<QString, QString> headers { { u"X-Team"_s, u"core"_s }, { u"Authorization"_s, u"Bearer abc"_s } };
    const McpToolList list = runTask(
        McpToolEndpoints::previewTools(client(), u"https://mcp.example.com/mcp"_s, u"streamable-http"_s, headers));

    ASSERT_EQ(list.tools.size(), 1);
    EXPECT_EQ(list.tools[0].name, u"ping"_s);
    const RecordedRequest request = fake.lastRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, u"/v1/platform/catalog/mcp/tools"_s);
    EXPECT_EQ(request.query, QByteArray());
    // Both sides are put in canonical form because their key order differs: the map gives
    // Authorization before X-Team, the text below has them the other way round.
    EXPECT_EQ(canonicalJSON(request.body),
        canonicalJSON(R"({"url": "https://mcp.example.com/mcp", "transport": "streamable-http",
            "headers": {"X-Team": "core", "Authorization": "Bearer abc"}})"));

    runTask(McpToolEndpoints::previewTools(client(), u"https://mcp.example.com/mcp"_s, u"sse"_s, {}));
    EXPECT_EQ(bodyOf(fake.lastRequest()).value(u"headers"_s).toObject(), QJsonObject());
}

TEST_F(McpToolEndpointsTest, PreviewAnswersWithoutAListAreInvalid)
{
    const QString url = u"https://mcp.example.com/mcp"_s;
    // A preview is asked for its list alone, so there is nothing to fall back on without one. The
    // list has to be an object under tools: an array, a list with a version but no time, or the
    // key list instead of tools are all refused.
    for (const QByteArray &body : { QByteArray("[]"), QByteArray("{}"), QByteArray("null"),
             QByteArray(R"({"tools": []})"), QByteArray(R"({"tools": {"version": 1}})"),
             QByteArray(R"({"list": {"version": 1, "at": "2026-03-01T10:00:00Z"}})") }) {
        SCOPED_TRACE(body.constData());
        tools().malform(FakeMcpToolsArea::Route::preview, body);
        EXPECT_EQ(failureCode(McpToolEndpoints::previewTools(client(), url, u"sse"_s, {})), u"mcp_invalid"_s);
        // The call raises this failure itself, and it carries no detail from the answer.
        EXPECT_EQ(lastDetail, std::nullopt);
    }

    tools().malform(FakeMcpToolsArea::Route::preview, "not json");
    EXPECT_THROW(runTask(McpToolEndpoints::previewTools(client(), url, u"sse"_s, {})), DecodingError);

    // A refusal by the platform keeps its own code and is not turned into mcp_invalid, so an
    // unreachable server can be told from a bad answer.
    tools().refuse(FakeMcpToolsArea::Route::preview, 502, u"mcp_unreachable"_s);
    EXPECT_EQ(failureCode(McpToolEndpoints::previewTools(client(), url, u"sse"_s, {})), u"mcp_unreachable"_s);
}
