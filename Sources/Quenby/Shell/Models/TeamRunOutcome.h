#pragma once

#include <QString>

#include <optional>

namespace quenby {

// What an operation on several agents of a team run answers: `failure` when the operation as
// a whole did not go through, else `partly` when it went through for some agents and not for
// others, naming those. Both absent when every agent was done.
struct TeamRunOutcome
{
    std::optional<QString> failure;
    std::optional<QString> partly;

    friend bool operator==(const TeamRunOutcome &, const TeamRunOutcome &) = default;
};

} // namespace quenby
