/*
 * Builds one page of search results from JSON, replacing missing members with defaults rather than
 * failing.
 */
#include "FilesSearchResult.h"

#include "Support/JSONValue.h"
#include "Support/JsonMembers.h"
#include "Support/LenientArray.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

FilesSearchResult FilesSearchResult::fromJSON(const JSONValue &value)
{
    QList<FilesMatch> matches = lenientArray<FilesMatch>(value, u"matches"_s);
    // Counted before `matches` is moved below; without a stated total, three readable matches give
    // 3.
    const qint64 total = wholeMember(value, u"total"_s).value_or(matches.size());
    return FilesSearchResult { FilesSource::fromJSON(value.member(u"source"_s)),
        stringMember(value, u"query"_s).value_or(QString()), total, stringMember(value, u"next"_s),
        booleanMember(value, u"partial"_s).value_or(false), std::move(matches) };
}

} // namespace quenby
