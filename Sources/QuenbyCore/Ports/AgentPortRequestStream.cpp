/*
 * Two state machines run side by side here: m_stage follows the request bytes through begin and
 * body, and m_answers follows the agent's bytes through answered and answerHead. They meet in
 * m_asked, a queue that begin fills and answerHead empties from the front, so each final answer is
 * read with the request it belongs to. Both sides read their headers with framingHeaders and count
 * off bodies with a Body of their own, which keeps its place between calls, so the pieces may be
 * cut anywhere. A caller passes a judged head to begin, then feeds body until inBody turns false.
 * Answers lost is an end state: requests are still framed after it, but a switch can no longer
 * happen.
 */
#include "AgentPortRequestStream.h"
#include "Support/HexDigit.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace quenby {
namespace {

QByteArrayView trimmedFramingValue(QByteArrayView value)
{
    while (!value.isEmpty() && (value.front() == ' ' || value.front() == '\t'))
        value = value.sliced(1);
    while (!value.isEmpty() && (value.back() == ' ' || value.back() == '\t'))
        value.chop(1);
    return value;
}

// A length of decimal digits a body may have; none for anything else (a sign, a list, a
// number past what any body is).
std::optional<qint64> bodyLength(QByteArrayView value)
{
    // Fifteen digits stay below 10^15, so the sum further down cannot overflow a qint64. Leading
    // zeros count towards the fifteen.
    if (value.isEmpty() || value.size() > 15)
        return std::nullopt;
    qint64 length = 0;
    for (const char c : value) {
        if (c < '0' || c > '9')
            return std::nullopt;
        length = length * 10 + (c - '0');
    }
    return length;
}

// What a head's lines say of the body after it, requests' and answers' alike.
struct FramingHeaders
{
    // A view into the head that was read, so it must not outlive those bytes.
    std::optional<QByteArrayView> contentLength;
    bool lengthsDisagree = false;
    int encodings = 0;
    bool chunked = false;
    bool upgrade = false;
};

// Collects the framing headers without judging them; framing and answerHead draw their own
// conclusions, since a request is refused where an answer is merely no longer followed. The search
// starts at the first CRLF, which skips the request or status line.
FramingHeaders framingHeaders(QByteArrayView head)
{
    FramingHeaders found;
    qsizetype start = head.indexOf("\r\n");
    while (start >= 0 && start < head.size()) {
        start += 2;
        qsizetype end = head.indexOf("\r\n", start);
        if (end < 0)
            end = head.size();
        const QByteArrayView line = head.sliced(start, end - start);
        start = end;
        const qsizetype colon = line.indexOf(':');
        // Passes over the empty line that ends the head, as well as lines with no name before the
        // colon.
        if (colon <= 0)
            continue;
        const QByteArrayView name = line.first(colon);
        const QByteArrayView value = trimmedFramingValue(line.sliced(colon + 1));
        if (name.compare("content-length", Qt::CaseInsensitive) == 0) {
            // Lengths that disagree leave the body's end to whoever reads it.
            if (found.contentLength && *found.contentLength != value)
                found.lengthsDisagree = true;
            // Values are compared as text: "5" twice agrees, while "5" and "05" count as different
            // lengths.
            found.contentLength = value;
        } else if (name.compare("transfer-encoding", Qt::CaseInsensitive) == 0) {
            ++found.encodings;
            // Holds for the last such header only, which is why callers also check encodings. A
            // list such as "gzip, chunked" in one header is not equal to "chunked" and leaves this
            // false.
            found.chunked = value.compare("chunked", Qt::CaseInsensitive) == 0;
        } else if (name.compare("upgrade", Qt::CaseInsensitive) == 0) {
            found.upgrade = true;
        }
    }
    return found;
}

// The status of an answer's head ("HTTP/1.x NNN ..."), or none when it is no HTTP answer.
std::optional<int> answerStatus(QByteArrayView head)
{
    constexpr QByteArrayView version = "HTTP/1.";
    // Five bytes past the version are the least that can hold a minor digit, a space and three
    // status digits, so the fixed indexes below stay in range. For "HTTP/1.1 200 OK" the rest is
    // "1 200 OK", and positions 2 to 4 give 200.
    if (head.size() < version.size() + 5 || !head.startsWith(version))
        return std::nullopt;
    const QByteArrayView rest = head.sliced(version.size());
    if (rest[0] < '0' || rest[0] > '9' || rest[1] != ' ')
        return std::nullopt;
    int status = 0;
    for (qsizetype i = 2; i < 5; ++i) {
        if (rest[i] < '0' || rest[i] > '9')
            return std::nullopt;
        status = status * 10 + (rest[i] - '0');
    }
    if (rest.size() > 5 && rest[5] != ' ' && rest[5] != '\r')
        return std::nullopt;
    return status;
}

} // namespace

