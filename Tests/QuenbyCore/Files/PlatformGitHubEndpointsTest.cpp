/*
 * Checks the GitHub calls of the platform against a fake server: the request that goes out, and
 * what is made of the reply. The replies are mostly scripted per method and path; the last test
 * uses a fake area that keeps operations and their state between requests. Three kinds of failure
 * are kept apart throughout: a malformed id is refused before anything is sent, a JSON reply of
 * the wrong shape becomes "unavailable", and a refusal by the service keeps its own code.
 * Transfers take two steps, a start that returns an operation id and reads of that id, and both
 * need the same agent.
 */
#include "Files/PlatformGitHubEndpoints.h"

#include "Support/DecodingError.h"

#include "Fakes/Platform/FakeGitHubArea.h"
#include "Support/EndpointTest.h"
#include "Support/RunTask.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Both constants spell out the same id, so they must change together. The id has the accepted
// form: "agt-" and twelve lower-case hexadecimal digits.
const QString kGitHubAgent = u"agt-0123456789ab"_s;
const QString kGitHubAgentPath = u"/v1/platform/agents/agt-0123456789ab"_s;

class PlatformGitHubEndpointsTest : public EndpointTest
{
};

TEST_F(PlatformGitHubEndpointsTest, StatusReadsTheMemberAndRefusesAnUnreadableOne)
{
    // The http address under "manage" is read as no link at all, and the rest of the status is
    // still taken.
    answer("GET", u"/v1/platform/github"_s, R"({"github":{"connected":true,"login":"ann","manage":"http://github.com/x"}})");
    EXPECT_EQ(runTask(PlatformGitHubEndpoints::githubStatus(client())),
        PlatformGitHubStatus(true, u"ann"_s, std::nullopt));
    EXPECT_EQ(fake.lastRequest().method, "GET");

    // Each body is valid JSON of the wrong shape. "connected" has to be a real boolean: "yes"
    // makes the whole status unreadable instead of counting as not connected, which would be a
    // false statement about the account.
    const std::pair<QByteArray, QString> refusals[] = {
        { R"({"github":{"connected":"yes"}})", u"unavailable"_s },
        { R"({"github":"connected"})", u"unavailable"_s },
        { R"({"other":{}})", u"unavailable"_s },
        { R"([{"github":{"connected":true}}])", u"unavailable"_s },
    };
    for (const auto &[body, code] : refusals) {
        SCOPED_TRACE(body.toStdString());
        answer("GET", u"/v1/platform/github"_s, body);
        EXPECT_EQ(failureCode(PlatformGitHubEndpoints::githubStatus(client())), code);
    }
    // A body that is not JSON at all fails one step earlier, as a DecodingError and not as a
    // CloudFailure with a code.
    answer("GET", u"/v1/platform/github"_s, QByteArray("not json"));
    EXPECT_THROW(runTask(PlatformGitHubEndpoints::githubStatus(client())), DecodingError);
}

TEST_F(PlatformGitHubEndpointsTest, ConnectAcceptsOnlyThePlatformsOwnPage)
{
    // The fake's port is known only at run time, so the links are built here. The refused rows
    // depart from the accepted address in the host, the scheme, the port and then the path; a
    // query is allowed, but a longer path is not. The link without a port means port 80, which is
    // another origin than the fake's.
    const QString origin = fake.origin().toString();
    const QString other = u"http://127.0.0.2:"_s + QString::number(fake.port());
    const std::pair<QString, bool> links[] = {
        { origin + u"/github/connect?state=abc"_s, true },
        { origin + u"/github/connect"_s, true },
        { other + u"/github/connect"_s, false },
        { u"https://127.0.0.1:"_s + QString::number(fake.port()) + u"/github/connect"_s, false },
        { u"http://127.0.0.1/github/connect"_s, false },
        { origin + u"/github/connect/more"_s, false },
        { origin + u"/other"_s, false },
    };
    for (const auto &[link, accepted] : links) {
        SCOPED_TRACE(link.toStdString());
        answer("POST", u"/v1/platform/github/connect"_s,
            FakeResponse::ok(QJsonDocument(QJsonObject { { u"url"_s, link } }).toJson()));
        if (accepted)
            EXPECT_EQ(runTask(PlatformGitHubEndpoints::connectGitHub(client())).toString(), link);
        else
            EXPECT_EQ(failureCode(PlatformGitHubEndpoints::connectGitHub(client())), u"unavailable"_s);
        // This holds for the refused links too: the request has gone out before its reply can be
        // judged.
        EXPECT_EQ(fake.lastRequest().body, "{}");
    }
    answer("POST", u"/v1/platform/github/connect"_s, R"({"url":7})");
    EXPECT_EQ(failureCode(PlatformGitHubEndpoints::connectGitHub(client())), u"unavailable"_s);
}

TEST_F(PlatformGitHubEndpointsTest, DisconnectSendsAnEmptyObjectAndPassesRefusalsOn)
{
    // The reply to a disconnect is not read beyond its status, so a body that is not JSON does no
    // harm. A failure here would leave runTask as an exception and fail the test.
    answer("DELETE", u"/v1/platform/github"_s, R"(whatever)");
    runTask(PlatformGitHubEndpoints::disconnectGitHub(client()));
    EXPECT_EQ(fake.lastRequest().method, "DELETE");
    EXPECT_EQ(fake.lastRequest().body, "{}");
    answer("DELETE", u"/v1/platform/github"_s, FakeResponse::error(409, u"github_not_connected"_s));
    EXPECT_EQ(failureCode(PlatformGitHubEndpoints::disconnectGitHub(client())), u"github_not_connected"_s);
}

TEST_F(PlatformGitHubEndpointsTest, RepositoryListsKeepReadableEntriesInOrder)
{
    // One bad entry does not cost the list: the number and the object without "fullName" are
    // skipped, and the other two keep their order. A missing "private" reads as false, and a size
    // of 12.9 is cut to 12, not rounded to 13.
    answer("GET", u"/v1/platform/github/repos"_s,
        R"({"repos":[{"fullName":"a/one"},3,{"private":true},{"fullName":"a/two","sizeKB":12.9}],"more":true})");
    PlatformGitHubRepoList list = runTask(PlatformGitHubEndpoints::githubRepos(client()));
    // The test has to end here if the size is wrong, because the next lines index into the list.
    ASSERT_EQ(list.repos.size(), 2);
    EXPECT_EQ(list.repos[0].fullName, u"a/one"_s);
    EXPECT_EQ(list.repos[1], PlatformGitHubRepo(u"a/two"_s, false, std::nullopt, 12));
    EXPECT_TRUE(list.more);

    // A "repos" of the wrong type gives an empty list, and a "more" that is not a boolean gives
    // false. A missing "repos", tried below, is a failure instead, so a reply of quite another
    // kind is not shown as an account without repositories.
    answer("GET", u"/v1/platform/github/repos"_s, R"({"repos":"many","more":"true"})");
    EXPECT_EQ(runTask(PlatformGitHubEndpoints::githubRepos(client())), PlatformGitHubRepoList());
    answer("GET", u"/v1/platform/github/repos"_s, R"({"repos":[],"more":true})");
    EXPECT_EQ(runTask(PlatformGitHubEndpoints::githubRepos(client())), (PlatformGitHubRepoList { {}, true }));
    answer("GET", u"/v1/platform/github/repos"_s, R"({"more":true})");
    EXPECT_EQ(failureCode(PlatformGitHubEndpoints::githubRepos(client())), u"unavailable"_s);

    // Here "path" is the member an entry cannot do without. The object with just a branch and the
    // bare string are dropped, leaving "." and "web".
    answer("GET", kGitHubAgentPath + u"/repositories"_s,
        R"({"repositories":[{"path":".","dirty":true,"ahead":2},{"branch":"x"},"a",{"path":"web"}]})");
    const QList<PlatformWorkspaceRepository> found
        = runTask(PlatformGitHubEndpoints::workspaceRepositories(client(), kGitHubAgent));
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[0], PlatformWorkspaceRepository(u"."_s, std::nullopt, true, std::nullopt, std::nullopt, 2,
                            std::nullopt));
    EXPECT_EQ(found[1].path, u"web"_s);
}

