#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace quenby {

// Folders that hold what only their owner may reach (settings, lock files, local sockets),
// made and checked with the system's own calls rather than trusted by name.
namespace PrivateFolder {

// Makes `folder` and any missing parents with mode 0700; folders that exist stay as they
// are. Gives 0 or the error number. Only for folders whose existing state is not ours to
// judge: a folder the application keeps private goes through `ensure`, since one left
// readable by others lets them open (and flock) what is inside.
[[nodiscard]] int makePath(const QByteArray &folder);

// Makes `folder` as makePath does, then checks it is a folder (not a link to one) owned by
// `owner`; a looser mode of a folder the owner has is narrowed to 0700. The parents are
// made when missing and otherwise left as they are. Gives 0 or the error number: EPERM for
// a folder someone else owns, ELOOP for a link, ENOTDIR for a file.
[[nodiscard]] int ensure(const QString &folder, uid_t owner);

} // namespace PrivateFolder

} // namespace quenby
