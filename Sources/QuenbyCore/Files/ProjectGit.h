#pragma once

#include "Files/ProjectGitState.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>
#include <stop_token>

namespace quenby {

// Git on a folder of this computer, for moving a local project into a cloud pod: every call
// runs the system's git through NativeCommand, one run after another, and keeps no state.
//
// Revisions and branch names handed in are never read by git as options: a value that starts
// with "-" is refused before git runs, and the value follows "--end-of-options" (or is glued
// to its option), since a name such as "--upload-pack=..." would otherwise run a command.
namespace ProjectGit {

// The git executable; never looked up on the PATH.
[[nodiscard]] QString git();

// The whole environment of every git child: a fixed PATH, the user's home, no prompt on the
// terminal, no optional locks, and never a GIT_DIR or GIT_WORK_TREE of this process.
[[nodiscard]] QMap<QString, QString> environment(const QString &folder);

// Standard output of "git -C folder arguments" with trailing line breaks removed; nothing when
// git cannot run, passes `timeout` seconds, writes too much, is cancelled or exits non-zero.
[[nodiscard]] QCoro::Task<std::optional<QString>> run(
    QStringList arguments, QString folder, double timeout, std::stop_token stop = {});

// The same run, its output as the bytes git wrote (for answers separated by NUL).
[[nodiscard]] QCoro::Task<std::optional<QByteArray>> runBytes(
    QStringList arguments, QString folder, double timeout, std::stop_token stop = {});

// Throws ProjectGitFailure NotARepository (with `folder`) when git finds no repository there.
[[nodiscard]] QCoro::Task<ProjectGitState> state(QString folder, std::stop_token stop = {});

// "git status --porcelain=v1 -z" read into `modified` and `untracked` of `into`.
void readStatus(const QByteArray &answer, ProjectGitState &into);

// Stages everything and commits it; NotARepository when staging fails, NoCommits when the
// commit does (nothing to commit included).
[[nodiscard]] QCoro::Task<void> commitAll(QString folder, QString message);

// Pushes `branch` to "origin" and makes it the upstream; false on any failure or a bad name.
[[nodiscard]] QCoro::Task<bool> push(QString folder, QString branch);

// The local branch names; empty when git fails.
[[nodiscard]] QCoro::Task<QStringList> branches(QString folder);

// Makes at `into` a repository with every local branch of `root`, `branch` checked out (the
// clone's default without one), no remote, and the changed files of `root` plus `carrying`
// copied over (removed at `into` when `root` has none). A carried path must stay inside both
// folders: an absolute path or one with ".." is refused with EINVAL before anything is copied,
// and no symbolic link on the way to a carried file is followed on either side.
[[nodiscard]] QCoro::Task<void> stage(QString root, std::optional<QString> branch, QStringList carrying, QString into);

// Whether `ancestor` is `descendant` or one of its ancestors, in `folder`.
[[nodiscard]] QCoro::Task<bool> contains(QString ancestor, QString descendant, QString folder);

// The number of commits in `to` that `from` lacks; 0 on any failure.
[[nodiscard]] QCoro::Task<int> distance(QString from, QString to, QString folder);

// Fast-forwards the current branch to `to`; false when git cannot.
[[nodiscard]] QCoro::Task<bool> fastForward(QString to, QString folder);

// Whether some remote-tracking branch holds `commit`.
[[nodiscard]] QCoro::Task<bool> remoteHas(QString commit, QString folder);

// Whether `name` may be handed to git as a revision: not empty and not read as an option.
[[nodiscard]] bool isPlainRevision(const QString &name);

// Whether `name` is a branch name git accepts as written ("git check-ref-format --branch").
[[nodiscard]] QCoro::Task<bool> isBranchName(QString name, QString folder);

// Whether `path` names something inside a folder: relative, not empty, and no ".." part.
[[nodiscard]] bool isInnerPath(const QString &path);

} // namespace ProjectGit
} // namespace quenby
