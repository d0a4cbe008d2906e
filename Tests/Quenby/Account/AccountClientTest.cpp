/*
 * Runs the account client against a fake service over real HTTP requests, covering code exchange,
 * refresh, revocation and reading the user. Tests either let the fake's auth area answer by its
 * own rules or register a canned reply for a path, then check both the outcome and the recorded
 * request. The fixture shares one test clock with its clients, so expiry times can be compared
 * exactly. It also gathers log lines, failure texts and secrets during a test and compares them at
 * the end, so each test doubles as a leak check.
 */
#include "Account/AccountClient.h"
#include "Account/AccountAuthorization.h"
#include "Account/AccountError.h"
#include "Cloud/CloudNetwork.h"
#include "Support/DecodingError.h"
#include "Support/Failure.h"
#include "Support/TransportError.h"

#include "Fakes/Platform/FakeAuthArea.h"
#include "Fakes/Platform/FakePlatform.h"
#include "Support/LogCapture.h"
#include "Support/RunTask.h"
#include "Support/TestClock.h"

#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <QCoroNetworkReply>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <variant>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// A refresh token no log line or failure text may ever show; the "+" must also reach the
// service as it is.
const QString plantedRefresh = u"PLANTED-refresh-7f3a+Zq/w="_s;
const QString plantedAccess = u"PLANTED-access-91c4+Kx/y="_s;

// What a call ended with: its kind of account failure, or another failure's code.
struct Ending
{
    // Set for account failures only, and then the code below stays empty. If both are empty, the
    // call succeeded.
    std::optional<AccountError::Kind> account;
    QString otherCode;
};

// Owns the fake service, the clock and the leak check. A test that makes a secret of its own must
// hand it to keepSecret, and one that catches a failure itself must hand it to note, or the check
// at the end does not see them.
class AccountClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every category of the client side speaks, so a secret logged at any level would be
        // caught. The fake service's own server logs what it receives, as any server may.
        m_log.emplace(QByteArray(), u"*.debug=true\nqt.httpserver*=false"_s);
        // Makes the service accept these two tokens although no exchange issued them, so tests can
        // start from a refresh or a user request without signing in.
        auth.plantRefreshToken(plantedRefresh);
        auth.plantAccessToken(plantedAccess);
    }

    void TearDown() override
    {
        // The lines are copied out before the capture is ended, as they are needed for the
        // comparison below.
        const QStringList logged = m_log->tagged();
        m_log.reset();
        QStringList secrets { plantedRefresh, plantedAccess, auth.lastAccessToken(), auth.lastRefreshToken() };
        secrets.append(m_moreSecrets);
        // A test that never obtained tokens can leave empty entries here. Every line contains the
        // empty text, so keeping them would report leaks that are not there.
        secrets.removeAll(QString());
        for (const QString &secret : std::as_const(secrets)) {
            for (const QString &line : logged)
                EXPECT_FALSE(line.contains(secret)) << line.toStdString();
            for (const QString &text : std::as_const(m_failureTexts))
                EXPECT_FALSE(text.contains(secret)) << text.toStdString();
        }
    }

    // Built from the fake's own origin, so authorization addresses and client requests both go to
    // the fake.
    AccountConfiguration configuration() const { return AccountConfiguration::fromAddress(fake.origin().toString()); }

    // Makes a new client for each use but passes the same clock, which lets a test advance time
    // while a request is under way.
    AccountClient client(AccountClient::Limits limits = {}) const
    {
        return AccountClient(configuration(), limits, clock);
    }

    // Runs the task and reports how it ended; a success is an empty ending.
    template<typename T> Ending endingOf(QCoro::Task<T> task)
    {
        // The account failure must be caught first. It is a Failure as well, so with the handlers
        // swapped its kind would be lost and only a code reported.
        try {
            runTask(std::move(task));
            return {};
        } catch (const AccountError &error) {
            note(error);
            return { error.kind(), {} };
        } catch (const Failure &failure) {
            note(failure);
            return { std::nullopt, failure.code() };
        }
    }

    // Collects every text a failure can show. Transport and decoding failures carry details beyond
    // the common ones, so they are looked up by their actual type.
    void note(const Failure &failure)
    {
        m_failureTexts << failure.userText() << failure.code() << QString::fromUtf8(failure.what());
        if (const auto *transport = dynamic_cast<const TransportError *>(&failure))
            m_failureTexts << transport->message();
        if (const auto *decoding = dynamic_cast<const DecodingError *>(&failure))
            m_failureTexts << decoding->path() << decoding->reason();
    }

    // Secrets are compared only in TearDown, against the whole log, so lines written before this
    // call are covered too.
    void keepSecret(const QString &secret) { m_moreSecrets.append(secret); }

    // What a browser does with the authorization address: ask the service and come back
    // with the address it redirects to, without following it.
    QUrl visit(const QUrl &authorization)
    {
        // The address is taken by value, so the coroutine keeps its own copy while it is
        // suspended.
        return runTask([](QUrl url) -> QCoro::Task<QUrl> {
            QNetworkRequest request(url);
            // Qt 6 would otherwise try to follow the redirect, but the target has the app's own
            // scheme and is itself the result wanted here.
            request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
            // The caller owns a reply from the network manager; the pointer frees it when the
            // coroutine ends.
            std::unique_ptr<QNetworkReply> reply(CloudNetwork::manager().get(request));
            co_await reply.get();
            // A fatal assertion would not compile here, as it contains a plain return, which a
            // coroutine may not have.
            EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 302);
            co_return QUrl(QString::fromUtf8(reply->rawHeader("Location")));
        }(authorization));
    }

    // Finds the request by path, because a sign-in also leaves other requests in the record. With
    // no match it reports a failure and still returns an empty request, so the checks that follow
    // fail as well rather than crash.
    static RecordedRequest onlyRequestTo(const FakePlatform &fake, const QString &path)
    {
        RecordedRequest found;
        int count = 0;
        for (const RecordedRequest &request : fake.requests()) {
            if (request.path == path) {
                found = request;
                ++count;
            }
        }
        EXPECT_EQ(count, 1) << path.toStdString();
        return found;
    }

    // Must stay ahead of the auth area, which is a reference taken from it during construction.
    FakePlatform fake;
    FakeAuthArea &auth = fake.area<FakeAuthArea>();
    std::shared_ptr<TestClock> clock = std::make_shared<TestClock>();

