/*
 * Reads one tool from a server's JSON, refusing it only for want of a usable name and handing its
 * hints to McpToolAnnotations.
 */
#include "McpTool.h"

#include "Support/JSONValue.h"
#include "Support/JsonMembers.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

std::optional<McpTool> McpTool::fromJSON(const JSONValue &value)
{
    if (!value.object())
        return std::nullopt;
    const std::optional<QString> name = stringMember(value, u"name"_s);
    if (!name || name->isEmpty())
        return std::nullopt;
    McpTool tool;
    tool.name = *name;
    tool.description = stringMember(value, u"description"_s).value_or(QString());
    // An empty "annotations" object still fills the field, with each hint absent.
    if (const std::optional<JSONValue::Object> annotations = objectMember(value, u"annotations"_s))
        tool.annotations = McpToolAnnotations::fromJSON(*annotations);
    return tool;
}

} // namespace quenby
