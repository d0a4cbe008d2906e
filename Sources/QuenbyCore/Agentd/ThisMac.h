#pragma once

#include "Platform/PlatformAgent.h"

#include <QList>
#include <QString>

#include <optional>

namespace quenby {

// What this Mac is as a host of agents, worked out from the account's records.
namespace ThisMac {

// The agents, in input order, that run on the device with exactly that id (a local
// placement there) and have not ended; none without a device id.
[[nodiscard]] QList<PlatformAgent> agentsHere(const QList<PlatformAgent> &agents, const std::optional<QString> &device);

} // namespace ThisMac
} // namespace quenby
