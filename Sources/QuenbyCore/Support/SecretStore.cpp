/*
 * Gives the fixed code and wording of a store refusal, with no detail of its cause.
 */
#include "SecretStore.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

QString SecretStore::Refused::code() const
{
    return u"secret_store_refused"_s;
}

QString SecretStore::Refused::userText() const
{
    return u"The keyring that keeps your secrets could not be used."_s;
}

} // namespace quenby
