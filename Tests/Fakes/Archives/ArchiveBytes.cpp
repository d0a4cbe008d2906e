/*
 * Builds gzip and zip bytes in memory; crc32 supplies the checksum both formats carry, and
 * appendLittleEndian writes the numeric fields. A gzip result is qCompress output with its
 * wrapping replaced. A zip grows in two buffers side by side, the member records and the directory
 * describing them, joined once the directory's starting offset is known.
 */
#include "ArchiveBytes.h"

#include <array>

namespace quenby::test::ArchiveBytes {
namespace {

// Lowest byte first, dropping whatever does not fit in `bytes`: 20 in two bytes becomes 14 00 in
// hex, and 0x0800 becomes 00 08.
void appendLittleEndian(QByteArray &out, quint32 value, int bytes)
{
    for (int at = 0; at < bytes; ++at)
        out += char((value >> (8 * at)) & 0xFF);
}

} // namespace

quint32 crc32(const QByteArray &bytes)
{
    // Holds the result of eight bit steps for each byte value, so the loop below needs one lookup
    // per byte. Filled once, on the first call.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> entries {};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
        return entries;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes)
        crc = table[(crc ^ quint8(byte)) & 0xFF] ^ (crc >> 8);
    // The all-ones start and this final inversion belong to the checksum's definition; empty input
    // gives 0.
    return crc ^ 0xFFFFFFFFu;
}

QByteArray gzipped(const QByteArray &text)
{
    // qCompress: four bytes of length, then a zlib stream (two bytes of header, the deflate
    // data, four bytes of checksum); gzip wants the deflate data between its own header and
    // trailer.
    const QByteArray zlib = qCompress(text, 9);
    // The explicit length keeps the header's zero bytes, where a plain C string would stop.
    QByteArray gzip("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff", 10);
    // Skips 4 + 2 bytes in front and 4 behind: a 30-byte qCompress result yields the 20 bytes from
    // index 6.
    gzip += zlib.mid(6, zlib.size() - 10);
    appendLittleEndian(gzip, crc32(text), 4);
    appendLittleEndian(gzip, quint32(text.size()), 4);
    return gzip;
}

QByteArray storedZip(const QList<ZipMember> &members, const QByteArray &comment, int announcedCommentLength)
{
    constexpr quint32 utf8Names = 0x0800;
    constexpr quint32 firstDay = 0x21; // 1980-01-01
    QByteArray archive;
    QByteArray directory;
    for (const ZipMember &member : members) {
        const QByteArray name = member.name.toUtf8();
        const quint32 crc = crc32(member.contents);
        const quint32 size = quint32(member.contents.size());
        // Read before this member's header is appended, because the directory must point at that
        // header. After a first member "a" with two bytes of contents, the second starts at 30 + 1
        // + 2 = 33.
        const quint32 offset = quint32(archive.size());
        archive += QByteArray("PK\x03\x04", 4);
        appendLittleEndian(archive, 20, 2); // version needed
        appendLittleEndian(archive, utf8Names, 2);
        appendLittleEndian(archive, 0, 2); // stored
        appendLittleEndian(archive, 0, 2); // time
        appendLittleEndian(archive, firstDay, 2);
        appendLittleEndian(archive, crc, 4);
        appendLittleEndian(archive, size, 4);
        appendLittleEndian(archive, size, 4);
        appendLittleEndian(archive, quint32(name.size()), 2);
        appendLittleEndian(archive, 0, 2); // extra
        archive += name + member.contents;

        directory += QByteArray("PK\x01\x02", 4);
        appendLittleEndian(directory, 20, 2); // made by
        appendLittleEndian(directory, 20, 2); // needed
        appendLittleEndian(directory, utf8Names, 2);
        appendLittleEndian(directory, 0, 2); // stored
        appendLittleEndian(directory, 0, 2); // time
        appendLittleEndian(directory, firstDay, 2);
        appendLittleEndian(directory, crc, 4);
        appendLittleEndian(directory, size, 4);
        appendLittleEndian(directory, size, 4);
        appendLittleEndian(directory, quint32(name.size()), 2);
        appendLittleEndian(directory, 0, 2); // extra
        appendLittleEndian(directory, 0, 2); // comment
        appendLittleEndian(directory, 0, 2); // disk
        appendLittleEndian(directory, 0, 2); // internal attributes
        appendLittleEndian(directory, 0, 4); // external attributes
        appendLittleEndian(directory, offset, 4);
        directory += name;
    }
    const quint32 directoryAt = quint32(archive.size());
    archive += directory;
    archive += QByteArray("PK\x05\x06", 4);
    appendLittleEndian(archive, 0, 2); // this disk
    appendLittleEndian(archive, 0, 2); // the directory's disk
    appendLittleEndian(archive, quint32(members.size()), 2);
    appendLittleEndian(archive, quint32(members.size()), 2);
    appendLittleEndian(archive, quint32(directory.size()), 4);
    appendLittleEndian(archive, directoryAt, 4);
    // A negative argument selects the true length. A five-byte comment announced as 9 makes the
    // record promise four bytes more than follow.
    appendLittleEndian(archive, quint32(announcedCommentLength < 0 ? comment.size() : announcedCommentLength), 2);
    return archive + comment;
}

} // namespace quenby::test::ArchiveBytes
