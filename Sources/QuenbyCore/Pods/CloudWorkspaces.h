#pragma once

#include "Pods/CloudRepository.h"

#include <QMap>
#include <QString>

#include <QCoroTask>

#include <optional>
#include <stop_token>

namespace quenby {

// The checks a repository goes through before a workspace pod starts from it, and the pinning
// of its ref to one commit by asking the repository itself. Everything but `resolve` is pure.
namespace CloudWorkspaces {

// An address a pod may start from: not empty, at most 2,048 characters, beginning with
// "https://", "ssh://" or "git@", with no blank, control character or DEL in it, and no
// password or token (`carriesCredential`). Plain http, file addresses and paths are refused.
[[nodiscard]] bool supportedURL(const QString &url);
// A ref name git can be asked for: not empty, at most 255 characters, not beginning with "-",
// without "..", and without a blank, tab, line feed or any of ~ ^ : ? * [ \.
[[nodiscard]] bool supportedRef(const QString &ref);
// Whether the address holds a password or token before the host: any user part of an
// https address does; for ssh:// only a user part with a colon (a name alone is the login).
// An address without "://" (scp style) never does.
[[nodiscard]] bool carriesCredential(const QString &url);
// The repository's last path piece without ".git", kept to letters, numbers, "-", "_" and
// "."; "workspace" when that leaves nothing or a name beginning with a dot.
[[nodiscard]] QString suggestedName(const QString &url);
// The commit of `git ls-remote` output: a peeled tag's ("^{}") as soon as one is seen, else
// the first line's. Only lines of 40 lower-case hexadecimal digits, a tab and a ref name
// count; none gives nothing.
[[nodiscard]] std::optional<QString> commit(const QString &lsRemote);

// The whole environment of git runs of the pod model: a fixed PATH, the person's home (for
// their git configuration) and no prompt on a terminal nobody watches.
[[nodiscard]] QMap<QString, QString> gitEnvironment();
// The environment of `resolve`: the fixed one, plus the ssh agent's socket and the session
// bus and runtime folder that git's credential helper reaches the keyring through, each
// when this process has it, so the repository is read with the person's own git sign-in.
[[nodiscard]] QMap<QString, QString> resolveEnvironment();

// Checks the address and the ref (failing with CloudFailure "repository_url_unsupported" or
// "repository_ref_unsupported" before anything runs), then asks the repository with
// "git ls-remote --exit-code -- url ref ref^{}" (standard error discarded, `timeout` seconds)
// and pins the ref to the commit it names (for an annotated tag, the commit the tag points
// to): "repository_unreachable" when git exits non-zero, "repository_ref_not_found" when its
// answer names no commit. None of these carries a detail. The runner's own failures (start, time limit, output limit,
// cancellation through `stop`) pass through unchanged.
[[nodiscard]] QCoro::Task<CloudRepository> resolve(
    QString url, QString ref, QString git, double timeout, std::stop_token stop = {});

} // namespace CloudWorkspaces
} // namespace quenby
