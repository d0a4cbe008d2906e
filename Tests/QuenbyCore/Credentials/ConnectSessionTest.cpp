#include "Credentials/ConnectSession.h"

#include "Cloud/CloudFailure.h"
#include "Support/DecodingError.h"
#include "Support/JsonText.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using quenby::test::json;

namespace {

bool sessionTestPageHost(const QString &host)
{
    return host == u"claude.ai"_s || host.endsWith(u".claude.ai"_s) || host == u"auth.openai.com"_s;
}

ConnectSession readSession(const QByteArray &text)
{
    return ConnectSession::fromAnswer(text, sessionTestPageHost);
}

TEST(ConnectSessionTest, BareAndWrappedRecordsReadAlike)
{
    EXPECT_EQ(readSession(R"({"state":"waiting"})"), readSession(R"({"session":{"state":"waiting"}})"));
    // A "session" that is no object is an ordinary member of a bare record.
    const ConnectSession outer = readSession(R"({"session":"abc","state":"done"})");
    EXPECT_EQ(outer.state, ConnectSession::State(ConnectSession::State::done));

    const ConnectSession full = readSession(R"j({"session":{"state":"needs_code","url":"https://claude.ai/oauth?x=1",
        "userCode":"ABCD-1234","error":"nope","credential":{"id":"claude-connect","name":"Claude (Connect)"}}})j");
    EXPECT_EQ(full.state.value(), ConnectSession::State::needsCode);
    EXPECT_EQ(full.url, QUrl(u"https://claude.ai/oauth?x=1"_s));
    EXPECT_EQ(full.userCode, u"ABCD-1234"_s);
    EXPECT_EQ(full.error, u"nope"_s);
    EXPECT_EQ(full.credential, (ConnectSession::Credential { u"claude-connect"_s, u"Claude (Connect)"_s }));
}

TEST(ConnectSessionTest, StatesAreExactWordsAndOthersKeepTheirText)
{
    struct Case
    {
        const char *raw;
        ConnectSession::State::Case value;
    };
    const Case cases[] = {
        { "starting", ConnectSession::State::starting },
        { "waiting", ConnectSession::State::waiting },
        { "needs_code", ConnectSession::State::needsCode },
        { "done", ConnectSession::State::done },
        { "failed", ConnectSession::State::failed },
        { "cancelled", ConnectSession::State::cancelled },
        { "NEEDS_CODE", ConnectSession::State::unknown },
        { "expired", ConnectSession::State::unknown },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.raw);
        const ConnectSession::State state = ConnectSession::State::fromRaw(QString::fromLatin1(c.raw));
        EXPECT_EQ(state.value(), c.value);
        EXPECT_EQ(state.raw(), QString::fromLatin1(c.raw));
    }
    const auto expired = ConnectSession::State::fromRaw(u"expired"_s);
    EXPECT_EQ(expired, ConnectSession::State::fromRaw(u"expired"_s));
    EXPECT_NE(expired, ConnectSession::State::fromRaw(u"gone"_s));
    EXPECT_NE(ConnectSession::State::fromRaw(u"Done"_s), ConnectSession::State(ConnectSession::State::done));
}

TEST(ConnectSessionTest, AnswersWithoutATextStateAreUnavailableAndNonJSONIsTheReadersError)
{
    for (const QByteArray &text :
        { QByteArray(R"({})"), QByteArray(R"({"state":3})"), QByteArray(R"({"session":{"url":"https://claude.ai/"}})"),
            QByteArray(R"(["waiting"])"), QByteArray(R"("waiting")") }) {
        SCOPED_TRACE(text.toStdString());
        try {
            readSession(text);
            ADD_FAILURE() << "read a record";
        } catch (const CloudFailure &failure) {
            EXPECT_EQ(failure.code(), u"unavailable"_s);
            EXPECT_EQ(failure.detail(), std::nullopt);
        }
    }
    EXPECT_THROW(readSession("<html>"), DecodingError);
}

TEST(ConnectSessionTest, OnlyHttpsAddressesOnSignInHostsAreKept)
{
    struct Case
    {
        const char *url;
        bool kept;
    };
    const Case cases[] = {
        { "https://claude.ai/oauth/authorize?code=true", true },
        { "https://console.claude.ai/x", true },
        { "HTTPS://Auth.OpenAI.com/authorize", true },
        { "http://claude.ai/oauth", false },
        { "https://evil.example/claude.ai", false },
        { "https://notclaude.ai/", false },
        { "https://claude.ai.evil.example/", false },
        { "javascript:alert(1)", false },
        { "file:///etc/passwd", false },
        { "not a web address", false },
        { "", false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        const JSONValue record(JSONValue::Object { { u"state"_s, JSONValue(u"waiting"_s) },
            { u"url"_s, JSONValue(QString::fromUtf8(c.url)) }, { u"userCode"_s, JSONValue(u"K-1"_s) } });
        const std::optional<ConnectSession> session = ConnectSession::fromJSON(record, sessionTestPageHost);
        ASSERT_TRUE(session);
        EXPECT_EQ(session->url.has_value(), c.kept);
        // A refused address leaves the rest of the record as it came.
        EXPECT_EQ(session->userCode, u"K-1"_s);
    }
    // Without a host rule nothing is trusted.
    EXPECT_EQ(ConnectSession::signInAddress(u"https://claude.ai/"_s, {}), std::nullopt);
}

TEST(ConnectSessionTest, TheSignInHostsAreThoseTheSignInOutputIsReadAgainst)
{
    const ConnectSession::PageHosts hosts = ConnectSession::signInHosts();
    EXPECT_TRUE(ConnectSession::signInAddress(u"https://claude.ai/oauth"_s, hosts));
    EXPECT_TRUE(ConnectSession::signInAddress(u"https://auth.openai.com/authorize"_s, hosts));
    EXPECT_FALSE(ConnectSession::signInAddress(u"https://claude.ai.evil.example/"_s, hosts));
    EXPECT_FALSE(ConnectSession::signInAddress(u"http://claude.ai/oauth"_s, hosts));
}

TEST(ConnectSessionTest, MembersOfAWrongTypeReadAsAbsent)
{
    const ConnectSession session = readSession(R"({"state":"failed","url":7,"userCode":false,"error":["x"],
        "credential":{"name":"No id"}})");
    EXPECT_EQ(session,
        (ConnectSession { ConnectSession::State::failed, std::nullopt, std::nullopt, std::nullopt, std::nullopt }));

    EXPECT_EQ(readSession(R"({"state":"done","credential":{"id":"c1"}})").credential,
        (ConnectSession::Credential { u"c1"_s, std::nullopt }));
    EXPECT_EQ(readSession(R"({"state":"done","credential":{"id":12,"name":"x"}})").credential, std::nullopt);
    EXPECT_EQ(readSession(R"({"state":"done","credential":{"id":"c1","name":3}})").credential,
        (ConnectSession::Credential { u"c1"_s, std::nullopt }));
    EXPECT_EQ(readSession(R"({"state":"done","credential":"c1"})").credential, std::nullopt);
}

} // namespace
