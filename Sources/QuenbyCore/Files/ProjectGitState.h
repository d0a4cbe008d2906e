#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace quenby {

// What git says about a repository of this computer at one moment.
struct ProjectGitState
{
    // The repository's top folder exactly as git prints it.
    QString root;
    // The push address of the remote the current branch pushes to ("origin" without a target).
    std::optional<QString> remote;
    // The current branch's short name; absent when HEAD is detached.
    std::optional<QString> branch;
    // HEAD's commit id; absent before the first commit.
    std::optional<QString> head;
    // Paths with any change but "untracked", in git's order. A rename lists the new path and
    // then the old one, so whoever copies the changes also removes what moved away.
    QStringList modified;
    // Untracked files (each file, never a folder), in git's order.
    QStringList untracked;
    // Ignored paths; a wholly ignored folder is one entry.
    QStringList ignored;

    // Untracked and ignored files do not make a repository unclean.
    [[nodiscard]] bool isClean() const { return modified.isEmpty(); }

    friend bool operator==(const ProjectGitState &, const ProjectGitState &) = default;
};

} // namespace quenby
