/*
 * Answers the skill and connection routes from two Collections, each an id-ordered list beside a
 * map of documents. The constructor registers an exact path for each list and a prefix for the
 * item paths; skillRoute and mcpRoute then choose a handler by method and by what follows the
 * prefix. A handler takes the area's lock, returns a forced answer if one is set, and only then
 * touches stored state. Writes must keep a collection's order and items in step, and for skills
 * m_files too, because reads and lists look ids up across them.
 */
#include "FakeSkillsArea.h"

#include "FakeMcpToolsArea.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QMutexLocker>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

const QString kSkillsRoute = u"/v1/platform/skills"_s;
const QString kMcpsRoute = u"/v1/platform/mcps"_s;

FakeResponse skillsAnswer(const QJsonObject &object)
{
    return FakeResponse::json(200, QJsonDocument(object).toJson(QJsonDocument::Compact));
}

FakeResponse skillsBadRequest()
{
    return FakeResponse::error(400, u"invalid_request"_s);
}

// The version a save was sent against: null, or a whole number. None for any other value.
std::optional<QJsonValue> sentVersion(const QJsonObject &body)
{
    // A missing key is a malformed save, while an explicit null is a request to create. A body
    // that did not parse arrives here as an empty object, so it ends as a 400 as well.
    if (!body.contains(u"version"_s))
        return std::nullopt;
    const QJsonValue version = body.value(u"version"_s);
    if (!version.isNull() && !version.isDouble())
        return std::nullopt;
    return version;
}

// The conflict check shared by both kinds: null creates, a number must be the stored version.
bool versionClashes(const QMap<QString, FakeSkillsArea::Versioned> &items, const QString &id, const QJsonValue &version)
{
    const auto found = items.constFind(id);
    const bool exists = found != items.constEnd();
    // Null clashes with an item that exists and a number with one that does not; the equality
    // covers both. With version 3 stored, 3 passes and 2 clashes. A number that is not whole, such
    // as 2.5, is read as -1 and so does not match 3.
    return version.isNull() == exists || (exists && version.toInteger(-1) != found->version);
}

} // namespace

FakeSkillsArea::FakeSkillsArea(FakePlatform &fake)
    : m_fake(fake)
{
    // The handlers capture this, so the area must live as long as the platform can call them. The
    // collection goes in by reference and is first read once list holds the lock.
    fake.on("GET", kSkillsRoute,
        [this](const RecordedRequest &) { return list(Route::skillList, m_skills, u"skills"_s, u"name"_s); });
    // All methods come to one handler, which lets skillRoute answer 405 itself for those it does
    // not serve.
    fake.onPrefix("*", kSkillsRoute + u'/', [this](const RecordedRequest &r) { return skillRoute(r); });
    fake.on("GET", kMcpsRoute,
        [this](const RecordedRequest &) { return list(Route::mcpList, m_mcps, u"mcps"_s, u"title"_s); });
    fake.onPrefix("*", kMcpsRoute + u'/', [this](const RecordedRequest &r) { return mcpRoute(r); });
}

// Sets the state directly, with no version check. Replacing a skill keeps its place in the list
// but swaps all its files, so leaving out the files argument clears them.
void FakeSkillsArea::putSkill(QJsonObject document, qint64 version, QMap<QString, QJsonValue> files)
{
    const QString id = document.value(u"id"_s).toString();
    QMutexLocker guard(&m_lock);
    if (!m_skills.items.contains(id))
        m_skills.order.append(id);
    // The id was copied out beforehand because the document is moved from here.
    m_skills.items.insert(id, Versioned { std::move(document), version });
    m_files.insert(id, std::move(files));
}

std::optional<FakeSkillsArea::Versioned> FakeSkillsArea::skill(const QString &id) const
{
    QMutexLocker guard(&m_lock);
    const auto found = m_skills.items.constFind(id);
    // The caller gets a copy, which stays valid after the lock is released and later saves change
    // the map.
    return found == m_skills.items.constEnd() ? std::nullopt : std::optional<Versioned>(*found);
}

