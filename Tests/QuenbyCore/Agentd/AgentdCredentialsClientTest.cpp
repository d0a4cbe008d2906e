#include "Agentd/AgentdCredentialsClient.h"
#include "Agentd/AgentdCredentialFailure.h"
#include "Agentd/AgentdPeer.h"

#include "Cloud/CloudFailure.h"
#include "Fakes/Agentd/FakeAgentd.h"
#include "Support/JsonText.h"
#include "Support/RunTask.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

const QString credentialsItemA = u"kc-00000000000000aa"_s;

AgentdCredentialsClient credentialsClientOf(const FakeAgentd &fake)
{
    return AgentdCredentialsClient(fake.socketPath(), 10, AgentdPeer::Rule::requirement(FakeAgentd::program()));
}

template<typename T> std::string credentialsOutcome(QCoro::Task<T> task)
{
    try {
        runTask(std::move(task));
        return "ok";
    } catch (const AgentdCredentialFailure &failure) {
        return failure.code().toStdString();
    } catch (...) {
        return "not an AgentdCredentialFailure";
    }
}

// The bytes of the connections of `fake` once `count` have ended, in their order.
QList<QByteArray> credentialsLines(FakeAgentd &fake, qsizetype count)
{
    QList<QByteArray> lines;
    if (!fake.waitForConnections(count))
        return lines;
    for (const FakeAgentdConnection &connection : fake.connections())
        lines.append(connection.received);
    return lines;
}

TEST(AgentdCredentialsClientTest, SavesListsReadsBackAdoptsAndDeletes)
{
    FakeAgentd fake(jsonObject(R"({"mode":"stateful","state":{"now":1700000000123}})"));
    ASSERT_TRUE(fake.start());
    AgentdCredentialsClient client = credentialsClientOf(fake);
    const QByteArray secret = "sk-ant/0123456789";

    const AgentdCredentialSaved saved
        = runTask(client.put(u"anthropic"_s, PlatformCredentialKind::apiKey, u"Work key"_s, secret, std::nullopt));
    EXPECT_EQ(saved.item, u"kc-0000000000000001"_s);
    EXPECT_EQ(saved.updatedAt, QDateTime::fromMSecsSinceEpoch(1700000000123, Qt::UTC));
    ASSERT_EQ(credentialsLines(fake, 1).value(0),
        R"({"entry":"anthropic","kind":"api-key","label":"Work key","op":"credentialPut","value":{"base64":")"
            + secret.toBase64() + "\"}}\n");

    const AgentdCredentialsClient::Listing listing = runTask(client.listing());
    const AgentdCredentialItem expected { saved.item, u"anthropic"_s, u"api-key"_s, u"Work key"_s, saved.updatedAt,
        true };
    EXPECT_EQ(listing, (AgentdCredentialsClient::Listing { { expected }, true }));
    EXPECT_EQ(credentialsLines(fake, 2).value(1), "{\"op\":\"credentialList\"}\n");

    EXPECT_EQ(runTask(client.exportItem(saved.item)), secret);
    EXPECT_EQ(credentialsLines(fake, 3).value(2),
        R"({"item":"kc-0000000000000001","op":"credentialExport"})"
        "\n");

    const AgentdCredentialSaved again
        = runTask(client.put(u"anthropic"_s, PlatformCredentialKind::token, u"Work token"_s, "second", saved.item));
    EXPECT_EQ(again.item, saved.item);
    EXPECT_EQ(credentialsLines(fake, 4).value(3),
        R"({"entry":"anthropic","item":"kc-0000000000000001","kind":"token","label":"Work token","op":"credentialPut","value":{"base64":"c2Vjb25k"}})"
        "\n");

    EXPECT_EQ(runTask(client.adopt(saved.item)), saved.item);
    EXPECT_EQ(credentialsLines(fake, 5).value(4),
        R"({"item":"kc-0000000000000001","op":"credentialAdopt"})"
        "\n");
    EXPECT_EQ(credentialsOutcome(client.adopt(credentialsItemA)), "keychain_item_missing");

    EXPECT_TRUE(runTask(client.deleteItem(saved.item)));
    EXPECT_EQ(credentialsLines(fake, 7).value(6),
        R"({"item":"kc-0000000000000001","op":"credentialDelete"})"
        "\n");
    EXPECT_FALSE(runTask(client.deleteItem(saved.item)));
    EXPECT_TRUE(runTask(client.list()).isEmpty());
    EXPECT_TRUE(runTask(client.exportOffered()));
    EXPECT_TRUE(fake.state().value(u"credentials"_s).toArray().isEmpty());
}

