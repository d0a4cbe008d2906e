#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace quenby {

// Where each request on a forward's kept connection begins. A browser sends a page's later
// requests over the connections its earlier loads opened, those of an outside frame inside
// the page too, so every request's head is judged, not only the first (AgentPortRequestCheck):
// after a head that passed, its body is followed by its Content-Length or its chunks, and
// what comes next is the next request's head. A request whose body cannot be framed (both
// framings, one unknown, lengths that disagree, chunks that are not well formed) is refused:
// where it ends is what another server may read otherwise.
//
// A request that asks for another protocol (a WebSocket's handshake) does not make the
// connection another protocol: the agent's server decides, by its answer. So the agent's
// answers are followed too, each head and its body by its framing, and only a 101 answer to a
// request that asked for another protocol turns the rest of the connection into bytes that
// are relayed unread. Until then every request is judged, those sent right behind the one
// that asked too; an answer that cannot be followed (no HTTP, a body read to the close) means
// the connection never switches.
class AgentPortRequestStream
{
public:
    enum class Framing {
        // No body: the next bytes begin a head.
        none,
        length,
        chunked,
        // No body, and the request asks for another protocol: the next bytes begin a head
        // unless the agent answers that it switched.
        upgrade,
        // Refused.
        unframed,
    };

    // How the body of a request with `head` (its whole head, judged and passed) is framed.
    [[nodiscard]] static Framing framing(QByteArrayView head, qint64 *length = nullptr);

    // A head passed: its body follows. False when the body cannot be framed.
    bool begin(QByteArrayView head);
    // How many bytes from the front of `bytes` belong to the body of the request that
    // passed last; past them, the rest begins the next head. Nothing when the body cannot be
    // framed (failed()). Once the agent switched protocols, all of them.
    qsizetype body(QByteArrayView bytes);
    // Whether the next bytes are still a body (or the connection switched).
    [[nodiscard]] bool inBody() const { return m_stage != Stage::head; }
    [[nodiscard]] bool failed() const { return m_stage == Stage::failed; }

    // The agent's next bytes, in the order they go to the client. True when they switched the
    // connection to another protocol (a 101 answer to a request that asked for one).
    bool answered(QByteArrayView bytes);
    [[nodiscard]] bool switched() const { return m_answers == Answers::switched; }

    // The longest chunk-size line or trailer line waited for.
    static constexpr qsizetype lineLimit = 4'096;
    // The longest answer head followed; past it the answers are no longer followed.
    static constexpr qsizetype answerHeadLimit = 65'536;
    // The most requests whose answers are waited for at once; past it, the same.
    static constexpr qsizetype askedLimit = 256;

private:
    // Follows one body framed by a length or by chunks, in whichever pieces it comes.
    class Body
    {
    public:
        void length(qint64 bytes);
        void chunks();
        // How many bytes from the front of `bytes` belong to the body; the body ends within
        // them when ended() afterwards.
        qsizetype take(QByteArrayView bytes);
        [[nodiscard]] bool ended() const { return m_stage == Stage::ended; }
        [[nodiscard]] bool failed() const { return m_stage == Stage::failed; }

    private:
        enum class Stage { ended, length, chunkSize, chunkData, chunkEnd, trailer, failed };

        // Takes bytes of a line that ends with CRLF; true once it is whole (in m_line, without it).
        bool takeLine(QByteArrayView bytes, qsizetype &at);
        bool chunkSizeRead();

        Stage m_stage = Stage::ended;
        qint64 m_left = 0;
        QByteArray m_line;
    };

    enum class Stage { head, body, opaque, failed };
    enum class Answers { head, body, lost, switched };
    // A request whose answer is still to come.
    struct Asked
    {
        // A HEAD request's answer has no body, whatever its head says.
        bool bodiless = false;
        bool upgrade = false;
    };

    // The agent's answer head (whole) for the request waited for longest.
    void answerHead(QByteArrayView head);

    Stage m_stage = Stage::head;
    Body m_body;
    Answers m_answers = Answers::head;
    QByteArray m_answerHead;
    Body m_answerBody;
    QList<Asked> m_asked;
};

} // namespace quenby