TEST_F(PlatformGitHubEndpointsTest, StartsSendTheirBodiesAndReadTheOperationID)
{
    const QByteArray started = R"({"operation":{"id":"op-00000000000f","state":"running"}})";
    answer("POST", kGitHubAgentPath + u"/github/import"_s, started);
    answer("POST", kGitHubAgentPath + u"/github/push"_s, started);
    answer("POST", kGitHubAgentPath + u"/github/pull"_s, started);

    // An empty name and an absent one send the same body without "name", so the service never sees
    // an empty text as the wanted name.
    EXPECT_EQ(runTask(PlatformGitHubEndpoints::importRepository(client(), kGitHubAgent, u"a/b"_s, u""_s)),
        u"op-00000000000f"_s);
    EXPECT_EQ(bodyOf(fake.lastRequest()), (QJsonObject { { u"repo"_s, u"a/b"_s } }));
    runTask(PlatformGitHubEndpoints::importRepository(client(), kGitHubAgent, u"a/b"_s, u"mine"_s));
    EXPECT_EQ(bodyOf(fake.lastRequest()), (QJsonObject { { u"repo"_s, u"a/b"_s }, { u"name"_s, u"mine"_s } }));
    runTask(PlatformGitHubEndpoints::importRepository(client(), kGitHubAgent, u"a/b"_s, std::nullopt));
    EXPECT_EQ(bodyOf(fake.lastRequest()), (QJsonObject { { u"repo"_s, u"a/b"_s } }));

    // Push and pull send equal bodies, so the path is what tells them apart and is checked for
    // both. QJsonObject compares by key, which leaves the order of members in the body free.
    const QJsonObject transfer { { u"path"_s, u"."_s }, { u"branch"_s, u"dev"_s }, { u"repo"_s, u"a/b"_s } };
    runTask(PlatformGitHubEndpoints::pushBranch(client(), kGitHubAgent, u"."_s, u"dev"_s, u"a/b"_s));
    EXPECT_EQ(fake.lastRequest().path, kGitHubAgentPath + u"/github/push"_s);
    EXPECT_EQ(bodyOf(fake.lastRequest()), transfer);
    runTask(PlatformGitHubEndpoints::pullBranch(client(), kGitHubAgent, u"."_s, u"dev"_s, u"a/b"_s));
    EXPECT_EQ(fake.lastRequest().path, kGitHubAgentPath + u"/github/pull"_s);
    EXPECT_EQ(bodyOf(fake.lastRequest()), transfer);

    // The id read here becomes part of the path of later requests, so it is checked at once: "op-"
    // and twelve lower-case hexadecimal digits, inside an "operation" object. The bodies fail on
    // an upper-case digit, on length, on a string in place of the object and on an id at the root.
    for (const QByteArray &body : { QByteArray(R"({"operation":{"id":"op-00000000000F"}})"),
             QByteArray(R"({"operation":{"id":"op-123"}})"), QByteArray(R"({"operation":"op-00000000000f"})"),
             QByteArray(R"({"id":"op-00000000000f"})") }) {
        SCOPED_TRACE(body.toStdString());
        answer("POST", kGitHubAgentPath + u"/github/push"_s, body);
        EXPECT_EQ(failureCode(PlatformGitHubEndpoints::pushBranch(client(), kGitHubAgent, u"."_s, u"d"_s, u"a/b"_s)),
            u"unavailable"_s);
    }
}

