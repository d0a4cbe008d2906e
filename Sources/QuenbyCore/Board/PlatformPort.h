#pragma once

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

} // namespace quenby
