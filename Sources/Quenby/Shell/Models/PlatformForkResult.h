#pragma once

#include "Platform/PlatformAgent.h"

#include <QString>

#include <optional>

namespace quenby {

// What a fork answers: the new agent on success, the sentence to show otherwise.
struct PlatformForkResult
{
    std::optional<PlatformAgent> agent;
    std::optional<QString> failure;

    friend bool operator==(const PlatformForkResult &, const PlatformForkResult &) = default;
};

} // namespace quenby
