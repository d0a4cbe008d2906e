#pragma once

#include <QString>

namespace quenby {

// Why saving a board as a team or starting a team on a board did not go through: the one
// sentence to show.
struct TeamFailure
{
    QString words;

    friend bool operator==(const TeamFailure &, const TeamFailure &) = default;
};

} // namespace quenby
