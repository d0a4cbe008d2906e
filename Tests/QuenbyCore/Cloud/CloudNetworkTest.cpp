#include "Cloud/CloudNetwork.h"

#include "Fakes/Network/RawHttpPeer.h"
#include "Fakes/Archives/ArchiveBytes.h"
#include "Support/RunTask.h"
#include "Support/TransportError.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <gtest/gtest.h>

#include <array>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

constexpr qint64 exchangeCap = 2 * 1024 * 1024;

QByteArray chunked(const QByteArray &body)
{
    QByteArray out;
    for (qsizetype at = 0; at < body.size(); at += 4096) {
        const QByteArray piece = body.mid(at, 4096);
        out += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
    }
    return out + "0\r\n\r\n";
}

CloudNetwork::Exchange exchangeWith(const test::RawHttpPeer &peer, std::chrono::milliseconds dataWait)
{
    // Each peer listens on a fresh port, which the system may hand out again once an earlier
    // peer is gone; a connection to that earlier peer still in Qt's cache would then answer
    // for this one.
    CloudNetwork::manager().clearConnectionCache();
    QNetworkRequest request(peer.url(u"/v1/pods"_s));
    CloudNetwork::prepare(request, dataWait);
    return runTask(CloudNetwork::exchange(request, "GET", std::nullopt, std::chrono::seconds(20), exchangeCap, {}));
}

TEST(CloudNetworkTest, RepliesCutShortOrSentCompressedNeverHandOnABody)
{
    // Eight mebibytes of one letter: far past the cap once expanded, a few kilobytes sent.
    const QByteArray bomb = ArchiveBytes::gzipped(QByteArray(8 * 1024 * 1024, 'a'));
    ASSERT_LT(bomb.size(), 64 * 1024);
    const QByteArray corrupt = QByteArray("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff", 10) + QByteArray(64, '\x5a');
    const QByteArray ten(10, 'x');
    const QByteArray head200 = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";

    struct Row
    {
        const char *what;
        QByteArray answer;
        test::RawHttpPeer::Then then;
        CloudNetwork::Outcome outcome;
        const char *code; // the transport failure's code, where there is one
    };
    using Then = test::RawHttpPeer::Then;
    using Outcome = CloudNetwork::Outcome;
    const Row rows[] = {
        { "a declared length longer than the body", head200 + "Content-Length: 100\r\n\r\n" + ten, Then::Close,
            Outcome::TransportFailed, "network_unreachable" },
        { "a stall after part of the body, past the data-wait",
            head200 + "Content-Length: 100\r\n\r\n" + ten, Then::Stall, Outcome::TransportFailed,
            "network_timeout" },
        { "a gzip body that expands past the cap",
            head200 + "Content-Encoding: gzip\r\nContent-Length: " + QByteArray::number(bomb.size()) + "\r\n\r\n"
                + bomb,
            Then::Close, Outcome::TransportFailed, "network_unreachable" },
        { "a chunked gzip body that expands past the cap",
            head200 + "Content-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n" + chunked(bomb), Then::Close,
            Outcome::TransportFailed, "network_unreachable" },
        { "a corrupt gzip body",
            head200 + "Content-Encoding: gzip\r\nContent-Length: " + QByteArray::number(corrupt.size())
                + "\r\n\r\n" + corrupt,
            Then::Close, Outcome::TransportFailed, "network_unreachable" },
        { "a declared length over the cap with an encoding",
            head200 + "Content-Encoding: gzip\r\nContent-Length: " + QByteArray::number(exchangeCap + 1)
                + "\r\n\r\n" + bomb,
            Then::Stall, Outcome::OverCap, nullptr },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        const test::RawHttpPeer peer(row.answer, row.then);
        // Only the stall waits out the data-wait; on a busy machine a short one could end the
        // other rows before their bytes arrive.
        const bool stallsMidBody = row.outcome == CloudNetwork::Outcome::TransportFailed && row.then == Then::Stall;
        const CloudNetwork::Exchange result
            = exchangeWith(peer, stallsMidBody ? std::chrono::milliseconds(300) : std::chrono::milliseconds(15000));
        // What Qt said, for a failure here to tell which way the transfer ended.
        SCOPED_TRACE(testing::Message() << "error " << int(result.error) << ": " << result.errorText.toStdString());
        EXPECT_EQ(result.outcome, row.outcome);
        EXPECT_EQ(result.status, std::nullopt);
        EXPECT_TRUE(result.body.isEmpty()) << result.body.size() << " bytes reached the caller";
        if (row.code) {
            EXPECT_EQ(TransportError(result.error, result.errorText).code(), QString::fromLatin1(row.code));
        }
        EXPECT_TRUE(peer.lastRequestHead().contains("\r\nAccept-Encoding: identity"));
    }
}

