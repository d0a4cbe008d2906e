/*
 * Converts a sign-in request to and from JSON, with `key` as the one optional field.
 */
#include "CloudLoginRequest.h"

#include "Support/JsonRead.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

CloudLoginRequest CloudLoginRequest::decode(const QJsonObject &object)
{
    CloudLoginRequest request;
    request.path = JsonRead::requiredString(object, u"path"_s);
    request.key = JsonRead::optionalString(object, u"key"_s);
    // The action is kept as plain text and not checked against known words, so an unfamiliar one
    // passes through decode and encode unchanged.
    request.action = JsonRead::requiredString(object, u"action"_s);
    return request;
}

QJsonObject CloudLoginRequest::encode() const
{
    QJsonObject object { { u"path"_s, path }, { u"action"_s, action } };
    if (key)
        object.insert(u"key"_s, *key);
    return object;
}

} // namespace quenby
