#include "Ports/TunnelHandshake.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

using Outcome = TunnelHandshake::Outcome;

const QByteArray kGreeting("\x05\x01\x00", 3);
const QByteArray kChosen("\x05\x00", 2);

QByteArray namedRequest(const QByteArray &name, quint16 port)
{
    return QByteArray("\x05\x01\x00\x03", 4) + char(name.size()) + name + char(port >> 8) + char(port & 0xFF);
}

struct HandshakeRead
{
    Outcome outcome = Outcome::more;
    QByteArray answer;
    TunnelHandshake::Request request;
    QByteArray rest;
};

// Feeds `bytes` in pieces of `piece` bytes and gathers what the reader answered on the way;
// the outcome is the first that is not `more`.
HandshakeRead readInPieces(const QByteArray &bytes, qsizetype piece)
{
    TunnelHandshake handshake;
    HandshakeRead read;
    for (qsizetype at = 0; at < bytes.size(); at += piece) {
        const TunnelHandshake::Step step = handshake.read(QByteArrayView(bytes).sliced(at, std::min(piece, bytes.size() - at)));
        read.answer += step.answer;
        if (read.outcome == Outcome::more) {
            read.outcome = step.outcome;
            read.request = step.request;
        } else {
            EXPECT_EQ(step.outcome, read.outcome) << "a later step changed the outcome";
            EXPECT_TRUE(step.answer.isEmpty()) << "a later step answered again";
        }
    }
    read.rest = handshake.rest();
    return read;
}

TEST(TunnelHandshakeTest, ReadsTheSameWhateverPiecesTheBytesComeIn)
{
    const QByteArray refusal = TunnelHandshake::reply(TunnelHandshake::failed);
    const struct
    {
        const char *name;
        QByteArray sent;
        Outcome outcome;
        QByteArray answer;
        TunnelHandshake::Request request;
        QByteArray rest;
    } cases[] = {
        { "a name", kGreeting + namedRequest("example.test", 443) + "GET", Outcome::request, kChosen,
            { u"example.test"_s, true, 443 }, "GET" },
        { "an IPv4 address", kGreeting + QByteArray("\x05\x01\x00\x01\x5d\xb8\xd8\x22\x00\x50", 10), Outcome::request,
            kChosen, { u"93.184.216.34"_s, false, 80 }, {} },
        { "an IPv6 address",
            kGreeting + QByteArray("\x05\x01\x00\x04", 4) + QByteArray(15, '\0') + '\x01' + QByteArray("\x1f\x90", 2),
            Outcome::request, kChosen, { u"::1"_s, false, 8080 }, {} },
        { "an address written as a name", kGreeting + namedRequest("127.0.0.1", 22), Outcome::request, kChosen,
            { u"127.0.0.1"_s, false, 22 }, {} },
        { "several methods offered, one of them plain", QByteArray("\x05\x03\x02\x01\x00", 5) + namedRequest("a", 1),
            Outcome::request, kChosen, { u"a"_s, true, 1 }, {} },
        { "only a password offered", QByteArray("\x05\x01\x02", 3), Outcome::dropped, QByteArray("\x05\xFF", 2), {},
            {} },
        { "no method at all", QByteArray("\x05\x00", 2), Outcome::dropped, QByteArray("\x05\xFF", 2), {}, {} },
        { "socks 4", QByteArray("\x04\x01\x00\x50\x7f\x00\x00\x01\x00", 9), Outcome::dropped, {}, {}, {} },
        { "a request of another version", kGreeting + QByteArray("\x04\x01\x00\x01", 4), Outcome::dropped, kChosen, {},
            {} },
        { "a bind request", kGreeting + QByteArray("\x05\x02\x00\x01\x7f\x00\x00\x01\x00\x50", 10), Outcome::refused,
            kChosen + TunnelHandshake::reply(TunnelHandshake::commandUnsupported), {}, {} },
        { "an unknown kind of address", kGreeting + QByteArray("\x05\x01\x00\x09\x00\x50", 6), Outcome::refused,
            kChosen + TunnelHandshake::reply(TunnelHandshake::addressUnsupported), {}, {} },
        { "a name with a space", kGreeting + namedRequest("a b.test", 80), Outcome::refused, kChosen + refusal, {}, {} },
        { "an empty name", kGreeting + namedRequest("", 80), Outcome::refused, kChosen + refusal, {}, {} },
        { "a name with a byte past ASCII", kGreeting + namedRequest("caf\xc3\xa9.test", 80), Outcome::refused,
            kChosen + refusal, {}, {} },
        { "an IPv6 address written as a name", kGreeting + namedRequest("::1", 80), Outcome::refused,
            kChosen + refusal, {}, {} },
        { "a request cut short", kGreeting + namedRequest("example.test", 443).chopped(1), Outcome::more, kChosen, {},
            {} },
        { "a greeting cut short", QByteArray("\x05\x02\x00", 3), Outcome::more, {}, {}, {} },
    };
    for (const auto &c : cases) {
        for (const qsizetype piece : { c.sent.size(), qsizetype(1), qsizetype(3) }) {
            SCOPED_TRACE(std::string(c.name) + ", in pieces of " + std::to_string(piece));
            const HandshakeRead read = readInPieces(c.sent, piece);
            EXPECT_EQ(read.outcome, c.outcome);
            EXPECT_EQ(read.answer, c.answer);
            EXPECT_EQ(read.rest, c.rest);
            if (c.outcome == Outcome::request) {
                EXPECT_EQ(read.request, c.request);
            }
        }
    }
}

