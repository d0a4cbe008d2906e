#pragma once

#include "Pods/CloudForwardedPort.h"
#include "Pods/CloudSSHGrant.h"
#include "Pods/CloudSSHIdentity.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quenby {

class ForwarderChildren;
class ProcessHandle;
struct CloudListeningPort;

// Makes the ports a pod listens on reachable on this computer's loopback address: one
// forwarding child (normally `ssh -N -L`) per pod port, started for every new port and ended
// when the port goes away, relaunched when it died, and probed once to learn whether the
// server behind it speaks plain HTTP or TLS.
//
// One owner drives it from one thread. Its operations may interleave at their waits (a launch,
// the probes): a second `reconcile` meanwhile answers the current list and changes nothing,
// and a `stop` meanwhile wins over the launch or probe under way. `children()` may be ended
// from any thread. Destroying the forwarder stops it.
class CloudPortForwarder
{
public:
    // Starts the child that forwards the pod's `remote` port to 127.0.0.1:`local`; may throw.
    using Launch = std::function<QCoro::Task<std::shared_ptr<ProcessHandle>>(int local, int remote)>;
    // Learns the scheme behind a loopback port; blocks, so it runs off the owner's thread.
    using Probe = std::function<std::optional<QString>(int local)>;
    // Hands out a fresh grant for the pod; may throw.
    using Grant = std::function<QCoro::Task<CloudSSHGrant>()>;

    // A TLS 1.2 ClientHello with one cipher suite and no extensions, 52 bytes: any TLS server
    // answers it with a TLS record (a handshake or an alert), anything else with something else.
    static const QByteArray clientHello;
    static constexpr std::chrono::seconds probeTimeout { 1 };

    // `probe` defaults to `probeScheme` with `probeTimeout`.
    explicit CloudPortForwarder(Launch launch, Probe probe = {});
    CloudPortForwarder(const CloudPortForwarder &) = delete;
    CloudPortForwarder &operator=(const CloudPortForwarder &) = delete;
    ~CloudPortForwarder();

    // Brings the children in line with the pod's listening ports and answers the live forwards.
    // Never fails: a port without a free local port, or whose launch fails, is tried again on
    // the next call.
    [[nodiscard]] QCoro::Task<QList<CloudForwardedPort>> reconcile(QList<CloudListeningPort> ports);
    // The live forwards, ascending by pod port; an undecided scheme shows as "http".
    [[nodiscard]] QList<CloudForwardedPort> active() const;
    // Ends every forward.
    void stop();
    [[nodiscard]] std::shared_ptr<ForwarderChildren> children() const;

    // Binds 127.0.0.1:`port` (0 for any free port) and answers the bound port, closing the
    // socket again; nothing when the port is taken or anything fails.
    [[nodiscard]] static std::optional<int> probe(int port);
    // Sends `clientHello` to 127.0.0.1:`local` and reads two bytes: a TLS record's type and
    // major version give "https", anything else (or one byte and the end) "http"; nothing when
    // it cannot connect or send, or nothing comes back within `timeout` (whole seconds, at
    // least one).
    [[nodiscard]] static std::optional<QString> probeScheme(int local, std::chrono::milliseconds timeout);
    // The launch through the pod's ssh: a fresh grant, the identity's forward arguments, and
    // /usr/bin/ssh started with them on the null device.
    [[nodiscard]] static Launch sshLaunch(CloudSSHIdentity identity, QUuid session, Grant grant);

private:
    struct State;
    static QCoro::Task<QList<CloudForwardedPort>> reconcileOn(
        std::shared_ptr<State> state, QList<CloudListeningPort> ports);
    static QCoro::Task<void> probeUndecided(std::shared_ptr<State> state);

    std::shared_ptr<State> m_state;
};

} // namespace quenby
