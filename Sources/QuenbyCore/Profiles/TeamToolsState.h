#pragma once

#include <QString>

#include <optional>

namespace quenby {

// The "Work with other agents" switch of a profile being edited.
struct TeamToolsState
{
    // The profile, with what it inherits, grants every team tool.
    bool on = false;
    // When the profile lists no tool of its own: the name of the nearest parent that does.
    std::optional<QString> inherited;

    friend bool operator==(const TeamToolsState &, const TeamToolsState &) = default;
};

} // namespace quenby
