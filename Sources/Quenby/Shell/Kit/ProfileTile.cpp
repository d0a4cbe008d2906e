/*
 * Turns an optional profile id into the text of a letter tile, searching the listed profiles in
 * order.
 */
#include "Shell/Kit/ProfileTile.h"

#include "Platform/PlatformProfileSummary.h"
#include "Shell/Kit/LetterTile.h"

namespace quenby {

QString ProfileTile::name(const std::optional<QString> &profile, const QList<PlatformProfileSummary> &profiles)
{
    if (!profile)
        return {};
    // The first summary with this id wins; an empty list falls through to the id.
    for (const PlatformProfileSummary &summary : profiles) {
        if (summary.id == *profile)
            return summary.name;
    }
    return *profile;
}

LetterTile *ProfileTile::make(
    const std::optional<QString> &profile, const QList<PlatformProfileSummary> &profiles, double size, QWidget *parent)
{
    return new LetterTile({ .name = name(profile, profiles), .size = size }, parent);
}

} // namespace quenby