TEST(TunnelHandshakeTest, WhatFollowsTheRequestIsKeptForTheTunnelAndNothingElse)
{
    TunnelHandshake handshake;
    EXPECT_EQ(handshake.read(kGreeting).outcome, Outcome::more);
    EXPECT_TRUE(handshake.rest().isEmpty());
    EXPECT_EQ(handshake.read(QByteArray(namedRequest("example.test", 443) + "GET / HT")).outcome, Outcome::request);
    const TunnelHandshake::Step later = handshake.read("TP/1.1\r\n");
    EXPECT_EQ(later.outcome, Outcome::request);
    EXPECT_TRUE(later.answer.isEmpty());
    EXPECT_EQ(handshake.rest(), QByteArray("GET / HTTP/1.1\r\n"));

    // A refused tunnel keeps nothing of what the client sent.
    TunnelHandshake refused;
    EXPECT_EQ(refused.read(QByteArray(kGreeting + QByteArray("\x05\x02\x00\x01\x7f\x00\x00\x01\x00\x50", 10) + "more")).outcome,
        Outcome::refused);
    EXPECT_EQ(refused.read("and more").outcome, Outcome::refused);
    EXPECT_TRUE(refused.rest().isEmpty());
}

TEST(TunnelHandshakeTest, RepliesAndRequestsAreWrittenAsTheProtocolSpellsThem)
{
    EXPECT_EQ(TunnelHandshake::reply(TunnelHandshake::notAllowed), QByteArray("\x05\x02\x00\x01\x00\x00\x00\x00\x00\x00", 10));
    EXPECT_EQ(TunnelHandshake::reply(TunnelHandshake::succeeded, QHostAddress(u"10.1.2.3"_s), 0x1234),
        QByteArray("\x05\x00\x00\x01\x0a\x01\x02\x03\x12\x34", 10));
    EXPECT_EQ(TunnelHandshake::reply(TunnelHandshake::succeeded, QHostAddress(u"::2"_s), 1),
        QByteArray("\x05\x00\x00\x04", 4) + QByteArray(15, '\0') + '\x02' + QByteArray("\x00\x01", 2));

    const TunnelHandshake::Request requests[] = {
        { u"example.test"_s, true, 443 },
        { u"93.184.216.34"_s, false, 80 },
        { u"2606:2800:220:1:248:1893:25c8:1946"_s, false, 65535 },
    };
    for (const TunnelHandshake::Request &request : requests) {
        SCOPED_TRACE(request.host.toStdString());
        TunnelHandshake handshake;
        const TunnelHandshake::Step step = handshake.read(QByteArray(kGreeting + TunnelHandshake::requestBytes(request)));
        EXPECT_EQ(step.outcome, Outcome::request);
        EXPECT_EQ(step.request, request);
    }
    EXPECT_EQ(TunnelHandshake::requestBytes({ u"a.test"_s, true, 80 }), namedRequest("a.test", 80));
}

} // namespace
