#include "CloudFileLocation.h"

#include "Support/DecodingError.h"
#include "Support/JsonRead.h"

#include <QHashFunctions>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

QJsonObject CloudFileLocation::encode() const
{
    return QJsonObject { { u"machine"_s, QJsonObject { { u"_0"_s, m_id.toString(QUuid::WithoutBraces).toUpper() } } } };
}

CloudFileLocation CloudFileLocation::decode(const QJsonValue &value)
{
    const QJsonObject outer = JsonRead::object(value, QString());
    // Keys that name no kind are passed over, as unknown keys are anywhere else; what counts is
    // that exactly one kind is named, and there is one kind so far.
    if (!outer.contains(u"machine"_s))
        throw DecodingError(QString(), u"Invalid number of keys found, expected one."_s);
    const QJsonObject payload = JsonRead::requiredObject(outer, u"machine"_s);
    return machine(JsonRead::nested(u"machine"_s, [&] { return JsonRead::requiredUuid(payload, u"_0"_s); }));
}

size_t qHash(const CloudFileLocation &location, size_t seed) noexcept
{
    return qHash(location.id(), seed);
}

} // namespace quenby
