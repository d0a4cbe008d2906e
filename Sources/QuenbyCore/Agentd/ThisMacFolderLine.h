#pragma once

#include <QString>

#include <optional>

namespace quenby {

// One folder granted to local agents, as the This Computer page lists it.
struct ThisMacFolderLine
{
    // With the home folder written "~".
    QString path;
    // How many agents use the folder, in words.
    QString agents;
    std::optional<QString> size;
    // What is wrong with the grant, when something is.
    std::optional<QString> note;
    // No agent uses the folder, so its grant may be removed.
    bool removable = false;
    // Another folder now stands at the path, and the grant waits for the person to confirm it.
    bool confirm = false;

    friend bool operator==(const ThisMacFolderLine &, const ThisMacFolderLine &) = default;
};

} // namespace quenby
