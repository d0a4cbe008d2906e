/*
 * Reads the versions of one conflicted file, each through the same Side::fromJSON, so any of them
 * can be absent without the record being rejected.
 */
#include "PlatformConflictSides.h"

#include "Placement/MergeNumbers.h"
#include "Support/JsonMembers.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

std::optional<PlatformConflictSides::Side> PlatformConflictSides::Side::fromJSON(const std::optional<JSONValue> &json)
{
    if (!json || !json->object())
        return std::nullopt;
    return Side { MergeNumbers::count(*json, u"bytes"_s), stringMember(*json, u"text"_s),
        stringMember(*json, u"oid"_s) };
}

std::optional<PlatformConflictSides> PlatformConflictSides::fromJSON(const std::optional<JSONValue> &json)
{
    if (!json || !json->object())
        return std::nullopt;
    const std::optional<QString> path = stringMember(*json, u"path"_s);
    if (!path)
        return std::nullopt;
    // Falling back to an empty object lets the four lookups below run without a check of their
    // own.
    const JSONValue sides(objectMember(*json, u"sides"_s).value_or(JSONValue::Object()));
    // The values are matched by position. The four sides share one type, so swapping two would
    // still compile.
    return PlatformConflictSides {
        *path,
        PlatformConflict::kindFrom(*json),
        Side::fromJSON(sides.member(u"base"_s)),
        Side::fromJSON(sides.member(u"ours"_s)),
        Side::fromJSON(sides.member(u"theirs"_s)),
        Side::fromJSON(sides.member(u"current"_s)),
    };
}

} // namespace quenby
