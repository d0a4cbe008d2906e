#pragma once

#include <QString>

namespace quenby {

// The one standard form of a file-system path, so two spellings of the folder a person chose
// compare equal.
namespace StandardPath {

// Empty and "." components removed and a trailing "/" dropped. In an absolute path a ".."
// goes to the real parent of what stands before it: when that exists, its links are
// followed first (the parent of a link to a folder is the folder's parent, as the system
// itself resolves it); when it does not, the last component is dropped, and ".." at the root
// stays at the root. Links anywhere else are left as written, since the person chose the
// folder by that path. A relative path keeps its ".." components, having nothing real to
// resolve them against. The empty path stays empty.
[[nodiscard]] QString standardized(const QString &path);

} // namespace StandardPath
} // namespace quenby
