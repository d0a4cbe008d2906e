#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

namespace quenby {

// A cursor over one received SFTP packet (type byte first, the length prefix removed). No read
// throws: each answers none when the packet is too short and then leaves the cursor where it
// was, except `string`, which stays just after a length whose bytes are missing.
struct SFTPReader
{
    // What an attribute block carries that the client uses; fields the block leaves out are 0.
    struct Attributes
    {
        quint64 size = 0;
        // The POSIX mode: file type bits and permission bits.
        quint32 permissions = 0;
        // Seconds since 1970.
        quint32 modified = 0;

        friend bool operator==(const Attributes &, const Attributes &) = default;
    };

    QByteArray data;
    qsizetype offset = 0;

    [[nodiscard]] std::optional<quint8> uint8();
    [[nodiscard]] std::optional<quint32> uint32();
    [[nodiscard]] std::optional<quint64> uint64();
    // A length-prefixed byte string, as a copy of its own.
    [[nodiscard]] std::optional<QByteArray> string();
    // A version 3 attribute block; none when any field the flags announce is cut short, and the
    // cursor then stays at the block's start.
    [[nodiscard]] std::optional<Attributes> attributes();

    [[nodiscard]] qsizetype remaining() const { return data.size() - offset; }
};

} // namespace quenby
