#pragma once

#include "DictationSocket.h"

#include "Conversation/ConversationWake.h"
#include "Support/LaterDeleter.h"

#include <QNetworkRequest>

#include <chrono>
#include <deque>
#include <memory>

class QWebSocket;

namespace quenby {

class ActionTimer;

// A live session's socket over QWebSocket on the main thread: the request's headers go on
// the upgrade, an incoming frame or message past 262,144 bytes breaks the socket, and a
// cancel closes with 1001 (going away). The socket lives `total` at most from resume().
class NativeDictationSocket final : public DictationSocket
{
public:
    static constexpr qint64 maximumMessage = 262144;
    // How far a send may run ahead of what the network has taken: past it a send waits, so a
    // connection that falls behind holds the sender back (and its guard's time-out runs)
    // instead of piling audio up in memory.
    static constexpr qint64 sendAhead = 64 * 1024;

    NativeDictationSocket(QNetworkRequest request, std::chrono::milliseconds total, std::unique_ptr<ActionTimer> life);
    ~NativeDictationSocket() override;

    void resume() override;
    [[nodiscard]] QCoro::Task<void> send(Message message) override;
    [[nodiscard]] QCoro::Task<Message> receive() override;
    void cancel() override;

private:
    void end();

    QNetworkRequest m_request;
    std::chrono::milliseconds m_total;
    std::unique_ptr<ActionTimer> m_life;
    Owned<QWebSocket> m_socket;
    ConversationWake m_wake;
    std::deque<Message> m_incoming;
    // Bytes handed to the socket, and bytes it has written out (frame heads included, so the
    // difference errs on the side of letting the sender on).
    qint64 m_queued = 0;
    qint64 m_written = 0;
    bool m_connected = false;
    bool m_ended = false;
    // The stream failed: there is nothing left to send a close frame on. Set and read on the
    // socket's thread only; shared with a close handed over there from another.
    std::shared_ptr<bool> m_failed = std::make_shared<bool>(false);
};

} // namespace quenby