TEST_F(PlatformGitHubEndpointsTest, MalformedIdsAreRefusedBeforeSending)
{
    // This differs from the good id in the case of its last two letters alone.
    const QString badAgent = u"agt-0123456789AB"_s;
    EXPECT_EQ(refusedCode(PlatformGitHubEndpoints::workspaceRepositories(client(), badAgent)), u"invalid_request"_s);
    EXPECT_EQ(refusedCode(PlatformGitHubEndpoints::importRepository(client(), badAgent, u"a/b"_s, std::nullopt)),
        u"invalid_request"_s);
    EXPECT_EQ(refusedCode(PlatformGitHubEndpoints::pushBranch(client(), u"agt-1"_s, u"."_s, u"d"_s, u"a/b"_s)),
        u"invalid_request"_s);
    EXPECT_EQ(refusedCode(PlatformGitHubEndpoints::pullBranch(client(), u""_s, u"."_s, u"d"_s, u"a/b"_s)),
        u"invalid_request"_s);
    // Either id is enough to refuse a read: both are wrong here, then just the operation's, then
    // just the agent's.
    EXPECT_EQ(refusedCode(PlatformGitHubEndpoints::githubOperation(client(), badAgent, u"op-00000000000F"_s)),
        u"invalid_request"_s);
    EXPECT_EQ(refusedCode(PlatformGitHubEndpoints::githubOperation(client(), kGitHubAgent, u"op-00000000000F"_s)),
        u"invalid_request"_s);
    EXPECT_EQ(refusedCode(PlatformGitHubEndpoints::githubOperation(client(), badAgent, u"op-00000000000f"_s)),
        u"invalid_request"_s);
    // These two counts cover all the calls above, so they must stay last. They show that the ids
    // are checked before a token is asked for, not merely before the request is sent.
    EXPECT_EQ(fake.requestCount(), 0);
    EXPECT_EQ(tokenAsks, 0);
}

