#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace quenby {

// One gzip member (RFC 1952) around a raw DEFLATE body (RFC 1951), and the reader matched to
// it. The header is always the ten bytes 1F 8B 08 00 00 00 00 00 00 03 (no flags, no time
// stamp, Unix), the trailer the CRC-32 and the length modulo 2^32 of the input, both
// little-endian. The body comes from zlib; the framing and the CRC are our own.
namespace Gzip {

// The member for `input`. Never fails: should zlib be unable to start, the body is written
// as stored blocks, which every reader accepts.
[[nodiscard]] QByteArray compress(QByteArrayView input);

// The bytes of a member this writer would produce, or none. Only the first two header bytes
// are checked and the body is taken to start at offset 10 (optional header fields are not
// parsed); the CRC-32 field is not checked. The trailer's length (ISIZE) decides the result:
// 0 gives no bytes whatever the body holds; a body that inflates to fewer bytes, or cannot be
// inflated, gives none; one that inflates to more gives its first ISIZE bytes.
//
// The output grows only as inflated bytes arrive, so a forged ISIZE costs nothing by itself.
[[nodiscard]] std::optional<QByteArray> decompress(QByteArrayView member);

// `input` as a raw DEFLATE stream of stored (uncompressed) blocks: the body compress() falls
// back to. Public so that it is checked against other readers like the ordinary body.
[[nodiscard]] QByteArray storedDeflate(QByteArrayView input);

// CRC-32/ISO-HDLC, as gzip and zlib use it: 0 for no bytes, 0xCBF43926 for "123456789".
[[nodiscard]] quint32 crc32(QByteArrayView bytes);

} // namespace Gzip
} // namespace quenby