// Depends on the head alone and changes no state. The length is written only when there is a valid
// Content-Length and no Transfer-Encoding; otherwise the caller's value stays as it was.
AgentPortRequestStream::Framing AgentPortRequestStream::framing(QByteArrayView head, qint64 *length)
{
    const FramingHeaders found = framingHeaders(head);
    if (found.lengthsDisagree)
        return Framing::unframed;
    if (found.encodings > 0) {
        // Only chunks are followed, and never beside a length.
        if (found.encodings > 1 || !found.chunked || found.contentLength || found.upgrade)
            return Framing::unframed;
        return Framing::chunked;
    }
    if (found.contentLength) {
        const std::optional<qint64> bytes = bodyLength(*found.contentLength);
        // An upgrade request with a body is refused, whereas "Content-Length: 0" beside Upgrade
        // falls through and counts as an upgrade.
        if (!bytes || (found.upgrade && *bytes > 0))
            return Framing::unframed;
        if (length)
            *length = *bytes;
        if (*bytes > 0)
            return Framing::length;
    }
    return found.upgrade ? Framing::upgrade : Framing::none;
}

bool AgentPortRequestStream::begin(QByteArrayView head)
{
    qint64 length = 0;
    // Starts from an ended body, so nothing of the previous request's count or half-read line
    // carries over.
    m_body = Body();
    const Framing framed = framing(head, &length);
    switch (framed) {
    case Framing::none:
    case Framing::upgrade:
        m_stage = Stage::head;
        break;
    case Framing::length:
        m_stage = Stage::body;
        m_body.length(length);
        break;
    case Framing::chunked:
        m_stage = Stage::body;
        m_body.chunks();
        break;
    case Framing::unframed:
        m_stage = Stage::failed;
        return false;
    }
    if (m_answers == Answers::head || m_answers == Answers::body) {
        // With 256 requests already waiting, the next one is still accepted, but the pairing of
        // answers with requests is given up for good.
        if (m_asked.size() >= askedLimit) {
            m_answers = Answers::lost;
            m_asked.clear();
        } else {
            // Queued only once the framing is accepted, and in the order sent, because answerHead
            // matches answers to requests by position alone.
            m_asked.append({ head.startsWith("HEAD "), framed == Framing::upgrade });
        }
    }
    return true;
}

qsizetype AgentPortRequestStream::body(QByteArrayView bytes)
{
    switch (m_stage) {
    case Stage::head:
    case Stage::failed:
        return 0;
    case Stage::opaque:
        return bytes.size();
    case Stage::body:
        break;
    }
    // May take fewer bytes than it was given: with 10 bytes of body left and 30 received it
    // returns 10, and the other 20 begin the next head.
    const qsizetype taken = m_body.take(bytes);
    if (m_body.failed()) {
        m_stage = Stage::failed;
        return 0;
    }
    if (m_body.ended())
        m_stage = Stage::head;
    return taken;
}

