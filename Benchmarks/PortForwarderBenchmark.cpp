// What the port forwarder costs over loopback: 16 MiB sent by a local client and echoed back
// by the agent's server, once straight to the server and once through the forwarder and the
// fake platform's port stream (two WebSocket hops and two more TCP hops). The ratio of the
// two throughputs is the relay's price.
#include "Ports/AgentPortForwarder.h"

#include "Cloud/CloudHTTPClient.h"
#include "Platform/AgentEndpoints.h"

#include "Fakes/Platform/FakePlatform.h"
#include "Fakes/Platform/FakePortStreamArea.h"
#include "Support/RunTask.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

constexpr qsizetype kForwardedBytes = 16 * 1024 * 1024;

QTcpServer &forwardingEchoServer()
{
    static QTcpServer *server = [] {
        auto *made = new QTcpServer(QCoreApplication::instance());
        made->listen(QHostAddress(QHostAddress::LocalHost), 0);
        QObject::connect(made, &QTcpServer::newConnection, made, [made] {
            while (QTcpSocket *socket = made->nextPendingConnection()) {
                QObject::connect(
                    socket, &QTcpSocket::readyRead, socket, [socket] { socket->write(socket->readAll()); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        return made;
    }();
    return *server;
}

void echoThrough(benchmark::State &state, quint16 port)
{
    // The forwarder relays only what begins as a request for its own address.
    const QByteArray payload = "GET / HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\n\r\n"
        + QByteArray(kForwardedBytes, 'p');
    for (auto _ : state) {
        QTcpSocket client;
        qsizetype received = 0;
        QObject::connect(&client, &QTcpSocket::readyRead, &client, [&] { received += client.readAll().size(); });
        client.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
        client.write(payload);
        if (!spinFor([&] { return received >= payload.size(); }, std::chrono::seconds(60)))
            state.SkipWithError("the echo did not come back");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kForwardedBytes * 2);
}

void StraightEchoOverLoopback(benchmark::State &state)
{
    echoThrough(state, forwardingEchoServer().serverPort());
}
BENCHMARK(StraightEchoOverLoopback)->Unit(benchmark::kMillisecond);

void EchoThroughThePortForwarder(benchmark::State &state)
{
    FakePlatform fake;
    const QString agent = u"agt-00112233aabb"_s;
    fake.area<FakePortStreamArea>().serve(agent, 8100, forwardingEchoServer().serverPort());
    const CloudHTTPClient client(fake.origin(), []() -> QCoro::Task<QString> { co_return u"tok"_s; });
    AgentPortForwarder forwarder(
        8100, AgentEndpoints::portStreamURL(client, agent, 8100), []() -> QCoro::Task<QString> { co_return u"tok"_s; });
    const quint16 port = runTask(forwarder.start());
    echoThrough(state, port);
    forwarder.stop();
}
BENCHMARK(EchoThroughThePortForwarder)->Unit(benchmark::kMillisecond);

} // namespace
