/*
 * Converts a sign-in offer to and from JSON, keeping absent optional fields distinct from present
 * ones.
 */
#include "CloudLoginOffer.h"

#include "Support/JsonRead.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

CloudLoginOffer CloudLoginOffer::decode(const QJsonObject &object)
{
    CloudLoginOffer offer;
    offer.path = JsonRead::requiredString(object, u"path"_s);
    offer.bytes = JsonRead::optionalInteger(object, u"bytes"_s);
    offer.known = JsonRead::optionalBool(object, u"known"_s);
    offer.key = JsonRead::requiredString(object, u"key"_s);
    return offer;
}

QJsonObject CloudLoginOffer::encode() const
{
    QJsonObject object { { u"path"_s, path }, { u"key"_s, key } };
    // Unset fields are left out rather than written as null or a default, so `known` set to false
    // is written while an unset `known` leaves no key.
    if (bytes)
        object.insert(u"bytes"_s, *bytes);
    if (known)
        object.insert(u"known"_s, *known);
    return object;
}

} // namespace quenby
