#include "LoopbackPeer.h"

#include <QTcpSocket>

#include <array>
#include <cstring>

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

} // namespace

std::optional<quint32> owner(const QHostAddress &from, quint16 fromPort, const QHostAddress &to, quint16 toPort)
{
    const std::optional<quint32> source = plainIPv4(from);
    const std::optional<quint32> destination = plainIPv4(to);
    if (!source || !destination)
        return std::nullopt;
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
    question.request.id.idiag_src[0] = htonl(*source);
    question.request.id.idiag_dst[0] = htonl(*destination);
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
    int remaining = int(received);
    for (auto *header = reinterpret_cast<const nlmsghdr *>(answer.data()); NLMSG_OK(header, remaining);
         header = NLMSG_NEXT(header, remaining)) {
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

bool isOwnUser(const QTcpSocket &accepted)
{
    const std::optional<quint32> user
        = owner(accepted.peerAddress(), accepted.peerPort(), accepted.localAddress(), accepted.localPort());
    return user && *user == quint32(::geteuid());
}

} // namespace quenby::LoopbackPeer
