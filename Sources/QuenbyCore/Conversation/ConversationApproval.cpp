/*
 * Reads an approval request from either JSON form through one shared template and writes it back
 * in two ways. Both readers only forward to approvalOf, so a document and a tape follow the same
 * rules. Each writer builds the options with the option type's own matching writer, and a missing
 * detail is left out instead of being written as null.
 */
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
        // The match is exact, so an option of kind "allow_always" is passed over here although its
        // allows() is true.
        if (option.kind == u"allow_once"_s)
            return option;
    }
    return std::nullopt;
}

namespace {

// One reading for a value of a document and for one on a tape.
template<typename JSON> std::optional<ConversationApproval> approvalOf(const std::optional<JSON> &json)
{
    if (!json || !isObject(*json))
        return std::nullopt;
    // The id alone decides whether an object is readable; a missing title gets the default
    // sentence and a missing detail stays absent.
    std::optional<QString> id = stringMember(*json, u"id"_s);
    if (!id)
        return std::nullopt;
    return ConversationApproval {
        std::move(*id),
        stringMember(*json, u"title"_s).value_or(u"The agent wants to continue"_s),
        stringMember(*json, u"detail"_s),
        lenientArray<ConversationApprovalOption>(*json, u"options"_s),
    };
}

} // namespace

std::optional<ConversationApproval> ConversationApproval::fromJSON(const std::optional<JSONValue> &json)
{
    return approvalOf(json);
}

std::optional<ConversationApproval> ConversationApproval::fromTape(const std::optional<JSONTape::Value> &json)
{
    return approvalOf(json);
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
    // The options come after the optional detail, which keeps the key order the header promises.
    return writer.array("options", list).finish();
}

} // namespace quenby
