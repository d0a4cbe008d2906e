/*
 * Follows one client connection past its first request, to tell which bytes are a body and which
 * start the next head that must be judged. begin takes a request's head and settles its framing,
 * body then counts how many of the client's next bytes belong to that request, and answered reads
 * what the agent sends back. Both directions meet in one AgentPortRequestStream: the heads given
 * to begin decide how the answers are read, and an accepted switch of protocol changes what body
 * does with the client's bytes.
 */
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
        // A body whose end could be read in two ways is unframed: lengths that differ, a length
        // beside chunks, or an encoding list. The same length given twice is accepted.
        // 9999999999999999 would still fit a 64-bit number, so it is refused by a lower bound and
        // not by overflow.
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
        { "another protocol", "Connection: Upgrade\r\nUpgrade: websocket\r\n", Framing::upgrade },
        { "another protocol with a body", "Upgrade: websocket\r\nContent-Length: 3\r\n", Framing::unframed },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray head = "POST / HTTP/1.1\r\nHost: 127.0.0.1:80\r\n" + c.headers + "\r\n";
        EXPECT_EQ(AgentPortRequestStream::framing(head), c.framing);
        AgentPortRequestStream stream;
        // begin returns false for just the unframed heads, and the stream then counts as failed.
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
        // The count covers the body as sent, framing included. For "chunks", size A is hexadecimal
        // 10 and ";ext=1" is skipped; the lines add up to 3 + 5 + 9 + 12 + 3 + 2 = 34 bytes,
        // though they carry only 13 bytes of data. The 9 bytes "GET / x\r\n" look like a request
        // line but belong to the body.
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
        // Small pieces cut through line ends and size lines, so the parser has to keep its place
        // between reads. The last size delivers the body and the next head in a single read.
        for (const qsizetype piece : { qsizetype(1), qsizetype(2), qsizetype(7), after.size() }) {
            SCOPED_TRACE(piece);
            AgentPortRequestStream stream;
            ASSERT_TRUE(stream.begin(head));
            qsizetype body = 0;
            qsizetype at = 0;
            while (at < after.size() && stream.inBody() && !stream.failed()) {
                const QByteArrayView read = QByteArrayView(after).sliced(at, std::min(piece, after.size() - at));
                // body may take less than it is given. With a length of 9 and pieces of 7, it
                // takes 7 and then 2, and the other 5 bytes belong to the next head.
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
}

// Asking for another protocol switches nothing: the agent's answers are followed, each head
// and its body, and only a 101 answer to a request that asked makes the rest unread, in
// whatever pieces the answers come. Until then what the client sends next is a head.
TEST(AgentPortRequestStreamTest, OnlyTheAgentsAnswerThatItSwitchedEndsTheJudging)
{
    const QByteArray get = "GET / HTTP/1.1\r\n\r\n";
    const QByteArray head = "HEAD / HTTP/1.1\r\n\r\n";
    const QByteArray asking = "GET /ws HTTP/1.1\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n\r\n";
    const QByteArray switched = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n\r\n";
    // The header's value alone is as long as the limit, so the whole head is sure to exceed it.
    const QByteArray longHead
        = "HTTP/1.1 200 OK\r\nX-Long: " + QByteArray(AgentPortRequestStream::answerHeadLimit, 'a') + "\r\n\r\n";
    const struct
    {
        const char *name;
        QList<QByteArray> asked;
        // Answers are matched to the requests in order, so finding where one ends matters. A 100
        // leaves its request waiting, and an answer to HEAD or a 304 has no body despite
        // "Content-Length: 5". Where the end can't be known, as with a body that runs to the
        // close, a later 101 must not count. One inside a body is content: the 56 bytes of
        // switched go out as a chunk of size 38 in hexadecimal.
        QByteArray answers;
        bool switches;
    } cases[] = {
        { "a switch", { asking }, switched + "\x81\x02hi", true },
        { "a refused switch", { asking }, "HTTP/1.1 426 Upgrade Required\r\nUpgrade: websocket\r\nContent-Length: 2\r\n\r\nno",
            false },
        { "a switch after an answer that informs", { asking }, "HTTP/1.1 100 Continue\r\n\r\n" + switched, true },
        { "a switch nobody asked for", { get }, switched, false },
        { "a switch in an earlier answer's body", { get, asking },
            "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(switched.size()) + "\r\n\r\n" + switched, false },
        { "a switch after the asking was answered", { get, asking },
            "HTTP/1.1 200 OK\r\ncontent-length: 2\r\n\r\nokHTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n" + switched,
            false },
        { "a switch in chunks", { get, asking },
            "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + QByteArray::number(switched.size(), 16) + "\r\n"
                + switched + "\r\n0\r\n\r\n",
            false },
        { "a switch after chunks", { get, asking },
            "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\nX-Sum: 1\r\n\r\n" + switched, true },
        { "a switch after a HEAD's answer", { head, asking }, "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n" + switched,
            true },
        { "a switch after an answer without content", { get, asking },
            "HTTP/1.1 304 Not Modified\r\nContent-Length: 5\r\n\r\n" + switched, true },
        { "a switch after a body that runs to the close", { get, asking }, "HTTP/1.1 200 OK\r\n\r\n" + switched, false },
        { "a switch after an answer of lengths that disagree", { get, asking },
            "HTTP/1.1 200 OK\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nxy" + switched, false },
        { "a switch after no HTTP", { get, asking }, "\x16\x03\x01\x02\r\n\r\n" + switched, false },
        { "a switch after a head past the limit", { get, asking }, longHead + switched, false },
    };
    const QByteArray next = "GET /next HTTP/1.1\r\n";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (const qsizetype piece : { qsizetype(1), qsizetype(2), qsizetype(7), c.answers.size() }) {
            SCOPED_TRACE(piece);
            AgentPortRequestStream stream;
            for (const QByteArray &request : c.asked)
                ASSERT_TRUE(stream.begin(request));
            // Adds up what answered reports over the pieces, so a switch has to be told once and
            // not again for the bytes after it.
            int told = 0;
            for (qsizetype at = 0; at < c.answers.size(); at += piece)
                told += stream.answered(QByteArrayView(c.answers).sliced(at, std::min(piece, c.answers.size() - at)));
            EXPECT_EQ(stream.switched(), c.switches);
            EXPECT_EQ(told, c.switches ? 1 : 0);
            // After a switch the client's bytes are a body without an end, so all 20 bytes of next
            // are taken; otherwise none are, and next remains a head to judge.
            EXPECT_EQ(stream.inBody(), c.switches);
            EXPECT_EQ(stream.body(next), c.switches ? next.size() : 0);
        }
    }
}

} // namespace
