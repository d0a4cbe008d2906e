/*
 * Finds the listening TCP sockets of a network namespace and the processes holding them, working
 * from the text and links under /proc. A table's text is split into lines, and a line that passes
 * the field checks becomes a Listening with its address, port and inode. That inode ties the two
 * halves together: the same number stands in the "socket:[N]" link of the descriptor that holds
 * the socket. Nothing is cached between calls, so two calls may see different processes. Files,
 * links and lines that can't be read give empty results rather than errors.
 */
#include "FakeMachineSockets.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cctype>
#include <cstring>

#include <unistd.h>

namespace quenby::test::FakeMachineSockets {

namespace {

// The kernel's state number of a listening socket.
constexpr QByteArrayView kListenState = "0A";

// The kernel writes each 32-bit word of an address as the hexadecimal of the number that its
// bytes, in network order, make on this machine; copying the number back gives those bytes.
bool machineAddressBytes(QByteArrayView hex, unsigned char *bytes)
{
    // The length must be a multiple of 8, since sliced() needs eight digits per word, and `bytes`
    // must have room for half as many bytes as there are digits. The caller passes 8 digits for 4
    // bytes or 32 digits for 16.
    for (qsizetype word = 0; word * 8 < hex.size(); ++word) {
        bool ok = false;
        const QByteArrayView digits = hex.sliced(word * 8, 8);
        // Checked digit by digit because toUInt() with base 16 also takes a "0x" prefix, which the
        // kernel does not write here.
        if (!std::all_of(
                digits.begin(), digits.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
            return false;
        const quint32 number = digits.toUInt(&ok, 16);
        if (!ok)
            return false;
        // On a little-endian machine "0100007F" reads as 0x0100007F, which lies in memory as 7F 00
        // 00 01, that is 127.0.0.1.
        std::memcpy(bytes + word * 4, &number, 4);
    }
    return true;
}

std::optional<Listening> machineListeningLine(QByteArrayView line)
{
    // The lines are padded with spaces, so they are simplified first to keep the field positions
    // fixed. The table's heading drops out below because its first field does not end with a
    // colon, and so does the empty piece after the last newline.
    const QList<QByteArray> fields = line.toByteArray().simplified().split(' ');
    // sl, local address, remote address, state, queues, timer, retransmits, uid, timeout, inode.
    if (fields.size() < 10 || !fields.at(0).endsWith(':') || fields.at(3) != kListenState)
        return std::nullopt;
    const QByteArray &local = fields.at(1);
    const qsizetype colon = local.indexOf(':');
    if (colon < 0)
        return std::nullopt;
    const QByteArrayView hex = QByteArrayView(local).first(colon);
    const QByteArrayView portHex = QByteArrayView(local).sliced(colon + 1);
    if (portHex.isEmpty() || portHex.size() > 4 || !std::all_of(portHex.begin(), portHex.end(), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c));
        }))
        return std::nullopt;
    Listening found;
    bool ok = false;
    // The port, unlike the address, is plain hexadecimal: "1F90" is 8080. Four digits at most keep
    // it within 65535, so the cast loses nothing.
    found.port = quint16(portHex.toUInt(&ok, 16));
    if (!ok)
        return std::nullopt;
    // The number of digits tells the family: 8 for IPv4, 32 for IPv6.
    if (hex.size() == 8) {
        unsigned char bytes[4];
        if (!machineAddressBytes(hex, bytes))
            return std::nullopt;
        // QHostAddress takes an IPv4 number in host order, so it is built from the bytes by
        // shifting, with the first byte highest.
        found.address
            = QHostAddress((quint32(bytes[0]) << 24) | (quint32(bytes[1]) << 16) | (quint32(bytes[2]) << 8) | bytes[3]);
    } else if (hex.size() == 32) {
        Q_IPV6ADDR bytes;
        if (!machineAddressBytes(hex, bytes.c))
            return std::nullopt;
        found.address = QHostAddress(bytes);
    } else {
        return std::nullopt;
    }
    const QByteArray &inode = fields.at(9);
    if (inode.isEmpty() || !std::all_of(inode.begin(), inode.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    found.inode = inode.toULongLong(&ok);
    if (!ok)
        return std::nullopt;
    return found;
}

// The text of a link as the kernel gives it ("socket:[N]", "net:[N]"), not made into a path.
QByteArray machineLink(const QString &path)
{
    char target[256];
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), target, sizeof target);
    // readlink() neither ends the text with a zero nor reports that it was cut short. A length
    // that fills the buffer may be a cut text, so it counts as a failure.
    if (length <= 0 || length >= ssize_t(sizeof target))
        return {};
    return QByteArray(target, length);
}

QByteArray machineReadAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // /proc files report no size: read to the end.
    return file.readAll();
}

