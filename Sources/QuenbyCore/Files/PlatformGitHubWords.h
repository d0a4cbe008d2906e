#pragma once

#include <QString>

namespace quenby {

struct PlatformGitHubStatus;

// The sentences of the account's GitHub connection, its repository list and its transfers.
namespace PlatformGitHubWords {

// The connection status for the credentials page.
[[nodiscard]] QString status(const PlatformGitHubStatus &status);
// The note under a repository list the platform cut short; the count is grouped the same way
// (1,000) in every locale.
[[nodiscard]] QString more(qint64 listed);
// The outcome of a finished push or pull, by its exact result code.
[[nodiscard]] QString result(const QString &code, const QString &branch, const QString &repo);
// A size in kilobytes as short text ("12 KB", "1.5 MB", "2.0 GB"), always with a decimal point.
[[nodiscard]] QString size(qint64 kilobytes);

} // namespace PlatformGitHubWords
} // namespace quenby
