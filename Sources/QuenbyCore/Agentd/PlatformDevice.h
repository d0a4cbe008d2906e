#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace quenby {

// A computer of the account on which agents can run, as the platform lists it. It carries
// no agent counts: those come from the agents' placements.
struct PlatformDevice
{
    QString id;
    QString name;
    // "macos", "windows", "linux" or another system's name.
    std::optional<QString> os;
    // A dotted version.
    std::optional<QString> osVersion;
    // Connected now.
    bool online = false;
    // The last connection.
    std::optional<QDateTime> lastSeen;

    friend bool operator==(const PlatformDevice &, const PlatformDevice &) = default;
};

} // namespace quenby