// An unknown id and a skill without files both give an empty map; skill() tells them apart.
QMap<QString, QJsonValue> FakeSkillsArea::skillFiles(const QString &id) const
{
    QMutexLocker guard(&m_lock);
    return m_files.value(id);
}

void FakeSkillsArea::putMcp(QJsonObject document, qint64 version)
{
    const QString id = document.value(u"id"_s).toString();
    QMutexLocker guard(&m_lock);
    if (!m_mcps.items.contains(id))
        m_mcps.order.append(id);
    m_mcps.items.insert(id, Versioned { std::move(document), version });
}

std::optional<FakeSkillsArea::Versioned> FakeSkillsArea::mcp(const QString &id) const
{
    QMutexLocker guard(&m_lock);
    const auto found = m_mcps.items.constFind(id);
    return found == m_mcps.items.constEnd() ? std::nullopt : std::optional<Versioned>(*found);
}

// The entry affects the list only: it is not checked against stored ids, and a read by id does not
// find it.
void FakeSkillsArea::listExtraSkill(QJsonValue entry)
{
    QMutexLocker guard(&m_lock);
    m_skills.extraListed.append(std::move(entry));
}

void FakeSkillsArea::listExtraMcp(QJsonValue entry)
{
    QMutexLocker guard(&m_lock);
    m_mcps.extraListed.append(std::move(entry));
}

// The id need not be stored. The answer stays until it is cleared, outlives a delete of the skill,
// and wins over one forced for the whole skill route.
void FakeSkillsArea::forceSkill(const QString &id, std::optional<FakeResponse> answer)
{
    QMutexLocker guard(&m_lock);
    if (answer)
        m_skills.forcedReads.insert(id, std::move(*answer));
    else
        m_skills.forcedReads.remove(id);
}

void FakeSkillsArea::forceMcp(const QString &id, std::optional<FakeResponse> answer)
{
    QMutexLocker guard(&m_lock);
    if (answer)
        m_mcps.forcedReads.insert(id, std::move(*answer));
    else
        m_mcps.forcedReads.remove(id);
}

void FakeSkillsArea::force(Route route, std::optional<FakeResponse> answer)
{
    QMutexLocker guard(&m_lock);
    if (answer)
        m_forced.insert(route, std::move(*answer));
    else
        m_forced.remove(route);
}

// Takes no lock here, since force locks m_lock and a QMutex cannot be locked twice by one thread.
void FakeSkillsArea::refuse(Route route, int status, const QString &code)
{
    force(route, FakeResponse::error(status, code));
}

void FakeSkillsArea::malform(Route route, QByteArray body)
{
    force(route, FakeResponse::ok(std::move(body)));
}

// Returns a copy and leaves the entry in place, so a forced answer repeats until force clears it.
std::optional<FakeResponse> FakeSkillsArea::forced(Route route) const
{
    const auto found = m_forced.constFind(route);
    if (found == m_forced.constEnd())
        return std::nullopt;
    return *found;
}

FakeResponse FakeSkillsArea::skillRoute(const RecordedRequest &request)
{
    const QString rest = request.path.mid(kSkillsRoute.size() + 1);
    // Must come before the slash test, which would turn a files path into a 404. For "abc/files"
    // the six characters of "/files" are cut and "abc" is read. Other methods on that path fall
    // through to the 404.
    if (rest.endsWith(u"/files"_s) && request.method == "GET")
        return readFiles(rest.chopped(6));
    if (rest.contains(u'/'))
        return FakeResponse::notFound();
    if (request.method == "GET")
        return read(Route::skill, m_skills, rest, u"skill"_s, u"skill_not_found"_s);
    if (request.method == "PUT")
        return saveSkill(rest, request);
    if (request.method == "DELETE")
        return remove(Route::deleteSkill, m_skills, rest, u"skill_not_found"_s);
    return FakeResponse::error(405, u"method_not_allowed"_s);
}