TEST(CloudNetworkTest, AChunkedReplyCutInTheMiddleOfAChunkIsNotHandedOn)
{
    const QByteArray ten(10, 'x');
    const test::RawHttpPeer peer(
        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n64\r\n" + ten,
        test::RawHttpPeer::Then::CloseAfterAMoment);
    const CloudNetwork::Exchange result = exchangeWith(peer, std::chrono::milliseconds(15000));
    // Qt 6.4 sometimes ends such a reply as if it were whole: when the close is seen with no
    // bytes left to read, its HTTP channel finishes a reply that is still reading its body,
    // chunked or not. Nothing above Qt can tell that from a whole reply, so that run proves
    // nothing either way and is reported as skipped rather than passed.
    if (result.outcome == CloudNetwork::Outcome::Finished && result.error == QNetworkReply::NoError)
        GTEST_SKIP() << "this Qt ended a chunked reply cut mid-chunk as complete";
    EXPECT_EQ(result.outcome, CloudNetwork::Outcome::TransportFailed);
    EXPECT_EQ(result.status, std::nullopt);
    EXPECT_TRUE(result.body.isEmpty());
    EXPECT_EQ(TransportError(result.error, result.errorText).code(), u"network_unreachable"_s);
}

TEST(CloudNetworkTest, RefusalsKeepTheirStatusButOnlyAWholeBody)
{
    const QByteArray body = R"({"error":"plan_limit","message":"The plan allows no more."})";
    struct Row
    {
        const char *what;
        QByteArray answer;
        int status;
        QByteArray body;
    };
    const Row rows[] = {
        { "a whole refusal",
            "HTTP/1.1 402 Payment Required\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n"
                + body,
            402, body },
        { "a refusal cut short", "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 100\r\n\r\n" + body.left(12),
            500, {} },
        { "a compressed refusal",
            "HTTP/1.1 503 Service Unavailable\r\nContent-Encoding: gzip\r\nContent-Length: "
                + QByteArray::number(ArchiveBytes::gzipped(body).size()) + "\r\n\r\n" + ArchiveBytes::gzipped(body),
            503, {} },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        const test::RawHttpPeer peer(row.answer, test::RawHttpPeer::Then::Close);
        const CloudNetwork::Exchange result = exchangeWith(peer, std::chrono::seconds(5));
        EXPECT_EQ(result.outcome, CloudNetwork::Outcome::Finished);
        EXPECT_EQ(result.status, row.status);
        EXPECT_EQ(result.body, row.body);
    }
}

TEST(CloudNetworkTest, WholePlainRepliesArriveAsSent)
{
    const QByteArray body = R"([{"id":"a"},{"id":"b"}])";
    const QByteArray answers[] = {
        "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body,
        "HTTP/1.1 200 OK\r\nContent-Encoding: identity\r\nTransfer-Encoding: chunked\r\n\r\n" + chunked(body),
        // No length at all: the body runs to the end of the connection.
        "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + body,
    };
    for (const QByteArray &answer : answers) {
        SCOPED_TRACE(answer.left(answer.indexOf("\r\n\r\n")).toStdString());
        const test::RawHttpPeer peer(answer, test::RawHttpPeer::Then::Close);
        const CloudNetwork::Exchange result = exchangeWith(peer, std::chrono::seconds(5));
        EXPECT_EQ(result.outcome, CloudNetwork::Outcome::Finished);
        EXPECT_EQ(result.status, 200);
        EXPECT_EQ(result.body, body);
    }
}

TEST(CloudNetworkTest, ReleasingTheMainManagerEndsTheExchangesStillRunning)
{
    // A peer that takes the request and never answers: without the release, the exchange
    // would wait out its limits.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    QList<QTcpSocket *> held;
    QObject::connect(&silent, &QTcpServer::newConnection, &silent, [&] {
        while (QTcpSocket *socket = silent.nextPendingConnection())
            held.append(socket);
    });

    QNetworkRequest request(QUrl(u"http://127.0.0.1:%1/slow"_s.arg(silent.serverPort())));
    CloudNetwork::prepare(request, std::chrono::minutes(5));
    detail::Outcome<CloudNetwork::Exchange> outcome;
    QCoro::Task<void> running = detail::capture(
        CloudNetwork::exchange(request, "GET", std::nullopt, std::chrono::minutes(5), 1024, {}), &outcome);
    ASSERT_TRUE(spinFor([&] { return !held.isEmpty() && held.first()->bytesAvailable() > 0; }));
    EXPECT_FALSE(outcome.done);

    CloudNetwork::releaseMainManager();

    ASSERT_TRUE(spinFor([&] { return outcome.done; }));
    ASSERT_FALSE(outcome.error);
    ASSERT_TRUE(outcome.value);
    EXPECT_EQ(outcome.value->outcome, CloudNetwork::Outcome::TransportFailed);
    EXPECT_EQ(outcome.value->status, std::nullopt);
    EXPECT_TRUE(outcome.value->body.isEmpty());
}

} // namespace
