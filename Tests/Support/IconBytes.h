#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QString>

#include <optional>

namespace quenby::test {

using namespace Qt::Literals::StringLiterals;

// An icon of `size` pixels written as `format` ("PNG", "JPEG", "WEBP"): its left half in
// `left`, its right half in `right`, so a picture that is turned, squeezed or cropped shows.
inline QByteArray iconBytes(QSize size, const char *format, QColor left = Qt::red, QColor right = Qt::blue,
    std::optional<QImageIOHandler::Transformations> turn = std::nullopt)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(right);
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, size.width() / 2, size.height()), left);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (turn)
        writer.setTransformation(*turn);
    writer.write(image);
    return bytes;
}

// A drawn icon of `width` by `height` units: a blue ground with a pale disc at its left.
inline QByteArray svgIconBytes(int width, int height)
{
    return u"<svg xmlns='http://www.w3.org/2000/svg' width='%1' height='%2' viewBox='0 0 %1 %2'>"
           "<rect width='%1' height='%2' fill='#2060d0'/><circle cx='%3' cy='%4' r='%3' fill='#f0f0f0'/></svg>"_s
               .arg(width)
               .arg(height)
               .arg(width / 4)
               .arg(height / 2)
               .toUtf8();
}

} // namespace quenby::test
