#include "Ports/LoopbackPeer.h"

#include "Support/RunTask.h"
#include "Support/UntilDone.h"

#include <QFile>
#include <QSysInfo>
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

// Gives null when the spin ends without a connection. The pending check comes first because
// waitForNewConnection waits for a further connection and does not report one the event loop has
// already taken in; its zero timeout makes it a poll.
std::unique_ptr<QTcpSocket> acceptedFrom(QTcpServer &server)
{
    if (!spinFor([&] { return server.hasPendingConnections() || server.waitForNewConnection(0); }))
        return nullptr;
    // The server is the socket's QObject parent and would delete it too, so the returned pointer
    // must be destroyed before the server.
    return std::unique_ptr<QTcpSocket>(server.nextPendingConnection());
}

// A connection this process makes to itself over 127.0.0.1, both ends at hand.
struct LoopbackConnection
{
    QTcpServer server;
    QTcpSocket mine;
    // Declared after server so that it is destroyed first; the other order would delete the socket
    // twice.
    std::unique_ptr<QTcpSocket> accepted;

    bool open()
    {
        if (!server.listen(QHostAddress(QHostAddress::LocalHost), 0))
            return false;
        // Port 0 above let the system choose a free port, so it is read back here. The connect
        // completes before anyone accepts, since the kernel finishes the handshake in the listen
        // backlog; that lets one thread make both ends in turn.
        mine.connectToHost(QHostAddress(QHostAddress::LocalHost), server.serverPort());
        if (!mine.waitForConnected(test::untilDoneMs))
            return false;
        accepted = acceptedFrom(server);
        return accepted != nullptr;
    }
};

TEST(LoopbackPeerTest, AConnectionIsOwnedByTheUserWhoseProgramMadeIt)
{
    LoopbackConnection connection;
    ASSERT_TRUE(connection.open());
    QTcpServer &server = connection.server;
    const std::unique_ptr<QTcpSocket> &accepted = connection.accepted;
    // Seen from the accepted socket, the peer is the connecting program, so its address and port
    // go first.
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
    // The ports are those of the live connection, but it runs over IPv4, so the same ports on the
    // IPv6 loopback must not match.
    EXPECT_EQ(LoopbackPeer::owner(QHostAddress(u"::1"_s), accepted->peerPort(), QHostAddress(u"::1"_s),
                  accepted->localPort()),
        std::nullopt);
}

// Where sock_diag is not served the kernel's table is read: its own rows for a real connection,
// and a table whose rows differ only in what must be matched.
TEST(LoopbackPeerTest, TheKernelsTableNamesTheOwnerOfTheConnectionAndNeverOfAListener)
{
    LoopbackConnection connection;
    ASSERT_TRUE(connection.open());
    const std::unique_ptr<QTcpSocket> &accepted = connection.accepted;
    QFile table(u"/proc/net/tcp"_s);
    ASSERT_TRUE(table.open(QIODevice::ReadOnly));
    EXPECT_EQ(LoopbackPeer::ownerIn(table.readAll(), accepted->peerAddress(), accepted->peerPort(),
                  accepted->localAddress(), accepted->localPort()),
        std::optional<quint32>(::geteuid()));

    if (QSysInfo::ByteOrder != QSysInfo::LittleEndian)
        GTEST_SKIP() << "the rows below are written as a little-endian machine prints them";
    const QByteArray rows
        = "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
          "   0: 0100007F:1F90 0100007F:C350 0A 00000000:00000000 00:00000000 00000000  1111        0 1\n"
          "   1: 0100007F:C350 0200007F:1F90 01 00000000:00000000 00:00000000 00000000  2222        0 2\n"
          "   2: 0100007F:C350 0100007F:1F90 01 00000000:00000000 00:00000000 00000000  3333        0 3\n";
    const QHostAddress loopback(QHostAddress::LocalHost);
    EXPECT_EQ(LoopbackPeer::ownerIn(rows, loopback, 0xC350, loopback, 0x1F90), std::optional<quint32>(3333));
    // Only row 0 has these ends, and its state 0A means listening, so 1111 must not be answered.
    EXPECT_EQ(LoopbackPeer::ownerIn(rows, loopback, 0x1F90, loopback, 0xC350), std::nullopt);
    EXPECT_EQ(LoopbackPeer::ownerIn(rows, loopback, 0xC351, loopback, 0x1F90), std::nullopt);
    EXPECT_EQ(LoopbackPeer::ownerIn(rows, QHostAddress(u"::1"_s), 0xC350, loopback, 0x1F90), std::nullopt);
}