TEST(AgentdCredentialsClientTest, ABadRequestNeverConnects)
{
    FakeAgentd fake(jsonObject(R"({"mode":"stateful"})"));
    ASSERT_TRUE(fake.start());
    AgentdCredentialsClient client = credentialsClientOf(fake);
    const auto put = [&](PlatformCredentialKind kind, QString label, QByteArray value) {
        return credentialsOutcome(client.put(u"anthropic"_s, kind, label, value, std::nullopt));
    };

    EXPECT_EQ(put(PlatformCredentialKind::oauth, u"Key"_s, "v"), "bad_request");
    EXPECT_EQ(put(PlatformCredentialKind::fromRaw(u"passkey"_s), u"Key"_s, "v"), "bad_request");
    EXPECT_EQ(put(PlatformCredentialKind::apiKey, u"Key"_s, QByteArray(65537, 'v')), "bad_request");
    // A label the line cannot hold is refused here rather than replaced by some other request.
    EXPECT_EQ(put(PlatformCredentialKind::apiKey, u"Key "_s + QChar(0xDFFF), "v"), "bad_request");
    EXPECT_EQ(credentialsOutcome(client.deleteItem(u"kc-1"_s)), "bad_request");
    EXPECT_EQ(credentialsOutcome(client.exportItem(u"kc-0123456789ABCDEF"_s)), "bad_request");
    EXPECT_EQ(credentialsOutcome(client.adopt(u"item"_s)), "bad_request");

    EXPECT_EQ(credentialsOutcome(client.list()), "ok");
    const QList<QByteArray> lines = credentialsLines(fake, 1);
    EXPECT_EQ(lines, QList<QByteArray> { "{\"op\":\"credentialList\"}\n" });
    EXPECT_TRUE(fake.state().value(u"credentials"_s).toArray().isEmpty());
}

TEST(AgentdCredentialsClientTest, RefusalsAndExchangeFailuresKeepTheirCode)
{
    FakeAgentd locked(jsonObject(R"({"mode":"stateful","ops":{"credentialExport":
        {"reply":"{\"ok\":false,\"error\":{\"code\":\"keychain_locked\",\"detail\":\"sk-ant-leak\"}}\n"}}})"));
    ASSERT_TRUE(locked.start());
    try {
        (void)runTask(credentialsClientOf(locked).exportItem(credentialsItemA));
        ADD_FAILURE() << "the export answered";
    } catch (const AgentdCredentialFailure &failure) {
        EXPECT_EQ(failure, AgentdCredentialFailure(u"keychain_locked"_s));
        EXPECT_EQ(failure.userText(), CloudFailure(u"keychain_locked"_s, std::nullopt).sentence());
        EXPECT_FALSE(failure.userText().contains(u"sk-ant"_s));
    }

    FakeAgentd noExports(jsonObject(R"({"mode":"stateful","state":{"exports":false}})"));
    ASSERT_TRUE(noExports.start());
    EXPECT_FALSE(runTask(credentialsClientOf(noExports).exportOffered()));
    EXPECT_EQ(credentialsOutcome(credentialsClientOf(noExports).exportItem(credentialsItemA)), "unsupported");

    FakeAgentd notStarted;
    EXPECT_EQ(credentialsOutcome(credentialsClientOf(notStarted).list()), "agentd_unreachable");

    FakeAgentd other(jsonObject(R"({"mode":"stateful"})"));
    ASSERT_TRUE(other.start());
    AgentdCredentialsClient refusing(other.socketPath(), 10, AgentdPeer::Rule::refuse());
    EXPECT_EQ(credentialsOutcome(refusing.put(u"a"_s, PlatformCredentialKind::apiKey, u"L"_s, "secret", std::nullopt)),
        "agentd_unverified");
    // The value never left this process.
    ASSERT_TRUE(other.waitForConnections(1));
    EXPECT_TRUE(other.connections().at(0).received.isEmpty());

    FakeAgentd garbled(jsonObject(R"({"default":{"reply":"{\"ok\":true,\"result\":{\"deleted\":\"yes\"}}\n"}})"));
    ASSERT_TRUE(garbled.start());
    EXPECT_EQ(credentialsOutcome(credentialsClientOf(garbled).deleteItem(credentialsItemA)), "agentd_invalid_answer");
}

