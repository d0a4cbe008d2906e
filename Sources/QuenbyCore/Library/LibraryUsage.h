#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace quenby {

struct PlatformDocument;

// Which profiles use a library item, as the library pages show it.
namespace LibraryUsage {

// The profile list an item is looked for in: "capabilities" -> "skills" or -> "mcps".
enum class Kind { skills, mcps };

// The labels of the profiles, in the given order, whose list holds exactly `id`: each one's
// "name", else its "id", else the empty text.
[[nodiscard]] QStringList profiles(const QString &id, const QList<PlatformDocument> &documents, Kind kind);
// "Nothing uses it", or the labels joined with ", ".
[[nodiscard]] QString words(const QStringList &labels);

} // namespace LibraryUsage
} // namespace quenby
