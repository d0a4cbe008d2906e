#pragma once

#include "Pods/CloudDefinition.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace quenby {

// A pod type with everything it inherits merged in by the platform.
struct CloudResolvedType
{
    CloudDefinition resolved;
    // The names of its inheritance chain, in the platform's order.
    QStringList chain;
    std::optional<QString> buildHash;
    // The platform's remarks about the resolution.
    QStringList warnings;

    friend bool operator==(const CloudResolvedType &, const CloudResolvedType &) = default;
};

} // namespace quenby