TEST(AgentdCredentialsClientTest, TheEnvelopeIsReadStrictly)
{
    struct Case
    {
        const char *name;
        QByteArray line;
        std::string outcome;
    };
    const QList<Case> cases {
        { "a result", R"({"ok":true,"result":{"deleted":true}})", "ok" },
        { "a result that is not an object", R"({"ok":true,"result":[]})", "agentd_invalid_answer" },
        { "a null result", R"({"ok":true,"result":null})", "agentd_invalid_answer" },
        { "no result", R"({"ok":true})", "agentd_invalid_answer" },
        { "ok as text", R"({"ok":"true","result":{}})", "agentd_invalid_answer" },
        { "not an object", R"([])", "agentd_invalid_answer" },
        { "not JSON", R"({"ok":)", "agentd_invalid_answer" },
        { "a refusal", R"({"ok":false,"error":{"code":"not_paired","extra":1}})", "not_paired" },
        // The credential store passes the daemon's codes on untouched.
        { "an unknown request", R"({"ok":false,"error":{"code":"unknown_request"}})", "unknown_request" },
        { "an empty code", R"({"ok":false,"error":{"code":""}})", "agentd_invalid_answer" },
        { "a code of another type", R"({"ok":false,"error":{"code":null}})", "agentd_invalid_answer" },
        { "no code", R"({"ok":false,"error":{}})", "agentd_invalid_answer" },
        { "no error", R"({"ok":false})", "agentd_invalid_answer" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            const JSONValue::Object result = AgentdCredentialsClient::readResult(c.line);
            EXPECT_EQ(c.outcome, "ok");
            EXPECT_EQ(result.value(u"deleted"_s), JSONValue(true));
        } catch (const AgentdCredentialFailure &failure) {
            EXPECT_EQ(failure.code().toStdString(), c.outcome);
        }
    }
}