private:
    // Optional so that the capture can start in SetUp and end in TearDown, before the checks there
    // run.
    std::optional<test::LogCapture> m_log;
    QStringList m_failureTexts;
    QStringList m_moreSecrets;
};

TEST_F(AccountClientTest, SignsInWithACodeTheServiceChecksAgainstTheChallenge)
{
    const AccountAuthorization attempt(configuration());
    keepSecret(attempt.verifier);

    // The browser's part: the address carries the challenge to the service, and the redirect
    // brings back the code tied to it. The verifier itself goes out only with the exchange below.
    const QUrl callback = visit(attempt.url());
    const QString code = attempt.code(callback);
    keepSecret(code);
    const AccountTokens tokens = runTask(client().exchange(code, attempt.verifier));

    EXPECT_EQ(tokens.accessToken, auth.lastAccessToken());
    EXPECT_EQ(tokens.refreshToken, auth.lastRefreshToken());
    // Nothing advances the clock in this test, so the expiry is exactly the 3600 seconds of the
    // fake's reply from now.
    EXPECT_EQ(tokens.expiresAt, clock->now().addSecs(3600));

    const RecordedRequest sent = onlyRequestTo(fake, u"/api/auth/oauth2/token"_s);
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.header("Content-Type"), "application/x-www-form-urlencoded");
    // The client names itself only by the client_id field in the body.
    EXPECT_EQ(sent.headerCount("Authorization"), 0);
    const QMap<QString, QString> fields = FakeAuthArea::formFields(sent.body);
    const QMap<QString, QString> expected {
        { u"grant_type"_s, u"authorization_code"_s },
        { u"code"_s, code },
        { u"code_verifier"_s, attempt.verifier },
        { u"redirect_uri"_s, u"com.ostwyn.quenby:/oauth/callback"_s },
        { u"client_id"_s, u"larkwell-macos"_s },
    };
    EXPECT_EQ(fields, expected);
    // The map above holds one value for each name and would hide a repeated field, so the raw body
    // is counted too.
    EXPECT_EQ(sent.body.count("client_id="), 1);

    const AccountUser user = runTask(client().user(tokens.accessToken));
    EXPECT_EQ(user, (AccountUser { u"user-1"_s, u"Ada Lovelace"_s, u"ada@example.com"_s }));
    const RecordedRequest asked = onlyRequestTo(fake, u"/api/auth/oauth2/userinfo"_s);
    EXPECT_EQ(asked.method, "GET");
    // The access token travels in this header, unlike the code and the refresh token, which go in
    // a form body.
    EXPECT_EQ(asked.header("Authorization"), "Bearer " + tokens.accessToken.toUtf8());
    EXPECT_EQ(asked.headerCount("Content-Type"), 0);
}

