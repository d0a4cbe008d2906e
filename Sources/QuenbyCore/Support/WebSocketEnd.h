#pragma once

#include <QWebSocketProtocol>

class QWebSocket;

namespace quenby {

// How every WebSocket of the application is let go of.
namespace WebSocketEnd {

// Sends the close frame with `code` unless the stream has failed (`failed`: its error signal
// came): Qt still reports a failed connection open until the socket under it has gone, and a
// close then writes its frame to a socket that no longer exists ("QSocketNotifier: Invalid
// socket specified"). A failed stream, or one whose handshake is still unanswered, is aborted
// instead; a closed one is left alone.
void close(QWebSocket &socket, QWebSocketProtocol::CloseCode code, bool failed);

} // namespace WebSocketEnd
} // namespace quenby