TEST(AgentdCredentialsClientTest, AnyDeviationFailsTheWholeAnswer)
{
    using Read = std::function<void(const JSONValue::Object &)>;
    const Read saved = [](const JSONValue::Object &r) { (void)AgentdCredentialsClient::readSaved(r); };
    const Read deleted = [](const JSONValue::Object &r) { (void)AgentdCredentialsClient::readDeleted(r); };
    const Read listing = [](const JSONValue::Object &r) { (void)AgentdCredentialsClient::readListing(r); };
    const Read adopted = [](const JSONValue::Object &r) { (void)AgentdCredentialsClient::readAdopted(r); };
    const Read exported = [](const JSONValue::Object &r) { (void)AgentdCredentialsClient::readExported(r); };
    const QByteArray item
        = R"({"item":"kc-00000000000000aa","entry":"anthropic","kind":"api-key","label":"Work","updatedAt":5,"readable":true})";
    struct Case
    {
        const char *name;
        Read read;
        QByteArray result;
        bool reads;
    };
    const QList<Case> cases {
        { "a save", saved, R"({"item":"kc-00000000000000aa","updatedAt":0})", true },
        { "a save at a fraction of a millisecond", saved, R"({"item":"kc-00000000000000aa","updatedAt":1.5})", true },
        { "a save without its time", saved, R"({"item":"kc-00000000000000aa"})", false },
        { "a save in the past", saved, R"({"item":"kc-00000000000000aa","updatedAt":-1})", false },
        { "a save at a time of text", saved, R"({"item":"kc-00000000000000aa","updatedAt":"5"})", false },
        { "a save past any time", saved, R"({"item":"kc-00000000000000aa","updatedAt":1e300})", false },
        { "a save in a malformed item", saved, R"({"item":"kc-AA","updatedAt":5})", false },
        { "a deletion", deleted, R"({"deleted":false})", true },
        { "a deletion as text", deleted, R"({"deleted":"true"})", false },
        { "a deletion as a number", deleted, R"({"deleted":1})", false },
        { "a list", listing, R"({"items":[)" + item + "," + item + "]}", true },
        { "a list without items", listing, R"({"exports":true})", false },
        { "a list of an object", listing, R"({"items":{}})", false },
        { "a list with a second item lacking readable", listing,
            R"({"items":[)" + item
                + R"(,{"item":"kc-00000000000000ab","entry":"a","kind":"token","label":"L","updatedAt":5}]})",
            false },
        { "a list with an item of negative time", listing,
            R"({"items":[{"item":"kc-00000000000000ab","entry":"a","kind":"token","label":"L","updatedAt":-1,"readable":true}]})",
            false },
        { "a list with a malformed item", listing,
            R"({"items":[{"item":"kc-1","entry":"a","kind":"token","label":"L","updatedAt":1,"readable":true}]})",
            false },
        { "a list with an entry of another type", listing,
            R"({"items":[{"item":"kc-00000000000000ab","entry":7,"kind":"token","label":"L","updatedAt":1,"readable":true}]})",
            false },
        { "a list with something else in it", listing, R"({"items":[)" + item + ",null]}", false },
        { "an adoption", adopted, R"({"item":"kc-00000000000000aa"})", true },
        { "an adoption of an upper-case item", adopted, R"({"item":"kc-00000000000000AA"})", false },
        { "an adoption of nothing", adopted, R"({})", false },
        { "an export", exported, R"({"value":{"base64":"c2VjcmV0"}})", true },
        { "an export with a second key", exported, R"({"value":{"base64":"c2VjcmV0","utf8":"secret"}})", false },
        { "an export of text", exported, R"({"value":"c2VjcmV0"})", false },
        { "an export of no bytes", exported, R"({"value":{"base64":""}})", false },
        { "an export without padding", exported, R"({"value":{"base64":"c2VjcmV0MQ"}})", false },
        { "an export with a line break", exported, R"({"value":{"base64":"c2Vj\ncmV0"}})", false },
        { "an export in the address alphabet", exported, R"({"value":{"base64":"-_-_"}})", false },
        { "an export with stray bits", exported, R"({"value":{"base64":"QR=="}})", false },
        { "an export of base64 as a number", exported, R"({"value":{"base64":5}})", false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const JSONValue::Object result = *JSONValue::fromJSON(c.result).object();
        try {
            c.read(result);
            EXPECT_TRUE(c.reads);
        } catch (const AgentdCredentialFailure &failure) {
            EXPECT_FALSE(c.reads);
            EXPECT_EQ(failure.code(), u"agentd_invalid_answer"_s);
        }
    }
}

TEST(AgentdCredentialsClientTest, WhatReadsIsHandedOnAsRead)
{
    const AgentdCredentialsClient::Listing listing = AgentdCredentialsClient::readListing(*JSONValue::fromJSON(
        R"({"items":[{"item":"kc-00000000000000aa","entry":"gh","kind":"login-file","label":"Sign-in","updatedAt":1700000000000,"readable":false,"extra":[]}],"exports":"yes"})")
                                                                                               .object());
    ASSERT_EQ(listing.items.size(), 1);
    EXPECT_EQ(listing.items.at(0),
        (AgentdCredentialItem { credentialsItemA, u"gh"_s, u"login-file"_s, u"Sign-in"_s,
            QDateTime::fromMSecsSinceEpoch(1700000000000, Qt::UTC), false }));
    EXPECT_FALSE(listing.exports);
    EXPECT_TRUE(
        AgentdCredentialsClient::readListing(*JSONValue::fromJSON(R"({"items":[],"exports":true})").object()).exports);

    const QByteArray largest(65536, '\xff');
    EXPECT_EQ(
        AgentdCredentialsClient::readExported({ { u"value"_s,
            JSONValue(JSONValue::Object { { u"base64"_s, JSONValue(QString::fromLatin1(largest.toBase64())) } }) } }),
        largest);
    EXPECT_THROW((void)AgentdCredentialsClient::readExported({ { u"value"_s,
                     JSONValue(JSONValue::Object {
                         { u"base64"_s, JSONValue(QString::fromLatin1(QByteArray(largest + 'x').toBase64())) } }) } }),
        AgentdCredentialFailure);
}

} // namespace
