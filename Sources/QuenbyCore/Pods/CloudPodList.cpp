#include "CloudPodList.h"

#include "Support/JsonRead.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

CloudPodList CloudPodList::decode(const QJsonObject &object)
{
    const QJsonArray entries = JsonRead::requiredArray(object, u"pods"_s);
    CloudPodList list;
    for (const QJsonValue &entry : entries) {
        try {
            list.pods.append(CloudSessionRecord::decode(JsonRead::object(entry, QString())));
        } catch (const DecodingError &) {
            ++list.skipped;
        }
    }
    return list;
}

} // namespace quenby
