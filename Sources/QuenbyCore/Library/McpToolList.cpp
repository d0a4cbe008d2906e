/*
 * Reads a tool list from its JSON object in two stages. The version and time are checked first,
 * and without either there is no list; the tools are then read one by one, where a bad element
 * costs only itself.
 */
#include "McpToolList.h"

#include "Pods/CloudTimestamp.h"
#include "Support/JsonMembers.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// The integer part of a JSON number. Whole numbers read exactly; others are cut toward zero
// and must land inside the 64-bit range (2^63 itself is outside it).
std::optional<qint64> mcpToolListVersion(const JSONValue &value)
{
    if (const std::optional<qint64> exact = value.integer())
        return exact;
    const std::optional<double> number = value.number();
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    // 2.9 gives 2 and -2.9 gives -2.
    const double whole = std::trunc(*number);
    // A double holds 2^63 exactly but not the largest qint64, one less, so the upper test refuses
    // the limit itself while -2^63 still passes. Casting a double beyond these bounds would be
    // undefined behaviour.
    constexpr double kMcpToolListLimit = 9223372036854775808.0;
    if (whole >= kMcpToolListLimit || whole < -kMcpToolListLimit)
        return std::nullopt;
    return static_cast<qint64>(whole);
}

} // namespace

std::optional<McpToolList> McpToolList::fromJSON(const JSONValue::Object &object)
{
    const JSONValue value(object);
    const std::optional<JSONValue> version = value.member(u"version"_s);
    const std::optional<qint64> number = version ? mcpToolListVersion(*version) : std::nullopt;
    const std::optional<QDateTime> at = CloudTimestamp::member(value, u"at"_s);
    if (!number || !at)
        return std::nullopt;

    McpToolList list;
    list.version = *number;
    list.at = *at;
    const std::optional<JSONValue> tools = value.member(u"tools"_s);
    for (const JSONValue &element : tools ? tools->array().value_or(JSONValue::Array()) : JSONValue::Array()) {
        if (std::optional<McpTool> tool = McpTool::fromJSON(element))
            list.tools.append(std::move(*tool));
    }
    list.error = stringMember(value, u"error"_s);
    return list;
}

} // namespace quenby
