#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace quenby {

// Builds the body of one SFTP packet; numbers are written big-endian.
struct SFTPWriter
{
    QByteArray data;

    void uint8(quint8 value);
    void uint32(quint32 value);
    void uint64(quint64 value);
    // The byte count as a 32-bit number, then the bytes.
    void string(const QByteArray &bytes);
    // The text's UTF-8 bytes, written as `string` writes bytes.
    void string(const QString &text);
};

} // namespace quenby
