#include "Gzip.h"

#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <array>
#include <limits>

namespace quenby::Gzip {
namespace {

constexpr char gzipHeader[] = { '\x1f', '\x8b', '\x08', '\x00', '\x00', '\x00', '\x00', '\x00', '\x00', '\x03' };
constexpr qsizetype gzipHeaderSize = qsizetype(sizeof gzipHeader);
constexpr qsizetype gzipTrailerSize = 8;
// zlib counts in 32-bit units; longer buffers go through it in pieces of this size.
constexpr qsizetype gzipZlibStep = std::numeric_limits<uInt>::max();
// The first piece of inflated output; it doubles as more arrives, up to ISIZE.
constexpr qsizetype gzipFirstOutput = 64 * 1024;
// The most a stored DEFLATE block holds.
constexpr qsizetype gzipStoredBlock = 0xFFFF;

const std::array<quint32, 256> &gzipTable()
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> entries {};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 value = i;
            for (int bit = 0; bit < 8; ++bit)
                value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
            entries[i] = value;
        }
        return entries;
    }();
    return table;
}

void gzipAppendLittleEndian(QByteArray &out, quint32 value)
{
    for (int at = 0; at < 4; ++at)
        out.append(char((value >> (8 * at)) & 0xFF));
}

quint32 gzipReadLittleEndian(QByteArrayView bytes)
{
    quint32 value = 0;
    for (int at = 3; at >= 0; --at)
        value = (value << 8) | quint8(bytes[at]);
    return value;
}

const Bytef *gzipBytes(QByteArrayView bytes, qsizetype offset)
{
    return reinterpret_cast<const Bytef *>(bytes.data() + offset);
}

// Hands zlib the next piece of `input` once it has used up the last one.
void gzipFeed(z_stream &stream, QByteArrayView input, qsizetype &fed)
{
    if (stream.avail_in != 0 || fed == input.size())
        return;
    const qsizetype piece = std::min(input.size() - fed, gzipZlibStep);
    stream.next_in = gzipBytes(input, fed);
    stream.avail_in = uInt(piece);
    fed += piece;
}

// The room zlib may write into: from `produced` to the end of `out`, at most one step.
void gzipRoom(z_stream &stream, QByteArray &out, qsizetype produced)
{
    stream.next_out = reinterpret_cast<Bytef *>(out.data() + produced);
    stream.avail_out = uInt(std::min(out.size() - produced, gzipZlibStep));
}

// zlib's raw DEFLATE stream of `input`, or none when zlib cannot start or stops with an error
// (it can only run out of memory).
std::optional<QByteArray> gzipZlibDeflate(QByteArrayView input)
{
    z_stream stream {};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::nullopt;
    // deflateBound is enough for the whole stream in one go; the loop still grows the buffer
    // rather than cut the body short should it ever be passed.
    QByteArray out(qsizetype(deflateBound(&stream, uLong(input.size()))), Qt::Uninitialized);
    qsizetype fed = 0;
    qsizetype produced = 0;
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        gzipFeed(stream, input, fed);
        if (produced == out.size())
            out.resize(out.size() * 2);
        gzipRoom(stream, out, produced);
        const uInt room = stream.avail_out;
        status = deflate(&stream, fed == input.size() ? Z_FINISH : Z_NO_FLUSH);
        produced += room - stream.avail_out;
        if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR)
            break;
    }
    deflateEnd(&stream);
    if (status != Z_STREAM_END)
        return std::nullopt;
    out.truncate(produced);
    return out;
}

} // namespace

QByteArray storedDeflate(QByteArrayView input)
{
    QByteArray out;
    out.reserve(input.size() + 5 * (input.size() / gzipStoredBlock + 1));
    qsizetype at = 0;
    do {
        const qsizetype length = std::min(input.size() - at, gzipStoredBlock);
        const bool last = at + length == input.size();
        // BFINAL in the lowest bit, BTYPE 00 (stored) above it; the rest of the byte pads the
        // header to the byte boundary the lengths start on.
        out.append(char(last ? 1 : 0));
        out.append(char(length & 0xFF));
        out.append(char(length >> 8));
        out.append(char(~length & 0xFF));
        out.append(char((~length >> 8) & 0xFF));
        out.append(input.sliced(at, length));
        at += length;
    } while (at < input.size());
    return out;
}

QByteArray compress(QByteArrayView input)
{
    QByteArray member(gzipHeader, gzipHeaderSize);
    if (input.isEmpty()) {
        // One final block of fixed codes holding only the end-of-block code.
        member.append("\x03\x00", 2);
    } else if (const std::optional<QByteArray> body = gzipZlibDeflate(input)) {
        member.append(*body);
    } else {
        member.append(storedDeflate(input));
    }
    gzipAppendLittleEndian(member, crc32(input));
    gzipAppendLittleEndian(member, quint32(quint64(input.size()) & 0xFFFFFFFFu));
    return member;
}

std::optional<QByteArray> decompress(QByteArrayView member)
{
    if (member.size() < gzipHeaderSize + gzipTrailerSize)
        return std::nullopt;
    if (quint8(member[0]) != 0x1F || quint8(member[1]) != 0x8B)
        return std::nullopt;
    const QByteArrayView body = member.sliced(gzipHeaderSize, member.size() - gzipHeaderSize - gzipTrailerSize);
    const qsizetype expected = qsizetype(gzipReadLittleEndian(member.last(4)));
    if (expected == 0)
        return QByteArray();

    z_stream stream {};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return std::nullopt;
    QByteArray out;
    qsizetype fed = 0;
    qsizetype produced = 0;
    bool whole = false;
    for (;;) {
        gzipFeed(stream, body, fed);
        if (produced == out.size())
            out.resize(std::min(expected, std::max(gzipFirstOutput, out.size() * 2)));
        gzipRoom(stream, out, produced);
        const uInt room = stream.avail_out;
        const int status = inflate(&stream, Z_NO_FLUSH);
        produced += room - stream.avail_out;
        if (produced == expected) {
            whole = true;
            break;
        }
        // The stream ended short of ISIZE, the body is damaged, or it ran out mid-stream.
        if (status != Z_OK)
            break;
    }
    inflateEnd(&stream);
    if (!whole)
        return std::nullopt;
    return out;
}

quint32 crc32(QByteArrayView bytes)
{
    const std::array<quint32, 256> &table = gzipTable();
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes)
        crc = table[(crc ^ quint8(byte)) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

} // namespace quenby::Gzip
