#pragma once

#include "Files/PlatformGitHubRepoList.h"
#include "Files/PlatformWorkspaceRepository.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace quenby {

class PlatformAgentState;

// What an agent's pages show of the git repositories in its workspace: which one the summary
// line names, its title, sentence and sync counts, the labels and help of pull, push and pull
// request, the sentences after a pull or push, and the GitHub pages of a repository.
namespace RepositoryLine {

// The repository the summary line names, and how many more the agent has.
struct Shown
{
    PlatformWorkspaceRepository repository;
    qint64 others = 0;

    bool operator==(const Shown &) const = default;
};

[[nodiscard]] QString noBranch();
[[nodiscard]] QString dirty();
[[nodiscard]] QString clean();
[[nodiscard]] QString pull();
[[nodiscard]] QString push();
[[nodiscard]] QString pulling();
[[nodiscard]] QString pushing();
[[nodiscard]] QString openPullRequest();
[[nodiscard]] QString asleepHelp();

[[nodiscard]] QString more(qint64 count);
[[nodiscard]] QString pullHelp(const QString &branch);
[[nodiscard]] QString pushHelp(const QString &branch);
[[nodiscard]] QString pullRequestHelp(const QString &branch);
[[nodiscard]] QString pullRequestNeedsBranch(const QString &branch);
// The repository is not part of the sentence.
[[nodiscard]] QString pullRequestOpened(const QString &branch, const QString &repo);

// The first repository on GitHub, else the first one; none for an empty list.
[[nodiscard]] std::optional<Shown> shown(const QList<PlatformWorkspaceRepository> &repositories);
// The GitHub full name, else the path ("workspace" for the workspace itself).
[[nodiscard]] QString title(const PlatformWorkspaceRepository &repository);
[[nodiscard]] QString sentence(const PlatformWorkspaceRepository &repository);
// The repository's folder on the agent's machine, under "/workspace".
[[nodiscard]] QString folder(const PlatformWorkspaceRepository &repository);
// Commits to push and to pull, joined with a middle dot; none when there are none.
[[nodiscard]] std::optional<QString> sync(const PlatformWorkspaceRepository &repository);

// The sentence after a finished pull or push, by the status word it reported.
[[nodiscard]] QString result(const QString &status, bool pull, const QString &branch, const QString &repo);
// A pull request is offered for a branch other than the default one ("main" and "master"
// count as the default when it is not known).
[[nodiscard]] bool offersPullRequest(const QString &branch, const std::optional<QString> &defaultBranch);

// Pull, push and pull requests need the agent awake: idle, running, or waiting for the
// person or another agent. Every other state, and one this copy does not know, is asleep.
[[nodiscard]] bool awake(const PlatformAgentState &state);
// The repository's default branch as the account's GitHub list gives it: the first entry
// whose full name equals the repository's GitHub name in any letter case; none without a
// list, an entry or a branch.
[[nodiscard]] std::optional<QString> defaultBranch(
    const PlatformWorkspaceRepository &repository, const std::optional<PlatformGitHubRepoList> &list);
// The status words of a repository row: the commits to move, then whether anything is
// uncommitted, joined by a middle dot.
[[nodiscard]] QString status(const PlatformWorkspaceRepository &repository);

// The repository's page on GitHub, or the branch's when it can be written in an address.
[[nodiscard]] std::optional<QUrl> page(const QString &repo, const std::optional<QString> &branch);
// GitHub's page for a new pull request from the branch.
[[nodiscard]] std::optional<QUrl> pullRequest(const QString &repo, const QString &branch);

// The address of `path` under a repository on GitHub. Only a plain owner/name makes one, so
// a name from the platform can never step out of the repository's pages ("owner/.." and
// "owner/." make none).
[[nodiscard]] std::optional<QUrl> github(const QString &repo, const QString &path);
// The branch percent-encoded for an address, Unicode letters and digits and "-._~/" kept;
// none for an empty branch or one that holds "..".
[[nodiscard]] std::optional<QString> encoded(const QString &branch);

} // namespace RepositoryLine
} // namespace quenby
