#include "Pods/KeyEndpoints.h"
#include "Cloud/CloudFailure.h"
#include "Cloud/CloudHTTPClient.h"
#include "Pods/CloudKeyVault.h"
#include "Support/DecodingError.h"

#include "Fakes/Platform/FakePlatform.h"
#include "Support/EndpointTest.h"
#include "Support/RunTask.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

const QByteArray kSavedReply = R"({"key":{"name":"GH_TOKEN","revision":2}})";

class KeyEndpointsTest : public EndpointTest
{
protected:
    void answerSaved(const QString &name)
    {
        fake.on(
            "PUT", u"/v1/cloud/keys/"_s + name, [](const RecordedRequest &) { return FakeResponse::ok(kSavedReply); });
    }
};

TEST_F(KeyEndpointsTest, KeysListsRecordsInPlatformOrder)
{
    fake.on("GET", u"/v1/cloud/keys"_s, [](const RecordedRequest &) {
        return FakeResponse::ok(R"({"keys":[{"name":"ZED","revision":1},{"name":"ALPHA","kind":"file"}],"more":true})");
    });

    const QList<CloudKey> keys = runTask(KeyEndpoints::keys(client()));

    ASSERT_EQ(keys.size(), 2);
    EXPECT_EQ(keys[0].name, u"ZED"_s);
    EXPECT_EQ(keys[0].revision, 1);
    EXPECT_EQ(keys[1].name, u"ALPHA"_s);
    EXPECT_EQ(keys[1].kind, u"file"_s);
    const RecordedRequest sent = fake.lastRequest();
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.path, u"/v1/cloud/keys"_s);
    EXPECT_TRUE(sent.body.isEmpty());
    EXPECT_EQ(sent.header("Authorization"), QByteArray("Bearer tok"));
}

TEST_F(KeyEndpointsTest, KeysReadsAnEmptyListAndRefusesIncompleteReplies)
{
    QByteArray reply = R"({"keys":[]})";
    fake.on("GET", u"/v1/cloud/keys"_s, [&reply](const RecordedRequest &) { return FakeResponse::ok(reply); });
    EXPECT_TRUE(runTask(KeyEndpoints::keys(client())).isEmpty());

    for (const QByteArray &bad :
        { QByteArray(R"({})"), QByteArray(R"({"keys":[{"name":"A"},{"revision":1}]})"), QByteArray("not json") }) {
        SCOPED_TRACE(bad.toStdString());
        reply = bad;
        EXPECT_THROW(runTask(KeyEndpoints::keys(client())), DecodingError);
    }
}

TEST_F(KeyEndpointsTest, BadNamesAreRefusedBeforeTheTokenIsAsked)
{
    const QString refused[] = { QString(), u"gh_token"_s, u"9LIVES"_s, u"_TOKEN"_s, u"GH-TOKEN"_s, u"GH/TOKEN"_s,
        QString(65, u'A'), u"GH_TOKEN\n"_s };
    for (const QString &name : refused) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(refusedCode(KeyEndpoints::saveKey(client(), name, u"v"_s)), u"invalid_request"_s);
        EXPECT_EQ(refusedCode(KeyEndpoints::createKey(client(), name, u"v"_s)), u"invalid_request"_s);
        EXPECT_EQ(refusedCode(KeyEndpoints::createFileKey(client(), name, "f")), u"invalid_request"_s);
        EXPECT_EQ(refusedCode(KeyEndpoints::saveFileKey(client(), name, "f")), u"invalid_request"_s);
        EXPECT_EQ(refusedCode(KeyEndpoints::deleteKey(client(), name)), u"invalid_request"_s);
    }
    EXPECT_EQ(fake.requestCount(), 0);
    EXPECT_EQ(tokenAsks, 0);
}

