/*
 * Runs the WebSocket transport against a fake platform and against bare TCP servers, both directly
 * and underneath a ConversationClient. Session wires up such a client and records the events, the
 * line count at each connection's end and the pause levels, so a test can check how the client
 * resumed or gave up. The direct tests cover the transport's own contract: a failed or closed link
 * makes send() throw ConversationOffline, while nextLine() reports the end of the stream with an
 * empty optional.
 */
#include "Conversation/WebSocketConversationTransport.h"

#include "Cloud/CloudHTTPClient.h"
#include "Conversation/ConversationClient.h"
#include "Conversation/ConversationOffline.h"
#include "Platform/AgentEndpoints.h"
#include "Support/RunTask.h"

#include "Fakes/Platform/FakeConversationArea.h"
#include "Fakes/Platform/FakePlatform.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

using test::FakeConversationArea;
using test::FakePlatform;
using test::runTask;

QUrl addressOf(const FakePlatform &fake)
{
    // This token just satisfies CloudHTTPClient; the transport is handed its own bearer
    // separately, which lets a test use a wrong one.
    const CloudHTTPClient client(fake.origin(), []() -> QCoro::Task<QString> { co_return u"tok"_s; });
    return AgentEndpoints::conversationURL(client, FakeConversationArea::agent.toString());
}

// A client over the fake's stream that records what its owner would see.
struct Session
{
    // The callbacks capture this, so a Session has to stay where it was built while its client is
    // in use.
    explicit Session(QUrl address, QString token = u"tok"_s)
        : client(
            [address, token]() -> QCoro::Task<std::shared_ptr<ConversationTransport>> {
                co_return std::make_shared<WebSocketConversationTransport>(address, token);
            },
            [this]() -> QCoro::Task<bool> { co_return ++attempts < 6; },
            [this](int level, std::stop_token) -> QCoro::Task<void> {
                pauses.push_back(level);
                co_return;
            })
    { }

    void run()
    {
        // Blocks until the client is finished, so a test can read the recorded vectors straight
        // afterwards.
        runTask(client.run(
            [this](ConversationLine line) -> QCoro::Task<void> {
                // Other lines, such as the state line, are left out here but still count in ends.
                if (const auto *event = std::get_if<ConversationEvent>(&line.payload))
                    events.push_back(event->number());
                co_return;
            },
            [this](int count) -> QCoro::Task<void> {
                ends.push_back(count);
                co_return;
            }));
    }

    int attempts = 0;
    std::vector<int> pauses;
    std::vector<int> ends;
    std::vector<qint64> events;
    // Declared last, so it is built after the members its callbacks write to and destroyed before
    // them.
    ConversationClient client;
};

TEST(WebSocketConversationTransportTest, ClientResumesAfterDropsUntilAFinalRefusal)
{
    FakePlatform fake;
    auto &area = fake.area<FakeConversationArea>();
    for (const QString &text : { u"one"_s, u"two"_s, u"three"_s, u"four"_s })
        area.addEvent(text);
    // Each plan shapes one connection, in the order they are added.
    area.plan({ .dropAfter = 2 });
    area.plan({ .dropAfter = 5 });
    area.plan({ .refuseCode = u"agent_unavailable"_s, .refuseReason = u"archived"_s });

    Session session(addressOf(fake));
    session.run();

    EXPECT_EQ(area.bearers(), (QList<bool> { true, true, true }));
    // Each greeting asks for what follows the last event received: nothing yet, then 2, then 4.
    EXPECT_EQ(area.hellos(), (QList<qint64> { 0, 2, 4 }));
    // Text and binary messages arrive as one stream, in order, nothing twice.
    EXPECT_EQ(session.events, (std::vector<qint64> { 1, 2, 3, 4 }));
    // The state line counts too: 1 + events 1 and 2, then 1 + events 3 and 4, then a single line
    // on the refused connection.
    EXPECT_EQ(session.ends, (std::vector<int> { 3, 3, 1 }));
    // The level returns to 0 because the connection before had delivered something, and no pause
    // follows the final refusal.
    EXPECT_EQ(session.pauses, (std::vector<int> { 0, 0 }));
    EXPECT_TRUE(session.client.isStopped());
    EXPECT_EQ(session.client.last(), 4);
}

TEST(WebSocketConversationTransportTest, WrongBearerAndOversizedMessagesEndTheConnection)
{
    {
        SCOPED_TRACE("wrong bearer");
        FakePlatform fake;
        auto &area = fake.area<FakeConversationArea>();
        area.addEvent(u"one"_s);
        Session session(addressOf(fake), u"stale"_s);
        session.run();
        // Guards first(), which needs a non-empty list.
        ASSERT_FALSE(area.bearers().isEmpty());
        EXPECT_FALSE(area.bearers().first());
        EXPECT_TRUE(session.events.empty());
        // A rejected bearer is not a final refusal: run() returns, yet the client does not count
        // as stopped.
        EXPECT_FALSE(session.client.isStopped());
    }
    {
        SCOPED_TRACE("oversized message");
        FakePlatform fake;
        auto &area = fake.area<FakeConversationArea>();
        area.addEvent(u"one"_s);
        // One past the limit, the smallest size that is too large.
        area.plan({ .oversize = WebSocketConversationTransport::maxMessageSize + 1 });
        area.plan({ .refuseCode = u"agent_unavailable"_s, .refuseReason = u"failed"_s });
        Session session(addressOf(fake));
        session.run();
        // The state line and the event count; the oversized message ends the connection.
        EXPECT_EQ(session.ends, (std::vector<int> { 2, 1 }));
        EXPECT_EQ(session.events, (std::vector<qint64> { 1 }));
        // The event that came before the oversized message is kept, so the second greeting starts
        // from 1.
        EXPECT_EQ(area.hellos(), (QList<qint64> { 0, 1 }));
    }
}

