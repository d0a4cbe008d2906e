#include "LoopbackPeer.h"

#include <QFile>
#include <QList>
#include <QSysInfo>
#include <QtEndian>

namespace quenby::test::LoopbackPeer {
namespace {

// An IPv4 end as /proc/net/tcp writes it: the address's four bytes in the machine's order as
// eight hex digits, a colon, the port as four.
QByteArray listedEnd(const QHostAddress &address, quint16 port)
{
    const quint32 host = address.toIPv4Address();
    // The kernel prints the word it keeps in network order as a number of this machine: on a
    // little-endian one, 127.0.0.1 is "0100007F".
    const quint32 printed = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? qbswap(host) : host;
    return QByteArray::number(printed, 16).rightJustified(8, '0').toUpper() + ':'
        + QByteArray::number(port, 16).rightJustified(4, '0').toUpper();
}

} // namespace

std::optional<uid_t> owner(const QHostAddress &peer, quint16 peerPort, const QHostAddress &local, quint16 localPort)
{
    bool v4 = false;
    (void)peer.toIPv4Address(&v4);
    if (!v4 || !peer.isLoopback())
        return std::nullopt;
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray near = listedEnd(peer, peerPort);
    const QByteArray far = listedEnd(local, localPort);
    (void)table.readLine(); // the column heads
    while (!table.atEnd()) {
        // sl local_address rem_address st tx_queue:rx_queue tr:tm->when retrnsmt uid ...
        const QList<QByteArray> fields = table.readLine().simplified().split(' ');
        if (fields.size() < 8 || fields.at(1) != near || fields.at(2) != far)
            continue;
        bool ok = false;
        const uint uid = fields.at(7).toUInt(&ok);
        if (ok)
            return uid_t(uid);
    }
    return std::nullopt;
}

} // namespace quenby::test::LoopbackPeer
