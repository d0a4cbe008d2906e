#include "Fakes/Platform/LoopbackPeer.h"

#include "Support/RunTask.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>

#include <unistd.h>

using namespace quenby::test;

namespace {

TEST(LoopbackPeerTest, NamesTheOwnerOfTheFarSocketOfALoopbackConnectionOnly)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, server.serverPort());
    ASSERT_TRUE(spinFor([&server] { return server.hasPendingConnections(); }));
    const std::unique_ptr<QTcpSocket> accepted(server.nextPendingConnection());

    // From the server's side the peer is the client, made by this process's user.
    EXPECT_EQ(LoopbackPeer::owner(
                  accepted->peerAddress(), accepted->peerPort(), accepted->localAddress(), accepted->localPort()),
        std::optional<uid_t>(::getuid()));
    // The ends swapped name the server's own socket, which is this user's too; a port that
    // carries no connection names nobody.
    EXPECT_EQ(LoopbackPeer::owner(
                  accepted->localAddress(), accepted->localPort(), accepted->peerAddress(), accepted->peerPort()),
        std::optional<uid_t>(::getuid()));
    EXPECT_EQ(LoopbackPeer::owner(accepted->peerAddress(), quint16(accepted->peerPort() ^ 1), accepted->localAddress(),
                  accepted->localPort()),
        std::nullopt);
    // Only the IPv4 loopback is looked up.
    EXPECT_EQ(LoopbackPeer::owner(QHostAddress(QStringLiteral("192.0.2.1")), accepted->peerPort(),
                  accepted->localAddress(), accepted->localPort()),
        std::nullopt);
}

} // namespace
