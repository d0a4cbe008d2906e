#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace quenby {

// Where each request on a forward's kept connection begins. A browser sends a page's later
// requests over the connections its earlier loads opened, those of an outside frame inside
// the page too, so every request's head is judged, not only the first (AgentPortRequestCheck):
// after a head that passed, its body is followed by its Content-Length or its chunks, and
// what comes next is the next request's head. A request whose body cannot be framed (both
// framings, one unknown, lengths that disagree, chunks that are not well formed) is refused:
// where it ends is what another server may read otherwise. After a request that asks for
// another protocol (a WebSocket's handshake) the connection is no longer HTTP, and what
// follows is relayed unread.
class AgentPortRequestStream
{
public:
    enum class Framing {
        // No body: the next bytes begin a head.
        none,
        length,
        chunked,
        // Everything after the head is relayed unread.
        opaque,
        // Refused.
        unframed,
    };

    // How the body of a request with `head` (its whole head, judged and passed) is framed.
    [[nodiscard]] static Framing framing(QByteArrayView head, qint64 *length = nullptr);

    // A head passed: its body follows. False when the body cannot be framed.
    bool begin(QByteArrayView head);
    // How many bytes from the front of `bytes` belong to the body of the request that
    // passed last; past them, the rest begins the next head. Nothing when the body cannot be
    // framed (failed()).
    qsizetype body(QByteArrayView bytes);
    // Whether the next bytes are still a body (or the connection is opaque).
    [[nodiscard]] bool inBody() const { return m_stage != Stage::head; }
    [[nodiscard]] bool failed() const { return m_stage == Stage::failed; }

    // The longest chunk-size line or trailer line waited for.
    static constexpr qsizetype lineLimit = 4'096;

private:
    enum class Stage { head, length, chunkSize, chunkData, chunkEnd, trailer, opaque, failed };

    // Takes bytes of a line that ends with CRLF; true once it is whole (in m_line, without it).
    bool takeLine(QByteArrayView bytes, qsizetype &at);
    bool chunkSizeRead();

    Stage m_stage = Stage::head;
    qint64 m_left = 0;
    QByteArray m_line;
};

} // namespace quenby
