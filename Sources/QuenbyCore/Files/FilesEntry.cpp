/*
 * Reads one folder entry from JSON, giving up when the name or kind is missing, while size and
 * date may be absent.
 */
#include "FilesEntry.h"

#include "Files/PlatformFiles.h"
#include "Support/JSONValue.h"
#include "Support/JsonMembers.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

std::optional<FilesEntry> FilesEntry::fromJSON(const JSONValue &value)
{
    std::optional<QString> name = stringMember(value, u"name"_s);
    std::optional<QString> kind = stringMember(value, u"kind"_s);
    // An empty kind passes, unlike an empty name.
    if (!name || name->isEmpty() || !kind)
        return std::nullopt;
    return FilesEntry { std::move(*name), FilesEntryKind(*kind), wholeMember(value, u"size"_s),
        PlatformFiles::dateMember(value, u"modified"_s) };
}

} // namespace quenby
