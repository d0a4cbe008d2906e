/*
 * Answers the skill catalog routes from data that the test sets beforehand. Each route's handler
 * enters serve(), which counts the request and then either returns a forced answer or passes it to
 * work(), where the query is unpacked and the route's method builds the JSON. The directory feeds
 * both search() and about(), while lookup() reads repositories and detail() reads file lists
 * stored under a joined key. add() records accepted requests and passes them to an optional hook.
 * All of this state is guarded by m_lock, which serve() holds until the answer is ready.
 */
#include "FakeSkillCatalogArea.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <QMutexLocker>
#include <QSet>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

const QString kCatalogRoutes = u"/v1/platform/catalog/skills/"_s;

FakeResponse catalogAnswer(const QJsonObject &object)
{
    return FakeResponse::json(200, QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Repository "acme/tools" at commit "abc1" with path "skills/pdf" gives
// "acme/tools@abc1/skills/pdf". putFiles(), detail() and add() must all build the key here, or
// files that were stored would not be found.
QString catalogFilesKey(const QString &repo, const QString &commit, const QString &path)
{
    return repo + u'@' + commit + u'/' + path;
}

// Full decoding turns "%2F" back into "/", so a repository name or path compares equal to the
// plain text the test stored. A key that is absent gives an empty string.
QString queryValue(const RecordedRequest &request, const QString &key)
{
    return QUrlQuery(QString::fromLatin1(request.query)).queryItemValue(key, QUrl::FullyDecoded);
}

} // namespace

FakeSkillCatalogArea::FakeSkillCatalogArea(FakePlatform &fake)
{
    const QList<std::pair<QString, Route>> reads {
        { u"recommended"_s, Route::recommended },
        { u"search"_s, Route::search },
        { u"trending"_s, Route::trending },
        { u"about"_s, Route::about },
        { u"lookup"_s, Route::lookup },
        { u"detail"_s, Route::detail },
    };
    // The route is captured by copy because the list ends with the constructor, while the handlers
    // stay registered and also rely on this area still being alive.
    for (const auto &[leaf, route] : reads)
        fake.on("GET", kCatalogRoutes + leaf, [this, route](const RecordedRequest &r) { return serve(route, r); });
    fake.on("POST", kCatalogRoutes + u"add"_s, [this](const RecordedRequest &r) { return serve(Route::add, r); });
}

void FakeSkillCatalogArea::setRecommended(QJsonArray skills)
{
    QMutexLocker guard(&m_lock);
    m_recommended = std::move(skills);
}

void FakeSkillCatalogArea::setDirectory(QJsonArray entries)
{
    QMutexLocker guard(&m_lock);
    m_directory = std::move(entries);
}

void FakeSkillCatalogArea::setTrending(std::optional<QJsonArray> skills)
{
    QMutexLocker guard(&m_lock);
    m_trending = std::move(skills);
}

void FakeSkillCatalogArea::setAboutLimit(int limit)
{
    QMutexLocker guard(&m_lock);
    m_aboutLimit = limit;
}

// A second call for the same repository replaces its ref, commit and skills together. File lists
// are stored separately and stay as they were.
void FakeSkillCatalogArea::putRepository(
    const QString &repo, std::optional<QString> ref, const QString &commit, QJsonArray skills)
{
    QMutexLocker guard(&m_lock);
    m_repositories.insert(repo, Repository { std::move(ref), commit, std::move(skills) });
}

void FakeSkillCatalogArea::putFiles(const QString &repo, const QString &commit, const QString &path, QJsonArray files)
{
    QMutexLocker guard(&m_lock);
    m_files.insert(catalogFilesKey(repo, commit, path), std::move(files));
}

QJsonArray FakeSkillCatalogArea::repositorySkills(const QString &repo) const
{
    QMutexLocker guard(&m_lock);
    return m_repositories.value(repo).skills;
}

QList<QJsonObject> FakeSkillCatalogArea::added() const
{
    QMutexLocker guard(&m_lock);
    return m_added;
}

void FakeSkillCatalogArea::force(Route route, std::optional<FakeResponse> answer, int after)
{
    QMutexLocker guard(&m_lock);
    if (answer) {
        m_forced.insert(route, Forced { std::move(*answer), after });
        // The count starts again with every force, so `after` is measured from this call and not
        // from the first request the route ever had.
        m_served.insert(route, 0);
    } else {
        m_forced.remove(route);
    }
}

void FakeSkillCatalogArea::refuse(Route route, int status, const QString &code, int after)
{
    force(route, FakeResponse::error(status, code), after);
}

void FakeSkillCatalogArea::malform(Route route, QByteArray body, int after)
{
    // The body goes out unchecked under a success answer, so the client fails on reading the
    // content and not on the status.
    force(route, FakeResponse::ok(std::move(body)), after);
}

FakeResponse FakeSkillCatalogArea::serve(Route route, const RecordedRequest &request)
{
    QMutexLocker guard(&m_lock);
    // The count before this request decides. With `after` at 2, requests that see 0 and 1 do the
    // normal work, and the one that sees 2 and those following get the forced answer until it is
    // removed or replaced.
    const int served = m_served.value(route);
    m_served.insert(route, served + 1);
    const auto forced = m_forced.constFind(route);
    if (forced != m_forced.constEnd() && served >= forced->after)
        return forced->answer;
    return work(route, request);
}

FakeResponse FakeSkillCatalogArea::work(Route route, const RecordedRequest &request)
{
    switch (route) {
    case Route::recommended:
        return catalogAnswer(QJsonObject { { u"skills"_s, m_recommended } });
    case Route::search:
        return search(queryValue(request, u"q"_s));
    case Route::trending:
        // No list at all means the route is missing and answers 404; an empty list is still a 200
        // with no skills.
        if (!m_trending)
            return FakeResponse::error(404, u"not_deployed"_s);
        return catalogAnswer(QJsonObject { { u"skills"_s, *m_trending } });
    case Route::about:
        return about(queryValue(request, u"ids"_s));
    case Route::lookup:
        return lookup(queryValue(request, u"repo"_s));
    case Route::detail:
        return detail(queryValue(request, u"repo"_s), queryValue(request, u"commit"_s), queryValue(request, u"path"_s));
    case Route::add:
        return add(request);
    }
    return FakeResponse::notFound();
}

FakeResponse FakeSkillCatalogArea::search(const QString &text) const
{
    QJsonArray results;
    for (const QJsonValue &entry : m_directory) {
        // Only the skill name is matched, not the repository. An empty search text is contained in
        // every name, so it returns the whole directory.
        if (entry.toObject().value(u"skill"_s).toString().contains(text, Qt::CaseInsensitive))
            results.append(entry);
    }
    return catalogAnswer(QJsonObject { { u"results"_s, results } });
}

FakeResponse FakeSkillCatalogArea::about(const QString &ids) const
{
    const QStringList askedList = ids.split(u',', Qt::SkipEmptyParts);
    // As a set, an id asked for twice still selects its entry once. The answer follows the
    // directory's order, not the order of the ids.
    const QSet<QString> asked(askedList.cbegin(), askedList.cend());
    QJsonArray skills;
    for (const QJsonValue &entry : m_directory) {
        const QJsonObject object = entry.toObject();
        const QString id = object.value(u"repo"_s).toString() + u'/' + object.value(u"skill"_s).toString();
        // Ids have the form "acme/tools/pdf", repository then skill. Unknown ids are passed over
        // silently, and matches beyond the limit are dropped: three matches with a limit of 2
        // return the first two.
        if (asked.contains(id) && skills.size() < m_aboutLimit)
            skills.append(entry);
    }
    return catalogAnswer(QJsonObject { { u"skills"_s, skills } });
}

FakeResponse FakeSkillCatalogArea::lookup(const QString &repo) const
{
    const auto found = m_repositories.constFind(repo);
    if (found == m_repositories.constEnd())
        return FakeResponse::error(404, u"catalog_skill_repo_not_found"_s);
    QJsonObject body { { u"commit"_s, found->commit }, { u"skills"_s, found->skills } };
    // A repository without a ref has the key left out, not sent as null.
    if (found->ref)
        body.insert(u"ref"_s, *found->ref);
    return catalogAnswer(body);
}

FakeResponse FakeSkillCatalogArea::detail(const QString &repo, const QString &commit, const QString &path) const
{
    const auto found = m_files.constFind(catalogFilesKey(repo, commit, path));
    if (found == m_files.constEnd())
        return FakeResponse::error(404, u"catalog_skill_not_found"_s);
    return catalogAnswer(QJsonObject { { u"files"_s, *found } });
}

FakeResponse FakeSkillCatalogArea::add(const RecordedRequest &request)
{
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    const QJsonValue version = body.value(u"version"_s);
    // Four members in total plus four checked keys rules out extras. The version must be present,
    // as null or a number: a missing key reads as undefined, which is neither.
    const bool wellFormed = body.size() == 4 && body.value(u"repo"_s).isString() && body.value(u"commit"_s).isString()
        && body.value(u"path"_s).isString() && (version.isNull() || version.isDouble());
    if (!wellFormed)
        return FakeResponse::error(400, u"invalid_request"_s);
    m_added.append(body);
    const QString path = body.value(u"path"_s).toString();
    // The id is the last segment of the path, so "skills/pdf" gives "pdf". An empty path stands
    // for the repository itself, and "acme/tools" gives "tools".
    const QString id = path.isEmpty() ? body.value(u"repo"_s).toString().section(u'/', -1) : path.section(u'/', -1);
    // The hook runs with m_lock still held, so it must not wait for another thread that needs this
    // area. It receives an empty array when no files were put for that repository, commit and
    // path.
    if (m_addKept)
        m_addKept(body, id,
            m_files.value(catalogFilesKey(body.value(u"repo"_s).toString(), body.value(u"commit"_s).toString(), path)));
    return catalogAnswer(QJsonObject { { u"id"_s, id } });
}

void FakeSkillCatalogArea::setAddKept(AddKept kept)
{
    QMutexLocker guard(&m_lock);
    m_addKept = std::move(kept);
}

} // namespace quenby::test