TEST_F(AccountClientTest, ACodeWithTheWrongVerifierOrUsedTwiceIsADeadGrant)
{
    const AccountAuthorization attempt(configuration());
    const AccountAuthorization other(configuration());
    keepSecret(attempt.verifier);
    keepSecret(other.verifier);
    const QString code = attempt.code(visit(attempt.url()));
    keepSecret(code);

    // The wrong verifier goes first and uses up the code, so the right verifier on the next line
    // fails as well.
    EXPECT_EQ(endingOf(client().exchange(code, other.verifier)).account, AccountError::Kind::Expired);
    EXPECT_EQ(endingOf(client().exchange(code, attempt.verifier)).account, AccountError::Kind::Expired);
    // Both attempts reached the service: the client neither holds back the second nor repeats
    // either of them.
    EXPECT_EQ(auth.exchangeCount(), 2);
}

TEST_F(AccountClientTest, RefreshRotatesTheGrantAndASpentOneIsExpired)
{
    const AccountTokens renewed = runTask(client().refresh(plantedRefresh));

    // The "+" went out escaped, so the service decoded the very token it issued.
    const RecordedRequest sent = fake.lastRequest();
    // Checked on the raw body, since a bare "+" would be read as a space by a form decoder and the
    // service would see a different token.
    EXPECT_TRUE(sent.body.contains("refresh_token=PLANTED-refresh-7f3a%2BZq%2Fw%3D")) << sent.body.toStdString();
    const QMap<QString, QString> expected {
        { u"grant_type"_s, u"refresh_token"_s },
        { u"refresh_token"_s, plantedRefresh },
        { u"client_id"_s, u"larkwell-macos"_s },
    };
    EXPECT_EQ(FakeAuthArea::formFields(sent.body), expected);
    EXPECT_EQ(sent.headerCount("Authorization"), 0);

    EXPECT_EQ(renewed.refreshToken, auth.lastRefreshToken());
    // Each refresh replaces the token, so whoever holds the old one must store the new one; the
    // old one is spent from here on.
    EXPECT_NE(renewed.refreshToken, plantedRefresh);
    EXPECT_TRUE(auth.isSpent(plantedRefresh));
    EXPECT_EQ(auth.refreshCount(), 1);

    const Ending again = endingOf(client().refresh(plantedRefresh));
    EXPECT_EQ(again.account, AccountError::Kind::Expired);
    const AccountTokens next = runTask(client().refresh(renewed.refreshToken));
    EXPECT_NE(next.refreshToken, renewed.refreshToken);
    // Counts requests and not successes: the first refresh, the refused repeat and the refresh
    // with the new token.
    EXPECT_EQ(auth.refreshCount(), 3);
}

TEST_F(AccountClientTest, RevokeSpendsTheRefreshToken)
{
    const AccountTokens tokens = runTask(client().refresh(plantedRefresh));

    runTask(client().revoke(tokens));

    // Of the pair, only the refresh token is sent for revocation; the access token does not
    // appear.
    EXPECT_EQ(auth.revokedTokens(), QStringList { tokens.refreshToken });
    const RecordedRequest sent = onlyRequestTo(fake, u"/api/auth/oauth2/revoke"_s);
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(sent.headerCount("Authorization"), 0);
    const QMap<QString, QString> expected {
        { u"token"_s, tokens.refreshToken },
        { u"token_type_hint"_s, u"refresh_token"_s },
        { u"client_id"_s, u"larkwell-macos"_s },
    };
    EXPECT_EQ(FakeAuthArea::formFields(sent.body), expected);
    // The revoked token now ends the same way as a spent one, so callers handle both as an expired
    // grant.
    EXPECT_EQ(endingOf(client().refresh(tokens.refreshToken)).account, AccountError::Kind::Expired);
}

