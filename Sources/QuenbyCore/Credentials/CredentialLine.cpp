/*
 * Derives the id of a page line from its subject: credential or vault value.
 */
#include "CredentialLine.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

QString CredentialLine::id() const
{
    if (const PlatformCredential *entry = credential())
        return u"entry:"_s + entry->id;
    return u"value:"_s + std::get<CloudKey>(subject).name;
}

} // namespace quenby
