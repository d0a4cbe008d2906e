/*
 * Converts a report of unsaved work to and from JSON, level by level: the report holds
 * repositories, and each repository holds branches. Decoding goes down through elements, which
 * calls the decode of the element type, and encoding goes through encoded in the same way.
 */
#include "CloudUnsavedWork.h"

#include "Support/JsonRead.h"

#include <QJsonArray>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

template<typename Element> QList<Element> elements(const QJsonObject &object, const QString &key)
{
    // An absent key becomes an empty array here, so callers get an empty list and need no check of
    // their own.
    const QJsonArray array = JsonRead::optionalArray(object, key).value_or(QJsonArray());
    return JsonRead::list(
        array, key, [](const QJsonValue &value) { return Element::decode(JsonRead::object(value, QString())); });
}

template<typename Element> QJsonArray encoded(const QList<Element> &list)
{
    QJsonArray array;
    for (const Element &element : list)
        array.append(element.encode());
    return array;
}

} // namespace

CloudUnsavedWork::Branch CloudUnsavedWork::Branch::decode(const QJsonObject &object)
{
    Branch branch;
    // The fallback is the member's own initial value, so the default name is set in one place, the
    // declaration. A name that is present but empty stays empty.
    branch.name = JsonRead::optionalString(object, u"name"_s).value_or(branch.name);
    branch.head = JsonRead::optionalString(object, u"head"_s).value_or(QString());
    branch.unpushed = JsonRead::optionalInteger(object, u"unpushed"_s).value_or(0);
    return branch;
}

QJsonObject CloudUnsavedWork::Branch::encode() const
{
    // Defaults are written out like any other value: an empty object decodes and encodes to name
    // "HEAD", head "" and unpushed 0.
    return QJsonObject { { u"name"_s, name }, { u"head"_s, head }, { u"unpushed"_s, unpushed } };
}

CloudUnsavedWork::Repository CloudUnsavedWork::Repository::decode(const QJsonObject &object)
{
    Repository repository;
    repository.path = JsonRead::optionalString(object, u"path"_s).value_or(QString());
    // The count is read by itself and not derived from the names: 5 with two names in "changed"
    // stays 5.
    repository.uncommitted = JsonRead::optionalInteger(object, u"uncommitted"_s).value_or(0);
    repository.changed = JsonRead::optionalStringList(object, u"changed"_s).value_or(QStringList());
    repository.branches = elements<Branch>(object, u"branches"_s);
    return repository;
}

QJsonObject CloudUnsavedWork::Repository::encode() const
{
    return QJsonObject { { u"path"_s, path }, { u"uncommitted"_s, uncommitted },
        { u"changed"_s, QJsonArray::fromStringList(changed) }, { u"branches"_s, encoded(branches) } };
}

CloudUnsavedWork CloudUnsavedWork::decode(const QJsonObject &object)
{
    CloudUnsavedWork work;
    work.repositories = elements<Repository>(object, u"repositories"_s);
    work.looseFiles = JsonRead::optionalInteger(object, u"looseFiles"_s).value_or(0);
    // No default is filled in, so encode can tell an absent time from an empty one and leaves out
    // only the former.
    work.checkedAt = JsonRead::optionalString(object, u"checkedAt"_s);
    return work;
}

QJsonObject CloudUnsavedWork::encode() const
{
    QJsonObject object { { u"repositories"_s, encoded(repositories) }, { u"looseFiles"_s, looseFiles } };
    if (checkedAt)
        object.insert(u"checkedAt"_s, *checkedAt);
    return object;
}

} // namespace quenby
