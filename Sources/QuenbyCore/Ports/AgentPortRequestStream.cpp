#include "AgentPortRequestStream.h"
#include "Support/HexDigit.h"

#include <algorithm>
#include <optional>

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

} // namespace

AgentPortRequestStream::Framing AgentPortRequestStream::framing(QByteArrayView head, qint64 *length)
{
    std::optional<QByteArrayView> contentLength;
    int encodings = 0;
    bool chunked = false;
    bool upgrade = false;
    qsizetype start = head.indexOf("\r\n");
    while (start >= 0 && start < head.size()) {
        start += 2;
        qsizetype end = head.indexOf("\r\n", start);
        if (end < 0)
            end = head.size();
        const QByteArrayView line = head.sliced(start, end - start);
        start = end;
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArrayView name = line.first(colon);
        const QByteArrayView value = trimmedFramingValue(line.sliced(colon + 1));
        if (name.compare("content-length", Qt::CaseInsensitive) == 0) {
            // Lengths that disagree leave the body's end to whoever reads it.
            if (contentLength && *contentLength != value)
                return Framing::unframed;
            contentLength = value;
        } else if (name.compare("transfer-encoding", Qt::CaseInsensitive) == 0) {
            ++encodings;
            chunked = value.compare("chunked", Qt::CaseInsensitive) == 0;
        } else if (name.compare("upgrade", Qt::CaseInsensitive) == 0) {
            upgrade = true;
        }
    }
    if (encodings > 0) {
        // Only chunks are followed, and never beside a length.
        if (encodings > 1 || !chunked || contentLength || upgrade)
            return Framing::unframed;
        return Framing::chunked;
    }
    if (contentLength) {
        const std::optional<qint64> bytes = bodyLength(*contentLength);
        if (!bytes || (upgrade && *bytes > 0))
            return Framing::unframed;
        if (length)
            *length = *bytes;
        if (*bytes > 0)
            return Framing::length;
    }
    return upgrade ? Framing::opaque : Framing::none;
}

bool AgentPortRequestStream::begin(QByteArrayView head)
{
    qint64 length = 0;
    m_line.clear();
    switch (framing(head, &length)) {
    case Framing::none:
        m_stage = Stage::head;
        return true;
    case Framing::length:
        m_stage = Stage::length;
        m_left = length;
        return true;
    case Framing::chunked:
        m_stage = Stage::chunkSize;
        return true;
    case Framing::opaque:
        m_stage = Stage::opaque;
        return true;
    case Framing::unframed:
        break;
    }
    m_stage = Stage::failed;
    return false;
}

bool AgentPortRequestStream::takeLine(QByteArrayView bytes, qsizetype &at)
{
    const qsizetype end = bytes.indexOf('\n', at);
    const qsizetype taken = (end < 0 ? bytes.size() : end + 1) - at;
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
    if (!m_line.endsWith('\r') || m_line.chopped(1).contains('\r')) {
        m_stage = Stage::failed;
        return false;
    }
    m_line.chop(1);
    return true;
}

bool AgentPortRequestStream::chunkSizeRead()
{
    qint64 size = 0;
    qsizetype digits = 0;
    for (; digits < m_line.size() && hexDigitValue(m_line.at(digits)) >= 0; ++digits) {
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
        m_stage = Stage::trailer;
    } else {
        m_stage = Stage::chunkData;
        m_left = size;
    }
    return true;
}

qsizetype AgentPortRequestStream::body(QByteArrayView bytes)
{
    qsizetype at = 0;
    while (at < bytes.size()) {
        switch (m_stage) {
        case Stage::head:
            return at;
        case Stage::failed:
            return 0;
        case Stage::opaque:
            return bytes.size();
        case Stage::length:
        case Stage::chunkData: {
            const qsizetype taken = qsizetype(std::min<qint64>(m_left, bytes.size() - at));
            at += taken;
            m_left -= taken;
            if (m_left == 0)
                m_stage = m_stage == Stage::length ? Stage::head : Stage::chunkEnd;
            break;
        }
        case Stage::chunkSize:
            if (takeLine(bytes, at) && !chunkSizeRead())
                m_stage = Stage::failed;
            break;
        case Stage::chunkEnd:
            if (takeLine(bytes, at)) {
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
                    m_stage = Stage::head;
                else if (colon <= 0 || m_line.startsWith(' ') || m_line.startsWith('\t'))
                    m_stage = Stage::failed;
                m_line.clear();
            }
            break;
        }
    }
    return m_stage == Stage::failed ? 0 : at;
}

} // namespace quenby
