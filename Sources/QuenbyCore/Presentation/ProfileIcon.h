#pragma once

#include <QString>

#include <optional>

namespace quenby {

struct PlatformDocument;

// Which stock picture a profile shows, chosen by the words of its name, then of its
// description: "type-web", "type-qa", "type-writer", "type-data", else "type-custom".
namespace ProfileIcon {

// By the document's name (its "name", else its "id"), then its description.
[[nodiscard]] QString name(const PlatformDocument &profile);
[[nodiscard]] QString name(const QString &name, const std::optional<QString> &description = std::nullopt);

} // namespace ProfileIcon
} // namespace quenby
