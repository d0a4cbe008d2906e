/*
 * Reads a slash command from a document value or a tape value through one template, so both
 * sources obey the same rules, and writes it as a JSON value or compact text. A missing
 * description becomes an empty string, while a missing hint stays absent. That difference carries
 * over to writing: the description is put out unconditionally, the hint only when set.
 */
#include "ConversationCommand.h"

#include "Conversation/OrderedJSONWriter.h"
#include "Support/JSONValue.h"
#include "Support/JsonMembers.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// One reading for a value of a document and for one on a tape.
template<typename JSON> std::optional<ConversationCommand> commandOf(const std::optional<JSON> &json)
{
    if (!json || !isObject(*json))
        return std::nullopt;
    std::optional<QString> name = stringMember(*json, u"name"_s);
    if (!name)
        return std::nullopt;
    return ConversationCommand {
        std::move(*name),
        stringMember(*json, u"description"_s).value_or(QString()),
        stringMember(*json, u"hint"_s),
    };
}

} // namespace

std::optional<ConversationCommand> ConversationCommand::fromJSON(const std::optional<JSONValue> &json)
{
    return commandOf(json);
}

std::optional<ConversationCommand> ConversationCommand::fromTape(const std::optional<JSONTape::Value> &json)
{
    return commandOf(json);
}

JSONValue ConversationCommand::json() const
{
    JSONValue::Object object {
        { u"name"_s, JSONValue(name) },
        { u"description"_s, JSONValue(description) },
    };
    if (hint)
        object.insert(u"hint"_s, JSONValue(*hint));
    return JSONValue(object);
}

QByteArray ConversationCommand::jsonText() const
{
    OrderedJSONWriter writer;
    writer.string("name", name).string("description", description);
    // The test is for presence and not for length, so a hint that is present but empty is still
    // written.
    if (hint)
        writer.string("hint", *hint);
    return writer.finish();
}

} // namespace quenby
