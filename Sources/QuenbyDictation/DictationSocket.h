#pragma once

#include <QByteArray>
#include <QString>

#include <QCoroTask>

namespace quenby {

// The seam between a live session and the network: anything that can connect, send and
// receive whole messages, and close at once, can stand in.
class DictationSocket
{
public:
    struct Message
    {
        enum class Kind { text, binary };

        Kind kind = Kind::text;
        QString text;
        QByteArray data;

        [[nodiscard]] static Message ofText(QString text) { return { Kind::text, std::move(text), {} }; }
        [[nodiscard]] static Message ofData(QByteArray data) { return { Kind::binary, {}, std::move(data) }; }
    };

    virtual ~DictationSocket() = default;

    // Starts connecting.
    virtual void resume() = 0;
    // Waits for the connection if it is still being made. Fails when it cannot be sent.
    [[nodiscard]] virtual QCoro::Task<void> send(Message message) = 0;
    // The next incoming message. Fails once the socket is closed or broken.
    [[nodiscard]] virtual QCoro::Task<Message> receive() = 0;
    // Closes at once (going away); waiting sends and receives fail. Safe from any thread.
    virtual void cancel() = 0;
};

} // namespace quenby
