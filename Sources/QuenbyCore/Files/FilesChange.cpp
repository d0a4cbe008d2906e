/*
 * Reads one changed file from JSON; the path alone decides whether there is a change.
 */
#include "FilesChange.h"

#include "Support/JSONValue.h"
#include "Support/JsonMembers.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

std::optional<FilesChange> FilesChange::fromJSON(const JSONValue &value)
{
    std::optional<QString> path = stringMember(value, u"path"_s);
    if (!path || path->isEmpty())
        return std::nullopt;
    // The line counts stay optional, so an unknown count is not mistaken for 0.
    return FilesChange { std::move(*path), FilesChangeStatus(stringMember(value, u"status"_s).value_or(QString())),
        booleanMember(value, u"binary"_s).value_or(false), wholeMember(value, u"added"_s), wholeMember(value, u"removed"_s) };
}

} // namespace quenby
