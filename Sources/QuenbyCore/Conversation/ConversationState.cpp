/*
 * Reads the service's state from either JSON form and writes it back as a value or as compact
 * text. The public readers forward to shared templates, where overloads such as strictStrings hide
 * the difference between the forms. Only a value that is not an object fails; a member that cannot
 * be read falls back to its default by itself.
 */
#include "ConversationState.h"

#include "Conversation/OrderedJSONWriter.h"
#include "Support/JSONValue.h"
#include "Support/JsonMembers.h"
#include "Support/LenientArray.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// All or nothing: ["steer", 1] gives an empty list, not ["steer"]. A missing member or one that is
// not an array gives an empty list too.
QStringList strictStrings(const JSONValue &object, const QString &key)
{
    const std::optional<JSONValue> value = object.member(key);
    const std::optional<JSONValue::Array> elements = value ? value->array() : std::nullopt;
    if (!elements)
        return {};
    QStringList result;
    for (const JSONValue &element : *elements) {
        const std::optional<QString> text = element.string();
        if (!text)
            return {};
        result.append(*text);
    }
    return result;
}

// The tape counterpart, chosen by argument type inside stateOf; it must keep the same rule or
// fromJSON and fromTape would disagree.
QStringList strictStrings(const JSONTape::Value &object, QStringView key)
{
    const std::optional<JSONTape::Value> value = object.member(key);
    if (!value || value->kind() != JSONTape::Kind::Array)
        return {};
    QStringList result;
    for (const JSONTape::Value element : value->elements()) {
        std::optional<QString> text = element.string();
        if (!text)
            return {};
        result.append(std::move(*text));
    }
    return result;
}

// The readings below, for a value of a document and for one on a tape.

template<typename JSON> std::optional<ConversationState::Agent> stateAgentOf(const std::optional<JSON> &json)
{
    if (!json || !isObject(*json))
        return std::nullopt;
    std::optional<QString> id = stringMember(*json, u"id"_s);
    std::optional<QString> name = stringMember(*json, u"name"_s);
    // An agent with just one of the two is refused whole, so a sent id is never paired with the
    // default name.
    if (!id || !name)
        return std::nullopt;
    return ConversationState::Agent { std::move(*id), std::move(*name) };
}

template<typename JSON> std::optional<ConversationState> stateOf(const std::optional<JSON> &json)
{
    if (!json || !isObject(*json))
        return std::nullopt;
    ConversationState state;
    // Without a readable agent the default one stays, named "The agent".
    if (std::optional<ConversationState::Agent> agent = stateAgentOf(json->member(u"agent"_s)))
        state.agent = std::move(*agent);
    state.holder = stringMember(*json, u"holder"_s).value_or(u"chat"_s);
    state.turn = stringMember(*json, u"turn"_s).value_or(u"idle"_s);
    state.approval = recordFrom<ConversationApproval>(json->member(u"approval"_s));
    state.commands = lenientArray<ConversationCommand>(*json, u"commands"_s);
    // An exact integer only: a fraction, NaN or a value beyond 64 bits counts as not sent.
    const auto last = json->member(u"last"_s);
    // Keeps two readings: a sent 0 gives reportedLast 0 and last 0, a missing number gives an
    // empty reportedLast and last 0. ConversationModel::wentBack needs the difference to avoid
    // rolling back when nothing was reported.
    state.reportedLast = last ? last->integer() : std::nullopt;
    state.last = state.reportedLast.value_or(0);
    state.terminalResume = booleanMember(*json, u"terminalResume"_s).value_or(false);
    state.accepts = strictStrings(*json, u"accepts"_s);
    return state;
}

} // namespace

std::optional<ConversationState::Agent> ConversationState::Agent::fromJSON(const std::optional<JSONValue> &json)
{
    return stateAgentOf(json);
}

JSONValue ConversationState::Agent::json() const
{
    return JSONValue(JSONValue::Object {
        { u"id"_s, JSONValue(id) },
        { u"name"_s, JSONValue(name) },
    });
}

std::optional<ConversationState> ConversationState::fromJSON(const std::optional<JSONValue> &json)
{
    return stateOf(json);
}

std::optional<ConversationState> ConversationState::fromTape(const std::optional<JSONTape::Value> &json)
{
    return stateOf(json);
}

// "last" is written in every case, so a state read without a number is written with 0.
JSONValue ConversationState::json() const
{
    JSONValue::Array commandList;
    for (const ConversationCommand &command : commands)
        commandList.append(command.json());
    JSONValue::Array acceptList;
    for (const QString &word : accepts)
        acceptList.append(JSONValue(word));
    JSONValue::Object object {
        { u"agent"_s, agent.json() },
        { u"holder"_s, JSONValue(holder) },
        { u"turn"_s, JSONValue(turn) },
        { u"commands"_s, JSONValue(commandList) },
        { u"last"_s, JSONValue(last) },
        { u"terminalResume"_s, JSONValue(terminalResume) },
        { u"accepts"_s, JSONValue(acceptList) },
    };
    // The key is left out when there is no approval, rather than written as null.
    if (approval)
        object.insert(u"approval"_s, approval->json());
    return JSONValue(object);
}

QByteArray ConversationState::Agent::jsonText() const
{
    return OrderedJSONWriter().string("id", id).string("name", name).finish();
}

QByteArray ConversationState::jsonText() const
{
    QList<QByteArray> commandList;
    for (const ConversationCommand &command : commands)
        commandList.append(command.jsonText());
    OrderedJSONWriter writer;
    // Nested values are already JSON text and go in through raw(); string() is for plain text. The
    // approval is written between "turn" and "commands" to keep the key order the header promises,
    // so these calls must not be reordered.
    writer.raw("agent", agent.jsonText()).string("holder", holder).string("turn", turn);
    if (approval)
        writer.raw("approval", approval->jsonText());
    return writer.array("commands", commandList)
        .integer("last", last)
        .boolean("terminalResume", terminalResume)
        .strings("accepts", accepts)
        .finish();
}

} // namespace quenby
