#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

namespace quenby::test {

// Archives and compressed bodies built byte by byte, so tests and fakes control every field,
// including the ones a damaged transfer gets wrong.
namespace ArchiveBytes {

// The CRC-32 of zip and gzip (reflected polynomial 0xEDB88320).
[[nodiscard]] quint32 crc32(const QByteArray &bytes);

// `text` in the gzip format, from zlib's stream as qCompress writes it.
[[nodiscard]] QByteArray gzipped(const QByteArray &text);

struct ZipMember
{
    QString name;
    QByteArray contents;
};

// A zip archive of stored (uncompressed) members with UTF-8 names, ending in its end record
// and `comment`. `announcedCommentLength` is what the record says the comment holds; by
// default the comment's own length.
[[nodiscard]] QByteArray storedZip(
    const QList<ZipMember> &members, const QByteArray &comment = {}, int announcedCommentLength = -1);

} // namespace ArchiveBytes
} // namespace quenby::test
