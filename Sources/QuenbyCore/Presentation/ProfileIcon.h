#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace quenby {

struct PlatformDocument;
struct PlatformProfileSummary;

// Which stock picture a profile shows, chosen by the words of its name, then of its
// description: "type-web", "type-qa", "type-writer", "type-data", else "type-custom".
namespace ProfileIcon {

// Every picture a profile can show, the fallback last.
inline constexpr std::array<QStringView, 5> all {
    u"type-web", u"type-qa", u"type-writer", u"type-data", u"type-custom"
};

// By the summary's name alone: the profile list has no descriptions.
[[nodiscard]] QString name(const PlatformProfileSummary &profile);

// By the document's name (its "name", else its "id"), then its description.
[[nodiscard]] QString name(const PlatformDocument &profile);
[[nodiscard]] QString name(const QString &name, const std::optional<QString> &description = std::nullopt);

} // namespace ProfileIcon
} // namespace quenby
