/*
 * Appends each value to the end of `data`, so the order of calls is the order of fields in the
 * packet.
 */
#include "SFTPWriter.h"

#include <QtEndian>

namespace quenby {

void SFTPWriter::uint8(quint8 value)
{
    data.append(char(value));
}

void SFTPWriter::uint32(quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    data.append(bytes, 4);
}

void SFTPWriter::uint64(quint64 value)
{
    char bytes[8];
    qToBigEndian(value, bytes);
    data.append(bytes, 8);
}

void SFTPWriter::string(const QByteArray &bytes)
{
    uint32(quint32(bytes.size()));
    data.append(bytes);
}

// Converting first makes the prefix count bytes, not characters: "é" is written as length 2, then
// C3 A9.
void SFTPWriter::string(const QString &text)
{
    string(text.toUtf8());
}

} // namespace quenby
