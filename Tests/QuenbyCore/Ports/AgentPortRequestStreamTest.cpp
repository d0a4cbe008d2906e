#include "Ports/AgentPortRequestStream.h"

#include <gtest/gtest.h>

using namespace quenby;
using Framing = AgentPortRequestStream::Framing;

namespace {

TEST(AgentPortRequestStreamTest, AHeadSaysHowItsBodyIsFramedOrIsRefused)
{
    const struct
    {
        const char *name;
        QByteArray headers;
        Framing framing;
    } cases[] = {
        { "no body", "", Framing::none },
        { "an empty length", "Content-Length: 0\r\n", Framing::none },
        { "a length", "content-length:  12 \r\n", Framing::length },
        { "the same length twice", "Content-Length: 5\r\nContent-Length: 5\r\n", Framing::length },
        { "lengths that disagree", "Content-Length: 5\r\nContent-Length: 6\r\n", Framing::unframed },
        { "a list of lengths", "Content-Length: 5, 5\r\n", Framing::unframed },
        { "a signed length", "Content-Length: +5\r\n", Framing::unframed },
        { "a length past any body", "Content-Length: 9999999999999999\r\n", Framing::unframed },
        { "chunks", "Transfer-Encoding: Chunked\r\n", Framing::chunked },
        { "chunks beside a length", "Transfer-Encoding: chunked\r\nContent-Length: 5\r\n", Framing::unframed },
        { "another encoding", "Transfer-Encoding: gzip, chunked\r\n", Framing::unframed },
        { "two encodings", "Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n", Framing::unframed },
        { "another protocol", "Connection: Upgrade\r\nUpgrade: websocket\r\n", Framing::opaque },
        { "another protocol with a body", "Upgrade: websocket\r\nContent-Length: 3\r\n", Framing::unframed },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray head = "POST / HTTP/1.1\r\nHost: 127.0.0.1:80\r\n" + c.headers + "\r\n";
        EXPECT_EQ(AgentPortRequestStream::framing(head), c.framing);
        AgentPortRequestStream stream;
        EXPECT_EQ(stream.begin(head), c.framing != Framing::unframed);
        EXPECT_EQ(stream.failed(), c.framing == Framing::unframed);
    }
}

// A body ends where its framing says, whichever reads it comes in: the bytes after it are the
// next head's. A chunked body that is not well formed fails.
TEST(AgentPortRequestStreamTest, ABodyEndsWhereItsFramingSaysInAnyPieces)
{
    const QByteArray next = "GET /next HTTP/1.1\r\n";
    const struct
    {
        const char *name;
        QByteArray headers;
        QByteArray body;
        bool framed;
    } cases[] = {
        { "a length", "Content-Length: 9\r\n", "GET / x\r\n", true },
        { "chunks", "Transfer-Encoding: chunked\r\n", "3\r\nabc\r\nA;ext=1\r\n0123456789\r\n0\r\n\r\n", true },
        { "chunks with trailers", "Transfer-Encoding: chunked\r\n", "1\r\na\r\n0\r\nX-Sum: 1\r\nY: 2\r\n\r\n", true },
        { "a size that is no number", "Transfer-Encoding: chunked\r\n", "g\r\nabc\r\n0\r\n\r\n", false },
        { "a size with a space", "Transfer-Encoding: chunked\r\n", "3 \r\nabc\r\n0\r\n\r\n", false },
        { "a chunk longer than it said", "Transfer-Encoding: chunked\r\n", "2\r\nabc\r\n0\r\n\r\n", false },
        { "a bare line feed", "Transfer-Encoding: chunked\r\n", "3\nabc\r\n0\r\n\r\n", false },
        { "a huge size", "Transfer-Encoding: chunked\r\n", "1000000000000000\r\n", false },
        { "a folded trailer", "Transfer-Encoding: chunked\r\n", "0\r\n X: 1\r\n\r\n", false },
        { "a size line past the limit", "Transfer-Encoding: chunked\r\n",
            "1;" + QByteArray(AgentPortRequestStream::lineLimit, 'e') + "\r\na\r\n0\r\n\r\n", false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray head = "POST / HTTP/1.1\r\n" + c.headers + "\r\n";
        const QByteArray after = c.body + next;
        for (const qsizetype piece : { qsizetype(1), qsizetype(2), qsizetype(7), after.size() }) {
            SCOPED_TRACE(piece);
            AgentPortRequestStream stream;
            ASSERT_TRUE(stream.begin(head));
            qsizetype body = 0;
            qsizetype at = 0;
            while (at < after.size() && stream.inBody() && !stream.failed()) {
                const QByteArrayView read = QByteArrayView(after).sliced(at, std::min(piece, after.size() - at));
                body += stream.body(read);
                at += read.size();
            }
            EXPECT_EQ(stream.failed(), !c.framed);
            if (c.framed) {
                EXPECT_EQ(body, c.body.size());
                EXPECT_FALSE(stream.inBody());
            }
        }
    }

    // Nothing ends a stream of another protocol.
    AgentPortRequestStream opaque;
    ASSERT_TRUE(opaque.begin("GET / HTTP/1.1\r\nUpgrade: websocket\r\n\r\n"));
    EXPECT_EQ(opaque.body(next), next.size());
    EXPECT_TRUE(opaque.inBody());
}

} // namespace
