#include "Ports/LoopbackPeer.h"

#include "Support/RunTask.h"
#include "Support/UntilDone.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using quenby::test::spinFor;

namespace {

std::unique_ptr<QTcpSocket> acceptedFrom(QTcpServer &server)
{
    if (!spinFor([&] { return server.hasPendingConnections() || server.waitForNewConnection(0); }))
        return nullptr;
    return std::unique_ptr<QTcpSocket>(server.nextPendingConnection());
}

TEST(LoopbackPeerTest, AConnectionIsOwnedByTheUserWhoseProgramMadeIt)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress(QHostAddress::LocalHost), 0));
    QTcpSocket mine;
    mine.connectToHost(QHostAddress(QHostAddress::LocalHost), server.serverPort());
    ASSERT_TRUE(mine.waitForConnected(test::untilDoneMs));
    const std::unique_ptr<QTcpSocket> accepted = acceptedFrom(server);
    ASSERT_NE(accepted, nullptr);
    EXPECT_EQ(LoopbackPeer::owner(accepted->peerAddress(), accepted->peerPort(), accepted->localAddress(),
                  accepted->localPort()),
        std::optional<quint32>(::geteuid()));
    EXPECT_TRUE(LoopbackPeer::isOwnUser(*accepted));

    // The ends swapped name the listener's own socket of the connection, which is ours too.
    EXPECT_EQ(LoopbackPeer::owner(accepted->localAddress(), accepted->localPort(), accepted->peerAddress(),
                  accepted->peerPort()),
        std::optional<quint32>(::geteuid()));
    // No such connection, an address it does not have, or the listener itself asked as a
    // peer: nobody.
    EXPECT_EQ(LoopbackPeer::owner(accepted->peerAddress(), quint16(accepted->peerPort() + 1), accepted->localAddress(),
                  accepted->localPort()),
        std::nullopt);
    EXPECT_EQ(LoopbackPeer::owner(QHostAddress(u"192.0.2.1"_s), accepted->peerPort(), accepted->localAddress(),
                  accepted->localPort()),
        std::nullopt);
    EXPECT_EQ(LoopbackPeer::owner(QHostAddress(QHostAddress::LocalHost), server.serverPort(),
                  QHostAddress(QHostAddress::AnyIPv4), 0),
        std::nullopt);
    EXPECT_EQ(LoopbackPeer::owner(QHostAddress(u"::1"_s), accepted->peerPort(), QHostAddress(u"::1"_s),
                  accepted->localPort()),
        std::nullopt);
}

TEST(LoopbackPeerTest, AnotherUsersConnectionIsNotOurs)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can make a program of another user here";
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress(QHostAddress::LocalHost), 0));
    const quint16 port = server.serverPort();
    int release[2];
    ASSERT_EQ(::pipe(release), 0);
    constexpr uid_t nobody = 65534;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only calls that are safe after fork in a program with threads.
        ::close(release[1]);
        if (::setgid(nobody) != 0 || ::setuid(nobody) != 0)
            ::_exit(2);
        const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in to {};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (socket < 0 || ::connect(socket, reinterpret_cast<const sockaddr *>(&to), sizeof(to)) != 0)
            ::_exit(3);
        char done = 0;
        (void)!::read(release[0], &done, 1);
        ::_exit(0);
    }
    ::close(release[0]);
    // The child connects, or ends having failed to.
    int status = 0;
    pid_t ended = 0;
    ASSERT_TRUE(spinFor([&] {
        if (server.hasPendingConnections() || server.waitForNewConnection(0))
            return true;
        ended = ::waitpid(child, &status, WNOHANG);
        return ended == child;
    }));
    ASSERT_NE(ended, child) << "the other user's program ended with " << WEXITSTATUS(status);
    const std::unique_ptr<QTcpSocket> accepted(server.nextPendingConnection());
    ASSERT_NE(accepted, nullptr);
    EXPECT_EQ(LoopbackPeer::owner(accepted->peerAddress(), accepted->peerPort(), accepted->localAddress(),
                  accepted->localPort()),
        std::optional<quint32>(nobody));
    EXPECT_FALSE(LoopbackPeer::isOwnUser(*accepted));
    ::close(release[1]);
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace
