#pragma once

#include <QByteArray>

#include <optional>

class QImage;

namespace quenby {

// The PNG every render writes. Qt's own writer lets libpng try each row filter on every row
// and compresses at zlib's default level, which made the encoding most of what a render cost;
// the pictures are flat interface colours, which deflate packs as well unfiltered, so rows go
// in as they are at a light level. The pixels are the same as Qt's writer gives: 8-bit RGBA,
// alpha unpremultiplied, no gamma or text chunks.
namespace RenderPng {

// The picture as PNG bytes; none for a null picture.
[[nodiscard]] std::optional<QByteArray> encode(const QImage &picture);

} // namespace RenderPng
} // namespace quenby