FakeResponse FakeSkillsArea::mcpRoute(const RecordedRequest &request)
{
    const QString id = request.path.mid(kMcpsRoute.size() + 1);
    // Handed on whole and without this area's lock, so answers forced here do not affect tool
    // lists.
    if (request.method == "GET" && id.endsWith(u"/tools"_s))
        return m_fake.area<FakeMcpToolsArea>().connection(request);
    if (id.contains(u'/'))
        return FakeResponse::notFound();
    if (request.method == "GET")
        return read(Route::mcp, m_mcps, id, u"mcp"_s, u"mcp_not_found"_s);
    if (request.method == "PUT")
        return saveMcp(id, request);
    if (request.method == "DELETE")
        return remove(Route::deleteMcp, m_mcps, id, u"mcp_not_found"_s);
    return FakeResponse::error(405, u"method_not_allowed"_s);
}

FakeResponse FakeSkillsArea::list(Route route, const Collection &collection, const QString &key,
    const QString &label) const
{
    QMutexLocker guard(&m_lock);
    if (auto forcedAnswer = forced(route))
        return *forcedAnswer;
    QJsonArray entries;
    for (const QString &id : collection.order) {
        QJsonObject entry { { u"id"_s, id } };
        // Indexing a const QMap returns a copy; binding a reference to its member keeps that
        // temporary alive for the rest of the loop body.
        const QJsonObject &document = collection.items[id].document;
        // A document without the label yields an entry with no such key, rather than a null one.
        if (document.contains(label))
            entry.insert(label, document.value(label));
        entries.append(entry);
    }
    for (const QJsonValue &extra : collection.extraListed)
        entries.append(extra);
    return skillsAnswer(QJsonObject { { key, entries } });
}

FakeResponse FakeSkillsArea::read(Route route, const Collection &collection, const QString &id, const QString &key,
    const QString &notFound) const
{
    QMutexLocker guard(&m_lock);
    // The item's own forced answer is looked up before the route's, and both before the item
    // itself, so a forced read works for an id that is not stored.
    if (const auto own = collection.forcedReads.constFind(id); own != collection.forcedReads.constEnd())
        return *own;
    if (auto forcedAnswer = forced(route))
        return *forcedAnswer;
    const auto found = collection.items.constFind(id);
    if (found == collection.items.constEnd())
        return FakeResponse::error(404, notFound);
    // The version sent here is the one a later save has to send back to be accepted.
    return skillsAnswer(QJsonObject { { key, found->document }, { u"version"_s, found->version } });
}

FakeResponse FakeSkillsArea::readFiles(const QString &id) const
{
    QMutexLocker guard(&m_lock);
    if (auto forcedAnswer = forced(Route::skillFiles))
        return *forcedAnswer;
    // Tells an unknown skill, a 404, from one without files, which answers an empty object.
    if (!m_skills.items.contains(id))
        return FakeResponse::error(404, u"skill_not_found"_s);
    QJsonObject files;
    const QMap<QString, QJsonValue> stored = m_files.value(id);
    for (auto file = stored.constBegin(); file != stored.constEnd(); ++file)
        files.insert(file.key(), file.value());
    return skillsAnswer(QJsonObject { { u"files"_s, files } });
}

