#pragma once

#include <QHashFunctions>
#include <QString>

namespace quenby {

// One port of an agent's or pod's machine forwarded to this computer's loopback address.
struct CloudForwardedPort
{
    // The port on the remote machine; it names the forward.
    int remote = 0;
    // The port on this computer.
    int local = 0;
    // "http" or "https": what the forward serves.
    QString scheme;

    friend bool operator==(const CloudForwardedPort &, const CloudForwardedPort &) = default;
};

inline size_t qHash(const CloudForwardedPort &port, size_t seed = 0) noexcept
{
    return qHashMulti(seed, port.remote, port.local, port.scheme);
}

} // namespace quenby
