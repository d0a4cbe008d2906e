#pragma once

#include <QHashFunctions>
#include <QString>

#include <cstddef>

namespace quenby {

// Which member of the saved team an agent of a run was started from.
struct TeamRunMember
{
    // The member's key in the saved team.
    QString node;
    // One of the run's agents.
    QString agent;

    friend bool operator==(const TeamRunMember &, const TeamRunMember &) = default;
};

[[nodiscard]] inline size_t qHash(const TeamRunMember &member, size_t seed = 0) noexcept
{
    return qHashMulti(seed, member.node, member.agent);
}

} // namespace quenby
