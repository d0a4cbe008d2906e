#pragma once

#include "Placement/PlatformPlacement.h"
#include "Support/JSONValue.h"

#include <QString>

#include <optional>

namespace quenby {

// The folder on a device that an agent's work started from.
struct PlatformLocalBase
{
    QString device;
    PlatformPlacement::FolderRef folder;

    // Absent unless the value is an object with a string "device" and a "folder" object
    // with a string "id".
    [[nodiscard]] static std::optional<PlatformLocalBase> fromJSON(const std::optional<JSONValue> &json);

    friend bool operator==(const PlatformLocalBase &, const PlatformLocalBase &) = default;
};

} // namespace quenby
