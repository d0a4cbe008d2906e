/*
 * Turns the progress part of a pod's record to and from JSON; an absent stage stays absent both
 * ways, its key omitted.
 */
#include "CloudProgress.h"

#include "Support/JsonRead.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

CloudProgress CloudProgress::decode(const QJsonObject &object)
{
    return CloudProgress { JsonRead::optionalString(object, u"stage"_s) };
}

QJsonObject CloudProgress::encode() const
{
    QJsonObject object;
    if (stage)
        object.insert(u"stage"_s, *stage);
    return object;
}

} // namespace quenby
