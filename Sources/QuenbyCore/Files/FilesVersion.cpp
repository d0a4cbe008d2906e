/*
 * Reads one saved version from JSON, where only the id is required, and tells whether its reason
 * is one of the known words.
 */
#include "FilesVersion.h"

#include "Files/PlatformFiles.h"
#include "Support/JSONValue.h"
#include "Support/JsonMembers.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

const std::array<QString, 11> FilesVersion::knownReasons { u"turn-ended"_s, u"waiting"_s, u"periodic"_s,
    u"idle"_s, u"manual"_s, u"merge"_s, u"resolve"_s, u"archive"_s, u"github"_s, u"move"_s, u"end"_s };

bool FilesVersion::reasonKnown() const
{
    // The match is exact, including case; an empty reason, which `fromJSON` gives for a missing
    // one, is not known.
    return std::ranges::find(knownReasons, reason) != knownReasons.end();
}

std::optional<FilesVersion> FilesVersion::fromJSON(const JSONValue &value)
{
    std::optional<QString> id = stringMember(value, u"id"_s);
    // The id is what a version is looked up by, so an entry without it is dropped while a missing
    // reason or date is tolerated.
    if (!id)
        return std::nullopt;
    return FilesVersion { std::move(*id), stringMember(value, u"reason"_s).value_or(QString()),
        PlatformFiles::dateMember(value, u"savedAt"_s) };
}

} // namespace quenby
