#include "LoopbackPeer.h"

#include <QFile>
#include <QList>
#include <QSysInfo>
#include <QTcpSocket>
#include <QtEndian>

#include <algorithm>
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

// The connections still sought in the kernel's table, by their ends as it writes them. Each
// row is matched against them all, only the fields up to the one sought are looked at, and the
// row is never copied: another user with thousands of connections makes the table long. The
// first line names the columns: sl local_address rem_address st tx_queue:rx_queue
// tr:tm->when retrnsmt uid ...
class SoughtConnections
{
public:
    explicit SoughtConnections(QList<std::optional<quint32>> &answers)
        : m_answers(answers)
    {
    }

    void add(qsizetype index, quint32 source, quint16 fromPort, quint32 destination, quint16 toPort)
    {
        m_ends.append({ index, listedEnd(source, fromPort), listedEnd(destination, toPort) });
    }
    [[nodiscard]] bool done() const { return m_ends.isEmpty(); }
    // Those whose connection went are sought no more.
    void forget(const std::function<bool(qsizetype)> &went)
    {
        if (went)
            m_ends.removeIf([&went](const End &end) { return went(end.index); });
    }
    // A row that is one of the connections sought answers it.
    void row(QByteArrayView row)
    {
        qsizetype at = 0;
        (void)nextField(row, at);
        const QByteArrayView near = nextField(row, at);
        const QByteArrayView far = nextField(row, at);
        const auto found = std::find_if(m_ends.cbegin(), m_ends.cend(),
            [near, far](const End &end) { return end.near == near && end.far == far; });
        // State 0A is a listener, never the connection asked about.
        if (found == m_ends.cend() || nextField(row, at) == "0A")
            return;
        for (int skipped = 0; skipped < 3; ++skipped)
            (void)nextField(row, at);
        bool ok = false;
        const uint uid = nextField(row, at).toUInt(&ok);
        if (!ok)
            return;
        m_answers[found->index] = quint32(uid);
        m_ends.erase(found);
    }

private:
    struct End
    {
        qsizetype index;
        QByteArray near;
        QByteArray far;
    };
    QList<std::optional<quint32>> &m_answers;
    QList<End> m_ends;
};

// How many rows are read between two looks at which connections went.
constexpr int tableRowsBetweenLooks = 256;

// The kernel's table of TCP sockets, read a row at a time until every connection sought is found.
void readInTable(SoughtConnections &sought, const std::function<bool(qsizetype)> &went)
{
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (sought.done() || !table.open(QIODevice::ReadOnly))
        return;
    // A row is about 150 bytes; a longer one is no row this reads.
    std::array<char, 512> row {};
    bool first = true;
    int sinceLook = 0;
    for (qint64 length = 0; !sought.done() && (length = table.readLine(row.data(), qint64(row.size()))) > 0;) {
        if (std::exchange(first, false))
            continue;
        sought.row(QByteArrayView(row.data(), length));
        if (++sinceLook == tableRowsBetweenLooks) {
            sinceLook = 0;
            sought.forget(went);
        }
    }
}

} // namespace

QList<std::optional<quint32>> ownersIn(const QByteArray &table, const QList<Connection> &asked)
{
    QList<std::optional<quint32>> answers(asked.size());
    SoughtConnections sought(answers);
    for (qsizetype i = 0; i < asked.size(); ++i) {
        const std::optional<quint32> source = plainIPv4(asked.at(i).from);
        const std::optional<quint32> destination = plainIPv4(asked.at(i).to);
        if (source && destination)
            sought.add(i, *source, asked.at(i).fromPort, *destination, asked.at(i).toPort);
    }
    const QByteArrayView whole(table);
    // The first line names the columns.
    qsizetype start = whole.indexOf('\n');
    while (!sought.done() && start >= 0 && start < whole.size()) {
        ++start;
        qsizetype end = whole.indexOf('\n', start);
        if (end < 0)
            end = whole.size();
        sought.row(whole.sliced(start, end - start));
        start = end;
    }
    return answers;
}

std::optional<quint32> ownerIn(
    const QByteArray &table, const QHostAddress &from, quint16 fromPort, const QHostAddress &to, quint16 toPort)
{
    return ownersIn(table, { { from, fromPort, to, toPort } }).constFirst();
}

QList<std::optional<quint32>> owners(const QList<Connection> &asked, const std::function<bool(qsizetype)> &went)
{
    QList<std::optional<quint32>> answers(asked.size());
    SoughtConnections sought(answers);
    for (qsizetype i = 0; i < asked.size(); ++i) {
        if (went && went(i))
            continue;
        const Connection &connection = asked.at(i);
        const std::optional<quint32> source = plainIPv4(connection.from);
        const std::optional<quint32> destination = plainIPv4(connection.to);
        if (!source || !destination)
            continue;
        answers[i] = askedOfTheKernel(*source, connection.fromPort, *destination, connection.toPort);
        if (!answers.at(i))
            sought.add(i, *source, connection.fromPort, *destination, connection.toPort);
    }
    readInTable(sought, went);
    return answers;
}

std::optional<quint32> owner(const QHostAddress &from, quint16 fromPort, const QHostAddress &to, quint16 toPort)
{
    return owners({ { from, fromPort, to, toPort } }).constFirst();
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
