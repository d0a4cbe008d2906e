#pragma once

#include <QByteArray>

#include <QCoroTask>

#include <optional>

namespace quenby {

// One connection's line transport: incoming messages of one JSON object each, a way to send
// one, and close. A transport serves one connection and is never reopened.
class ConversationTransport
{
public:
    virtual ~ConversationTransport() = default;

    // The line stream, read one message at a time in arrival order: the next incoming
    // message, or nothing once the stream has finished (closed, failed, dropped). Messages
    // that arrive while nobody reads wait in an unbounded queue. Once it has answered
    // nothing it keeps answering nothing.
    [[nodiscard]] virtual QCoro::Task<std::optional<QByteArray>> nextLine() = 0;
    // Sends one message; throws ConversationOffline or the transport's own failure.
    [[nodiscard]] virtual QCoro::Task<void> send(QByteArray data) = 0;
    // Ends the transport; a pending and every later nextLine() answers nothing. A pending one
    // is resumed before close returns, so a link let go ends even if the event loop never
    // turns again; its reader may then drop the last reference to the transport, so whoever
    // calls close holds one of its own. Harmless when repeated.
    virtual void close() = 0;
};

} // namespace quenby
