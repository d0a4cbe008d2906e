/*
 * Checks the WorkspaceEndpoints calls against a fake platform, from the method, path and body sent
 * to the value or failure that comes back. Most tests plant one reply with fake.answerAll(), run a
 * call through runTask() and inspect fake.lastRequest(). The listing has three outcomes to keep
 * apart: a list, which may be empty, nullopt when the service itself is missing, and an exception
 * for other failures.
 */
#include "Pods/WorkspaceEndpoints.h"

#include "Cloud/CloudFailure.h"
#include "Support/DecodingError.h"

#include "Fakes/Platform/FakePlatform.h"
#include "Support/EndpointTest.h"
#include "Support/RunTask.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Parsed from capitals, while kPath expects the same id in lower case and without braces. QUuid
// holds the value and not its spelling, so comparisons with kId ignore letter case.
const QUuid kId = QUuid::fromString(u"0E7C5B1A-2F3D-4E6A-9B8C-7D6E5F4A3B2C"_s);
const QString kPath = u"/v1/workspaces/0e7c5b1a-2f3d-4e6a-9b8c-7d6e5f4a3b2c"_s;

class WorkspaceEndpointsTest : public EndpointTest
{
};

TEST_F(WorkspaceEndpointsTest, ListingReadsTheWorkspacesInOrder)
{
    fake.on("GET", u"/v1/workspaces"_s, [](const RecordedRequest &) {
        return FakeResponse::ok(
            R"({"workspaces":[{"id":"0e7c5b1a-2f3d-4e6a-9b8c-7d6e5f4a3b2c","name":"A","position":1},)"
            R"({"id":"11111111-2222-4333-8444-555555555555","name":"B","layout":{"cards":[]}}]})");
    });

    const auto workspaces = runTask(WorkspaceEndpoints::workspaces(client()));

    // Fatal checks come first, because the lines below dereference the optional and index the
    // list.
    ASSERT_TRUE(workspaces.has_value());
    ASSERT_EQ(workspaces->size(), 2);
    EXPECT_EQ(workspaces->at(0).id, kId);
    EXPECT_EQ(workspaces->at(0).position, 1);
    // A workspace without a layout stays nullopt, which differs from the second one's layout that
    // is present but has no cards.
    EXPECT_FALSE(workspaces->at(0).layout.has_value());
    EXPECT_EQ(workspaces->at(1).name, u"B"_s);
    EXPECT_TRUE(workspaces->at(1).layout.has_value());
    EXPECT_EQ(fake.lastRequest().method, "GET");
    EXPECT_TRUE(fake.lastRequest().body.isEmpty());
}

TEST_F(WorkspaceEndpointsTest, AnEmptyListingIsNotAMissingService)
{
    // Only the optional tells this case from a missing service: here it holds a list of size 0.
    fake.answerAll(FakeResponse::ok(R"({"workspaces":[]})"));

    const auto workspaces = runTask(WorkspaceEndpoints::workspaces(client()));

    ASSERT_TRUE(workspaces.has_value());
    EXPECT_TRUE(workspaces->isEmpty());
}

TEST_F(WorkspaceEndpointsTest, AMissingServiceMakesTheListingAbsent)
{
    // The three answers read as a missing service: a 404 without a body, a 404 whose code is
    // exactly "Not Found", and the code not_deployed, here with status 503.
    const struct
    {
        const char *name;
        FakeResponse response;
    } cases[] = {
        { "bare 404", FakeResponse::empty(404) },
        { "404 naming Not Found", FakeResponse::error(404, u"Not Found"_s) },
        { "not_deployed named", FakeResponse::error(503, u"not_deployed"_s) },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fake.answerAll(c.response);
        EXPECT_EQ(runTask(WorkspaceEndpoints::workspaces(client())), std::nullopt);
    }
}

TEST_F(WorkspaceEndpointsTest, OtherListingFailuresArriveUnchanged)
{
    // Near misses of "Not Found" in case or spacing, with the same status 404. Matching loosely,
    // or by status alone, would hide a real failure as an absent service.
    const QString codes[] = { u"not_found"_s, u"not found"_s, u"Not_Found"_s, u"workspace_not_found"_s };
    for (const QString &code : codes) {
        SCOPED_TRACE(code.toStdString());
        fake.answerAll(FakeResponse::error(404, code));
        try {
            (void)runTask(WorkspaceEndpoints::workspaces(client()));
            // Unlike FAIL(), this does not return, so the remaining codes are still tried.
            ADD_FAILURE() << "expected a CloudFailure";
        } catch (const CloudFailure &failure) {
            EXPECT_EQ(failure.code(), code);
        }
    }

    // A workspace without a name, and below it a reply without the list, are decoding errors and
    // must not turn into nullopt or an empty list.
    fake.answerAll(FakeResponse::ok(R"({"workspaces":[{"id":"0e7c5b1a-2f3d-4e6a-9b8c-7d6e5f4a3b2c"}]})"));
    EXPECT_THROW((void)runTask(WorkspaceEndpoints::workspaces(client())), DecodingError);
    fake.answerAll(FakeResponse::ok(R"({})"));
    EXPECT_THROW((void)runTask(WorkspaceEndpoints::workspaces(client())), DecodingError);
}

