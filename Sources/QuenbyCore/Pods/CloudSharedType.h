#pragma once

#include "Pods/CloudDefinition.h"

#include <QString>

#include <optional>

namespace quenby {

// A pod type as a share link shows it, before it is added to the library.
struct CloudSharedType
{
    std::optional<QString> title;
    std::optional<QString> description;
    // The sharer's name; none when the link names no sharer or the sharer has no name.
    std::optional<QString> from;
    CloudDefinition definition;

    friend bool operator==(const CloudSharedType &, const CloudSharedType &) = default;
};

} // namespace quenby
