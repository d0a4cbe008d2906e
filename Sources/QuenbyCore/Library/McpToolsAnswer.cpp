/*
 * Reads the answer about a connection's tools leniently, falling back to the defaults of the
 * struct.
 */
#include "McpToolsAnswer.h"

#include "Support/JSONValue.h"
#include "Support/JsonMembers.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

McpToolsAnswer McpToolsAnswer::fromJSON(const JSONValue &value)
{
    const std::optional<JSONValue::Object> object = value.object();
    if (!object || object->isEmpty())
        return McpToolsAnswer {};
    McpToolsAnswer answer;
    // A missing or non-string "kind" differs from "local" too, so it counts as remote.
    answer.remote = stringMember(value, u"kind"_s) != u"local"_s;
    if (const std::optional<JSONValue::Object> tools = objectMember(value, u"tools"_s))
        answer.list = McpToolList::fromJSON(*tools);
    return answer;
}

} // namespace quenby
