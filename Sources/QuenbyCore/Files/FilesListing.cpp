/*
 * Reads one folder page from JSON, filling in what the answer leaves out.
 */
#include "FilesListing.h"

#include "Support/JSONValue.h"
#include "Support/JsonMembers.h"
#include "Support/LenientArray.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

FilesListing FilesListing::fromJSON(const JSONValue &value)
{
    QList<FilesEntry> entries = lenientArray<FilesEntry>(value, u"entries"_s);
    // Must come before the list is moved below. Three kept entries and no "total" give 3.
    const qint64 total = wholeMember(value, u"total"_s).value_or(entries.size());
    return FilesListing { FilesSource::fromJSON(value.member(u"source"_s)), stringMember(value, u"path"_s).value_or(QString()),
        total, stringMember(value, u"next"_s), std::move(entries) };
}

} // namespace quenby
