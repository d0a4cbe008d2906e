/*
 * Reads an agent entry from JSON and writes it back under the same keys; the QJsonValue overload
 * only unwraps the object and passes it to the QJsonObject one.
 */
#include "CloudAgentChoice.h"

#include "Support/JsonRead.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

CloudAgentChoice CloudAgentChoice::decode(const QJsonObject &object)
{
    return CloudAgentChoice {
        JsonRead::requiredString(object, u"id"_s),
        JsonRead::requiredString(object, u"name"_s),
        JsonRead::optionalString(object, u"version"_s),
    };
}

CloudAgentChoice CloudAgentChoice::decode(const QJsonValue &value)
{
    return decode(JsonRead::object(value, QString()));
}

QJsonObject CloudAgentChoice::encode() const
{
    QJsonObject object { { u"id"_s, id }, { u"name"_s, name } };
    // An absent version stays absent instead of becoming null.
    if (version)
        object.insert(u"version"_s, *version);
    return object;
}

} // namespace quenby