TEST_F(KeyEndpointsTest, GoodNamesGoIntoThePathUnchanged)
{
    const QString accepted[] = { u"A"_s, u"GH_TOKEN"_s, u"K9_2"_s, QString(64, u'Z') };
    for (const QString &name : accepted) {
        SCOPED_TRACE(name.toStdString());
        answerSaved(name);
        const CloudKey key = runTask(KeyEndpoints::saveKey(client(), name, u"v"_s));
        EXPECT_EQ(key.name, u"GH_TOKEN"_s);
        EXPECT_EQ(key.revision, 2);
        EXPECT_EQ(fake.lastRequest().path, u"/v1/cloud/keys/"_s + name);
    }
}

TEST_F(KeyEndpointsTest, CreateSendsIfNoneMatchAndSaveDoesNot)
{
    answerSaved(u"GH_TOKEN"_s);

    runTask(KeyEndpoints::createKey(client(), u"GH_TOKEN"_s, u"secret"_s));
    RecordedRequest sent = fake.lastRequest();
    EXPECT_EQ(sent.method, "PUT");
    EXPECT_EQ(sent.header("If-None-Match"), QByteArray("*"));
    EXPECT_EQ(sent.body, R"({"value":"secret"})");

    runTask(KeyEndpoints::saveKey(client(), u"GH_TOKEN"_s, u"secret"_s));
    sent = fake.lastRequest();
    EXPECT_EQ(sent.method, "PUT");
    EXPECT_EQ(sent.headerCount("If-None-Match"), 0);
    EXPECT_EQ(sent.body, R"({"value":"secret"})");

    runTask(KeyEndpoints::createFileKey(client(), u"GH_TOKEN"_s, "ab"));
    EXPECT_EQ(fake.lastRequest().header("If-None-Match"), QByteArray("*"));

    runTask(KeyEndpoints::saveFileKey(client(), u"GH_TOKEN"_s, "ab"));
    EXPECT_EQ(fake.lastRequest().headerCount("If-None-Match"), 0);
}

TEST_F(KeyEndpointsTest, ValuesAreSentExactlyAsGiven)
{
    answerSaved(u"A"_s);
    const struct
    {
        QString value;
        QByteArray body;
    } cases[] = {
        { QString(), R"({"value":""})" },
        { u"  padded \n"_s, R"({"value":"  padded \n"})" },
        { u"quote \" and ünï"_s, u"{\"value\":\"quote \\\" and ünï\"}"_s.toUtf8() },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        runTask(KeyEndpoints::saveKey(client(), u"A"_s, c.value));
        EXPECT_EQ(fake.lastRequest().body, c.body);
    }
}

TEST_F(KeyEndpointsTest, FilesAreSentAsPaddedStandardBase64)
{
    answerSaved(u"LOGIN"_s);
    const QByteArray file("\xfb\xff\x00\x01", 4);

    runTask(KeyEndpoints::createFileKey(client(), u"LOGIN"_s, file));

    // Standard alphabet ("+" and "/"), "=" padding, no line breaks.
    EXPECT_EQ(fake.lastRequest().body, R"({"file":"+/8AAQ=="})");
}

