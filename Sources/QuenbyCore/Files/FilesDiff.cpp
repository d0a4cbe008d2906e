/*
 * Builds a FilesDiff from one JSON answer, letting a member that is absent fall back by itself
 * instead of refusing the whole answer.
 */
#include "FilesDiff.h"

#include "Support/JSONValue.h"
#include "Support/JsonMembers.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

FilesDiff FilesDiff::fromJSON(const JSONValue &value)
{
    const std::optional<JSONValue> base = value.member(u"base"_s);
    const std::optional<QString> status = stringMember(value, u"status"_s);
    // A "sizes" that is not an object reads as no object, so neither size.
    const JSONValue sizes = objectMember(value, u"sizes"_s) ? *value.member(u"sizes"_s) : JSONValue();
    // The initialisers must keep the field order of FilesDiff: added, removed and both sizes share
    // one type, so a swapped pair would still compile. A count that is absent stays none, not 0.
    return FilesDiff { FilesSource::fromJSON(value.member(u"source"_s)), base ? FilesVersion::fromJSON(*base) : std::nullopt,
        stringMember(value, u"path"_s).value_or(QString()),
        status ? std::optional(FilesChangeStatus(*status)) : std::nullopt,
        booleanMember(value, u"binary"_s).value_or(false), booleanMember(value, u"tooLarge"_s).value_or(false),
        wholeMember(value, u"added"_s), wholeMember(value, u"removed"_s), wholeMember(sizes, u"base"_s),
        wholeMember(sizes, u"now"_s), stringMember(value, u"diff"_s) };
}

} // namespace quenby
