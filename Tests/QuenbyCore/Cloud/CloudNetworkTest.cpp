#include "Cloud/CloudNetwork.h"

#include "Support/RunTask.h"

#include <QHostAddress>
#include <QNetworkRequest>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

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

    ASSERT_TRUE(spinFor([&] { return outcome.done; }, std::chrono::seconds(5)));
    ASSERT_FALSE(outcome.error);
    ASSERT_TRUE(outcome.value);
    EXPECT_EQ(outcome.value->outcome, CloudNetwork::Outcome::TransportFailed);
    EXPECT_EQ(outcome.value->status, std::nullopt);
    EXPECT_TRUE(outcome.value->body.isEmpty());
}

} // namespace
