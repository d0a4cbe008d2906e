#pragma once

#include <QHashFunctions>
#include <QString>

#include <optional>

namespace quenby {

// One port an agent's machine listens on, as the platform reports it.
struct PlatformPort
{
    int port = 0;
    // The program listening, when the platform names one (never an empty text).
    std::optional<QString> process;

    friend bool operator==(const PlatformPort &, const PlatformPort &) = default;
};

// Over both fields, with an absent process apart from every named one.
[[nodiscard]] inline size_t qHash(const PlatformPort &port, size_t seed = 0) noexcept
{
    return qHashMulti(seed, port.port, port.process.has_value(), port.process.value_or(QString()));
}

} // namespace quenby
