#include "CloudOperation.h"

#include "Pods/CloudSessionRecord.h"
#include "Support/JsonRead.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

CloudOperation::CloudOperation(QUuid operation, QUuid device, qint64 revision)
    : operation(operation)
    , device(device)
    , revision(revision)
{ }

CloudOperation::CloudOperation(const CloudSessionRecord &record, QUuid device)
    : CloudOperation(QUuid::createUuid(), device, record.revision)
{ }

CloudOperation CloudOperation::decode(const QJsonObject &object)
{
    const QUuid operation = JsonRead::requiredUuid(object, u"operation"_s);
    const QUuid device = JsonRead::requiredUuid(object, u"device"_s);
    const qint64 revision = JsonRead::requiredInteger(object, u"revision"_s);
    return CloudOperation(operation, device, revision);
}

QJsonObject CloudOperation::encode() const
{
    return QJsonObject { { u"operation"_s, operation.toString(QUuid::WithoutBraces).toUpper() },
        { u"device"_s, device.toString(QUuid::WithoutBraces).toUpper() }, { u"revision"_s, revision } };
}

} // namespace quenby
