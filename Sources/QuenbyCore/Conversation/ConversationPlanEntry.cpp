/*
 * Reads a plan entry from either JSON form through one template and writes it back as a value or
 * as text. Both public readers only forward, so a change to the accepted shape belongs in
 * planEntryOf.
 */
#include "ConversationPlanEntry.h"

#include "Conversation/OrderedJSONWriter.h"
#include "Support/JSONValue.h"
#include "Support/JsonMembers.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// One reading for a value of a document and for one on a tape.
template<typename JSON> std::optional<ConversationPlanEntry> planEntryOf(const std::optional<JSON> &json)
{
    if (!json || !isObject(*json))
        return std::nullopt;
    std::optional<QString> text = stringMember(*json, u"text"_s);
    if (!text)
        return std::nullopt;
    // Only the text is required; a missing status becomes "pending", the same default as in the
    // struct, and the two should stay equal.
    return ConversationPlanEntry { std::move(*text), stringMember(*json, u"status"_s).value_or(u"pending"_s) };
}

} // namespace

std::optional<ConversationPlanEntry> ConversationPlanEntry::fromJSON(const std::optional<JSONValue> &json)
{
    return planEntryOf(json);
}

std::optional<ConversationPlanEntry> ConversationPlanEntry::fromTape(const std::optional<JSONTape::Value> &json)
{
    return planEntryOf(json);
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
    // Repeats the members of json() by hand, so a new member must be added to both.
    return OrderedJSONWriter().string("text", text).string("status", status).finish();
}

} // namespace quenby
