#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QHostAddress>
#include <QList>
#include <QMutex>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

#include <sys/types.h>

namespace quenby::test {

// The machine an agent's shells run on in the stand-in world: this computer, as the person
// who started the stand-in, with a network of the agent's own.
//
// On the platform each agent has a machine of its own, so its servers take any port whatever
// this computer holds, and a port stream reaches that machine's port alone. Here the agent's
// processes get a network of their own (an unprivileged user namespace, where the person's
// ids are their own, and in it a network namespace with its loopback up), kept by a small
// process of this one that lives until the machine goes: the application's forwarders on
// this computer's 127.0.0.1 and the agent's servers never meet, and a stream reaches only
// what the agent's processes listen on. That network reaches nothing outside it.
//
// Where the system makes no such namespace, the machine is this computer's network itself
// (thisComputer): then only a server that a process below this one holds counts as the
// agent's, so a stream never reaches another program's port, the application's own
// forwarders among them (which then hold their ports against the shells too).
class FakeAgentMachine
{
public:
    // One server of the machine, as a stream reaches it.
    struct Server
    {
        QHostAddress address;
        quint16 port = 0;
    };

    // A machine with a network of its own; none, with the reason in `why`, where the system
    // makes none.
    [[nodiscard]] static std::shared_ptr<FakeAgentMachine> ownNetwork(QString *why = nullptr);
    // This computer's network, where only the servers of processes below this one count.
    [[nodiscard]] static std::shared_ptr<FakeAgentMachine> thisComputer();

    FakeAgentMachine(const FakeAgentMachine &) = delete;
    FakeAgentMachine &operator=(const FakeAgentMachine &) = delete;
    // Ends the process that keeps the network; what runs in it keeps running until ended.
    ~FakeAgentMachine();

    [[nodiscard]] bool hasOwnNetwork() const { return m_keeper > 0; }
    // The process that keeps the network, whose namespaces the machine's processes join; 0
    // for this computer's.
    [[nodiscard]] pid_t keeper() const { return m_keeper; }

    // The program and arguments that run `path` with `arguments` (the first being the
    // program's own name) on this machine.
    [[nodiscard]] std::pair<QByteArray, QByteArrayList> command(
        const QByteArray &path, const QByteArrayList &arguments) const;

    // Where a connection to `port` of the machine's loopback goes: the address of a server
    // the machine's processes listen with on that port (IPv4 before IPv6); none when none
    // listens there.
    [[nodiscard]] std::optional<Server> server(quint16 port) const;
    // The ports the machine's processes listen on, smallest first, each once, with the
    // command name of a process that listens there (empty when none is seen).
    [[nodiscard]] QList<std::pair<quint16, QString>> ports() const;

    // A new TCP socket of the machine's network for `address`'s family, close-on-exec and
    // non-blocking, that the caller owns; -1 when none could be made.
    [[nodiscard]] int socketFor(const QHostAddress &address) const;
    // A socket of the machine's network listening on its 127.0.0.1 at `port`, that the caller
    // owns; -1 when the port is taken there or no socket could be made.
    [[nodiscard]] int listenerOn(quint16 port) const;

private:
    FakeAgentMachine() = default;

    // The processes whose servers are the machine's.
    [[nodiscard]] QList<pid_t> processes() const;

    // Makes the network's sockets too.
    pid_t m_keeper = 0;
    // This side of the channel to the keeper.
    int m_channel = -1;
    mutable QMutex m_asking;
};

} // namespace quenby::test
