#include "DeliveredSender.h"

#include "Support/JSONValue.h"
#include "Support/JsonMembers.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

std::optional<DeliveredSender> DeliveredSender::fromJSON(const std::optional<JSONValue> &json)
{
    if (!json || !json->object())
        return std::nullopt;
    std::optional<QString> agent = stringMember(*json, u"agent"_s);
    std::optional<QString> name = stringMember(*json, u"name"_s);
    std::optional<QString> handle = stringMember(*json, u"handle"_s);
    if (!agent || !name || !handle)
        return std::nullopt;
    return DeliveredSender { *agent, *name, *handle };
}

} // namespace quenby
