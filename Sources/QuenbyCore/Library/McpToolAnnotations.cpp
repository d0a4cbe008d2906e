/*
 * Reads a tool's optional hints from JSON, one by one, so a malformed hint does not cost the
 * others.
 */
#include "McpToolAnnotations.h"

#include "Support/JsonMembers.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

McpToolAnnotations McpToolAnnotations::fromJSON(const JSONValue::Object &object)
{
    const JSONValue value(object);
    McpToolAnnotations annotations;
    // Absent stays distinct from false, so a reader can tell silence from a denial.
    annotations.readOnlyHint = booleanMember(value, u"readOnlyHint"_s);
    annotations.destructiveHint = booleanMember(value, u"destructiveHint"_s);
    annotations.idempotentHint = booleanMember(value, u"idempotentHint"_s);
    annotations.openWorldHint = booleanMember(value, u"openWorldHint"_s);
    annotations.title = stringMember(value, u"title"_s);
    return annotations;
}

} // namespace quenby
