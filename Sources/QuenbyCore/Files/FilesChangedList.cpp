/*
 * Reads the answer listing changed files, with a fallback for each member that is missing.
 */
#include "FilesChangedList.h"

#include "Support/JSONValue.h"
#include "Support/JsonMembers.h"
#include "Support/LenientArray.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

FilesChangedList FilesChangedList::fromJSON(const JSONValue &value)
{
    QList<FilesChange> changes = lenientArray<FilesChange>(value, u"changes"_s);
    // Taken before the changes are moved out below. With no total given, five entries of which two
    // do not read count as 3.
    const qint64 total = wholeMember(value, u"total"_s).value_or(changes.size());
    const std::optional<JSONValue> base = value.member(u"base"_s);
    return FilesChangedList { FilesSource::fromJSON(value.member(u"source"_s)),
        base ? FilesVersion::fromJSON(*base) : std::nullopt, total,
        booleanMember(value, u"truncated"_s).value_or(false), std::move(changes) };
}

} // namespace quenby
