#pragma once

namespace quenby {

// The direction of a branch transfer between an agent's workspace repository and GitHub.
enum class RepositoryTransfer { pull, push };

} // namespace quenby
