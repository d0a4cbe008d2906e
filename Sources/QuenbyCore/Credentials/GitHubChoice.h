#pragma once

#include <QString>

#include <optional>

namespace quenby {

// The GitHub access of a profile being edited, as its credential lists along the parent chain
// give it. Each value is a GitHub token credential's id or "github.off"; none means the
// connected GitHub account.
struct GitHubChoice
{
    // What the profile's own credential list chooses.
    std::optional<QString> own;
    // What the parents choose.
    std::optional<QString> inherited;
    // The name of the parent whose list gives the inherited choice.
    std::optional<QString> from;
    // The choice in effect: the inherited one with the profile's own entries applied.
    std::optional<QString> shown;

    friend bool operator==(const GitHubChoice &, const GitHubChoice &) = default;
};

} // namespace quenby
