#include "Renders/RenderPng.h"

#include <QImage>
#include <QtEndian>

#include <zlib.h>

#include <array>
#include <cstring>
#include <limits>

namespace quenby::RenderPng {

namespace {

// Light enough that the encoding costs little beside the drawing, strong enough that the files
// stay the size Qt's writer made.
constexpr int renderPngLevel = 3;

void renderPngAppendWord(QByteArray &out, quint32 word)
{
    std::array<char, 4> bytes {};
    qToBigEndian(word, bytes.data());
    out.append(bytes.data(), qsizetype(bytes.size()));
}

// A chunk: its length, its type and data, and the CRC over type and data.
void renderPngAppendChunk(QByteArray &out, const char (&type)[5], const QByteArray &data)
{
    renderPngAppendWord(out, quint32(data.size()));
    const qsizetype start = out.size();
    out.append(type, 4);
    out.append(data);
    const auto *covered = reinterpret_cast<const Bytef *>(out.constData() + start);
    renderPngAppendWord(out, quint32(crc32(0, covered, uInt(out.size() - start))));
}

// The image data: each row after a filter byte of 0 ("none"), deflated in one zlib stream.
std::optional<QByteArray> renderPngImageData(const QImage &rgba)
{
    z_stream stream {};
    if (deflateInit(&stream, renderPngLevel) != Z_OK)
        return std::nullopt;
    const qsizetype rowBytes = qsizetype(rgba.width()) * 4;
    QByteArray row(rowBytes + 1, '\0');
    QByteArray data;
    std::array<Bytef, 64 * 1024> chunk {};
    bool sound = true;
    for (int y = 0; y < rgba.height() && sound; ++y) {
        std::memcpy(row.data() + 1, rgba.constScanLine(y), size_t(rowBytes));
        stream.next_in = reinterpret_cast<Bytef *>(row.data());
        stream.avail_in = uInt(row.size());
        const int flush = y + 1 == rgba.height() ? Z_FINISH : Z_NO_FLUSH;
        int result = Z_OK;
        // Until zlib leaves room in the output, it holds nothing more back.
        do {
            stream.next_out = chunk.data();
            stream.avail_out = uInt(chunk.size());
            result = deflate(&stream, flush);
            data.append(reinterpret_cast<const char *>(chunk.data()), qsizetype(chunk.size() - stream.avail_out));
        } while (result != Z_STREAM_ERROR && stream.avail_out == 0);
        sound = flush == Z_FINISH ? result == Z_STREAM_END : result != Z_STREAM_ERROR;
    }
    deflateEnd(&stream);
    if (!sound)
        return std::nullopt;
    return data;
}

} // namespace

std::optional<QByteArray> encode(const QImage &picture)
{
    if (picture.isNull())
        return std::nullopt;
    const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
    if (rgba.isNull())
        return std::nullopt;
    const std::optional<QByteArray> data = renderPngImageData(rgba);
    // A chunk's length is 31 bits.
    if (!data || data->size() > std::numeric_limits<qint32>::max())
        return std::nullopt;

    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    renderPngAppendWord(header, quint32(rgba.width()));
    renderPngAppendWord(header, quint32(rgba.height()));
    // 8 bits a sample, colour with alpha, deflate, adaptive filtering, no interlace.
    header.append("\x08\x06\x00\x00\x00", 5);
    renderPngAppendChunk(png, "IHDR", header);
    renderPngAppendChunk(png, "IDAT", *data);
    renderPngAppendChunk(png, "IEND", {});
    return png;
}

} // namespace quenby::RenderPng
