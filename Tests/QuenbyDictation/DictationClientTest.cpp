#include "DictationClient.h"

#include "DictationClientError.h"
#include "DictationLanguage.h"
#include "DictationLiveSession.h"

#include "Fakes/Platform/FakeDictationArea.h"
#include "Fakes/Platform/FakePlatform.h"
#include "Support/Failure.h"
#include "Support/RunTask.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <stop_token>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace quenby {
namespace {

using test::FakeDictationArea;
using test::FakePlatform;
using test::FakeResponse;
using ClientErrorKind = DictationClientError::Kind;

const QString kClientToken = QString(40, u't');

std::optional<ClientErrorKind> endpointRefusal(const QString &address)
{
    try {
        (void)DictationClient::baseURL(address);
        return std::nullopt;
    } catch (const DictationClientError &error) {
        return error.kind();
    }
}

TEST(DictationClientTest, AddressesAreCheckedBeforeAnyTraffic)
{
    struct Case
    {
        QString address;
        std::optional<QString> accepted; // the base address it gives, or none when refused
    };
    const Case cases[] = {
        { u" \t https://dictation.example.com/ \n"_s, u"https://dictation.example.com/"_s },
        { u"https://dictation.example.com:8443/api"_s, u"https://dictation.example.com:8443/api"_s },
        { u"http://localhost:8080"_s, u"http://localhost:8080"_s },
        { u"http://127.0.0.1:9"_s, u"http://127.0.0.1:9"_s },
        { u"http://[::1]:8080"_s, u"http://[::1]:8080"_s },
        { u"http://192.168.1.20:8080"_s, std::nullopt },
        { u"http://example.com"_s, std::nullopt },
        { u"http://LOCALHOST:8080"_s, std::nullopt },
        { u"HTTPS://dictation.example.com"_s, std::nullopt },
        { u"ftp://dictation.example.com"_s, std::nullopt },
        { u"wss://dictation.example.com"_s, std::nullopt },
        { u"https://user:secret@dictation.example.com"_s, std::nullopt },
        { u"https://@dictation.example.com"_s, std::nullopt },
        { u"https://dictation.example.com/?x=1"_s, std::nullopt },
        { u"https://dictation.example.com/?"_s, std::nullopt },
        { u"https://dictation.example.com/#part"_s, std::nullopt },
        { u"https://"_s, std::nullopt },
        { u"dictation.example.com"_s, std::nullopt },
        { u"https://exa mple.com"_s, std::nullopt },
        { QString(), std::nullopt },
        { u"\u2028\u00a0"_s, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        if (c.accepted) {
            EXPECT_EQ(DictationClient::baseURL(c.address).toString(), *c.accepted);
        } else {
            EXPECT_EQ(endpointRefusal(c.address), ClientErrorKind::endpoint);
        }
    }
}

TEST(DictationClientTest, TheTokenIsCheckedFirst)
{
    const QString address = u"https://dictation.example.com"_s;
    struct Case
    {
        const char *name;
        QString token;
        QString address;
        std::optional<ClientErrorKind> refusal;
    };
    const Case cases[] = {
        { "31 bytes", QString(31, u'a'), address, ClientErrorKind::credentials },
        { "32 bytes", QString(32, u'a'), address, std::nullopt },
        { "4096 bytes", QString(4096, u'a'), address, std::nullopt },
        { "4097 bytes", QString(4097, u'a'), address, ClientErrorKind::credentials },
        // 16 two-byte letters: 16 characters but 32 bytes.
        { "32 bytes in 16 letters", QString(16, u'\u00e9'), address, std::nullopt },
        { "a tab", QString(20, u'a') + u'\t' + QString(20, u'a'), address, ClientErrorKind::credentials },
        { "a zero-width joiner", QString(20, u'a') + u'\u200d' + QString(20, u'a'), address,
            ClientErrorKind::credentials },
        { "a lone surrogate half", QString(20, u'a') + QChar(0xd800) + QString(20, u'a'), address,
            ClientErrorKind::credentials },
        { "empty token, empty address", QString(), QString(), ClientErrorKind::credentials },
        { "good token, bad address", kClientToken, u"http://example.com"_s, ClientErrorKind::endpoint },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<ClientErrorKind> refusal;
        try {
            (void)DictationClient::request(c.address, c.token, u"v1/dictation/health"_s);
        } catch (const DictationClientError &error) {
            refusal = error.kind();
        }
        EXPECT_EQ(refusal, c.refusal);
    }
}

TEST(DictationClientTest, TheRequestAppendsThePathAndCarriesTheToken)
{
    const std::pair<QString, QString> cases[] = {
        { u"https://d.example.com/"_s, u"https://d.example.com/v1/dictation/health"_s },
        { u"https://d.example.com"_s, u"https://d.example.com/v1/dictation/health"_s },
        { u"https://d.example.com/api/"_s, u"https://d.example.com/api/v1/dictation/health"_s },
        { u"http://localhost:7/base"_s, u"http://localhost:7/base/v1/dictation/health"_s },
    };
    for (const auto &[address, url] : cases) {
        const QNetworkRequest request = DictationClient::request(address, kClientToken, u"v1/dictation/health"_s);
        EXPECT_EQ(request.url().toString(), url);
        EXPECT_EQ(request.rawHeader("Authorization"), "Bearer " + kClientToken.toUtf8());
        EXPECT_EQ(request.rawHeader("Content-Type"), "application/json");
        EXPECT_EQ(request.transferTimeout(), 60000);
    }
}

TEST(DictationClientLiveTest, TheLiveSocketSpeaksWebSocketUnderTheAddressPath)
{
    const std::pair<QString, QString> cases[] = {
        { u"https://d.example.com/api/"_s, u"wss://d.example.com/api/v1/dictation/live"_s },
        { u"https://d.example.com:8443"_s, u"wss://d.example.com:8443/v1/dictation/live"_s },
        { u"http://localhost:8080"_s, u"ws://localhost:8080/v1/dictation/live"_s },
        { u"http://[::1]:8080/x"_s, u"ws://[::1]:8080/x/v1/dictation/live"_s },
    };
    for (const auto &[address, url] : cases) {
        const QNetworkRequest live = DictationClient::liveRequest(address, kClientToken);
        EXPECT_EQ(live.url().toString(), url);
        EXPECT_EQ(live.rawHeader("Authorization"), "Bearer " + kClientToken.toUtf8());
        EXPECT_EQ(live.rawHeader("Content-Type"), "application/json");
    }
    // No traffic either way: the token is refused first, then the address.
    DictationClient client;
    const std::pair<std::pair<QString, QString>, ClientErrorKind> refusals[] = {
        { { u"ftp://x"_s, QString(3, u'a') }, ClientErrorKind::credentials },
        { { u"http://example.com"_s, kClientToken }, ClientErrorKind::endpoint },
    };
    for (const auto &[given, kind] : refusals) {
        std::optional<ClientErrorKind> refused;
        try {
            (void)client.makeSession(given.first, given.second, DictationLanguage::automatic(), {});
        } catch (const DictationClientError &error) {
            refused = error.kind();
        }
        EXPECT_EQ(refused, kind) << given.first.toStdString();
    }
}

// A valid ready answer padded with an extra member to exactly `size` bytes.
QByteArray readyBodyOfSize(qsizetype size)
{
    const QByteArray head = R"({"status":"ready","service":"dictation","version":2,"pad":")";
    const QByteArray tail = "\"}";
    return head + QByteArray(size - head.size() - tail.size(), 'x') + tail;
}

struct HealthCase
{
    const char *name;
    FakeResponse answer;
    std::optional<DictationClientError> failure; // none: the check passes
};

class DictationClientHealth : public ::testing::Test
{
protected:
    std::optional<DictationClientError> check(DictationClient &client, bool hosted = true)
    {
        try {
            test::runTask(client.check(fake.origin().toString(), kClientToken, hosted));
            return std::nullopt;
        } catch (const DictationClientError &error) {
            return error;
        }
    }

