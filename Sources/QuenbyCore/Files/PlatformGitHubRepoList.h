#pragma once

#include "Files/PlatformGitHubRepo.h"

#include <QList>

namespace quenby {

// The account's repositories in the platform's order; `more` says the platform cut the list
// short.
struct PlatformGitHubRepoList
{
    bool operator==(const PlatformGitHubRepoList &) const = default;

    QList<PlatformGitHubRepo> repos;
    bool more = false;
};

} // namespace quenby
