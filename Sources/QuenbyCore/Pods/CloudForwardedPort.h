#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

class QUrl;

namespace quenby {

// One port of an agent's or pod's machine forwarded to this computer's loopback address.
struct CloudForwardedPort
{
    // The host names that mean this computer's loopback address in a web address.
    static constexpr std::array<QStringView, 3> loopbackHosts { u"localhost", u"127.0.0.1", u"::1" };

    // The port on the remote machine; it names the forward.
    int remote = 0;
    // The port on this computer.
    int local = 0;
    // "http" or "https": what the forward serves.
    QString scheme;

    // "127.0.0.1:" and the local port.
    [[nodiscard]] QString address() const;
    // The scheme, "://127.0.0.1:" and the local port.
    [[nodiscard]] QUrl url() const;
    // The remote port, or "remote → local" when the two differ.
    [[nodiscard]] QString label() const;
    // The tooltip that says where the port lives and where it is reached.
    [[nodiscard]] QString help() const;

    // The pod port a loopback http or https address names (its port, or the scheme's default);
    // nothing for any other address.
    [[nodiscard]] static std::optional<int> loopbackPort(const QUrl &url);
    // `url` pointed at 127.0.0.1 and the local end of the first forward of the port it names,
    // keeping scheme, path, query and fragment; unchanged when no forward matches.
    [[nodiscard]] static QUrl rewrite(const QUrl &url, const QList<CloudForwardedPort> &forwards);

    friend bool operator==(const CloudForwardedPort &, const CloudForwardedPort &) = default;
};

inline size_t qHash(const CloudForwardedPort &port, size_t seed = 0) noexcept
{
    return qHashMulti(seed, port.remote, port.local, port.scheme);
}

} // namespace quenby
