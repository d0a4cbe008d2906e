#pragma once

#include <QString>

#include <optional>
#include <sys/types.h>

class QDateTime;

namespace quenby {

// The temporary home folders in which a runtime's sign-in on this computer runs: made fresh
// for each sign-in inside a folder only this user can reach, removed when it ends, and swept
// at start when an earlier run left one behind.
namespace ConnectHome {

// The start of every home folder's name; the sweep touches nothing else.
[[nodiscard]] QString prefix();

// The folder the homes are made in: `runtimeDir` (the session's XDG_RUNTIME_DIR) when set,
// else "larkwell-" and the user id under `sharedTemp`, made when missing. Either must be a
// real folder, not a link, owned by `owner`, of mode 0700; none otherwise, since a folder
// someone else could enter would expose the tokens written into it.
[[nodiscard]] std::optional<QString> rootIn(const QString &runtimeDir, const QString &sharedTemp, uid_t owner);
// rootIn for this process: XDG_RUNTIME_DIR, /tmp and the effective user.
[[nodiscard]] std::optional<QString> defaultRoot();

// A new folder `prefix()` and six random characters under `root`, mode 0700 (mkdtemp);
// none when it cannot be made.
[[nodiscard]] std::optional<QString> make(const QString &root);

// Removes `path` and everything in it without ever following a link: each folder is opened
// with O_NOFOLLOW relative to its parent and emptied with unlinkat, so a link planted inside
// is removed as a link and what it points to stays. Errors are ignored.
void remove(const QString &path);

// Removes each item under `root` whose name begins with `prefix()`, that is owned by the
// effective user and is no link, and that was last modified more than 3,600 seconds before
// `now`. Never fails.
void sweep(const QString &root, const QDateTime &now);

} // namespace ConnectHome

} // namespace quenby
