#pragma once

#include <QList>
#include <QString>

#include <optional>

class QWidget;

namespace quenby {

class LetterTile;
struct PlatformProfileSummary;

// The square tile of a profile: the letter tile of the profile's name as the platform lists
// it, of the id itself for a profile it does not list, and of the empty text for none.
namespace ProfileTile {

[[nodiscard]] QString name(const std::optional<QString> &profile, const QList<PlatformProfileSummary> &profiles);
[[nodiscard]] LetterTile *make(const std::optional<QString> &profile, const QList<PlatformProfileSummary> &profiles,
    double size, QWidget *parent = nullptr);

} // namespace ProfileTile
} // namespace quenby
