/*
 * Checks the PNG encoder by reading its bytes back. Two helpers make pictures, one of noise and
 * one that resembles an interface, and a third passes a picture through Qt's own PNG writer and
 * reader for comparison. One test compares decoded pixels over several sizes and formats, another
 * walks the chunks of the file by hand, and the last gives the encoder pictures without pixels.
 */
#include "Renders/RenderPng.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstdint>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// Every pixel from a fixed sequence: no run that deflate could pack, so the compressed rows
// outgrow any one buffer of the writer.
QImage renderPngNoise(QSize size, QImage::Format format)
{
    QImage image(size, format);
    std::uint32_t state = 0x2545f491;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            // Unsigned arithmetic wraps at 32 bits, so the sequence is the same on each run. The
            // four bytes of the state become alpha, red, green and blue, from the top down.
            state = state * 1664525u + 1013904223u;
            const int alpha = int(state >> 24);
            image.setPixelColor(x, y, QColor(int(state >> 16) & 0xff, int(state >> 8) & 0xff, int(state) & 0xff, alpha));
        }
    }
    return image;
}

// Flat panes, a soft edge and text, as a render holds.
QImage renderPngInterface(QSize size, QImage::Format format)
{
    QImage image(size, format);
    // A new QImage has uninitialised pixels; without the fill, the parts left unpainted could
    // differ from run to run.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRect(QPoint(4, 4), size - QSize(8, 8)), QColor(246, 246, 248));
    painter.setBrush(QColor(10, 132, 255, 160));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(10, 10, size.width() / 2.0, size.height() / 3.0), 9, 9);
    painter.setPen(QColor(30, 30, 30));
    painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, u"Agents"_s);
    return image;
}

QImage renderPngQtDecoded(const QImage &picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    // Both sides of the comparison end in ARGB32, so a difference means a changed pixel and not
    // merely another memory layout.
    return QImage::fromData(bytes, "PNG").convertToFormat(QImage::Format_ARGB32);
}

TEST(RenderPngTest, ThePixelsReadBackAsQtsOwnWriterGivesThem)
{
    const struct
    {
        const char *name;
        QImage picture;
    } cases[] = {
        { "an interface with see-through edges", renderPngInterface(QSize(320, 200), QImage::Format_ARGB32_Premultiplied) },
        { "an opaque window", renderPngInterface(QSize(97, 61), QImage::Format_RGB32) },
        { "straight alpha", renderPngNoise(QSize(33, 17), QImage::Format_ARGB32) },
        // Incompressible and larger than the writer's output buffer several times over.
        { "noise", renderPngNoise(QSize(300, 260), QImage::Format_ARGB32_Premultiplied) },
        { "grey", renderPngInterface(QSize(40, 30), QImage::Format_RGB32).convertToFormat(QImage::Format_Grayscale8) },
        { "one pixel", renderPngNoise(QSize(1, 1), QImage::Format_ARGB32_Premultiplied) },
        { "one row", renderPngNoise(QSize(700, 1), QImage::Format_ARGB32) },
        { "one column", renderPngNoise(QSize(1, 300), QImage::Format_ARGB32) },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QByteArray> png = RenderPng::encode(c.picture);
        ASSERT_TRUE(png.has_value());
        ASSERT_TRUE(png->startsWith("\x89PNG\r\n\x1a\n"));
        const QImage read = QImage::fromData(*png, "PNG");
        ASSERT_FALSE(read.isNull());
        EXPECT_EQ(read.size(), c.picture.size());
        // Colour with alpha, eight bits a sample, whatever the picture's own format.
        EXPECT_TRUE(read.hasAlphaChannel());
        EXPECT_EQ(read.convertToFormat(QImage::Format_ARGB32), renderPngQtDecoded(c.picture));
    }
}

TEST(RenderPngTest, TheFileIsASignatureAHeaderOneImageDataChunkAndTheEnd)
{
    // 258 is 0x0102, so the two low bytes of the width differ and a wrong byte order would show in
    // the header.
    const std::optional<QByteArray> png = RenderPng::encode(renderPngInterface(QSize(258, 3), QImage::Format_RGB32));
    ASSERT_TRUE(png.has_value());
    QStringList types;
    qsizetype at = 8;
    // A chunk is four bytes of length, four of type, the data and four of checksum, so 12 is the
    // smallest. The header's 13 data bytes move the position from 8 to 33.
    while (at + 12 <= png->size()) {
        const quint32 length = qFromBigEndian<quint32>(png->constData() + at);
        types.append(QString::fromLatin1(png->mid(at + 4, 4)));
        if (types.size() == 1) {
            // Width 258 and height 3, 8 bits, colour type 6, then deflate, filter method 0 and
            // no interlace.
            EXPECT_EQ(png->mid(at + 8, 13), QByteArray("\0\0\x01\x02\0\0\0\x03\x08\x06\0\0\0", 13));
        }
        at += 12 + qsizetype(length);
    }
    // The last step has to land exactly on the end: no bytes left over after the final chunk, and
    // no chunk cut short.
    EXPECT_EQ(at, png->size());
    EXPECT_EQ(types, (QStringList { u"IHDR"_s, u"IDAT"_s, u"IEND"_s }));
}

TEST(RenderPngTest, ANullPictureGivesNoBytes)
{
    EXPECT_EQ(RenderPng::encode(QImage()), std::nullopt);
    // A size with a zero side also makes a null QImage, even though a format is given.
    EXPECT_EQ(RenderPng::encode(QImage(QSize(0, 5), QImage::Format_ARGB32)), std::nullopt);
}

} // namespace