TEST_F(AccountClientTest, ChecksTheTokenReply)
{
    // A case has either an expiry, an account failure or another failure's code; the loop picks
    // its checks by whether the expiry is set.
    struct Case
    {
        QByteArray body;
        // Milliseconds after the reply arrived; none when the reply is refused.
        std::optional<qint64> expiresAfter;
        std::optional<AccountError::Kind> failure = std::nullopt;
        QString otherCode = {};
    };
    const QByteArray a = R"("access_token":"a","refresh_token":"r")";
    // The first cases mark the accepted range: 86400 seconds pass and 86401 do not, 0 and negative
    // values are refused, and 0.5 becomes 500 milliseconds, so fractions are not cut off. The
    // token type is compared without regard to case. Values of the right type but outside the
    // rules are account failures, while missing, null or wrongly typed fields end as decoding
    // failures.
    const QList<Case> cases {
        { "{" + a + R"(,"token_type":"Bearer","expires_in":86400})", 86'400'000 },
        { "{" + a + R"(,"token_type":"bearer","expires_in":3600.0,"id_token":"x"})", 3'600'000 },
        { "{" + a + R"(,"token_type":"BEARER","expires_in":0.5})", 500 },
        { "{" + a + R"(,"token_type":"Bearer","expires_in":86401})", std::nullopt,
            AccountError::Kind::InvalidResponse },
        { "{" + a + R"(,"token_type":"Bearer","expires_in":0})", std::nullopt, AccountError::Kind::InvalidResponse },
        { "{" + a + R"(,"token_type":"Bearer","expires_in":-60})", std::nullopt, AccountError::Kind::InvalidResponse },
        { "{" + a + R"(,"token_type":"mac","expires_in":60})", std::nullopt, AccountError::Kind::InvalidResponse },
        { R"({"access_token":"","refresh_token":"r","token_type":"Bearer","expires_in":60})", std::nullopt,
            AccountError::Kind::InvalidResponse },
        { R"({"access_token":"a","refresh_token":"","token_type":"Bearer","expires_in":60})", std::nullopt,
            AccountError::Kind::InvalidResponse },
        // Shape faults are the decoder's, not the account's.
        { R"({"access_token":"a","token_type":"Bearer","expires_in":60})", std::nullopt, std::nullopt, u"decoding"_s },
        { "{" + a + R"(,"token_type":"Bearer","expires_in":"60"})", std::nullopt, std::nullopt, u"decoding"_s },
        { "{" + a + R"(,"expires_in":60})", std::nullopt, std::nullopt, u"decoding"_s },
        { "{" + a + R"(,"token_type":"Bearer","expires_in":null})", std::nullopt, std::nullopt, u"decoding"_s },
        { "<html></html>", std::nullopt, std::nullopt, u"decoding"_s },
    };
    // Taken from a real DecodingError. The code in the table only marks that such a failure is
    // expected and is not compared itself.
    const QString decodingCode = DecodingError(QString(), QString()).code();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        // Read before the request, because the handler below moves the clock on by five minutes.
        const QDateTime sentAt = clock->now();
        // The reply takes a while: the expiry counts from when it arrived.
        fake.on("POST", u"/api/auth/oauth2/token"_s, [this, body = c.body](const RecordedRequest &) {
            clock->advance(std::chrono::minutes(5));
            return FakeResponse::ok(body);
        });
        if (c.expiresAfter) {
            const AccountTokens tokens = runTask(client().refresh(u"r"_s));
            EXPECT_EQ(tokens.accessToken, u"a"_s);
            EXPECT_EQ(tokens.refreshToken, u"r"_s);
            // For the 0.5 second case this is 300 seconds plus 500 milliseconds after sending. An
            // expiry counted from the moment of sending would come out 300 seconds too early.
            EXPECT_EQ(tokens.expiresAt, sentAt.addSecs(300).addMSecs(*c.expiresAfter));
        } else {
            const Ending ending = endingOf(client().refresh(u"r"_s));
            EXPECT_EQ(ending.account, c.failure);
            // Also compared for account failures, where the code must be empty, so a failure of
            // the wrong type cannot pass.
            EXPECT_EQ(ending.otherCode, c.otherCode.isEmpty() ? QString() : decodingCode);
        }
    }
}

