#include "PlatformWaiting.h"

#include "Support/JSONValue.h"
#include "Support/JsonMembers.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

std::optional<PlatformWaiting> PlatformWaiting::fromJSON(const std::optional<JSONValue> &json)
{
    // A value that is not an object has no members, so it reads as nothing below.
    if (!json)
        return std::nullopt;
    std::optional<QString> approvalID = stringMember(*json, u"approvalId"_s);
    if (!approvalID || approvalID->isEmpty())
        return std::nullopt;
    std::optional<QString> title = stringMember(*json, u"title"_s);
    if (!title)
        return std::nullopt;
    return PlatformWaiting { std::move(*approvalID), std::move(*title) };
}

} // namespace quenby