// Several connections are answered at once, from one read of the table for those sock_diag
// does not answer; one that went is asked no more.
TEST(LoopbackPeerTest, SeveralConnectionsAreAnsweredAtOnceAndOneThatWentIsNot)
{
    LoopbackConnection first;
    LoopbackConnection second;
    ASSERT_TRUE(first.open());
    ASSERT_TRUE(second.open());
    const auto asked = [](const QTcpSocket &accepted) {
        return LoopbackPeer::Connection { accepted.peerAddress(), accepted.peerPort(), accepted.localAddress(),
            accepted.localPort() };
    };
    // The third entry is a connection that does not exist; it shows that a miss keeps its place in
    // the list of answers.
    const QList<LoopbackPeer::Connection> connections { asked(*first.accepted), asked(*second.accepted),
        { QHostAddress(u"::1"_s), 1, QHostAddress(u"::1"_s), 2 } };
    const std::optional<quint32> mine(::geteuid());
    EXPECT_EQ(LoopbackPeer::owners(connections), (QList<std::optional<quint32>> { mine, mine, std::nullopt }));
    // The predicate reports index 0 as gone. That connection is in fact still open, so its empty
    // answer can only come from the predicate.
    EXPECT_EQ(LoopbackPeer::owners(connections, [](qsizetype i) { return i == 0; }),
        (QList<std::optional<quint32>> { std::nullopt, mine, std::nullopt }));
    QFile table(u"/proc/net/tcp"_s);
    ASSERT_TRUE(table.open(QIODevice::ReadOnly));
    EXPECT_EQ(LoopbackPeer::ownersIn(table.readAll(), connections),
        (QList<std::optional<quint32>> { mine, mine, std::nullopt }));

    if (QSysInfo::ByteOrder != QSysInfo::LittleEndian)
        GTEST_SKIP() << "the rows below are written as a little-endian machine prints them";
    const QByteArray rows
        = "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
          "   0: 0100007F:1F90 0100007F:C350 0A 00000000:00000000 00:00000000 00000000  1111        0 1\n"
          "   1: 0100007F:C350 0200007F:1F90 01 00000000:00000000 00:00000000 00000000  2222        0 2\n"
          "   2: 0100007F:C350 0100007F:1F90 01 00000000:00000000 00:00000000 00000000  3333        0 3\n";
    const QHostAddress loopback(QHostAddress::LocalHost);
    const QHostAddress second127(u"127.0.0.2"_s);
    // One pass over the rows serves three questions: the first is matched by row 2, the second
    // only by the listening row 0, and the third by row 1, whose 0200007F is 127.0.0.2.
    EXPECT_EQ(LoopbackPeer::ownersIn(rows,
                  { { loopback, 0xC350, loopback, 0x1F90 }, { loopback, 0x1F90, loopback, 0xC350 },
                      { loopback, 0xC350, second127, 0x1F90 } }),
        (QList<std::optional<quint32>> { 3333, std::nullopt, 2222 }));
}

TEST(LoopbackPeerTest, AnotherUsersConnectionIsNotOurs)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can make a program of another user here";
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress(QHostAddress::LocalHost), 0));
    const quint16 port = server.serverPort();
    // The child blocks reading this pipe, which keeps its connection open until the parent closes
    // the write end.
    int release[2];
    ASSERT_EQ(::pipe(release), 0);
    constexpr uid_t nobody = 65534;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only calls that are safe after fork in a program with threads.
        ::close(release[1]);
        // The group goes first: once the user id is given up, the process may no longer change its
        // group.
        if (::setgid(nobody) != 0 || ::setuid(nobody) != 0)
            ::_exit(2);
        // Made after setuid, because the kernel records a socket's owner when the socket is
        // created.
        const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in to {};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (socket < 0 || ::connect(socket, reinterpret_cast<const sockaddr *>(&to), sizeof(to)) != 0)
            ::_exit(3);
        // No byte is ever written; the read returns at end of file, once the write end is closed
        // in both processes.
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
        // WNOHANG gives 0 while the child still runs, so ended equals child only if it exited
        // before a connection was seen. Its exit code then tells a failed change of user (2) from
        // a failed connect (3).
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
    // Closing the write end lets the child's read return, so this blocking wait can finish and
    // reap it.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace
