/*
 * Converts the result of a sign-in request to and from JSON; `key` and `at` may be absent and are
 * then not written.
 */
#include "CloudLoginResult.h"

#include "Support/JsonRead.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

CloudLoginResult CloudLoginResult::decode(const QJsonObject &object)
{
    CloudLoginResult result;
    result.path = JsonRead::requiredString(object, u"path"_s);
    result.key = JsonRead::optionalString(object, u"key"_s);
    result.action = JsonRead::requiredString(object, u"action"_s);
    // Neither the action nor the outcome is checked here. CloudLogins::result compares them with
    // the words it knows and gives nothing for the rest.
    result.outcome = JsonRead::requiredString(object, u"outcome"_s);
    result.at = JsonRead::optionalString(object, u"at"_s);
    return result;
}

QJsonObject CloudLoginResult::encode() const
{
    QJsonObject object { { u"path"_s, path }, { u"action"_s, action }, { u"outcome"_s, outcome } };
    if (key)
        object.insert(u"key"_s, *key);
    if (at)
        object.insert(u"at"_s, *at);
    return object;
}

} // namespace quenby
