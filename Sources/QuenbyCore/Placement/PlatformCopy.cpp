/*
 * Reads the record of a kept copy, which needs nothing but a non-empty id; the other fields are
 * filled in one by one from what the record holds.
 */
#include "PlatformCopy.h"

#include "Support/JsonMembers.h"

#include "Pods/CloudTimestamp.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

std::optional<PlatformCopy> PlatformCopy::fromJSON(const std::optional<JSONValue> &json)
{
    if (!json || !json->object())
        return std::nullopt;
    const std::optional<QString> id = stringMember(*json, u"id"_s);
    if (!id || id->isEmpty())
        return std::nullopt;

    PlatformCopy copy;
    copy.id = *id;
    copy.at = PlatformPlacement::fromJSON(json->member(u"at"_s));
    // The member is tested before lenientInt is called on it, so a record without a version leaves
    // the field absent.
    if (const std::optional<JSONValue> version = json->member(u"version"_s))
        copy.version = version->lenientInt();
    if (const std::optional<QString> state = stringMember(*json, u"state"_s))
        copy.state = State(*state);
    copy.keptUntil = CloudTimestamp::parse(stringMember(*json, u"keptUntil"_s));
    copy.createdAt = CloudTimestamp::parse(stringMember(*json, u"createdAt"_s));
    return copy;
}

} // namespace quenby
