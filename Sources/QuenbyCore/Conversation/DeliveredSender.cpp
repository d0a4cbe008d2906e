/*
 * Reads a sender from parsed JSON, giving one only when the value is an object whose three members
 * are all found as strings; both public readers pass their own JSON type to one shared template,
 * so a document and a tape follow the same rules.
 */
#include "DeliveredSender.h"

#include "Support/JSONValue.h"
#include "Support/JsonMembers.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// One reading for a value of a document and for one on a tape.
template<typename JSON> std::optional<DeliveredSender> deliveredSenderOf(const std::optional<JSON> &json)
{
    if (!json || !isObject(*json))
        return std::nullopt;
    std::optional<QString> agent = stringMember(*json, u"agent"_s);
    std::optional<QString> name = stringMember(*json, u"name"_s);
    std::optional<QString> handle = stringMember(*json, u"handle"_s);
    // No partly filled sender leaves here: {"agent":"a1","name":"Ada"} without "handle" gives
    // none.
    if (!agent || !name || !handle)
        return std::nullopt;
    return DeliveredSender { std::move(*agent), std::move(*name), std::move(*handle) };
}

} // namespace

std::optional<DeliveredSender> DeliveredSender::fromJSON(const std::optional<JSONValue> &json)
{
    return deliveredSenderOf(json);
}

std::optional<DeliveredSender> DeliveredSender::fromTape(const std::optional<JSONTape::Value> &json)
{
    return deliveredSenderOf(json);
}

} // namespace quenby
