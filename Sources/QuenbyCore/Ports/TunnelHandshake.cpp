/*
 * Reads a tunnel's opening bytes in whatever pieces they arrive, and builds the replies and
 * requests of the same protocol. read() gathers bytes in m_held and passes them through the
 * greeting and then the request, each waiting until its whole message is there and then cutting it
 * off the front. decide() makes the steps both return and closes the handshake on an outcome other
 * than `more`. After that the first outcome stands, and rest() gives the bytes behind an accepted
 * request.
 */
#include "TunnelHandshake.h"

#include <algorithm>

namespace quenby {
namespace {

// SOCKS5: the version, the one method served (no authentication), the command and the kinds
// of address.
constexpr char handshakeVersion = 0x05;
constexpr char handshakeNoAuthentication = 0x00;
constexpr char handshakeNoMethod = char(0xFF);
constexpr char handshakeConnect = 0x01;
constexpr char handshakeIPv4 = 0x01;
constexpr char handshakeName = 0x03;
constexpr char handshakeIPv6 = 0x04;

// A name as the engine sends it: letters, digits, hyphens, underscores and dots (an
// internationalised name arrives in its ASCII form).
bool isHandshakeName(QByteArrayView name)
{
    // all_of is true for an empty range, so a name of length zero has to be turned away here.
    if (name.isEmpty())
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'
            || c == '.';
    });
}

void appendHandshakePort(QByteArray &bytes, quint16 port)
{
    bytes.append(char(port >> 8));
    bytes.append(char(port & 0xFF));
}

void appendHandshakeAddress(QByteArray &bytes, const QHostAddress &address)
{
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        bytes.append(handshakeIPv6);
        const Q_IPV6ADDR v6 = address.toIPv6Address();
        bytes.append(reinterpret_cast<const char *>(v6.c), 16);
        return;
    }
    bytes.append(handshakeIPv4);
    const quint32 v4 = address.toIPv4Address();
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(char((v4 >> shift) & 0xFF));
}

} // namespace

TunnelHandshake::Step TunnelHandshake::read(QByteArrayView bytes)
{
    if (m_stage == Stage::done) {
        // Only a tunnel that goes on keeps what follows; a refused one is closing.
        if (m_last.outcome == Outcome::request)
            m_held.append(bytes);
        return { m_last.outcome, {}, m_last.request };
    }
    m_held.append(bytes);
    Step step;
    if (m_stage == Stage::greeting) {
        step = readGreeting();
        // Goes on only when the greeting was accepted just now. Bytes behind it may already hold
        // the request, and no further read might come to pick them up.
        if (step.outcome != Outcome::more || m_stage == Stage::greeting)
            return step;
    }
    // The greeting's answer, if it came in these bytes, goes before the request's own.
    const QByteArray chosen = std::exchange(step.answer, {});
    // With 05 01 00 and a whole CONNECT request in one piece, this step's outcome is `request` and
    // its answer 05 00, the greeting's.
    step = readRequest();
    step.answer.prepend(chosen);
    return step;
}

// Before the request is accepted m_held is unfinished handshake, so nothing is handed out. The
// bytes are not taken out: a second call returns them again, with whatever read() added since.
QByteArray TunnelHandshake::rest() const
{
    return m_stage == Stage::done && m_last.outcome == Outcome::request ? m_held : QByteArray();
}

TunnelHandshake::Step TunnelHandshake::decide(Outcome outcome, QByteArray answer)
{
    if (outcome != Outcome::more) {
        m_stage = Stage::done;
        if (outcome != Outcome::request)
            m_held.clear();
    }
    // m_last keeps the outcome and request for later reads, but not the answer, so an answer is
    // sent only once.
    m_last.outcome = outcome;
    return { outcome, std::move(answer), m_last.request };
}

