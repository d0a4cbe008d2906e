#pragma once

#include <QHashFunctions>
#include <QStringList>

#include <cstddef>

namespace quenby {

// Member changes of the saved team that a run has not taken up yet.
struct TeamRunPending
{
    // Keys of members the saved team has now and the run has not started.
    QStringList add;
    // Agents of the run whose member the saved team no longer has.
    QStringList remove;

    [[nodiscard]] bool isEmpty() const { return add.isEmpty() && remove.isEmpty(); }

    friend bool operator==(const TeamRunPending &, const TeamRunPending &) = default;
};

[[nodiscard]] inline size_t qHash(const TeamRunPending &pending, size_t seed = 0) noexcept
{
    return qHashMulti(seed, pending.add, pending.remove);
}

} // namespace quenby