TEST_F(KeyEndpointsTest, FileSizeLimitsHoldForBothFileCalls)
{
    answerSaved(u"LOGIN"_s);
    using Call = std::function<QCoro::Task<CloudKey>(CloudHTTPClient, QString, QByteArray)>;
    const Call calls[] = { KeyEndpoints::createFileKey, KeyEndpoints::saveFileKey };
    for (const Call &call : calls) {
        fake.clearRequests();
        tokenAsks = 0;
        EXPECT_EQ(refusedCode(call(client(), u"LOGIN"_s, QByteArray())), u"invalid_request"_s);
        EXPECT_EQ(refusedCode(call(client(), u"LOGIN"_s, QByteArray(65'537, 'x'))), u"invalid_request"_s);
        EXPECT_EQ(fake.requestCount(), 0);
        EXPECT_EQ(tokenAsks, 0);

        const QByteArray largest(65'536, 'x');
        runTask(call(client(), u"LOGIN"_s, largest));
        ASSERT_EQ(fake.requestCount(), 1);
        const QJsonObject body = QJsonDocument::fromJson(fake.lastRequest().body).object();
        EXPECT_EQ(body.keys(), QStringList { u"file"_s });
        EXPECT_EQ(QByteArray::fromBase64(body.value(u"file"_s).toString().toLatin1()), largest);
    }
}

TEST_F(KeyEndpointsTest, DeleteSendsEmptyObjectAndYieldsTheAnswer)
{
    QByteArray reply = R"({"deleted":false})";
    fake.on(
        "DELETE", u"/v1/cloud/keys/GH_TOKEN"_s, [&reply](const RecordedRequest &) { return FakeResponse::ok(reply); });

    EXPECT_FALSE(runTask(KeyEndpoints::deleteKey(client(), u"GH_TOKEN"_s)));
    const RecordedRequest sent = fake.lastRequest();
    EXPECT_EQ(sent.method, "DELETE");
    EXPECT_EQ(sent.body, "{}");

    reply = R"({"deleted":true})";
    EXPECT_TRUE(runTask(KeyEndpoints::deleteKey(client(), u"GH_TOKEN"_s)));

    reply = R"({"deleted":"yes"})";
    EXPECT_THROW(runTask(KeyEndpoints::deleteKey(client(), u"GH_TOKEN"_s)), DecodingError);
}

TEST_F(KeyEndpointsTest, SavedReplyWithoutAKeyFailsToDecode)
{
    for (const QByteArray &reply :
        { QByteArray(R"({})"), QByteArray(R"({"key":{"revision":1}})"), QByteArray(R"({"key":"GH_TOKEN"})") }) {
        SCOPED_TRACE(reply.toStdString());
        fake.on("PUT", u"/v1/cloud/keys/A"_s, [reply](const RecordedRequest &) { return FakeResponse::ok(reply); });
        EXPECT_THROW(runTask(KeyEndpoints::createKey(client(), u"A"_s, u"v"_s)), DecodingError);
    }
}

TEST_F(KeyEndpointsTest, PlatformRefusalsArriveUnchanged)
{
    fake.on("PUT", u"/v1/cloud/keys/GH_TOKEN"_s,
        [](const RecordedRequest &) { return FakeResponse::error(412, u"key_exists"_s, u"GH_TOKEN"_s); });
    try {
        runTask(KeyEndpoints::createKey(client(), u"GH_TOKEN"_s, u"v"_s));
        FAIL() << "expected a CloudFailure";
    } catch (const CloudFailure &failure) {
        EXPECT_EQ(failure.code(), u"key_exists"_s);
        EXPECT_EQ(failure.detail(), u"GH_TOKEN"_s);
    }
}

TEST_F(KeyEndpointsTest, CloudVaultForwardsToTheKeyEndpoints)
{
    fake.on("GET", u"/v1/cloud/keys"_s,
        [](const RecordedRequest &) { return FakeResponse::ok(R"({"keys":[{"name":"A"}]})"); });
    answerSaved(u"GH_TOKEN"_s);
    fake.on("DELETE", u"/v1/cloud/keys/GH_TOKEN"_s,
        [](const RecordedRequest &) { return FakeResponse::ok(R"({"deleted":true})"); });

    auto vault = std::make_unique<CloudKeyVault>(client());
    CredentialVault &asVault = *vault;

    EXPECT_EQ(runTask(asVault.keys()).size(), 1);

    auto created = asVault.createKey(u"GH_TOKEN"_s, u"v"_s);
    vault.reset(); // the task does not lean on the vault
    EXPECT_EQ(runTask(std::move(created)).name, u"GH_TOKEN"_s);
    EXPECT_EQ(fake.lastRequest().header("If-None-Match"), QByteArray("*"));
    EXPECT_EQ(fake.lastRequest().body, R"({"value":"v"})");

    CloudKeyVault again(client());
    runTask(again.createFileKey(u"GH_TOKEN"_s, "ab"));
    EXPECT_EQ(fake.lastRequest().body, R"({"file":"YWI="})");
    EXPECT_EQ(fake.lastRequest().header("If-None-Match"), QByteArray("*"));
    EXPECT_TRUE(runTask(again.deleteKey(u"GH_TOKEN"_s)));
    EXPECT_EQ(fake.lastRequest().method, "DELETE");
}

} // namespace
