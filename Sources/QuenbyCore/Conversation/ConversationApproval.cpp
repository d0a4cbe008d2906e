#include "ConversationApproval.h"

#include "Conversation/OrderedJSONWriter.h"
#include "Support/JSONValue.h"
#include "Support/JsonMembers.h"
#include "Support/LenientArray.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

std::optional<ConversationApprovalOption> ConversationApproval::quickAllow() const
{
    for (const ConversationApprovalOption &option : options) {
        if (option.kind == u"allow_once"_s)
            return option;
    }
    return std::nullopt;
}

std::optional<ConversationApproval> ConversationApproval::fromJSON(const std::optional<JSONValue> &json)
{
    if (!json || !json->object())
        return std::nullopt;
    std::optional<QString> id = stringMember(*json, u"id"_s);
    if (!id)
        return std::nullopt;
    return ConversationApproval {
        *id,
        stringMember(*json, u"title"_s).value_or(u"The agent wants to continue"_s),
        stringMember(*json, u"detail"_s),
        lenientArray<ConversationApprovalOption>(*json, u"options"_s),
    };
}

JSONValue ConversationApproval::json() const
{
    JSONValue::Array list;
    for (const ConversationApprovalOption &option : options)
        list.append(option.json());
    JSONValue::Object object {
        { u"id"_s, JSONValue(id) },
        { u"title"_s, JSONValue(title) },
        { u"options"_s, JSONValue(list) },
    };
    if (detail)
        object.insert(u"detail"_s, JSONValue(*detail));
    return JSONValue(object);
}

QByteArray ConversationApproval::jsonText() const
{
    QList<QByteArray> list;
    for (const ConversationApprovalOption &option : options)
        list.append(option.jsonText());
    OrderedJSONWriter writer;
    writer.string("id", id).string("title", title);
    if (detail)
        writer.string("detail", *detail);
    return writer.array("options", list).finish();
}

} // namespace quenby
