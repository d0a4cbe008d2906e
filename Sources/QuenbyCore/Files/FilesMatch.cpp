/*
 * Reads one search match from JSON; only a missing or empty path refuses it.
 */
#include "FilesMatch.h"

#include "Files/PlatformFiles.h"
#include "Support/JSONValue.h"
#include "Support/JsonMembers.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

std::optional<FilesMatch> FilesMatch::fromJSON(const JSONValue &value)
{
    std::optional<QString> path = stringMember(value, u"path"_s);
    if (!path || path->isEmpty())
        return std::nullopt;
    // Only an absent kind becomes "file"; a word that is not in the table stays and makes known()
    // false.
    return FilesMatch { std::move(*path), FilesEntryKind(stringMember(value, u"kind"_s).value_or(u"file"_s)),
        wholeMember(value, u"size"_s), PlatformFiles::dateMember(value, u"modified"_s) };
}

} // namespace quenby
