#include "PlatformMoveRequest.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

std::optional<JSONValue> PlatformMoveRequest::json() const
{
    const std::optional<JSONValue> destination = to.json();
    if (!destination)
        return std::nullopt;
    JSONValue::Object body { { u"to"_s, *destination } };
    // The platform reads a missing flag as false; a false one is never written.
    if (force)
        body.insert(u"force"_s, JSONValue(true));
    if (fromVersion)
        body.insert(u"fromVersion"_s, JSONValue(true));
    return JSONValue(std::move(body));
}

} // namespace quenby
