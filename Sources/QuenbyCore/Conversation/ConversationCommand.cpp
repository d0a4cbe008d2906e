#include "ConversationCommand.h"

#include "Conversation/OrderedJSONWriter.h"
#include "Support/JSONValue.h"
#include "Support/JsonMembers.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

std::optional<ConversationCommand> ConversationCommand::fromJSON(const std::optional<JSONValue> &json)
{
    if (!json || !json->object())
        return std::nullopt;
    std::optional<QString> name = stringMember(*json, u"name"_s);
    if (!name)
        return std::nullopt;
    return ConversationCommand {
        *name,
        stringMember(*json, u"description"_s).value_or(QString()),
        stringMember(*json, u"hint"_s),
    };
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
    if (hint)
        writer.string("hint", *hint);
    return writer.finish();
}

} // namespace quenby
