/*
 * Converts one team member between JSON and its struct. Reading is all or nothing for the required
 * members, while writing leaves the lead flag out when it is false, which reading turns back into
 * false.
 */
#include "TeamNode.h"

#include "Support/JSONValue.h"
#include "Support/JsonMembers.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// A missing member and one that is not a number both give nothing, so the caller can tell them
// from a real coordinate of 0.
std::optional<double> teamNodeNumber(const JSONValue &object, const QString &key)
{
    const std::optional<JSONValue> value = object.member(key);
    return value ? value->number() : std::nullopt;
}

} // namespace

std::optional<TeamNode> TeamNode::fromJSON(const JSONValue &json)
{
    const std::optional<QString> key = stringMember(json, u"key"_s);
    const std::optional<QString> profile = stringMember(json, u"profile"_s);
    const std::optional<QString> name = stringMember(json, u"name"_s);
    const std::optional<double> x = teamNodeNumber(json, u"x"_s);
    const std::optional<double> y = teamNodeNumber(json, u"y"_s);
    if (!key || !profile || !name || !x || !y)
        return std::nullopt;
    return TeamNode { *key, *profile, *name, booleanMember(json, u"lead"_s).value_or(false), *x, *y };
}

JSONValue TeamNode::json() const
{
    JSONValue::Object object {
        { u"key"_s, JSONValue(key) },
        { u"profile"_s, JSONValue(profile) },
        { u"name"_s, JSONValue(name) },
        { u"x"_s, JSONValue(x) },
        { u"y"_s, JSONValue(y) },
    };
    // Reading yields the same member without this entry, so an ordinary member is written with
    // five entries and the lead with six.
    if (lead)
        object.insert(u"lead"_s, JSONValue(true));
    return JSONValue(std::move(object));
}

} // namespace quenby