TEST(WebSocketConversationTransportTest, OnlyWebSocketAddressesOpen)
{
    // The constructor itself throws, before any connection is tried. The wsx case shows that the
    // scheme is compared whole and not by its first letters.
    for (const char *address : { "https://127.0.0.1/x", "http://127.0.0.1/x", "wsx://127.0.0.1/x", "file:///x" }) {
        SCOPED_TRACE(address);
        EXPECT_THROW(WebSocketConversationTransport(QUrl(QString::fromUtf8(address)), u"tok"_s), ConversationOffline);
    }
}

TEST(WebSocketConversationTransportTest, GreetingFailsOfflineWhenTheHandshakeFails)
{
    {
        SCOPED_TRACE("nobody listens");
        // Listening on port 0 lets the system pick a free port; closing the server again leaves a
        // known port where connections are refused.
        QTcpServer server;
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        const quint16 port = server.serverPort();
        server.close();
        WebSocketConversationTransport transport(QUrl(u"ws://127.0.0.1:%1/x"_s.arg(port)), u"tok"_s);
        EXPECT_THROW(runTask(transport.send("{}")), ConversationOffline);
        EXPECT_EQ(runTask(transport.nextLine()), std::nullopt);

        // The client counts each such greeting as a connection that ended with nothing.
        Session session(QUrl(u"ws://127.0.0.1:%1/x"_s.arg(port)));
        session.run();
        EXPECT_EQ(session.ends, (std::vector<int> { 0, 0, 0, 0, 0, 0 }));
        // No connection delivers anything, so the level climbs by one each time instead of
        // returning to 0.
        EXPECT_EQ(session.pauses, (std::vector<int> { 0, 1, 2, 3, 4, 5 }));
    }
    {
        SCOPED_TRACE("the handshake never answers");
        QTcpServer server;
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        // The TCP connection succeeds but nobody answers the WebSocket upgrade, so the 200 ms
        // limit is what ends the wait.
        WebSocketConversationTransport transport(
            QUrl(u"ws://127.0.0.1:%1/x"_s.arg(server.serverPort())), u"tok"_s, std::chrono::milliseconds(200));
        EXPECT_THROW(runTask(transport.send("{}")), ConversationOffline);
        EXPECT_EQ(runTask(transport.nextLine()), std::nullopt);
    }
}

TEST(WebSocketConversationTransportTest, CloseEndsTheStreamAndSending)
{
    FakePlatform fake;
    auto &area = fake.area<FakeConversationArea>();
    WebSocketConversationTransport transport(addressOf(fake), u"tok"_s);
    runTask(transport.send(R"({"type":"hello","protocol":1,"since":0})"));
    const std::optional<QByteArray> state = runTask(transport.nextLine());
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->contains(R"("type":"state")"));

    transport.close();
    // Closing twice has to be harmless.
    transport.close();
    EXPECT_EQ(runTask(transport.nextLine()), std::nullopt);
    EXPECT_THROW(runTask(transport.send("{}")), ConversationOffline);
    // The send after close() failed without opening a second connection.
    EXPECT_EQ(area.connections(), 1);
}

// A read or a send still waiting when the transport closes returns inside close(): a link
// let go must not wait for a turn of the event loop that may never come.
TEST(WebSocketConversationTransportTest, CloseEndsAPendingReadAndSendBeforeItReturns)
{
    FakePlatform fake;
    fake.area<FakeConversationArea>();
    {
        SCOPED_TRACE("before the handshake");
        WebSocketConversationTransport transport(addressOf(fake), u"tok"_s);
        QCoro::Task<void> sending = transport.send("{}");
        QCoro::Task<std::optional<QByteArray>> reading = transport.nextLine();
        // No event loop has run since the two calls, so the handshake cannot have finished and
        // both tasks are truly suspended.
        ASSERT_FALSE(sending.isReady());
        ASSERT_FALSE(reading.isReady());
        transport.close();
        EXPECT_TRUE(sending.isReady());
        EXPECT_TRUE(reading.isReady());
        // Both tasks are already complete, so runTask merely collects their outcomes: an exception
        // for the send, an ended stream for the read.
        EXPECT_THROW(runTask(std::move(sending)), ConversationOffline);
        EXPECT_EQ(runTask(std::move(reading)), std::nullopt);
    }
    {
        SCOPED_TRACE("open, with nothing to read");
        WebSocketConversationTransport transport(addressOf(fake), u"tok"_s);
        runTask(transport.send(R"({"type":"hello","protocol":1,"since":0})"));
        // Takes the state line off the stream; with no events in the area, the next read has to
        // wait.
        ASSERT_TRUE(runTask(transport.nextLine()));
        QCoro::Task<std::optional<QByteArray>> reading = transport.nextLine();
        ASSERT_FALSE(reading.isReady());
        transport.close();
        EXPECT_TRUE(reading.isReady());
        EXPECT_EQ(runTask(std::move(reading)), std::nullopt);
    }
}

} // namespace
} // namespace quenby
