#include "ConversationApprovalOption.h"

#include "Conversation/OrderedJSONWriter.h"
#include "Support/JSONValue.h"
#include "Support/JsonMembers.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

bool ConversationApprovalOption::allows() const
{
    return kind.startsWith(u"allow"_s);
}

std::optional<ConversationApprovalOption> ConversationApprovalOption::fromJSON(const std::optional<JSONValue> &json)
{
    if (!json || !json->object())
        return std::nullopt;
    std::optional<QString> id = stringMember(*json, u"id"_s);
    if (!id)
        return std::nullopt;
    return ConversationApprovalOption {
        *id,
        stringMember(*json, u"label"_s).value_or(*id),
        stringMember(*json, u"kind"_s).value_or(u"other"_s),
    };
}

JSONValue ConversationApprovalOption::json() const
{
    return JSONValue(JSONValue::Object {
        { u"id"_s, JSONValue(id) },
        { u"label"_s, JSONValue(label) },
        { u"kind"_s, JSONValue(kind) },
    });
}

QByteArray ConversationApprovalOption::jsonText() const
{
    return OrderedJSONWriter().string("id", id).string("label", label).string("kind", kind).finish();
}

} // namespace quenby