bool AgentPortRequestStream::answered(QByteArrayView bytes)
{
    // Remembered so that the switch is reported by one call only, the one in which it happens.
    const bool wasSwitched = switched();
    qsizetype at = 0;
    // One piece may hold several answers, or the end of one and the start of the next, so the loop
    // goes on until the bytes run out or following stops.
    while (at < bytes.size() && (m_answers == Answers::head || m_answers == Answers::body)) {
        const QByteArrayView rest = bytes.sliced(at);
        if (m_answers == Answers::body) {
            at += m_answerBody.take(rest);
            if (m_answerBody.failed())
                m_answers = Answers::lost;
            else if (m_answerBody.ended())
                m_answers = Answers::head;
            continue;
        }
        // The head's end may lie across two pieces.
        const qsizetype from = std::max<qsizetype>(0, m_answerHead.size() - 3);
        // Takes no more than the room left under the limit, so the held head never grows past
        // answerHeadLimit.
        const qsizetype taken = std::min(answerHeadLimit - m_answerHead.size(), rest.size());
        m_answerHead += rest.first(taken);
        const qsizetype end = m_answerHead.indexOf("\r\n\r\n", from);
        if (end < 0) {
            at += taken;
            if (m_answerHead.size() >= answerHeadLimit)
                m_answers = Answers::lost;
            continue;
        }
        const qsizetype headSize = end + 4;
        // Gives back what was taken past the head's end. With 10 bytes held and 100 taken, a head
        // of 60 leaves 50 over, so the position moves by 50 and those 50 are read again as body or
        // as the next head.
        at += taken - (m_answerHead.size() - headSize);
        m_answerHead.truncate(headSize);
        // The member is emptied before the call, so the next answer's head starts from nothing;
        // the exchanged bytes live until the call returns, which keeps the view valid.
        answerHead(std::exchange(m_answerHead, {}));
    }
    // Neither state is ever left, so the held head and the queue have no further use.
    if (m_answers == Answers::lost || m_answers == Answers::switched) {
        m_answerHead = {};
        m_asked = {};
    }
    return !wasSwitched && switched();
}

void AgentPortRequestStream::answerHead(QByteArrayView head)
{
    const std::optional<int> status = answerStatus(head);
    // An answer that no queued request accounts for cannot be paired, and neither can those after
    // it.
    if (!status || m_asked.isEmpty()) {
        m_answers = Answers::lost;
        return;
    }
    if (*status == 101) {
        // The agent's server speaks another protocol from here on, if it was asked to.
        if (!m_asked.front().upgrade) {
            m_answers = Answers::lost;
            return;
        }
        m_answers = Answers::switched;
        if (m_stage != Stage::failed)
            m_stage = Stage::opaque;
        return;
    }
    // Other answers of 1xx come before the request's own, and have no body.
    if (*status < 200)
        return;
    const Asked asked = m_asked.takeFirst();
    if (asked.bodiless || *status == 204 || *status == 304)
        return;
    const FramingHeaders found = framingHeaders(head);
    if (found.lengthsDisagree) {
        m_answers = Answers::lost;
    } else if (found.encodings > 0) {
        // Any other encoding runs to the close.
        if (found.encodings > 1 || !found.chunked || found.contentLength) {
            m_answers = Answers::lost;
        } else {
            m_answerBody.chunks();
            m_answers = Answers::body;
        }
    } else if (found.contentLength) {
        // A length of zero leaves m_answers at head, so the next byte begins another answer.
        const std::optional<qint64> bytes = bodyLength(*found.contentLength);
        if (!bytes) {
            m_answers = Answers::lost;
        } else if (*bytes > 0) {
            m_answerBody.length(*bytes);
            m_answers = Answers::body;
        }
    } else {
        // A body that runs to the close: nothing after it is an answer.
        m_answers = Answers::lost;
    }
}

void AgentPortRequestStream::Body::length(qint64 bytes)
{
    m_line.clear();
    m_left = bytes;
    m_stage = bytes > 0 ? Stage::length : Stage::ended;
}

void AgentPortRequestStream::Body::chunks()
{
    m_line.clear();
    m_stage = Stage::chunkSize;
}