TunnelHandshake::Step TunnelHandshake::readGreeting()
{
    if (m_held.size() < 2)
        return decide(Outcome::more);
    if (m_held.at(0) != handshakeVersion)
        return decide(Outcome::dropped);
    // Through quint8 because char may be signed: a count of 200 would otherwise turn negative and
    // pass the size check below.
    const int methods = quint8(m_held.at(1));
    if (m_held.size() < 2 + methods)
        return decide(Outcome::more);
    const bool plain = QByteArrayView(m_held).sliced(2, methods).contains(handshakeNoAuthentication);
    m_held.remove(0, 2 + methods);
    QByteArray chosen;
    chosen.append(handshakeVersion);
    chosen.append(plain ? handshakeNoAuthentication : handshakeNoMethod);
    // A greeting that offers no methods ends here too, answered with 05 FF.
    if (!plain)
        return decide(Outcome::dropped, chosen);
    m_stage = Stage::request;
    return decide(Outcome::more, chosen);
}

TunnelHandshake::Step TunnelHandshake::readRequest()
{
    const QByteArrayView held(m_held);
    // Version, command, a reserved byte and the address kind: enough to refuse a request before
    // its address has arrived.
    if (held.size() < 4)
        return decide(Outcome::more);
    if (held.at(0) != handshakeVersion)
        return decide(Outcome::dropped);
    if (held.at(1) != handshakeConnect)
        return decide(Outcome::refused, reply(commandUnsupported));
    const char kind = held.at(3);
    qsizetype length = 0;
    switch (kind) {
    case handshakeIPv4:
        length = 4;
        break;
    case handshakeIPv6:
        length = 16;
        break;
    case handshakeName:
        if (held.size() < 5)
            return decide(Outcome::more);
        // The length byte counts as part of the address. For "a.io" length is 1 + 4 = 5, the port
        // starts at byte 9 and the whole request is 11 bytes.
        length = 1 + quint8(held.at(4));
        break;
    default:
        return decide(Outcome::refused, reply(addressUnsupported));
    }
    if (held.size() < 4 + length + 2)
        return decide(Outcome::more);
    const QByteArrayView where = kind == handshakeName ? held.sliced(5, length - 1) : held.sliced(4, length);
    Request request;
    // High byte first: 1F 90 gives 31 * 256 + 144 = 8080.
    request.port = quint16((quint8(held.at(4 + length)) << 8) | quint8(held.at(4 + length + 1)));
    if (kind == handshakeIPv4) {
        quint32 v4 = 0;
        for (const char c : where)
            v4 = (v4 << 8) | quint8(c);
        request.host = QHostAddress(v4).toString();
    } else if (kind == handshakeIPv6) {
        Q_IPV6ADDR v6 {};
        std::copy(where.begin(), where.end(), reinterpret_cast<char *>(v6.c));
        request.host = QHostAddress(v6).toString();
    } else {
        if (!isHandshakeName(where))
            return decide(Outcome::refused, reply(failed));
        // The check above let only ASCII through, so the conversion from Latin-1 changes no
        // character.
        request.host = QString::fromLatin1(where);
        // An address written as a name is judged as the address it is.
        request.named = QHostAddress(request.host).isNull();
    }
    // Cut only now, since `held` and `where` look into this buffer and are not to be used
    // afterwards. What stays is the tunnel's own data.
    m_held.remove(0, 4 + length + 2);
    // Set before decide(), which copies it into the step it returns.
    m_last.request = request;
    return decide(Outcome::request);
}

// With the default address and port a refusal is ten bytes, such as 05 07 00 01 followed by six
// zeros.
QByteArray TunnelHandshake::reply(char code, const QHostAddress &bound, quint16 port)
{
    QByteArray bytes;
    bytes.append(handshakeVersion);
    bytes.append(code);
    bytes.append('\0');
    appendHandshakeAddress(bytes, bound);
    appendHandshakePort(bytes, port);
    return bytes;
}

QByteArray TunnelHandshake::requestBytes(const Request &request)
{
    QByteArray bytes;
    bytes.append(handshakeVersion);
    bytes.append(handshakeConnect);
    bytes.append('\0');
    const QHostAddress address(request.host);
    if (!request.named && !address.isNull()) {
        appendHandshakeAddress(bytes, address);
    } else {
        // The length is sent in one byte, so a name is cut at 255 characters.
        const QByteArray name = request.host.toLatin1().left(255);
        bytes.append(handshakeName);
        bytes.append(char(name.size()));
        bytes.append(name);
    }
    appendHandshakePort(bytes, request.port);
    return bytes;
}

} // namespace quenby
