/*
 * Converts one pod type between JSON and its fields, with decode and encode using the same four
 * keys, and picks the text to show for it.
 */
#include "CloudType.h"

#include "Support/JsonRead.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

QString CloudType::label() const
{
    if (title)
        return *title;
    if (name == u"root"_s)
        return u"Default setup"_s;
    return name;
}

CloudType CloudType::decode(const QJsonObject &object)
{
    // The values follow the declaration order of the fields; title and extends have the same type,
    // so swapping them would still compile.
    return CloudType {
        JsonRead::requiredString(object, u"name"_s),
        JsonRead::optionalString(object, u"title"_s),
        JsonRead::optionalString(object, u"extends"_s),
        JsonRead::optionalInteger(object, u"version"_s),
    };
}

CloudType CloudType::decode(const QJsonValue &value)
{
    return decode(JsonRead::object(value, QString()));
}

QJsonObject CloudType::encode() const
{
    QJsonObject object { { u"name"_s, name } };
    // Presence is tested, not content, so an empty title is still written.
    if (title)
        object.insert(u"title"_s, *title);
    if (extends)
        object.insert(u"extends"_s, *extends);
    if (version)
        object.insert(u"version"_s, *version);
    return object;
}

} // namespace quenby