// Gathers a line across calls in m_line, which must be empty when a new line begins; each stage
// that uses it leaves it so before moving on. False means either that more bytes are needed or
// that the stage is now failed.
bool AgentPortRequestStream::Body::takeLine(QByteArrayView bytes, qsizetype &at)
{
    const qsizetype end = bytes.indexOf('\n', at);
    const qsizetype taken = (end < 0 ? bytes.size() : end + 1) - at;
    // Checked before anything is appended; the 2 leaves room for the CRLF beyond the line's own
    // limit.
    if (m_line.size() + taken > lineLimit + 2) {
        m_stage = Stage::failed;
        return false;
    }
    m_line += bytes.sliced(at, taken);
    at += taken;
    if (end < 0)
        return false;
    // A bare CR or LF ends a line for some servers and not for others.
    m_line.chop(1);
    // Tested on the gathered line, so a CR that ended one piece and an LF that begins the next
    // still make a proper ending.
    if (!m_line.endsWith('\r') || m_line.chopped(1).contains('\r')) {
        m_stage = Stage::failed;
        return false;
    }
    m_line.chop(1);
    return true;
}

bool AgentPortRequestStream::Body::chunkSizeRead()
{
    qint64 size = 0;
    qsizetype digits = 0;
    for (; digits < m_line.size() && hexDigitValue(m_line.at(digits)) >= 0; ++digits) {
        // A sixteenth digit is refused, leading zeros included: fifteen hex digits stay below 2^60
        // and fit a qint64. "1a" gives 1 * 16 + 10 = 26.
        if (digits == 15)
            return false;
        size = size * 16 + hexDigitValue(m_line.at(digits));
    }
    if (digits == 0)
        return false;
    // Extensions after a semicolon, of visible characters.
    if (digits < m_line.size()) {
        if (m_line.at(digits) != ';')
            return false;
        for (qsizetype i = digits + 1; i < m_line.size(); ++i) {
            const char c = m_line.at(i);
            if ((c < 0x20 && c != '\t') || c == 0x7f)
                return false;
        }
    }
    m_line.clear();
    if (size == 0) {
        // The chunk of size zero has no data and no CRLF of its own, so trailer lines, or the
        // empty line that ends the body, come next.
        m_stage = Stage::trailer;
    } else {
        m_stage = Stage::chunkData;
        m_left = size;
    }
    return true;
}

qsizetype AgentPortRequestStream::Body::take(QByteArrayView bytes)
{
    qsizetype at = 0;
    while (at < bytes.size()) {
        switch (m_stage) {
        case Stage::ended:
            return at;
        case Stage::failed:
            return 0;
        case Stage::length:
        case Stage::chunkData: {
            const qsizetype taken = qsizetype(std::min<qint64>(m_left, bytes.size() - at));
            at += taken;
            m_left -= taken;
            // A body framed by length is over here, but a chunk's data must still be followed by
            // its CRLF.
            if (m_left == 0)
                m_stage = m_stage == Stage::length ? Stage::ended : Stage::chunkEnd;
            break;
        }
        case Stage::chunkSize:
            if (takeLine(bytes, at) && !chunkSizeRead())
                m_stage = Stage::failed;
            break;
        case Stage::chunkEnd:
            if (takeLine(bytes, at)) {
                // Anything between the chunk's data and its CRLF means the stated size was wrong.
                if (!m_line.isEmpty())
                    m_stage = Stage::failed;
                else
                    m_stage = Stage::chunkSize;
            }
            break;
        case Stage::trailer:
            if (takeLine(bytes, at)) {
                const qsizetype colon = m_line.indexOf(':');
                if (m_line.isEmpty())
                    m_stage = Stage::ended;
                else if (colon <= 0 || m_line.startsWith(' ') || m_line.startsWith('\t'))
                    m_stage = Stage::failed;
                m_line.clear();
            }
            break;
        }
    }
    // On failure nothing counts as taken, even when earlier chunks in the same piece were well
    // formed, so callers must ask failed() before using the count.
    return m_stage == Stage::failed ? 0 : at;
}

} // namespace quenby
