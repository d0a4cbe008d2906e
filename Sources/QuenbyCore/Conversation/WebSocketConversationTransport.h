#pragma once

#include "Conversation/ConversationTransport.h"
#include "Conversation/ConversationWake.h"
#include "Support/LaterDeleter.h"

#include <QByteArray>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <deque>
#include <memory>

class QObject;
class QWebSocket;

namespace quenby {

// The agent's conversation stream: a WebSocket to the platform opened with the account's
// bearer token, one JSON object per message. Text and binary messages join one queue in
// arrival order. Lives on the thread that made it.
class WebSocketConversationTransport final : public ConversationTransport
{
public:
    static constexpr qint64 maxMessageSize = 8 * 1024 * 1024;
    static constexpr std::chrono::milliseconds handshakeLimit { std::chrono::seconds(60) };

    // Opens at once; the handshake runs in the background and a failed or timed-out one
    // shows up as the failure of the first send and the end of the line stream. Throws
    // ConversationOffline, opening nothing, for a scheme other than "ws" or "wss".
    WebSocketConversationTransport(QUrl url, QString token, std::chrono::milliseconds limit = handshakeLimit);
    // Going away without close: the socket is closed with 1001.
    ~WebSocketConversationTransport() override;

    WebSocketConversationTransport(const WebSocketConversationTransport &) = delete;
    WebSocketConversationTransport &operator=(const WebSocketConversationTransport &) = delete;

    [[nodiscard]] QCoro::Task<std::optional<QByteArray>> nextLine() override;
    // Waits for the handshake, then sends the bytes as one text message (invalid UTF-8
    // becomes U+FFFD). Every failure is ConversationOffline.
    [[nodiscard]] QCoro::Task<void> send(QByteArray data) override;
    // Closes with 1000; the line stream finishes and queued messages are dropped. A pending
    // nextLine() or send() is resumed before this returns.
    void close() override;

private:
    void arrive(QByteArray data);
    // The stream can deliver no more: closes with 1001 unless already closing.
    void finish();

    Owned<QWebSocket> m_socket;
    ConversationWake m_wake;
    QTimer m_handshake;
    std::deque<QByteArray> m_queue;
    bool m_open = false;
    bool m_finished = false;
    bool m_closed = false;
    // The stream failed: there is nothing left to send a close frame on.
    bool m_failed = false;
};

} // namespace quenby
