/*
 * Answers the team routes from a map of versioned documents, with a separate list holding the
 * order in which ids were added. The list path has its own handler, and teamRoute sends item paths
 * to read, save or remove. These and the test-side setters share one lock, and the route's forced
 * answer is returned before any stored state is used. A delete also reaches into FakeBoardsArea,
 * after the lock here is released.
 */
#include "FakeTeamsArea.h"

#include "FakeBoardsArea.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QMutexLocker>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

const QString kTeamsPath = u"/v1/platform/teams"_s;

FakeResponse teamsAnswer(const QJsonObject &object)
{
    return FakeResponse::json(200, QJsonDocument(object).toJson(QJsonDocument::Compact));
}

FakeResponse teamMissing()
{
    return FakeResponse::error(404, u"team_not_found"_s);
}

} // namespace

FakeTeamsArea::FakeTeamsArea(FakePlatform &fake)
    : m_fake(fake)
{
    fake.on("GET", kTeamsPath, [this](const RecordedRequest &) { return list(); });
    fake.onPrefix("*", kTeamsPath + u'/', [this](const RecordedRequest &r) { return teamRoute(r); });
}

// Skips the checks a save goes through: it takes any version and may go past countLimit. A
// replaced team keeps its place in the order.
void FakeTeamsArea::putTeam(QJsonObject document, qint64 version)
{
    const QString id = document.value(u"id"_s).toString();
    QMutexLocker guard(&m_lock);
    if (!m_teams.contains(id))
        m_order.append(id);
    m_teams.insert(id, Versioned { std::move(document), version });
}

std::optional<FakeTeamsArea::Versioned> FakeTeamsArea::team(const QString &id) const
{
    QMutexLocker guard(&m_lock);
    const auto found = m_teams.constFind(id);
    return found == m_teams.constEnd() ? std::nullopt : std::optional<Versioned>(*found);
}

// Makes a version that a client already holds stale: after a move from 3 to 4, a save sent with 3
// answers 409.
bool FakeTeamsArea::bumpVersion(const QString &id)
{
    QMutexLocker guard(&m_lock);
    const auto found = m_teams.find(id);
    if (found == m_teams.end())
        return false;
    found->version += 1;
    return true;
}

QList<QString> FakeTeamsArea::ids() const
{
    QMutexLocker guard(&m_lock);
    return m_order;
}

void FakeTeamsArea::force(Route route, std::optional<FakeResponse> answer)
{
    QMutexLocker guard(&m_lock);
    if (answer)
        m_forced.insert(route, std::move(*answer));
    else
        m_forced.remove(route);
}

void FakeTeamsArea::refuse(Route route, int status, const QString &code)
{
    force(route, FakeResponse::error(status, code));
}

void FakeTeamsArea::malform(Route route, QByteArray body)
{
    force(route, FakeResponse::ok(std::move(body)));
}

// Does not lock, as its callers already hold the non-recursive mutex. The entry stays, so the
// answer repeats until cleared.
std::optional<FakeResponse> FakeTeamsArea::forced(Route route) const
{
    const auto found = m_forced.constFind(route);
    if (found == m_forced.constEnd())
        return std::nullopt;
    return *found;
}

FakeResponse FakeTeamsArea::teamRoute(const RecordedRequest &request)
{
    const QString id = request.path.mid(kTeamsPath.size() + 1);
    // Refused before the method is looked at, so a nested path answers 404 even for a method that
    // would otherwise get 405.
    if (id.isEmpty() || id.contains(u'/'))
        return FakeResponse::notFound();
    if (request.method == "GET")
        return read(id);
    if (request.method == "PUT")
        return save(id, request);
    if (request.method == "DELETE")
        return remove(id);
    return FakeResponse::error(405, u"method_not_allowed"_s);
}

FakeResponse FakeTeamsArea::list() const
{
    QMutexLocker guard(&m_lock);
    if (auto forcedAnswer = forced(Route::list))
        return *forcedAnswer;
    QJsonArray teams;
    for (const QString &id : m_order) {
        const Versioned &stored = m_teams[id];
        // A document stored without a name gives an undefined value, which QJsonObject does not
        // keep, so that entry has no "name" key.
        teams.append(QJsonObject { { u"id"_s, id }, { u"name"_s, stored.document.value(u"name"_s) },
            { u"version"_s, stored.version } });
    }
    return teamsAnswer(QJsonObject { { u"teams"_s, teams } });
}

FakeResponse FakeTeamsArea::read(const QString &id) const
{
    QMutexLocker guard(&m_lock);
    if (auto forcedAnswer = forced(Route::team))
        return *forcedAnswer;
    const auto found = m_teams.constFind(id);
    if (found == m_teams.constEnd())
        return teamMissing();
    return teamsAnswer(QJsonObject { { u"team"_s, found->document }, { u"version"_s, found->version } });
}

// Nothing is stored until all checks have passed, and their order decides the answer: body shape
// first, then existence and version, then the count.
FakeResponse FakeTeamsArea::save(const QString &id, const RecordedRequest &request)
{
    QMutexLocker guard(&m_lock);
    if (auto forcedAnswer = forced(Route::save))
        return *forcedAnswer;
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    const QJsonValue version = body.value(u"version"_s);
    const QJsonObject document = body.value(u"team"_s).toObject();
    // The id may be left out of the document, which is then stored without one. A missing version
    // is undefined, neither null nor a number, so it is refused, as is a body that did not parse.
    if (!body.value(u"team"_s).isObject() || !document.value(u"name"_s).isString()
        || (document.contains(u"id"_s) && document.value(u"id"_s) != QJsonValue(id))
        || (!version.isNull() && !version.isDouble()))
        return FakeResponse::error(400, u"team_invalid"_s);
    const auto found = m_teams.find(id);
    const bool exists = found != m_teams.end();
    // A number says the sender knew the team, so this answers 404 rather than a conflict.
    if (!exists && !version.isNull())
        return teamMissing();
    // With version 3 stored, only 3 passes; null, 2 and 3.5 clash, the last because toInteger
    // falls back to -1 for a number that is not whole.
    if (exists && (version.isNull() || version.toInteger(-1) != found->version))
        return FakeResponse::error(409, u"team_conflict"_s);
    // Only creation is limited. With 99 teams stored one more is accepted; at 100 the next is
    // refused while existing teams can still be saved.
    if (!exists && m_teams.size() >= countLimit)
        return FakeResponse::error(409, u"team_count_limit"_s);
    // Worked out before the insert overwrites the version that found points to.
    const qint64 next = exists ? found->version + 1 : 1;
    if (!exists)
        m_order.append(id);
    m_teams.insert(id, Versioned { document, next });
    return teamsAnswer(QJsonObject { { u"version"_s, next } });
}

FakeResponse FakeTeamsArea::remove(const QString &id)
{
    {
        QMutexLocker guard(&m_lock);
        // Returning here or on a missing team skips the unlinking below, so a refused delete
        // leaves the boards untouched.
        if (auto forcedAnswer = forced(Route::remove))
            return *forcedAnswer;
        if (!m_teams.remove(id))
            return teamMissing();
        // Keeps the order in step with the map; list would otherwise still show the deleted id.
        m_order.removeAll(id);
    }
    // The boards area keeps its own lock; it is asked only once this one is released.
    m_fake.area<FakeBoardsArea>().unlinkTeam(id);
    return teamsAnswer(QJsonObject { { u"deleted"_s, true } });
}

} // namespace quenby::test
