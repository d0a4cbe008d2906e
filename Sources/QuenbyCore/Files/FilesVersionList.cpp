/*
 * Reads a page of saved versions, taking a missing `more` flag to mean that no older versions
 * exist.
 */
#include "FilesVersionList.h"

#include "Support/JSONValue.h"
#include "Support/JsonMembers.h"
#include "Support/LenientArray.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

FilesVersionList FilesVersionList::fromJSON(const JSONValue &value)
{
    return FilesVersionList { lenientArray<FilesVersion>(value, u"versions"_s),
        booleanMember(value, u"more"_s).value_or(false) };
}

} // namespace quenby
