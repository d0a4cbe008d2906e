// The stand-in's reading of the kernel's tables of TCP sockets, as this (little-endian)
// computer's kernel writes them.

#include "Fakes/Platform/FakeMachineSockets.h"

#include <QHostAddress>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <unistd.h>

using namespace quenby::test;

namespace {

// A listening socket reduced to plain values, with the address as text, so that an expected table
// can be written as literals and a mismatch can be printed.
struct SocketsSeen
{
    std::string address;
    quint16 port = 0;
    quint64 inode = 0;

    // Comparing two vectors of these uses this member by member, so the address text, the port and
    // the inode must each match.
    bool operator==(const SocketsSeen &) const = default;
};

// Keeps the order in which the parser gives the sockets, so the expected lists below are written
// in the order of the table's lines.
std::vector<SocketsSeen> seenIn(const QByteArray &table)
{
    std::vector<SocketsSeen> seen;
    for (const FakeMachineSockets::Listening &listening : FakeMachineSockets::parse(table))
        seen.push_back({ listening.address.toString().toStdString(), listening.port, listening.inode });
    return seen;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct; elsewhere a failure would print raw bytes.
void PrintTo(const SocketsSeen &seen, std::ostream *out)
{
    *out << seen.address << ':' << seen.port << " #" << seen.inode;
}

TEST(FakeMachineSocketsTest, ReadsTheListeningSocketsOfBothTablesAndSkipsEveryOtherLine)
{
    // An address is the hexadecimal of a 32-bit word held in little-endian memory, so its bytes
    // read backwards: 0100007F is 7F 00 00 01, or 127.0.0.1. The port is a plain number: 0BB8 is
    // 3000. State 0A marks a listening socket.
    const QByteArray tcp
        = "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
          "   0: 00000000:07E8 00000000:0000 0A 00000000:00000000 00:00000000 00000000     0        0 1208 1 0000 100 "
          "0 0 10 0\n"
          "   1: 0100007F:0BB8 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000        0 55012 1 0000 100 "
          "0 0 10 0\n"
          // Connected, not listening.
          "   2: 0100007F:8A0C 0100007F:A37B 01 00000000:00000000 03:00000049 00000000     0        0 0 3 0000\n"
          // Too few fields, an address of the wrong length, a port of five digits, an inode
          // that is no number, a word that is no hexadecimal.
          "   3: 0100007F:0BB9 00000000:0000 0A\n"
          "   4: 01007F:0BBA 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000        0 55013 1\n"
          "   5: 0100007F:10BBB 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000        0 55014 1\n"
          "   6: 0100007F:0BBC 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000        0 -1 1\n"
          "   7: 0100G07F:0BBD 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000        0 55016 1\n"
          "\n";
    EXPECT_EQ(seenIn(tcp), (std::vector<SocketsSeen> { { "0.0.0.0", 2024, 1208 }, { "127.0.0.1", 3000, 55012 } }));

    // An IPv6 address is four such words, each reversed by itself. In the third row FFFF0000
    // becomes 0000FFFF and 0100007F becomes 7F000001, which together read ::ffff:127.0.0.1. Its
    // port 1389 is 5001.
    const QByteArray tcp6
        = "  sl  local_address                         remote_address                        st tx_queue "
          "rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
          "   0: 00000000000000000000000000000000:1F40 00000000000000000000000000000000:0000 0A "
          "00000000:00000000 00:00000000 00000000  1000        0 61001 1 0000 100 0 0 10 0\n"
          "   1: 00000000000000000000000001000000:0BB8 00000000000000000000000000000000:0000 0A "
          "00000000:00000000 00:00000000 00000000  1000        0 61002 1 0000 100 0 0 10 0\n"
          "   2: 0000000000000000FFFF00000100007F:1389 00000000000000000000000000000000:0000 0A "
          "00000000:00000000 00:00000000 00000000  1000        0 61003 1 0000 100 0 0 10 0\n";
    EXPECT_EQ(seenIn(tcp6),
        (std::vector<SocketsSeen> {
            { "::", 8000, 61001 }, { "::1", 3000, 61002 }, { "::ffff:127.0.0.1", 5001, 61003 } }));
    EXPECT_TRUE(seenIn("not a table").empty());
}

TEST(FakeMachineSocketsTest, AServerIsReachedOnTheLoopbackOfItsFamilyOnly)
{
    // A null `reached` stands for an address that must give no result at all.
    const struct
    {
        const char *listening;
        const char *reached;
    } cases[] = {
        { "0.0.0.0", "127.0.0.1" },
        { "127.0.0.1", "127.0.0.1" },
        { "127.0.0.53", "127.0.0.53" },
        { "::", "::1" },
        { "::1", "::1" },
        { "::ffff:127.0.0.1", "127.0.0.1" },
        { "::ffff:0.0.0.0", "127.0.0.1" },
        // Addresses a connection on the machine's loopback does not reach.
        { "192.0.2.7", nullptr },
        { "::ffff:192.0.2.7", nullptr },
        { "2001:db8::1", nullptr },
        { "fe80::1", nullptr },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.listening);
        const std::optional<QHostAddress> reached
            = FakeMachineSockets::reachedAt(QHostAddress(QString::fromLatin1(c.listening)));
        if (!c.reached) {
            // The streamed text is evaluated just when the expectation fails, which is when there
            // is a value to dereference.
            EXPECT_FALSE(reached.has_value()) << reached->toString().toStdString();
            continue;
        }
        ASSERT_TRUE(reached.has_value());
        EXPECT_EQ(*reached, QHostAddress(QString::fromLatin1(c.reached)));
    }
}

TEST(FakeMachineSocketsTest, FindsThisProcessesOwnServerAndNamesItsHolder)
{
    QTcpServer server;
    // Port 0 lets the system choose a free port; serverPort() tells which one it was.
    ASSERT_TRUE(server.listen(QHostAddress(QHostAddress::LocalHost), 0));
    const QList<FakeMachineSockets::Listening> listening = FakeMachineSockets::read(QStringLiteral("/proc/self/net"));
    // Matches on the address as well as the port, because another socket may listen on the same
    // port at a different address.
    const auto mine
        = std::find_if(listening.cbegin(), listening.cend(), [&server](const FakeMachineSockets::Listening &one) {
              return one.port == server.serverPort() && one.address == QHostAddress(QHostAddress::LocalHost);
          });
    // Must be fatal: the lines below dereference the iterator, which the end iterator does not
    // allow.
    ASSERT_NE(mine, listening.cend());
    const QMap<quint64, QString> held = FakeMachineSockets::holders({ mine->inode }, { ::getpid() });
    ASSERT_TRUE(held.contains(mine->inode));
    EXPECT_FALSE(held.value(mine->inode).isEmpty());
    // A process that does not hold it names nobody.
    EXPECT_TRUE(FakeMachineSockets::holders({ mine->inode }, { ::getppid() }).isEmpty());
}

} // namespace
