#pragma once

#include "Pods/CloudPhase.h"
#include "Pods/CloudRepository.h"

#include <QString>
#include <QStringView>
#include <QUuid>

#include <optional>
#include <variant>

namespace quenby {

// The form that asks for a new pod: what it starts with, the request it sends, its default
// name, and one short sentence for each kind of bad input. It runs and stores nothing; a
// repository is pinned to a commit (CloudWorkspaces::resolve) before the request is built.
namespace NewPod {

// What the pod starts with.
struct Project
{
    // This repository at this branch.
    struct Repository
    {
        QString url;
        QString branch;

        friend bool operator==(const Repository &, const Repository &) = default;
    };

    // This folder of this computer.
    struct Folder
    {
        QString path;

        friend bool operator==(const Folder &, const Folder &) = default;
    };

    // Nothing at all.
    struct Empty
    {
        friend bool operator==(const Empty &, const Empty &) = default;
    };

    std::variant<Repository, Folder, Empty> value;

    friend bool operator==(const Project &, const Project &) = default;
};

// What is asked of the platform. At most one of `repository` and `folder` is present.
struct Request
{
    // The agent type to start, by the name of its definition.
    QString definition;
    QString name;
    // The pod workspace it joins.
    std::optional<QUuid> workspace;
    // The pinned repository of a repository project.
    std::optional<CloudRepository> repository;
    // The folder of a folder project.
    std::optional<QString> folder;

    friend bool operator==(const Request &, const Request &) = default;
};

// Said when the folder chosen holds no repository with a commit.
inline constexpr QStringView notARepository = u"That folder isn't a git repository with a commit yet.";

// The request for `project`: a repository project carries only `resolved` (the typed
// address and branch stay behind), a folder project its path, an empty one neither.
[[nodiscard]] Request request(const QString &agent, const std::optional<QUuid> &workspace, const QString &name,
    const Project &project, const std::optional<CloudRepository> &resolved);
// The agent type, "-" and the first four characters of the id in lower case: "a-3f9a".
[[nodiscard]] QString name(const QString &agent, const QUuid &id);
// Why the typed name cannot be used, or nothing. Blanks around it do not count.
[[nodiscard]] std::optional<QString> nameProblem(const QString &name);
// Why the project cannot start a pod, or nothing.
[[nodiscard]] std::optional<QString> projectProblem(const Project &project);
// The shell line that sends a folder to pod `id` and, when that worked, starts it.
[[nodiscard]] QString folderCommand(const QUuid &id);
// While the pod is still coming up: preparing, ready or starting.
[[nodiscard]] bool stillStarting(CloudPhase phase);

} // namespace NewPod
} // namespace quenby
