#pragma once

#include "CommandLine/PlatformTerminalCommand.h"
#include "CommandLine/TerminalSize.h"
#include "Support/LaterDeleter.h"

#include <QMetaObject>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>
#include <stop_token>

#include <termios.h>

class QSocketNotifier;
class QTimer;
class QWebSocket;

namespace quenby {

class AttachSignals;

namespace PlatformTerminalCommand {

// One connection to an agent's terminal stream, made afresh for every attempt.
//
// While it runs, the terminal is in raw mode, keys go to the platform as binary messages (at
// most 4,096 bytes each, as they are read), output comes back the same way, and a window
// change sends a resize frame. It ends once, with the first of: an exit or refusal frame, the
// platform's close, a failure, the handshake taking too long, or `stop`; the terminal's
// settings are put back and the stream closed with 1000 before the outcome is handed on.
class Bridge
{
public:
    // `size` is the one in the address; nothing is opened yet.
    Bridge(QUrl url, QString token, TerminalSize size, const TerminalIO &io, AttachSignals &watched,
        std::chrono::milliseconds handshakeLimit);
    ~Bridge();

    Bridge(const Bridge &) = delete;
    Bridge &operator=(const Bridge &) = delete;

    // Connects and completes with the outcome; never throws. Called once. A stop ends it as
    // `dropped`; the caller tells a stop from a drop by its token.
    [[nodiscard]] QCoro::Task<Outcome> run(std::stop_token stop);

private:
    void connected();
    void readKeys();
    void resized();
    void sendSize(TerminalSize size);
    void received(const QString &text);
    void receivedBytes(const QByteArray &bytes);
    // The stream closed or failed.
    void ended();
    void finish(Outcome outcome);

    QUrl m_url;
    QString m_token;
    TerminalSize m_size;
    int m_input;
    int m_output;
    AttachSignals &m_signals;
    std::chrono::milliseconds m_handshakeLimit;

    // Owned this way because their own signals run the bridge's steps, and the bridge may go
    // while one is being delivered.
    Owned<QWebSocket> m_socket;
    Owned<QSocketNotifier> m_keys;
    Owned<QTimer> m_handshake;
    Owned<QTimer> m_wake;
    QMetaObject::Connection m_resizes;
    std::optional<termios> m_saved;
    bool m_open = false;
    bool m_resizePending = false;
    // The stream was closed by this side; a close seen before that is the platform's.
    bool m_closing = false;
    bool m_closeFrame = false;
    // The stream failed: there is nothing left to send a close frame on.
    bool m_failed = false;
    std::optional<Outcome> m_outcome;
    // Held only here: what the bridge posts to itself checks through it that it still exists.
    std::shared_ptr<Bridge *> m_self;
};

} // namespace PlatformTerminalCommand
} // namespace quenby