QList<pid_t> machineProcesses()
{
    QList<pid_t> found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Names that are not numbers, such as "self" or "net", are not processes of their own and are
    // passed over.
    for (const QString &entry : entries) {
        bool number = false;
        const int pid = entry.toInt(&number);
        if (number && pid > 0)
            found.append(pid_t(pid));
    }
    return found;
}

} // namespace

QList<Listening> parse(const QByteArray &table)
{
    QList<Listening> found;
    for (const QByteArray &line : table.split('\n')) {
        if (const std::optional<Listening> listening = machineListeningLine(line))
            found.append(*listening);
    }
    return found;
}

QList<Listening> read(const QString &netFolder)
{
    QList<Listening> found = parse(machineReadAll(netFolder + QStringLiteral("/tcp")));
    found += parse(machineReadAll(netFolder + QStringLiteral("/tcp6")));
    return found;
}

std::optional<QHostAddress> reachedAt(const QHostAddress &address)
{
    // Before the IPv4 reading, which takes "::" for 0.0.0.0: a server of "::" that takes IPv6
    // alone is reached on ::1 all the same.
    if (address == QHostAddress(QHostAddress::AnyIPv6) || address == QHostAddress(QHostAddress::LocalHostIPv6))
        return QHostAddress(QHostAddress::LocalHostIPv6);
    bool mapped = false;
    const quint32 v4 = address.toIPv4Address(&mapped);
    if (mapped) {
        if (v4 == 0)
            return QHostAddress(QHostAddress::LocalHost);
        if ((v4 >> 24) == 127)
            return QHostAddress(v4);
        return std::nullopt;
    }
    return std::nullopt;
}

QMap<quint64, QString> holders(const QSet<quint64> &inodes, QList<pid_t> pids)
{
    QMap<quint64, QString> found;
    // Ascending order together with the found.contains() check below gives a socket shared by
    // several processes to the lowest pid.
    std::sort(pids.begin(), pids.end());
    for (const pid_t pid : pids) {
        if (found.size() == inodes.size())
            break;
        const QString folder = QStringLiteral("/proc/") + QString::number(pid);
        // QDir::System is needed for the sockets to be listed. The folder of a process that has
        // ended lists nothing, so it is skipped.
        const QStringList descriptors = QDir(folder + QStringLiteral("/fd")).entryList(QDir::Files | QDir::System);
        for (const QString &descriptor : descriptors) {
            const QByteArray name = machineLink(folder + QStringLiteral("/fd/") + descriptor);
            if (!name.startsWith("socket:[") || !name.endsWith(']'))
                continue;
            bool ok = false;
            // Cuts out the number: "socket:[4711]" has 13 characters, so mid(8, 4) gives "4711".
            const quint64 inode = name.mid(8, name.size() - 9).toULongLong(&ok);
            if (!ok || !inodes.contains(inode) || found.contains(inode))
                continue;
            found.insert(inode, QString::fromUtf8(machineReadAll(folder + QStringLiteral("/comm")).trimmed()));
        }
    }
    return found;
}

QList<pid_t> sharingNetworkWith(pid_t process)
{
    const QByteArray network
        = machineLink(QStringLiteral("/proc/") + QString::number(process) + QStringLiteral("/ns/net"));
    QList<pid_t> found;
    // Without this return, processes whose own link can't be read would compare equal to the empty
    // text and be reported as sharing the network.
    if (network.isEmpty())
        return found;
    for (const pid_t pid : machineProcesses()) {
        if (pid != process
            && machineLink(QStringLiteral("/proc/") + QString::number(pid) + QStringLiteral("/ns/net")) == network)
            found.append(pid);
    }
    return found;
}

} // namespace quenby::test::FakeMachineSockets
