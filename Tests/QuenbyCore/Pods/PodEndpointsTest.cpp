#include "Pods/PodEndpoints.h"

#include "Cloud/CloudFailure.h"
#include "Support/DecodingError.h"

#include "Fakes/Platform/FakePlatform.h"
#include "Support/EndpointTest.h"
#include "Support/RunTask.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

const QUuid kPod = QUuid::fromString(u"5D0C9A2E-8F1B-4C3D-9E7A-6B5C4D3E2F1A"_s);
const QString kPodLower = u"5d0c9a2e-8f1b-4c3d-9e7a-6b5c4d3e2f1a"_s;
const QUuid kDevice = QUuid::fromString(u"C1D2E3F4-A5B6-4C7D-8E9F-0A1B2C3D4E5F"_s);
const QUuid kWorkspace = QUuid::fromString(u"9A8B7C6D-5E4F-4A3B-8C2D-1E0F9A8B7C6D"_s);
const QUuid kOperation = QUuid::fromString(u"ABCDEF01-2345-4678-9ABC-DEF012345678"_s);

QByteArray podJson(qint64 revision = 4, const char *phase = "cloud")
{
    return R"({"id":"5d0c9a2e-8f1b-4c3d-9e7a-6b5c4d3e2f1a","device":"c1d2e3f4-a5b6-4c7d-8e9f-0a1b2c3d4e5f",)"
           R"("agent":"claude","project":"app","machine":"standard","phase":")"
        + QByteArray(phase) + R"(","revision":)" + QByteArray::number(revision) + "}";
}

class PodEndpointsTest : public EndpointTest
{
};

TEST_F(PodEndpointsTest, GetReadsOnePodByItsLowerCaseId)
{
    fake.on("GET", u"/v1/pods/"_s + kPodLower, [](const RecordedRequest &) { return FakeResponse::ok(podJson(9)); });

    const CloudSessionRecord pod = runTask(PodEndpoints::get(client(), kPod));

    EXPECT_EQ(pod.id, kPod);
    EXPECT_EQ(pod.revision, 9);
    const RecordedRequest sent = fake.lastRequest();
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.path, u"/v1/pods/"_s + kPodLower);
    EXPECT_TRUE(sent.body.isEmpty());
    EXPECT_TRUE(sent.query.isEmpty());
}

TEST_F(PodEndpointsTest, AReplyThatDoesNotFitFailsWithTheDecodingError)
{
    const QByteArray replies[] = { R"({"id":"5d0c9a2e-8f1b-4c3d-9e7a-6b5c4d3e2f1a"})", "[]", "not json" };
    for (const QByteArray &reply : replies) {
        SCOPED_TRACE(reply.constData());
        fake.answerAll(FakeResponse::ok(reply));
        EXPECT_THROW((void)runTask(PodEndpoints::get(client(), kPod)), DecodingError);
        EXPECT_THROW((void)runTask(PodEndpoints::connect(client(), kPod, u"ssh-ed25519 AAAA"_s)), DecodingError);
    }
}

TEST_F(PodEndpointsTest, RefusalsArriveUnchanged)
{
    fake.answerAll(FakeResponse::error(409, u"session_changed"_s, u"revision 5"_s));

    try {
        (void)runTask(PodEndpoints::stop(client(), kPod, CloudOperation(kOperation, kDevice, 4)));
        ADD_FAILURE() << "expected a CloudFailure";
    } catch (const CloudFailure &failure) {
        EXPECT_EQ(failure.code(), u"session_changed"_s);
        EXPECT_EQ(failure.detail(), u"revision 5"_s);
    }
    EXPECT_EQ(fake.requestCount(), 1);
}

TEST_F(PodEndpointsTest, PageCountsUnreadablePodsAndListDropsTheCount)
{
    fake.on("GET", u"/v1/pods"_s, [](const RecordedRequest &) {
        return FakeResponse::ok("{\"pods\":[" + podJson(1) + R"(,{"id":"x"},)" + podJson(2, "local") + "]}");
    });

    const CloudPodList page = runTask(PodEndpoints::page(client()));
    ASSERT_EQ(page.pods.size(), 2);
    EXPECT_EQ(page.pods[0].revision, 1);
    EXPECT_EQ(page.pods[1].phase, CloudPhase::local);
    EXPECT_EQ(page.skipped, 1);

    const QList<CloudSessionRecord> pods = runTask(PodEndpoints::list(client()));
    EXPECT_EQ(pods, page.pods);

    for (const RecordedRequest &sent : fake.requests()) {
        EXPECT_EQ(sent.method, "GET");
        EXPECT_EQ(sent.path, u"/v1/pods"_s);
        EXPECT_TRUE(sent.query.isEmpty());
    }
}

