#include "WebSocketEnd.h"

#include <QWebSocket>

namespace quenby::WebSocketEnd {

void close(QWebSocket &socket, QWebSocketProtocol::CloseCode code, bool failed)
{
    if (socket.state() == QAbstractSocket::UnconnectedState)
        return;
    if (failed) {
        socket.abort();
        return;
    }
    socket.close(code);
    // A handshake the peer has not answered yet has nothing to close.
    if (socket.state() == QAbstractSocket::ConnectingState)
        socket.abort();
}

} // namespace quenby::WebSocketEnd
