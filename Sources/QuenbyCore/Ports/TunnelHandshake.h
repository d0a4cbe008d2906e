#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHostAddress>
#include <QString>

namespace quenby {

// The start of one preview tunnel as its client (the web engine, or any local program that
// found the port) sends it: SOCKS5's greeting and its request (RFC 1928), read from whatever
// pieces the bytes arrive in. Only CONNECT without authentication is served; the reader says
// what to answer and whether the tunnel goes on, and never looks anything up itself.
class TunnelHandshake
{
public:
    enum class Outcome {
        // Nothing decided yet: the greeting or the request is not whole.
        more,
        // A CONNECT request, in `request`.
        request,
        // A request the proxy does not serve: answer `answer` (a refusal), then close.
        refused,
        // Not SOCKS5, or no method served: answer `answer` when it holds anything, then close.
        dropped,
    };

    // Where a request asks to go. `host` is an address written out (judged as the address it
    // is, `named` false) or a name of letters, digits, hyphens, underscores and dots.
    struct Request
    {
        QString host;
        bool named = false;
        quint16 port = 0;

        friend bool operator==(const Request &, const Request &) = default;
    };

    struct Step
    {
        Outcome outcome = Outcome::more;
        // What goes back to the client now: the method chosen, or a refusal.
        QByteArray answer;
        Request request;
    };

    // Its replies (RFC 1928, 6).
    static constexpr char succeeded = 0x00;
    static constexpr char failed = 0x01;
    static constexpr char notAllowed = 0x02;
    static constexpr char unreachable = 0x04;
    static constexpr char commandUnsupported = 0x07;
    static constexpr char addressUnsupported = 0x08;

    // Takes the next bytes of the connection. Once a step is not `more` the handshake is over:
    // later bytes are held for the tunnel (`rest`) and every later step repeats that outcome
    // with no answer.
    Step read(QByteArrayView bytes);
    // What came after the request: the start of what goes through the tunnel.
    [[nodiscard]] QByteArray rest() const;

    // The reply to a request: `code`, with the address and port the proxy connected from.
    [[nodiscard]] static QByteArray reply(
        char code, const QHostAddress &bound = QHostAddress(QHostAddress::AnyIPv4), quint16 port = 0);
    // The request for `request` as a client writes it (an address by its kind, a name as one).
    [[nodiscard]] static QByteArray requestBytes(const Request &request);

private:
    enum class Stage { greeting, request, done };

    Step decide(Outcome outcome, QByteArray answer = {});
    Step readGreeting();
    Step readRequest();

    Stage m_stage = Stage::greeting;
    QByteArray m_held;
    Step m_last;
};

} // namespace quenby
