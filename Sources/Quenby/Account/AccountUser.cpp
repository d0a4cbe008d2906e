/*
 * Turns a JSON object into an AccountUser, one JsonRead call per field.
 */
#include "AccountUser.h"

#include "Support/JsonRead.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

AccountUser AccountUser::decode(const QJsonObject &object)
{
    AccountUser user;
    user.sub = JsonRead::requiredString(object, u"sub"_s);
    // Left as optionals, so callers must handle their absence.
    user.name = JsonRead::optionalString(object, u"name"_s);
    user.email = JsonRead::optionalString(object, u"email"_s);
    return user;
}

} // namespace quenby