TEST_F(PodEndpointsTest, CreatePodWritesOnlyTheGivenKeysWithLowerCaseIds)
{
    fake.on("POST", u"/v1/pods"_s, [](const RecordedRequest &) { return FakeResponse::ok(podJson()); });

    (void)runTask(PodEndpoints::createPod(client(), kPod, kDevice, u"web"_s, std::nullopt, std::nullopt, std::nullopt));
    EXPECT_EQ(bodyOf(fake.lastRequest()),
        (QJsonObject { { u"id"_s, kPodLower }, { u"device"_s, u"c1d2e3f4-a5b6-4c7d-8e9f-0a1b2c3d4e5f"_s },
            { u"definition"_s, u"web"_s } }));

    const CloudSessionRecord made = runTask(PodEndpoints::createPod(client(), kPod, kDevice, u"web"_s, u"My app"_s,
        kWorkspace, CloudRepository { u"https://git.example/a.git"_s, u"main"_s, u"abc"_s }));
    EXPECT_EQ(made.project, u"app"_s);
    const RecordedRequest sent = fake.lastRequest();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.path, u"/v1/pods"_s);
    EXPECT_EQ(bodyOf(sent),
        (QJsonObject { { u"id"_s, kPodLower }, { u"device"_s, u"c1d2e3f4-a5b6-4c7d-8e9f-0a1b2c3d4e5f"_s },
            { u"definition"_s, u"web"_s }, { u"name"_s, u"My app"_s },
            { u"workspace"_s, u"9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d"_s },
            { u"repository"_s,
                QJsonObject { { u"url"_s, u"https://git.example/a.git"_s }, { u"ref"_s, u"main"_s },
                    { u"commit"_s, u"abc"_s } } } }));
}

TEST_F(PodEndpointsTest, EachChangeUsesItsMethodPathAndBody)
{
    fake.answerAll(FakeResponse::ok(podJson(5)));
    const CloudOperation operation(kOperation, kDevice, 4);
    const QJsonObject operationBody { { u"operation"_s, u"ABCDEF01-2345-4678-9ABC-DEF012345678"_s },
        { u"device"_s, u"C1D2E3F4-A5B6-4C7D-8E9F-0A1B2C3D4E5F"_s }, { u"revision"_s, 4 } };
    QJsonObject rebuild = operationBody;
    rebuild.insert(u"updateAgent"_s, false);

    const struct
    {
        const char *name;
        std::function<QCoro::Task<CloudSessionRecord>(CloudHTTPClient)> call;
        QByteArray method;
        QString tail;
        QJsonObject body;
    } rows[] = {
        { "stop", [&](CloudHTTPClient c) { return PodEndpoints::stop(c, kPod, operation); }, "POST", u"/stop"_s,
            operationBody },
        { "start", [&](CloudHTTPClient c) { return PodEndpoints::start(c, kPod, operation); }, "POST", u"/start"_s,
            operationBody },
        { "remove", [&](CloudHTTPClient c) { return PodEndpoints::remove(c, kPod, operation); }, "DELETE", QString(),
            operationBody },
        { "update", [&](CloudHTTPClient c) { return PodEndpoints::update(c, kPod, operation, false); }, "POST",
            u"/rebuild"_s, rebuild },
        { "saveLogin",
            [](CloudHTTPClient c) { return PodEndpoints::saveLogin(c, kPod, u"/home/.creds"_s, u"CLAUDE_LOGIN"_s); },
            "POST", u"/logins"_s, QJsonObject { { u"path"_s, u"/home/.creds"_s }, { u"key"_s, u"CLAUDE_LOGIN"_s } } },
        { "dismissLogin", [](CloudHTTPClient c) { return PodEndpoints::dismissLogin(c, kPod, u"/home/.creds"_s); },
            "POST", u"/logins/dismiss"_s, QJsonObject { { u"path"_s, u"/home/.creds"_s } } },
        { "moveSession", [](CloudHTTPClient c) { return PodEndpoints::moveSession(c, kPod, kWorkspace); }, "POST",
            u"/workspace"_s, QJsonObject { { u"workspace"_s, u"9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d"_s } } },
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        const CloudSessionRecord pod = runTask(r.call(client()));
        EXPECT_EQ(pod.revision, 5);
        const RecordedRequest sent = fake.lastRequest();
        EXPECT_EQ(sent.method, r.method);
        EXPECT_EQ(sent.path, u"/v1/pods/"_s + kPodLower + r.tail);
        EXPECT_TRUE(sent.query.isEmpty());
        EXPECT_EQ(bodyOf(sent), r.body);
    }
}

TEST_F(PodEndpointsTest, UpdateSendsTheFlagAndLeavesTheOperationAsItWas)
{
    fake.answerAll(FakeResponse::ok(podJson()));
    const CloudOperation operation(kOperation, kDevice, 4);

    (void)runTask(PodEndpoints::update(client(), kPod, operation, true));

    const QJsonObject body = bodyOf(fake.lastRequest());
    EXPECT_EQ(body.value(u"updateAgent"_s), QJsonValue(true));
    EXPECT_EQ(body.size(), 4);
    EXPECT_EQ(operation, CloudOperation(kOperation, kDevice, 4));
}

TEST_F(PodEndpointsTest, ConnectSendsThePublicKeyAndYieldsTheGrant)
{
    fake.on("POST", u"/v1/pods/"_s + kPodLower + u"/ssh"_s, [](const RecordedRequest &) {
        return FakeResponse::ok(
            R"({"host":"pod.example","port":2222,"hostKey":"ssh-ed25519 HOST","user":"larkwell","expiresAt":"2025-03-01T10:00:00Z"})");
    });

    const CloudSSHGrant grant = runTask(PodEndpoints::connect(client(), kPod, u" ssh-ed25519 AAAA me@mac\n"_s));

    EXPECT_EQ(grant,
        (CloudSSHGrant { u"pod.example"_s, 2222, u"ssh-ed25519 HOST"_s, u"larkwell"_s, u"2025-03-01T10:00:00Z"_s }));
    EXPECT_EQ(bodyOf(fake.lastRequest()), (QJsonObject { { u"publicKey"_s, u" ssh-ed25519 AAAA me@mac\n"_s } }));
}

} // namespace
