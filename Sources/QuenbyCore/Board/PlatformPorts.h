#pragma once

#include "Board/PlatformPort.h"
#include "Support/JSONValue.h"

#include <QList>

#include <optional>

namespace quenby {

// The open ports of an agent's machine, and whether the machine is asleep.
struct PlatformPorts
{
    // Sorted by port number, ascending.
    QList<PlatformPort> ports;
    bool asleep = false;

    // Never fails: elements of "ports" that are not objects with a whole "port" from 1 to
    // 65535 are skipped, "asleep" counts only as a JSON boolean.
    [[nodiscard]] static PlatformPorts fromJSON(const std::optional<JSONValue> &json);

    friend bool operator==(const PlatformPorts &, const PlatformPorts &) = default;
};

} // namespace quenby
