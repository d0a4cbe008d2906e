#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringView>

#include <array>

namespace quenby {

// A port listening inside a pod and the address it is bound to.
struct CloudListeningPort
{
    // The wildcard and loopback addresses of both IP versions, as exact text.
    static constexpr std::array<QStringView, 4> reachableAddresses { u"0.0.0.0", u"::", u"127.0.0.1", u"::1" };

    qint64 port = 0;
    QString address;

    // Only a port bound to one of `reachableAddresses` can be forwarded; any other spelling
    // of an address (a bracketed form, a host name) is not recognised.
    [[nodiscard]] bool isReachable() const;

    // Throws DecodingError when "port" or "address" is missing, null or of another kind.
    [[nodiscard]] static CloudListeningPort decode(const QJsonObject &object);
    [[nodiscard]] QJsonObject encode() const;

    friend bool operator==(const CloudListeningPort &, const CloudListeningPort &) = default;
};

[[nodiscard]] size_t qHash(const CloudListeningPort &port, size_t seed = 0) noexcept;

} // namespace quenby
