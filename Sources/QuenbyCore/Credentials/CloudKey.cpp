#include "CloudKey.h"

#include "Credentials/CloudKeys.h"
#include "Support/JsonRead.h"

#include <QJsonArray>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

CloudKey CloudKey::decode(const QJsonObject &object)
{
    CloudKey key;
    key.name = JsonRead::requiredString(object, u"name"_s);
    key.projects = JsonRead::optionalStringList(object, u"projects"_s);
    key.revision = JsonRead::optionalInteger(object, u"revision"_s).value_or(0);
    if (const auto stamp = JsonRead::optionalString(object, u"updatedAt"_s))
        key.updatedAt = CloudKeys::date(*stamp);
    key.kind = JsonRead::optionalString(object, u"kind"_s);
    key.rotating = JsonRead::optionalBool(object, u"rotating"_s);
    key.origin = JsonRead::optionalString(object, u"origin"_s);
    return key;
}

CloudKey CloudKey::decode(const QJsonValue &value)
{
    return decode(JsonRead::object(value, QString()));
}

QJsonObject CloudKey::encode() const
{
    QJsonObject object;
    object.insert(u"name"_s, name);
    object.insert(u"projects"_s, projects ? QJsonValue(QJsonArray::fromStringList(*projects)) : QJsonValue());
    object.insert(u"revision"_s, revision);
    if (updatedAt)
        object.insert(u"updatedAt"_s, CloudKeys::stamp(*updatedAt));
    if (kind)
        object.insert(u"kind"_s, *kind);
    if (rotating)
        object.insert(u"rotating"_s, *rotating);
    if (origin)
        object.insert(u"origin"_s, *origin);
    return object;
}

} // namespace quenby
