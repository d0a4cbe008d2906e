#pragma once

#include <QString>

namespace quenby {

// The wording of an agent's files and their saved versions.
namespace FilesWords {

// The label of the reason a version was saved; "Saved" for any reason without one of its
// own, the empty reason included.
[[nodiscard]] QString version(const QString &reason);

} // namespace FilesWords
} // namespace quenby