// Checks the whole body and then the version before changing anything, so a 400 or 409 leaves the
// skill as it was. A body that is both malformed and stale answers 400.
FakeResponse FakeSkillsArea::saveSkill(const QString &id, const RecordedRequest &request)
{
    QMutexLocker guard(&m_lock);
    if (auto forcedAnswer = forced(Route::saveSkill))
        return *forcedAnswer;
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    const std::optional<QJsonValue> version = sentVersion(body);
    if (!version || !body.value(u"files"_s).isObject())
        return skillsBadRequest();
    const QJsonValue source = body.value(u"source"_s);
    // Undefined means the key was left out, which is allowed; an explicit null is refused like any
    // other value.
    if (!source.isUndefined() && source != QJsonValue(u"own"_s) && source != QJsonValue(u"upload"_s))
        return skillsBadRequest();
    const QJsonObject sentFiles = body.value(u"files"_s).toObject();
    QMap<QString, QJsonValue> files;
    QJsonArray listed;
    for (auto file = sentFiles.constBegin(); file != sentFiles.constEnd(); ++file) {
        if (!file.value().isString())
            return skillsBadRequest();
        // Hash and size are taken over the UTF-8 bytes, not the characters: a text of just "é" has
        // size 2.
        const QByteArray bytes = file.value().toString().toUtf8();
        files.insert(file.key(), file.value());
        listed.append(QJsonObject {
            { u"path"_s, file.key() },
            { u"sha256"_s, QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()) },
            { u"size"_s, bytes.size() },
        });
    }
    if (versionClashes(m_skills.items, id, *version))
        return FakeResponse::error(409, u"skill_conflict"_s);

    const auto found = m_skills.items.constFind(id);
    const bool exists = found != m_skills.items.constEnd();
    // A save sends no document, so an existing one is carried over and fields such as its name
    // survive; only "files" and possibly "source" change below.
    QJsonObject document = exists
        ? found->document
        : QJsonObject { { u"schema"_s, 1 }, { u"id"_s, id }, { u"name"_s, id }, { u"description"_s, QString() } };
    document.insert(u"files"_s, listed);
    // Without a sent source an existing skill keeps the one it has, and a new one becomes "own".
    if (source.isString())
        document.insert(u"source"_s, QJsonObject { { u"kind"_s, source } });
    else if (!exists)
        document.insert(u"source"_s, QJsonObject { { u"kind"_s, u"own"_s } });
    // Read before the insert below, which replaces the value found points to. Version 4 becomes 5;
    // a new skill starts at 1.
    const qint64 next = exists ? found->version + 1 : 1;
    if (!exists)
        m_skills.order.append(id);
    m_skills.items.insert(id, Versioned { document, next });
    // Replaces the whole map, so a path missing from this save is gone.
    m_files.insert(id, files);
    return skillsAnswer(QJsonObject { { u"version"_s, next } });
}

// Unlike saveSkill, stores the sent document in place of the old one, so fields left out of it are
// lost.
FakeResponse FakeSkillsArea::saveMcp(const QString &id, const RecordedRequest &request)
{
    QMutexLocker guard(&m_lock);
    if (auto forcedAnswer = forced(Route::saveMcp))
        return *forcedAnswer;
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    const std::optional<QJsonValue> version = sentVersion(body);
    const QJsonObject document = body.value(u"mcp"_s).toObject();
    // The document must repeat the path's id, since the map key and the document would otherwise
    // name different items.
    if (!version || !body.value(u"mcp"_s).isObject() || document.value(u"id"_s).toString() != id)
        return skillsBadRequest();
    if (versionClashes(m_mcps.items, id, *version))
        return FakeResponse::error(409, u"mcp_conflict"_s);
    const auto found = m_mcps.items.constFind(id);
    const bool exists = found != m_mcps.items.constEnd();
    const qint64 next = exists ? found->version + 1 : 1;
    if (!exists)
        m_mcps.order.append(id);
    m_mcps.items.insert(id, Versioned { document, next });
    return skillsAnswer(QJsonObject { { u"version"_s, next } });
}

// Deletes whatever the stored version is. A second delete of the same id answers 404, because the
// map then removes nothing.
FakeResponse FakeSkillsArea::remove(Route route, Collection &collection, const QString &id, const QString &notFound)
{
    QMutexLocker guard(&m_lock);
    if (auto forcedAnswer = forced(route))
        return *forcedAnswer;
    if (!collection.items.remove(id))
        return FakeResponse::error(404, notFound);
    // An id left in the order would still be listed, with an empty document behind it.
    collection.order.removeAll(id);
    // Files belong to skills alone; without the route test, deleting a connection would drop the
    // files of a skill with the same id.
    if (route == Route::deleteSkill)
        m_files.remove(id);
    return skillsAnswer(QJsonObject { { u"deleted"_s, true } });
}

} // namespace quenby::test
