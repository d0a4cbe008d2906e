/*
 * Reads one approval choice from a document or a tape through a single template, and writes it as
 * a JSON value or as compact text. Only the id is required: the kind falls back to "other", which
 * allows() does not accept. Since reading fills the gaps, both writers put out all three members
 * without a check.
 */
#include "ConversationApprovalOption.h"

#include "Conversation/OrderedJSONWriter.h"
#include "Support/JSONValue.h"
#include "Support/JsonMembers.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

bool ConversationApprovalOption::allows() const
{
    // "allow_once" and "allow_always" both pass this prefix test, while "Allow" does not.
    return kind.startsWith(u"allow"_s);
}

namespace {

// One reading for a value of a document and for one on a tape.
template<typename JSON> std::optional<ConversationApprovalOption> approvalOptionOf(const std::optional<JSON> &json)
{
    if (!json || !isObject(*json))
        return std::nullopt;
    std::optional<QString> id = stringMember(*json, u"id"_s);
    if (!id)
        return std::nullopt;
    // The label is settled before the id is moved into the result, because the fallback copies the
    // id.
    QString label = stringMember(*json, u"label"_s).value_or(*id);
    return ConversationApprovalOption {
        std::move(*id),
        std::move(label),
        stringMember(*json, u"kind"_s).value_or(u"other"_s),
    };
}

} // namespace

std::optional<ConversationApprovalOption> ConversationApprovalOption::fromJSON(const std::optional<JSONValue> &json)
{
    return approvalOptionOf(json);
}

std::optional<ConversationApprovalOption> ConversationApprovalOption::fromTape(const std::optional<JSONTape::Value> &json)
{
    return approvalOptionOf(json);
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
