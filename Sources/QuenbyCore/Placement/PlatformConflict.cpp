/*
 * Reads one merge conflict, for which the path is the only required member.
 */
#include "PlatformConflict.h"

#include "Support/JsonMembers.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

// PlatformConflictSides reads its kind through this function too, so a change to the fallback
// affects both records.
PlatformConflict::Kind PlatformConflict::kindFrom(const JSONValue &object)
{
    return Kind(stringMember(object, u"kind"_s).value_or(QString()));
}

std::optional<PlatformConflict> PlatformConflict::fromJSON(const std::optional<JSONValue> &json)
{
    if (!json || !json->object())
        return std::nullopt;
    const std::optional<QString> path = stringMember(*json, u"path"_s);
    if (!path)
        return std::nullopt;
    PlatformConflict conflict;
    conflict.path = *path;
    conflict.kind = kindFrom(*json);
    if (const std::optional<QString> resolved = stringMember(*json, u"resolved"_s))
        conflict.resolved = PlatformResolution::fromRaw(*resolved);
    return conflict;
}

} // namespace quenby
