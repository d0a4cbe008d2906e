#include "Agentd/AgentdCredentialRequest.h"
#include "Agentd/AgentdCredentialFailure.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

const QString requestItem = u"kc-0123456789abcdef"_s;
const QByteArray requestSecret = "sk-live/0123+secret==";

std::string requestOutcome(const std::function<AgentdCredentialRequest()> &build)
{
    try {
        (void)build();
        return "built";
    } catch (const AgentdCredentialFailure &failure) {
        return failure.code().toStdString();
    }
}

TEST(AgentdCredentialRequestTest, ASaveCarriesTheValueInBase64AndNowhereElse)
{
    const AgentdCredentialRequest fresh = AgentdCredentialRequest::put(
        u"anthropic"_s, PlatformCredentialKind::apiKey, u"Work key"_s, requestSecret, std::nullopt);
    const QByteArray encoded = requestSecret.toBase64();
    EXPECT_EQ(fresh.op(), u"credentialPut"_s);
    EXPECT_EQ(fresh.line(),
        R"({"entry":"anthropic","kind":"api-key","label":"Work key","op":"credentialPut","value":{"base64":")" + encoded
            + "\"}}\n");
    EXPECT_EQ(fresh.summary(), u"anthropic (api-key), value withheld"_s);
    EXPECT_EQ(fresh.description(), u"credentialPut anthropic (api-key), value withheld"_s);
    EXPECT_EQ(
        fresh.debugDescription(), u"AgentdCredentialRequest(credentialPut anthropic (api-key), value withheld)"_s);
    EXPECT_EQ(fresh.fields().value(u"op"_s), JSONValue(u"credentialPut"_s));

    const AgentdCredentialRequest over = AgentdCredentialRequest::put(
        u"gh"_s, PlatformCredentialKind::loginFile, u"Sign-in file"_s, requestSecret, requestItem);
    EXPECT_EQ(over.line(),
        R"({"entry":"gh","item":"kc-0123456789abcdef","kind":"login-file","label":"Sign-in file","op":"credentialPut","value":{"base64":")"
            + encoded + "\"}}\n");
    EXPECT_EQ(over.summary(), u"gh (login-file) over kc-0123456789abcdef, value withheld"_s);

    for (const AgentdCredentialRequest &request : { fresh, over }) {
        for (const QString &text : { request.summary(), request.description(), request.debugDescription() }) {
            EXPECT_FALSE(text.contains(QString::fromLatin1(requestSecret)));
            EXPECT_FALSE(text.contains(QString::fromLatin1(encoded)));
        }
    }
}

TEST(AgentdCredentialRequestTest, ItemRequestsAndTheList)
{
    EXPECT_EQ(AgentdCredentialRequest::deleteItem(requestItem).line(),
        R"({"item":"kc-0123456789abcdef","op":"credentialDelete"})"
        "\n");
    EXPECT_EQ(AgentdCredentialRequest::adopt(requestItem).line(),
        R"({"item":"kc-0123456789abcdef","op":"credentialAdopt"})"
        "\n");
    const AgentdCredentialRequest exported = AgentdCredentialRequest::exportItem(requestItem);
    EXPECT_EQ(exported.line(),
        R"({"item":"kc-0123456789abcdef","op":"credentialExport"})"
        "\n");
    EXPECT_EQ(exported.description(), u"credentialExport kc-0123456789abcdef"_s);

    const AgentdCredentialRequest list = AgentdCredentialRequest::list();
    EXPECT_EQ(list.line(), "{\"op\":\"credentialList\"}\n");
    EXPECT_TRUE(list.summary().isEmpty());
    EXPECT_EQ(list.description(), u"credentialList"_s);
    EXPECT_EQ(list.debugDescription(), u"AgentdCredentialRequest(credentialList)"_s);
}

TEST(AgentdCredentialRequestTest, ArgumentsThatFailTheirChecksAreBadRequests)
{
    const auto put = [](PlatformCredentialKind kind, QString entry, QString label, QByteArray value,
                         std::optional<QString> item = std::nullopt) {
        return [=] { return AgentdCredentialRequest::put(entry, kind, label, value, item); };
    };
    const PlatformCredentialKind key = PlatformCredentialKind::apiKey;
    struct Case
    {
        const char *name;
        std::function<AgentdCredentialRequest()> build;
        std::string outcome;
    };
    const QList<Case> cases {
        { "a subscription token", put(PlatformCredentialKind::subscriptionToken, u"a"_s, u"L"_s, "v"), "built" },
        { "a token", put(PlatformCredentialKind::token, u"a"_s, u"L"_s, "v"), "built" },
        { "a provider's sign-in", put(PlatformCredentialKind::oauth, u"a"_s, u"L"_s, "v"), "bad_request" },
        { "an unknown kind", put(PlatformCredentialKind::fromRaw(u"passkey"_s), u"a"_s, u"L"_s, "v"), "bad_request" },
        { "an entry with a capital", put(key, u"Anthropic"_s, u"L"_s, "v"), "bad_request" },
        { "an entry of 41 bytes", put(key, QString(41, u'a'), u"L"_s, "v"), "bad_request" },
        { "an entry of 40 bytes", put(key, QString(40, u'a'), u"L"_s, "v"), "built" },
        { "an empty label", put(key, u"a"_s, QString(), "v"), "bad_request" },
        { "a label with a tab", put(key, u"a"_s, u"a\tb"_s, "v"), "bad_request" },
        // Half of a surrogate pair passes the label's own rule but has no UTF-8 form, so the
        // request cannot be written as asked.
        { "a label that cannot be written", put(key, u"a"_s, u"Key "_s + QChar(0xD800), "v"), "bad_request" },
        { "an empty value", put(key, u"a"_s, u"L"_s, QByteArray()), "bad_request" },
        { "a value of 65,536 bytes", put(key, u"a"_s, u"L"_s, QByteArray(65536, 'x')), "built" },
        { "a value of 65,537 bytes", put(key, u"a"_s, u"L"_s, QByteArray(65537, 'x')), "bad_request" },
        { "a malformed item", put(key, u"a"_s, u"L"_s, "v", u"kc-0123"_s), "bad_request" },
        { "a delete of a malformed item", [] { return AgentdCredentialRequest::deleteItem(u"kc-0123"_s); },
            "bad_request" },
        { "an adoption of an upper-case item", [] { return AgentdCredentialRequest::adopt(u"kc-0123456789ABCDEF"_s); },
            "bad_request" },
        { "an export of nothing", [] { return AgentdCredentialRequest::exportItem(QString()); }, "bad_request" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(requestOutcome(c.build), c.outcome);
    }
}

} // namespace