TEST_F(PlatformGitHubEndpointsTest, OperationReadsFollowTheState)
{
    const QString path = kGitHubAgentPath + u"/github/operations/op-00000000000f"_s;
    // A failed operation without an error gets the general code github_transfer_failed. An
    // "operation" that is present but not an object reads as still running, so one odd reply does
    // not end a transfer; whoever repeats the read needs a limit of their own.
    const std::pair<QByteArray, PlatformGitHubOperation> cases[] = {
        { R"({"operation":{"state":"done","result":"pushed"}})", PlatformGitHubOperation::done(JSONValue(u"pushed"_s)) },
        { R"({"operation":{"state":"failed"}})", PlatformGitHubOperation::failed(u"github_transfer_failed"_s) },
        { R"({"operation":"done"})", PlatformGitHubOperation::running() },
    };
    for (const auto &[body, operation] : cases) {
        SCOPED_TRACE(body.toStdString());
        answer("GET", path, body);
        EXPECT_EQ(runTask(PlatformGitHubEndpoints::githubOperation(client(), kGitHubAgent, u"op-00000000000f"_s)),
            operation);
    }
    // Without the "operation" member the reply is refused, even though a state stands at its root.
    answer("GET", path, R"({"state":"done"})");
    EXPECT_EQ(failureCode(PlatformGitHubEndpoints::githubOperation(client(), kGitHubAgent, u"op-00000000000f"_s)),
        u"unavailable"_s);
    answer("GET", path, FakeResponse::error(404, u"github_operation_not_found"_s));
    EXPECT_EQ(failureCode(PlatformGitHubEndpoints::githubOperation(client(), kGitHubAgent, u"op-00000000000f"_s)),
        u"github_operation_not_found"_s);
}

} // namespace

namespace {

TEST_F(PlatformGitHubEndpointsTest, AFollowedTransferRunsUntilItEnds)
{
    FakeGitHubArea &github = fake.area<FakeGitHubArea>();
    // The first two reads report running and the third the ending. The fourth shows that an ended
    // operation can be read again with the same result.
    github.setRunningReads(2);
    const QString id
        = runTask(PlatformGitHubEndpoints::pullBranch(client(), kGitHubAgent, u"."_s, u"dev"_s, u"a/b"_s));
    EXPECT_EQ(github.starts().size(), 1);

    QList<PlatformGitHubOperation> seen;
    for (int read = 0; read < 4; ++read)
        seen.append(runTask(PlatformGitHubEndpoints::githubOperation(client(), kGitHubAgent, id)));
    const PlatformGitHubOperation pushed = PlatformGitHubOperation::done(JSONValue(u"pushed"_s));
    EXPECT_EQ(seen, (QList { PlatformGitHubOperation::running(), PlatformGitHubOperation::running(), pushed, pushed }));

    // The id means nothing under another agent.
    EXPECT_EQ(failureCode(PlatformGitHubEndpoints::githubOperation(client(), u"agt-aaaaaaaaaaaa"_s, id)),
        u"github_operation_not_found"_s);

    github.setRunningReads(0);
    github.setEnding(QJsonObject { { u"state"_s, u"failed"_s }, { u"error"_s, u"push_rejected"_s } });
    const QString second
        = runTask(PlatformGitHubEndpoints::pushBranch(client(), kGitHubAgent, u"."_s, u"dev"_s, u"a/b"_s));
    EXPECT_NE(second, id);
    EXPECT_EQ(runTask(PlatformGitHubEndpoints::githubOperation(client(), kGitHubAgent, second)),
        PlatformGitHubOperation::failed(u"push_rejected"_s));
}

} // namespace
