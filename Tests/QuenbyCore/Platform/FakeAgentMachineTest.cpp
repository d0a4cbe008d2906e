// The machine of a stand-in agent's shells: a network of its own, whose servers take the ports
// this computer holds and are the only ones its connections reach; or, where the system makes
// none, this computer's network, where only a server below this process counts.

#include "Fakes/Platform/FakeAgentMachine.h"

#include "Support/ChildSignal.h"
#include "Support/RunTask.h"
#include "Support/UntilDone.h"

#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <memory>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby::test;

namespace {

// A server on `port` that answers every connection with "machine" and closes it, run on
// `machine` the way its shells run.
class MachineServer
{
public:
    MachineServer(const FakeAgentMachine &machine, quint16 port)
    {
        const auto [program, arguments] = machine.command("/usr/bin/perl",
            { "perl", "-MIO::Socket::INET", "-e",
                "$s = IO::Socket::INET->new(LocalAddr => '127.0.0.1', LocalPort => " + QByteArray::number(port)
                    + ", Listen => 5, ReuseAddr => 1) or die \"$!\\n\"; $| = 1; print \"up\\n\";"
                      " while ($c = $s->accept) { print $c \"machine\"; close $c; }" });
        QStringList words;
        for (qsizetype at = 1; at < arguments.size(); ++at)
            words.append(QString::fromLocal8Bit(arguments.at(at)));
        m_process.start(QString::fromLocal8Bit(program), words);
    }
    ~MachineServer()
    {
        if (m_process.state() != QProcess::NotRunning && ChildSignal::send(m_process, SIGKILL))
            m_process.waitForFinished(untilDoneMs);
    }
    MachineServer(const MachineServer &) = delete;
    MachineServer &operator=(const MachineServer &) = delete;

    // Whether it listens (false when it ended instead, with what it said).
    bool up()
    {
        return spinFor([this] { return m_process.canReadLine() || m_process.state() == QProcess::NotRunning; })
            && m_process.readLine() == "up\n";
    }
    [[nodiscard]] QString said() { return QString::fromLocal8Bit(m_process.readAllStandardError()); }
    void end()
    {
        ASSERT_TRUE(ChildSignal::send(m_process, SIGTERM));
        ASSERT_TRUE(m_process.waitForFinished(untilDoneMs));
    }

private:
    QProcess m_process;
};

// What a connection made on the machine to `server` is answered, up to its close.
QByteArray machineAnswerOf(const FakeAgentMachine &machine, const FakeAgentMachine::Server &server)
{
    const int socket = machine.socketFor(server.address);
    if (socket < 0)
        return "no socket";
    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_port = htons(server.port);
    to.sin_addr.s_addr = htonl(server.address.toIPv4Address());
    if (::connect(socket, reinterpret_cast<const sockaddr *>(&to), sizeof to) != 0 && errno != EINPROGRESS) {
        ::close(socket);
        return "refused";
    }
    QTcpSocket connection;
    pollfd ready { socket, POLLOUT, 0 };
    (void)::poll(&ready, 1, -1);
    if (!connection.setSocketDescriptor(socket))
        return "not adopted";
    QByteArray answer;
    spinFor([&] {
        answer += connection.readAll();
        return connection.state() == QAbstractSocket::UnconnectedState || answer == "machine";
    });
    return answer;
}

quint16 machineFreePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress(QHostAddress::LocalHost), 0) ? probe.serverPort() : 0;
}

TEST(FakeAgentMachineTest, ItsServerTakesAPortThisComputerHoldsAndIsTheOneReachedAndListed)
{
    QString why;
    std::shared_ptr<FakeAgentMachine> machine = FakeAgentMachine::ownNetwork(&why);
    if (!machine)
        GTEST_SKIP() << "no network of an agent's own here: " << why.toStdString();
    ASSERT_TRUE(machine->hasOwnNetwork());
    // This computer's 127.0.0.1 holds the port, as the application's forwarder would.
    QTcpServer here;
    ASSERT_TRUE(here.listen(QHostAddress(QHostAddress::LocalHost), 0));
    const quint16 port = here.serverPort();
    EXPECT_FALSE(machine->server(port).has_value());

    MachineServer server(*machine, port);
    ASSERT_TRUE(server.up()) << server.said().toStdString();
    const std::optional<FakeAgentMachine::Server> found = machine->server(port);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->address, QHostAddress(QHostAddress::LocalHost));
    EXPECT_EQ(found->port, port);
    EXPECT_EQ(machineAnswerOf(*machine, *found), "machine");
    EXPECT_FALSE(here.hasPendingConnections());
    EXPECT_EQ(machine->ports(), (QList<std::pair<quint16, QString>> { { port, u"perl"_s } }));

    server.end();
    EXPECT_FALSE(machine->server(port).has_value());
    EXPECT_TRUE(machine->ports().isEmpty());

    // Its network's keeper goes with it.
    const QString keeper = u"/proc/"_s + QString::number(machine->keeper());
    EXPECT_TRUE(QFile::exists(keeper));
    machine.reset();
    EXPECT_FALSE(QFile::exists(keeper));
}

TEST(FakeAgentMachineTest, OnThisComputersNetworkOnlyAServerBelowThisProcessCounts)
{
    const std::shared_ptr<FakeAgentMachine> machine = FakeAgentMachine::thisComputer();
    ASSERT_FALSE(machine->hasOwnNetwork());
    EXPECT_EQ(machine->command("/bin/sh", { "sh" }), (std::pair { QByteArray("/bin/sh"), QByteArrayList { "sh" } }));
    // A server of this very process, as the application's forwarder is to the stand-in: not
    // one of the shells'.
    QTcpServer here;
    ASSERT_TRUE(here.listen(QHostAddress(QHostAddress::LocalHost), 0));
    EXPECT_FALSE(machine->server(here.serverPort()).has_value());

    const quint16 port = machineFreePort();
    ASSERT_NE(port, 0);
    MachineServer server(*machine, port);
    ASSERT_TRUE(server.up()) << server.said().toStdString();
    const std::optional<FakeAgentMachine::Server> found = machine->server(port);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(machineAnswerOf(*machine, *found), "machine");
    EXPECT_TRUE(machine->ports().contains(std::pair { port, u"perl"_s }));
    const QList<std::pair<quint16, QString>> ports = machine->ports();
    EXPECT_TRUE(std::none_of(
        ports.cbegin(), ports.cend(), [&here](const auto &one) { return one.first == here.serverPort(); }));
    server.end();
    EXPECT_FALSE(machine->server(port).has_value());
}

} // namespace
