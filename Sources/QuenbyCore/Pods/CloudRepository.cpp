/*
 * Reads and writes a pod's repository as JSON under the same three keys, so an encoded value
 * decodes to an equal one; a failing key throws before anything is returned.
 */
#include "CloudRepository.h"

#include "Support/JsonRead.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

CloudRepository CloudRepository::decode(const QJsonObject &object)
{
    CloudRepository repository;
    repository.url = JsonRead::requiredString(object, u"url"_s);
    repository.ref = JsonRead::requiredString(object, u"ref"_s);
    repository.commit = JsonRead::requiredString(object, u"commit"_s);
    return repository;
}

QJsonObject CloudRepository::encode() const
{
    return QJsonObject { { u"url"_s, url }, { u"ref"_s, ref }, { u"commit"_s, commit } };
}

} // namespace quenby
