/*
 * Decodes big-endian numbers, strings and attribute blocks from a packet, moving one shared cursor
 * forward. Each read checks the bytes left before it touches the data. The attribute block is
 * built from the smaller reads, so fields must be taken in wire order.
 */
#include "SFTPReader.h"

#include <QtEndian>

namespace quenby {
namespace {

constexpr quint32 sftpSizeFlag = 0x1;
constexpr quint32 sftpOwnerFlag = 0x2;
constexpr quint32 sftpPermissionsFlag = 0x4;
constexpr quint32 sftpTimesFlag = 0x8;
constexpr quint32 sftpExtendedFlag = 0x80000000;

} // namespace

std::optional<quint8> SFTPReader::uint8()
{
    if (remaining() < 1)
        return std::nullopt;
    return quint8(data.at(offset++));
}

std::optional<quint32> SFTPReader::uint32()
{
    if (remaining() < 4)
        return std::nullopt;
    const quint32 value = qFromBigEndian<quint32>(data.constData() + offset);
    offset += 4;
    return value;
}

std::optional<quint64> SFTPReader::uint64()
{
    if (remaining() < 8)
        return std::nullopt;
    const quint64 value = qFromBigEndian<quint64>(data.constData() + offset);
    offset += 8;
    return value;
}

std::optional<QByteArray> SFTPReader::string()
{
    const std::optional<quint32> length = uint32();
    // The length comes from the server, so it is compared as an unsigned 64-bit number before it
    // is cast or used to copy. With 10 bytes left, a length of 11 gives none.
    if (!length || quint64(*length) > quint64(remaining()))
        return std::nullopt;
    QByteArray bytes(data.constData() + offset, qsizetype(*length));
    offset += qsizetype(*length);
    return bytes;
}

// The flags say which fields follow. Flags 0x5 mean a size and permissions, so the block takes 4 +
// 8 + 4 = 16 bytes; flags 0 make a valid block with all fields at 0.
std::optional<SFTPReader::Attributes> SFTPReader::attributes()
{
    const qsizetype start = offset;
    // Puts the cursor back to the flags, undoing the fields already read and any length that
    // `string` has stepped over.
    auto missing = [this, start]() -> std::optional<Attributes> {
        offset = start;
        return std::nullopt;
    };
    const std::optional<quint32> flags = uint32();
    if (!flags)
        return missing();
    Attributes attributes;
    if (*flags & sftpSizeFlag) {
        const std::optional<quint64> size = uint64();
        if (!size)
            return missing();
        attributes.size = *size;
    }
    if (*flags & sftpOwnerFlag) {
        // The two owner numbers are not kept, but they must be read to bring the cursor to the
        // next field.
        if (!uint32() || !uint32())
            return missing();
    }
    if (*flags & sftpPermissionsFlag) {
        const std::optional<quint32> permissions = uint32();
        if (!permissions)
            return missing();
        attributes.permissions = *permissions;
    }
    if (*flags & sftpTimesFlag) {
        const std::optional<quint32> accessed = uint32();
        const std::optional<quint32> modified = accessed ? uint32() : std::nullopt;
        if (!modified)
            return missing();
        attributes.modified = *modified;
    }
    // Extended pairs are skipped the same way, so that in a listing the cursor ends at whatever
    // follows this block.
    if (*flags & sftpExtendedFlag) {
        const std::optional<quint32> count = uint32();
        if (!count)
            return missing();
        // Each pair takes at least eight bytes, so a count the packet cannot hold ends early.
        for (quint32 index = 0; index < *count; ++index) {
            if (!string() || !string())
                return missing();
        }
    }
    return attributes;
}

} // namespace quenby