TEST_F(AccountClientTest, ClassifiesEveryReply)
{
    using Kind = AccountError::Kind;
    struct Case
    {
        QString name;
        FakeResponse answer;
        std::optional<Kind> failure; // none: accepted
    };
    // The cap is 262144 bytes: exactly that many are accepted, one more is refused. It outranks
    // the status, as an oversized 400 is InvalidResponse where other 400 replies are Temporary or
    // Expired. The reason "invalid_grant" means Expired only with 400 or 401 and only in this
    // exact spelling; with 402 or 403 it is InvalidResponse and with 503 Temporary.
    const QList<Case> cases {
        { u"200 empty"_s, FakeResponse::empty(200), std::nullopt },
        { u"204"_s, FakeResponse::empty(204), std::nullopt },
        { u"200 at the cap"_s, FakeResponse::bytes(262'144), std::nullopt },
        { u"200 over the cap"_s, FakeResponse::bytes(262'145), Kind::InvalidResponse },
        { u"400 over the cap"_s, FakeResponse::bytes(262'145, 400), Kind::InvalidResponse },
        { u"401 invalid_grant"_s, FakeResponse::error(401, u"invalid_grant"_s), Kind::Expired },
        { u"400 invalid_grant"_s, FakeResponse::error(400, u"invalid_grant"_s), Kind::Expired },
        { u"400 other reason"_s, FakeResponse::error(400, u"invalid_request"_s), Kind::Temporary },
        { u"400 reason in capitals"_s, FakeResponse::error(400, u"INVALID_GRANT"_s), Kind::Temporary },
        { u"401 null reason"_s, FakeResponse::json(401, R"({"error":null})"), Kind::Temporary },
        { u"401 reason not text"_s, FakeResponse::json(401, R"({"error":1})"), Kind::Temporary },
        { u"400 empty"_s, FakeResponse::empty(400), Kind::Temporary },
        { u"400 html"_s, FakeResponse::html(400, "<html>invalid_grant</html>"), Kind::Temporary },
        { u"302 to a good answer"_s,
            FakeResponse::redirect(302, fake.origin().toString().toUtf8() + "/ok", "{}", "application/json"),
            Kind::InvalidResponse },
        { u"304"_s, FakeResponse::empty(304), Kind::InvalidResponse },
        { u"402"_s, FakeResponse::error(402, u"invalid_grant"_s), Kind::InvalidResponse },
        { u"403"_s, FakeResponse::error(403, u"invalid_grant"_s), Kind::InvalidResponse },
        { u"404"_s, FakeResponse::empty(404), Kind::InvalidResponse },
        { u"429"_s, FakeResponse::empty(429), Kind::InvalidResponse },
        { u"500"_s, FakeResponse::empty(500), Kind::Temporary },
        { u"503 invalid_grant"_s, FakeResponse::error(503, u"invalid_grant"_s), Kind::Temporary },
    };
    // A good answer waits at the redirect's target, so a client that followed the redirect would
    // succeed and be noticed.
    fake.on("*", u"/ok"_s, [](const RecordedRequest &) { return FakeResponse::empty(200); });
    const AccountTokens tokens { u"a"_s, plantedRefresh, clock->now() };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // The count below must cover this case alone.
        fake.clearRequests();
        fake.on("POST", u"/api/auth/oauth2/revoke"_s, [answer = c.answer](const RecordedRequest &) { return answer; });

        // Revoking suits this table because it accepts a success reply with an empty body, so the
        // cases need no valid token reply.
        const Ending ending = endingOf(client().revoke(tokens));

        EXPECT_EQ(ending.account, c.failure);
        EXPECT_TRUE(ending.otherCode.isEmpty()) << ending.otherCode.toStdString();
        // Nothing is retried and no redirect is followed.
        EXPECT_EQ(fake.requestCount(), 1);
    }
}

TEST_F(AccountClientTest, ReadsTheUser)
{
    struct Case
    {
        QByteArray body;
        std::optional<AccountUser> user;
        std::optional<AccountError::Kind> failure = std::nullopt;
    };
    // Only "sub" is required: a name or email that is missing or null becomes no value, and
    // unknown fields such as "picture" are ignored. An empty "sub" has the right shape but is
    // refused as an account failure.
    const QList<Case> cases {
        { R"({"sub":"u-7","name":"Grace","email":"g@example.com","picture":"x"})",
            AccountUser { u"u-7"_s, u"Grace"_s, u"g@example.com"_s } },
        { R"({"sub":"u-7"})", AccountUser { u"u-7"_s, std::nullopt, std::nullopt } },
        { R"({"sub":"u-7","name":null,"email":null})", AccountUser { u"u-7"_s, std::nullopt, std::nullopt } },
        { R"({"sub":"","name":"Grace"})", std::nullopt, AccountError::Kind::InvalidResponse },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        fake.on("GET", u"/api/auth/oauth2/userinfo"_s,
            [body = c.body](const RecordedRequest &) { return FakeResponse::ok(body); });
        if (c.user)
            EXPECT_EQ(runTask(client().user(plantedAccess)), *c.user);
        else
            EXPECT_EQ(endingOf(client().user(plantedAccess)).account, c.failure);
    }

    // A missing "sub" is a fault of shape, so it ends as a decoding failure, unlike the empty one
    // above.
    fake.on("GET", u"/api/auth/oauth2/userinfo"_s, [](const RecordedRequest &) { return FakeResponse::ok("{}"); });
    EXPECT_EQ(endingOf(client().user(plantedAccess)).otherCode, DecodingError(QString(), QString()).code());
}

TEST_F(AccountClientTest, UserWithATokenTheServiceNeverIssuedIsRefused)
{
    EXPECT_EQ(runTask(client().user(plantedAccess)).sub, u"user-1"_s);
    // Ends as Temporary and not as Expired, the kind that spent or revoked refresh tokens end
    // with.
    EXPECT_EQ(endingOf(client().user(u"never-issued"_s)).account, AccountError::Kind::Temporary);
}

TEST_F(AccountClientTest, NetworkFailuresPassThroughUnchanged)
{
    auth.forceTokenAnswer(FakeResponse::stall());
    // Short limits, so the stalled service runs into a timeout within a fraction of a second.
    AccountClient::Limits quick;
    quick.dataWait = std::chrono::milliseconds(100);
    quick.wholeTransfer = std::chrono::milliseconds(200);
    try {
        (void)runTask(client(quick).refresh(plantedRefresh));
        FAIL() << "a stalled service answered";
    } catch (const TransportError &error) {
        // These failures are caught here and not in endingOf, so their texts must be added to the
        // leak check by hand.
        note(error);
        EXPECT_TRUE(error.isTimeout());
    }

    auth.forceTokenAnswer(FakeResponse::close());
    try {
        (void)runTask(client().refresh(plantedRefresh));
        FAIL() << "a dropped connection answered";
    } catch (const TransportError &error) {
        note(error);
        // Both cases are transport failures; this flag is what lets a caller tell a dropped
        // connection from a slow service.
        EXPECT_FALSE(error.isTimeout());
    }

    fake.clearRequests();
    std::stop_source stop;
    // Stopped before the call starts, so the client must give up before anything is sent; the
    // request count of zero below shows it.
    stop.request_stop();
    EXPECT_EQ(endingOf(client().refresh(plantedRefresh, stop.get_token())).otherCode, CancelledError().code());
    EXPECT_EQ(fake.requestCount(), 0);
}

TEST_F(AccountClientTest, FormBodyEscapesEverythingAFormDecoderCouldMisread)
{
    const QByteArray body = AccountClient::formBody({ { u"a b"_s, u"1+2 =&%/é"_s }, { u"c"_s, u""_s } });

    // Spaces become "%20", a literal "+" becomes "%2B", and "é" is escaped as its two UTF-8 bytes
    // C3 and A9. The "=" and "&" within the value are escaped too, as they would otherwise split
    // it into further fields. An empty value keeps its name and "=".
    EXPECT_EQ(body, "a%20b=1%2B2%20%3D%26%25%2F%C3%A9&c=");
    // Decoding gives back the original pairs, so the escaping loses nothing on the way to the
    // service.
    EXPECT_EQ(FakeAuthArea::formFields(body),
        (QMap<QString, QString> { { u"a b"_s, u"1+2 =&%/é"_s }, { u"c"_s, QString() } }));
}

} // namespace
