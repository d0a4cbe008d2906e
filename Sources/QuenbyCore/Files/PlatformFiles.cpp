#include "PlatformFiles.h"

#include "Pods/CloudTimestamp.h"
#include "Support/JSONValue.h"

namespace quenby::PlatformFiles {

QString iso(const QDateTime &date)
{
    return date.toUTC().toString(Qt::ISODateWithMs);
}

std::optional<QDateTime> dateMember(const JSONValue &object, const QString &key)
{
    return CloudTimestamp::member(object, key);
}

} // namespace quenby::PlatformFiles
