#include "ConversationPlanEntry.h"

#include "Conversation/OrderedJSONWriter.h"
#include "Support/JSONValue.h"
#include "Support/JsonMembers.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

std::optional<ConversationPlanEntry> ConversationPlanEntry::fromJSON(const std::optional<JSONValue> &json)
{
    if (!json || !json->object())
        return std::nullopt;
    std::optional<QString> text = stringMember(*json, u"text"_s);
    if (!text)
        return std::nullopt;
    return ConversationPlanEntry { *text, stringMember(*json, u"status"_s).value_or(u"pending"_s) };
}

JSONValue ConversationPlanEntry::json() const
{
    return JSONValue(JSONValue::Object {
        { u"text"_s, JSONValue(text) },
        { u"status"_s, JSONValue(status) },
    });
}

QByteArray ConversationPlanEntry::jsonText() const
{
    return OrderedJSONWriter().string("text", text).string("status", status).finish();
}

} // namespace quenby