    FakePlatform fake;
    FakeDictationArea &area = fake.area<FakeDictationArea>();
};

TEST_F(DictationClientHealth, TheAnswerMustBeTheReadyServiceOfVersionTwo)
{
    const HealthCase cases[] = {
        { "ready", FakeResponse::ok(R"({"status":"ready","service":"dictation","version":2})"), std::nullopt },
        { "an extra member", FakeResponse::ok(R"({"status":"ready","service":"dictation","version":2,"region":"eu"})"),
            std::nullopt },
        { "16,384 bytes", FakeResponse::ok(readyBodyOfSize(16384)), std::nullopt },
        { "16,385 bytes", FakeResponse::ok(readyBodyOfSize(16385)), DictationClientError(ClientErrorKind::response) },
        { "version 3", FakeResponse::ok(R"({"status":"ready","service":"dictation","version":3})"),
            DictationClientError(ClientErrorKind::response) },
        { "version as text", FakeResponse::ok(R"({"status":"ready","service":"dictation","version":"2"})"),
            DictationClientError(ClientErrorKind::response) },
        { "Ready", FakeResponse::ok(R"({"status":"Ready","service":"dictation","version":2})"),
            DictationClientError(ClientErrorKind::response) },
        { "Dictation", FakeResponse::ok(R"({"status":"ready","service":"Dictation","version":2})"),
            DictationClientError(ClientErrorKind::response) },
        { "no version", FakeResponse::ok(R"({"status":"ready","service":"dictation"})"),
            DictationClientError(ClientErrorKind::response) },
        { "not JSON", FakeResponse::html(200, "<html>ready</html>"), DictationClientError(ClientErrorKind::response) },
        { "302", FakeResponse::redirect(302, "/elsewhere", "", "text/plain"), DictationClientError::rejected(302) },
        { "401", FakeResponse::error(401, u"unauthorized"_s), DictationClientError::rejected(401) },
        { "413", FakeResponse::empty(413), DictationClientError::rejected(413) },
        { "dropped", FakeResponse::close(), DictationClientError(ClientErrorKind::unavailable) },
    };
    for (const HealthCase &c : cases) {
        SCOPED_TRACE(c.name);
        area.setHealth(c.answer);
        EXPECT_EQ(check(*std::make_unique<DictationClient>()), c.failure);
    }
    EXPECT_EQ(DictationClientError::rejected(302).userText(), u"Transcription is unavailable. Try dictating again."_s);
}

TEST_F(DictationClientHealth, TheCheckAsksTheHostedPathWithTheTokenAndNoCookie)
{
    DictationClient client;
    area.setHealth(FakeResponse::ok(R"({"status":"ready","service":"dictation","version":2})")
                       .withHeader("Set-Cookie", "session=kept; Path=/"));
    ASSERT_EQ(check(client), std::nullopt);
    ASSERT_EQ(check(client), std::nullopt);
    const QList<test::RecordedRequest> requests = fake.requests();
    ASSERT_EQ(requests.size(), 2);
    for (const test::RecordedRequest &request : requests) {
        EXPECT_EQ(request.path, QString::fromLatin1(FakeDictationArea::healthPath));
        EXPECT_EQ(request.header("Authorization"), "Bearer " + kClientToken.toUtf8());
        EXPECT_EQ(request.headerCount("Cookie"), 0);
    }
    fake.clearRequests();
    EXPECT_EQ(check(client, false), DictationClientError::rejected(404));
    EXPECT_EQ(fake.lastRequest().path, u"/health"_s);
}

TEST_F(DictationClientHealth, AServiceThatNeverAnswersIsUnavailableAtTheCheckTimeOut)
{
    DictationClient::Timeouts timeouts;
    timeouts.check = 150ms;
    DictationClient client(timeouts);
    area.setHealth(FakeResponse::stall());
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(check(client), DictationClientError(ClientErrorKind::unavailable));
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
}

TEST_F(DictationClientHealth, ACheckRunsOnAfterTheClientHasGone)
{
    DictationClient::Timeouts timeouts;
    timeouts.check = 100ms;
    auto client = std::make_unique<DictationClient>(timeouts);
    area.setHealth(FakeResponse::stall());
    QCoro::Task<void> running = client->check(fake.origin().toString(), kClientToken, true);
    client.reset();
    try {
        test::runTask(std::move(running));
        ADD_FAILURE() << "a stalled check passed";
    } catch (const DictationClientError &error) {
        EXPECT_EQ(error, DictationClientError(ClientErrorKind::unavailable));
    }
}

TEST_F(DictationClientHealth, AStoppedCheckIsACancellation)
{
    DictationClient client;
    area.setHealth(FakeResponse::stall());
    std::stop_source stop;
    QTimer::singleShot(50ms, [&stop] { stop.request_stop(); });
    EXPECT_THROW(
        test::runTask(client.check(fake.origin().toString(), kClientToken, true, stop.get_token())), CancelledError);
}

TEST_F(DictationClientHealth, RefusalsComeWithoutTraffic)
{
    DictationClient client;
    EXPECT_THROW(test::runTask(client.check(QString(), QString(), true)), DictationClientError);
    EXPECT_THROW(test::runTask(client.check(u"http://example.com"_s, kClientToken, true)), DictationClientError);
    EXPECT_EQ(fake.requestCount(), 0);
}

} // namespace
} // namespace quenby
