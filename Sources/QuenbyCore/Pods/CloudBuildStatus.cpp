/*
 * Maps a build's state to and from a JSON object with the same keys, where only the status is
 * required.
 */
#include "CloudBuildStatus.h"

#include "Support/JsonRead.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

CloudBuildStatus CloudBuildStatus::decode(const QJsonObject &object)
{
    CloudBuildStatus build;
    // No list of allowed words is checked here: the status is stored whatever its text says.
    build.status = JsonRead::requiredString(object, u"status"_s);
    build.failedStep = JsonRead::optionalString(object, u"failedStep"_s);
    build.failure = JsonRead::optionalString(object, u"failure"_s);
    return build;
}

QJsonObject CloudBuildStatus::encode() const
{
    QJsonObject object { { u"status"_s, status } };
    if (failedStep)
        object.insert(u"failedStep"_s, *failedStep);
    if (failure)
        object.insert(u"failure"_s, *failure);
    return object;
}

} // namespace quenby
