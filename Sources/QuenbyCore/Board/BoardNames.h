#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace quenby {

// The name a person types for a board, cleaned before it is saved.
namespace BoardNames {

// The longest name, in Unicode scalar values.
inline constexpr qsizetype maximum = 60;
// The name of a board created without one.
inline constexpr QStringView untitled = u"Untitled board";

// Without NUL characters, trimmed, cut after whole characters to at most `maximum` scalar
// values and trimmed again; nothing when that leaves no text.
[[nodiscard]] std::optional<QString> clean(const QString &name);
// The cleaned name, or nothing when it is empty or the same as `was` (letter case counts).
[[nodiscard]] std::optional<QString> renamed(const QString &name, const QString &was);

} // namespace BoardNames
} // namespace quenby
