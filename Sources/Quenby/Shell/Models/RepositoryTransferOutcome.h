#pragma once

#include <QString>

#include <optional>

namespace quenby {

// How a pull or push ended: the sentence to show after it went through (`said`), or the
// sentence of its failure; exactly one of the two is present.
struct RepositoryTransferOutcome
{
    std::optional<QString> said;
    std::optional<QString> failure;

    bool operator==(const RepositoryTransferOutcome &) const = default;
};

} // namespace quenby