TEST_F(WorkspaceEndpointsTest, CreateAndRenameSendTheNameUnchanged)
{
    // One reply serves both calls; its name of two spaces shows whether blanks survive decoding.
    fake.answerAll(FakeResponse::ok(R"({"workspace":{"id":"0e7c5b1a-2f3d-4e6a-9b8c-7d6e5f4a3b2c","name":"  "}})"));

    // A null QString must go out as the empty string, not as null and not left out.
    const PodWorkspace created = runTask(WorkspaceEndpoints::createWorkspace(client(), QString()));
    EXPECT_EQ(created.id, kId);
    EXPECT_EQ(fake.lastRequest().method, "POST");
    EXPECT_EQ(fake.lastRequest().path, u"/v1/workspaces"_s);
    EXPECT_EQ(fake.lastRequest().body, R"({"name":""})");

    const PodWorkspace renamed = runTask(WorkspaceEndpoints::renameWorkspace(client(), kId, u"  "_s));
    EXPECT_EQ(renamed.name, u"  "_s);
    EXPECT_EQ(fake.lastRequest().method, "PATCH");
    EXPECT_EQ(fake.lastRequest().path, kPath);
    EXPECT_EQ(fake.lastRequest().body, R"({"name":"  "})");
}

TEST_F(WorkspaceEndpointsTest, SaveLayoutSendsOnlyTheLayoutWithItsKeptKeys)
{
    fake.answerAll(FakeResponse::ok(
        R"({"workspace":{"id":"0e7c5b1a-2f3d-4e6a-9b8c-7d6e5f4a3b2c","name":"W","layout":{"v":1,"zoom":2,"cards":[]}}})"));
    // The zoom key must survive decoding and encoding, while the 3 in v must not: the layout is
    // written with v 1, as checked at the end.
    CanvasLayout layout = CanvasLayout::decode(
        R"({"v":3,"zoom":2,"cards":[{"id":"11111111-2222-4333-8444-555555555555","kind":"session",)"
        R"("session":"0E7C5B1A-2F3D-4E6A-9B8C-7D6E5F4A3B2C","x":0,"y":0,"w":330,"h":400}]})");

    const PodWorkspace saved = runTask(WorkspaceEndpoints::saveWorkspaceLayout(client(), kId, layout));

    ASSERT_TRUE(saved.layout.has_value());
    EXPECT_EQ(saved.layout->extra.value(u"zoom"_s), JSONValue(2));
    const RecordedRequest sent = fake.lastRequest();
    EXPECT_EQ(sent.method, "PATCH");
    EXPECT_EQ(sent.path, kPath);
    // Parsed before comparing, so key order and spacing in the sent bytes do not matter. keys()
    // lists every top-level member, so a name sent along with the layout would fail the test.
    const QJsonObject body = QJsonDocument::fromJson(sent.body).object();
    EXPECT_EQ(body.keys(), QStringList { u"layout"_s });
    EXPECT_EQ(JSONValue::fromQJsonValue(body.value(u"layout"_s)), layout.json());
    EXPECT_EQ(body.value(u"layout"_s).toObject().value(u"v"_s), QJsonValue(1));
}

TEST_F(WorkspaceEndpointsTest, ChangeRepliesWithoutTheWorkspaceFailToDecode)
{
    // No workspace at all, a workspace without its name, and a null one: a change must not return
    // a half-filled workspace.
    const QByteArray replies[]
        = { R"({})", R"({"workspace":{"id":"0e7c5b1a-2f3d-4e6a-9b8c-7d6e5f4a3b2c"}})", R"({"workspace":null})" };
    for (const QByteArray &reply : replies) {
        SCOPED_TRACE(reply.constData());
        fake.answerAll(FakeResponse::ok(reply));
        EXPECT_THROW((void)runTask(WorkspaceEndpoints::createWorkspace(client(), u"W"_s)), DecodingError);
    }
}

TEST_F(WorkspaceEndpointsTest, DeleteSendsAnEmptyObjectAndYieldsTheDeletedIds)
{
    fake.answerAll(FakeResponse::ok(
        R"({"deleted":["0E7C5B1A-2F3D-4E6A-9B8C-7D6E5F4A3B2C","11111111-2222-4333-8444-555555555555"]})"));

    const QList<QUuid> deleted = runTask(WorkspaceEndpoints::deleteWorkspace(client(), kId));

    // The result is the list from the reply, in its order, and can hold more ids than the one
    // asked for. The capitals in the first id make no difference once parsed.
    EXPECT_EQ(deleted, (QList<QUuid> { kId, QUuid::fromString(u"11111111-2222-4333-8444-555555555555"_s) }));
    EXPECT_EQ(fake.lastRequest().method, "DELETE");
    EXPECT_EQ(fake.lastRequest().path, kPath);
    EXPECT_EQ(fake.lastRequest().body, "{}");

    fake.answerAll(FakeResponse::ok(R"({"deleted":[]})"));
    EXPECT_TRUE(runTask(WorkspaceEndpoints::deleteWorkspace(client(), kId)).isEmpty());

    // QUuid::fromString() turns unreadable text into a null id without complaint, so the decoding
    // has to reject it or a null id would end up in the list.
    fake.answerAll(FakeResponse::ok(R"({"deleted":["nope"]})"));
    EXPECT_THROW((void)runTask(WorkspaceEndpoints::deleteWorkspace(client(), kId)), DecodingError);

    fake.answerAll(FakeResponse::error(409, u"workspace_running"_s));
    EXPECT_THROW((void)runTask(WorkspaceEndpoints::deleteWorkspace(client(), kId)), CloudFailure);
}

} // namespace
