#include "LoopbackPeer.h"

#include <QFile>
#include <QList>
#include <QSysInfo>
#include <QTcpSocket>
#include <QtEndian>

#include <array>
#include <cstring>
#include <utility>

#include <arpa/inet.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quenby::LoopbackPeer {
namespace {

std::optional<quint32> plainIPv4(const QHostAddress &address)
{
    bool ok = false;
    const quint32 v4 = address.toIPv4Address(&ok);
    return ok ? std::optional(v4) : std::nullopt;
}

// Closes the netlink socket however the question ends.
struct DiagSocket
{
    int fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    ~DiagSocket()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// An IPv4 end as /proc/net/tcp writes it: the address's four bytes in the machine's order as
// eight hex digits, a colon, the port as four.
QByteArray listedEnd(quint32 address, quint16 port)
{
    // The kernel prints the word it keeps in network order as a number of this machine: on a
    // little-endian one, 127.0.0.1 is "0100007F".
    const quint32 printed = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? qbswap(address) : address;
    return QByteArray::number(printed, 16).rightJustified(8, '0').toUpper() + ':'
        + QByteArray::number(port, 16).rightJustified(4, '0').toUpper();
}

// What sock_diag says; none also where it is not served.
std::optional<quint32> askedOfTheKernel(quint32 source, quint16 fromPort, quint32 destination, quint16 toPort);

// The next field of a row from `at` on: its text, and `at` moved past it.
QByteArrayView nextField(QByteArrayView row, qsizetype &at)
{
    while (at < row.size() && (row[at] == ' ' || row[at] == '\t'))
        ++at;
    const qsizetype start = at;
    while (at < row.size() && row[at] != ' ' && row[at] != '\t')
        ++at;
    return row.sliced(start, at - start);
}

// The owner a row of the table names, when it is the connection from `near` to `far` (their
// ends as the table writes them). Only the fields up to the one sought are looked at, and the
// row is never copied: another user with thousands of connections makes the table long, and
// it is read for every connection the tunnels accept. The first line names the columns: sl
// local_address rem_address st tx_queue:rx_queue tr:tm->when retrnsmt uid ...
std::optional<quint32> ownerInRow(QByteArrayView row, QByteArrayView near, QByteArrayView far)
{
    qsizetype at = 0;
    (void)nextField(row, at);
    if (nextField(row, at) != near || nextField(row, at) != far)
        return std::nullopt;
    // State 0A is a listener, never the connection asked about.
    if (nextField(row, at) == "0A")
        return std::nullopt;
    for (int skipped = 0; skipped < 3; ++skipped)
        (void)nextField(row, at);
    bool ok = false;
    const uint uid = nextField(row, at).toUInt(&ok);
    return ok ? std::optional(quint32(uid)) : std::nullopt;
}

// The kernel's table of TCP sockets, read a row at a time until the connection is found.
std::optional<quint32> readInTable(const QHostAddress &from, quint16 fromPort, const QHostAddress &to, quint16 toPort)
{
    const std::optional<quint32> source = plainIPv4(from);
    const std::optional<quint32> destination = plainIPv4(to);
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!source || !destination || !table.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray near = listedEnd(*source, fromPort);
    const QByteArray far = listedEnd(*destination, toPort);
    // A row is about 150 bytes; a longer one is no row this reads.
    std::array<char, 512> row {};
    bool first = true;
    for (qint64 length = 0; (length = table.readLine(row.data(), qint64(row.size()))) > 0;) {
        if (std::exchange(first, false))
            continue;
        if (const std::optional<quint32> user = ownerInRow(QByteArrayView(row.data(), length), near, far))
            return user;
    }
    return std::nullopt;
}

} // namespace

std::optional<quint32> ownerIn(
    const QByteArray &table, const QHostAddress &from, quint16 fromPort, const QHostAddress &to, quint16 toPort)
{
    const std::optional<quint32> source = plainIPv4(from);
    const std::optional<quint32> destination = plainIPv4(to);
    if (!source || !destination)
        return std::nullopt;
    const QByteArray near = listedEnd(*source, fromPort);
    const QByteArray far = listedEnd(*destination, toPort);
    const QByteArrayView whole(table);
    // The first line names the columns.
    qsizetype start = whole.indexOf('\n');
    while (start >= 0 && start < whole.size()) {
        ++start;
        qsizetype end = whole.indexOf('\n', start);
        if (end < 0)
            end = whole.size();
        if (const std::optional<quint32> user = ownerInRow(whole.sliced(start, end - start), near, far))
            return user;
        start = end;
    }
    return std::nullopt;
}

std::optional<quint32> owner(const QHostAddress &from, quint16 fromPort, const QHostAddress &to, quint16 toPort)
{
    const std::optional<quint32> source = plainIPv4(from);
    const std::optional<quint32> destination = plainIPv4(to);
    if (!source || !destination)
        return std::nullopt;
    if (const std::optional<quint32> user = askedOfTheKernel(*source, fromPort, *destination, toPort))
        return user;
    return readInTable(from, fromPort, to, toPort);
}

namespace {

std::optional<quint32> askedOfTheKernel(quint32 source, quint16 fromPort, quint32 destination, quint16 toPort)
{
    const DiagSocket diag;
    if (diag.fd < 0)
        return std::nullopt;

    struct
    {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } question {};
    question.header.nlmsg_len = sizeof(question);
    question.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    question.header.nlmsg_flags = NLM_F_REQUEST;
    question.request.sdiag_family = AF_INET;
    question.request.sdiag_protocol = IPPROTO_TCP;
    question.request.idiag_states = ~0U;
    // The socket asked about is the peer's own: its end is `from`, the far end `to`.
    question.request.id.idiag_sport = htons(fromPort);
    question.request.id.idiag_dport = htons(toPort);
    question.request.id.idiag_src[0] = htonl(source);
    question.request.id.idiag_dst[0] = htonl(destination);
    question.request.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
    question.request.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
    sockaddr_nl kernel {};
    kernel.nl_family = AF_NETLINK;
    if (::sendto(diag.fd, &question, sizeof(question), 0, reinterpret_cast<const sockaddr *>(&kernel), sizeof(kernel))
        != ssize_t(sizeof(question)))
        return std::nullopt;

    // The kernel answers a single question before sendto returns, so nothing here waits.
    alignas(nlmsghdr) std::array<char, 8192> answer {};
    ssize_t received = ::recv(diag.fd, answer.data(), answer.size(), MSG_DONTWAIT);
    if (received <= 0)
        return std::nullopt;
    // NLMSG_OK and NLMSG_NEXT written out: the macros compare the header's unsigned length with
    // a signed count, which clang refuses as a sign comparison.
    const auto whole = [](const nlmsghdr *header, ssize_t left) {
        return left >= ssize_t(sizeof(nlmsghdr)) && header->nlmsg_len >= sizeof(nlmsghdr)
            && ssize_t(header->nlmsg_len) <= left;
    };
    ssize_t remaining = received;
    for (auto *header = reinterpret_cast<const nlmsghdr *>(answer.data()); whole(header, remaining);
         remaining -= ssize_t(NLMSG_ALIGN(header->nlmsg_len)),
              header = reinterpret_cast<const nlmsghdr *>(
                  reinterpret_cast<const char *>(header) + NLMSG_ALIGN(header->nlmsg_len))) {
        if (header->nlmsg_type != SOCK_DIAG_BY_FAMILY || header->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg)))
            return std::nullopt;
        inet_diag_msg found {};
        std::memcpy(&found, NLMSG_DATA(header), sizeof(found));
        // Only the connection asked about, never a listener that happened to match.
        if (found.idiag_state == TCP_LISTEN || found.id.idiag_sport != question.request.id.idiag_sport
            || found.id.idiag_dport != question.request.id.idiag_dport
            || found.id.idiag_src[0] != question.request.id.idiag_src[0]
            || found.id.idiag_dst[0] != question.request.id.idiag_dst[0])
            return std::nullopt;
        return found.idiag_uid;
    }
    return std::nullopt;
}

} // namespace

bool isOwnUser(const QTcpSocket &accepted)
{
    const std::optional<quint32> user
        = owner(accepted.peerAddress(), accepted.peerPort(), accepted.localAddress(), accepted.localPort());
    return user && *user == quint32(::geteuid());
}

} // namespace quenby::LoopbackPeer
