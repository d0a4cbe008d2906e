/*
 * Keeps the vault keys in a map by name and, beside it, a list of names in the order they were
 * made; both must change together, or list() would miss keys or show stale ones. The list has its
 * own route, and everything below it goes through route() to put() or remove(). Each of the
 * working handlers takes m_lock and looks for a forced answer before it touches the keys.
 */
#include "FakeKeysArea.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

const QString kVaultKeys = u"/v1/cloud/keys"_s;

FakeResponse fakeKeysAnswer(const QJsonObject &object)
{
    return FakeResponse::json(200, QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Leaves the value out, so neither the list nor a PUT's answer shows what a key holds.
QJsonObject fakeKeyRecord(const QString &name, const FakeKeysArea::Stored &stored)
{
    QJsonObject record { { u"name"_s, name }, { u"revision"_s, stored.revision } };
    if (stored.file)
        record.insert(u"kind"_s, u"file"_s);
    return record;
}

} // namespace

FakeKeysArea::FakeKeysArea(FakePlatform &fake)
{
    fake.on("GET", kVaultKeys, [this](const RecordedRequest &) { return list(); });
    // The added slash keeps the list address itself out of this prefix.
    fake.onPrefix("*", kVaultKeys + u'/', [this](const RecordedRequest &r) { return route(r); });
}

void FakeKeysArea::putKey(const QString &name, Stored stored)
{
    // The revision is stored as given, not counted up, and an existing name keeps its place in the
    // order.
    QMutexLocker guard(&m_lock);
    if (!m_keys.contains(name))
        m_order.append(name);
    m_keys.insert(name, std::move(stored));
}

std::optional<FakeKeysArea::Stored> FakeKeysArea::key(const QString &name) const
{
    QMutexLocker guard(&m_lock);
    const auto found = m_keys.constFind(name);
    return found == m_keys.constEnd() ? std::nullopt : std::optional<Stored>(*found);
}

QStringList FakeKeysArea::names() const
{
    QMutexLocker guard(&m_lock);
    return m_order;
}

void FakeKeysArea::force(Route route, std::optional<FakeResponse> answer)
{
    QMutexLocker guard(&m_lock);
    if (answer)
        m_forced.insert(route, std::move(*answer));
    else
        m_forced.remove(route);
}

FakeResponse FakeKeysArea::route(const RecordedRequest &request)
{
    const QString name = request.path.sliced(kVaultKeys.size() + 1);
    if (request.method == "PUT")
        return put(name, request);
    if (request.method == "DELETE")
        return remove(name);
    return FakeResponse::error(405, u"method_not_allowed"_s);
}

FakeResponse FakeKeysArea::list() const
{
    QMutexLocker guard(&m_lock);
    if (m_forced.contains(Route::list))
        return m_forced.value(Route::list);
    QJsonArray keys;
    for (const QString &name : m_order)
        keys.append(fakeKeyRecord(name, m_keys.value(name)));
    return fakeKeysAnswer(QJsonObject { { u"keys"_s, keys } });
}

FakeResponse FakeKeysArea::put(const QString &name, const RecordedRequest &request)
{
    const bool createOnly = request.header("If-None-Match") == QByteArray("*");
    QMutexLocker guard(&m_lock);
    // The header alone picks the route: a PUT without it counts as replace even when the name is
    // new, so an answer forced on create does not affect it.
    const Route route = createOnly ? Route::create : Route::replace;
    if (m_forced.contains(route))
        return m_forced.value(route);

    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    Stored stored;
    // "value" wins when both members are strings, and an empty string is accepted as a value.
    if (body.value(u"value"_s).isString()) {
        stored.value = body.value(u"value"_s).toString().toUtf8();
    } else if (body.value(u"file"_s).isString()) {
        stored.value = QByteArray::fromBase64(body.value(u"file"_s).toString().toLatin1());
        stored.file = true;
    } else {
        return FakeResponse::error(400, u"invalid_request"_s);
    }

    const auto found = m_keys.constFind(name);
    if (found != m_keys.constEnd()) {
        if (createOnly)
            return FakeResponse::error(409, u"key_exists"_s);
        // Replacing revision 4 gives 5; a new key keeps the 1 that Stored starts with. The kind
        // comes from this body alone, so a text value turns a file key into a text one.
        stored.revision = found->revision + 1;
    } else {
        m_order.append(name);
    }
    m_keys.insert(name, stored);
    return fakeKeysAnswer(QJsonObject { { u"key"_s, fakeKeyRecord(name, stored) } });
}

FakeResponse FakeKeysArea::remove(const QString &name)
{
    QMutexLocker guard(&m_lock);
    if (m_forced.contains(Route::remove))
        return m_forced.value(Route::remove);
    // Deleting an unknown name is not an error; it answers "deleted": false.
    const bool existed = m_keys.remove(name) > 0;
    m_order.removeAll(name);
    return fakeKeysAnswer(QJsonObject { { u"deleted"_s, existed } });
}

} // namespace quenby::test
