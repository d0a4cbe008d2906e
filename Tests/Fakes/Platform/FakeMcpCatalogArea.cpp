/*
 * Serves catalog requests from lists kept in memory, with one handler, serve(), behind the four
 * routes. serve() counts the request, notes how many are in flight, and then gives either the
 * forced answer or the one work() builds. The setters and serve() may run on different threads, so
 * they share the state under m_lock. Paging is stateless: a cursor carries the index of the next
 * match, so changing the entries between two pages shifts what the second one shows.
 */
#include "FakeMcpCatalogArea.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <QMutexLocker>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

const QString kMcpCatalogRoutes = u"/v1/platform/catalog/mcp"_s;

FakeResponse mcpCatalogAnswer(const QJsonObject &object)
{
    return FakeResponse::json(200, QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// None means the key is absent, while a key given without a value yields an empty string. page()
// relies on the difference for the cursor and the category.
std::optional<QString> mcpCatalogQueryValue(const RecordedRequest &request, const QString &key)
{
    const QUrlQuery query(QString::fromLatin1(request.query));
    if (!query.hasQueryItem(key))
        return std::nullopt;
    return query.queryItemValue(key, QUrl::FullyDecoded);
}

// Used both to register the routes and to place holds, so that a hold names the same path its
// route is served on.
QString mcpCatalogRoutePath(FakeMcpCatalogArea::Route route)
{
    switch (route) {
    case FakeMcpCatalogArea::Route::page:
        return kMcpCatalogRoutes;
    case FakeMcpCatalogArea::Route::recommended:
        return kMcpCatalogRoutes + u"/recommended"_s;
    case FakeMcpCatalogArea::Route::versions:
        return kMcpCatalogRoutes + u"/versions"_s;
    case FakeMcpCatalogArea::Route::icon:
        return kMcpCatalogRoutes + u"/icon"_s;
    }
    return kMcpCatalogRoutes;
}

QString mcpServerKey(const QString &name, const QString &version)
{
    return name + u'@' + version;
}

// An empty search matches everything, even an entry that is not an object. A member that is
// missing or not a string reads as empty text and matches no search.
bool mcpEntryMatches(const QJsonObject &entry, const QString &search)
{
    if (search.isEmpty())
        return true;
    for (const QString &key : { u"name"_s, u"title"_s, u"description"_s }) {
        if (entry.value(key).toString().contains(search, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// The comparison is exact, including case, unlike the search. Categories that are not an array
// count as none.
bool mcpEntryInCategory(const QJsonObject &entry, const QString &category)
{
    return entry.value(u"categories"_s).toArray().contains(QJsonValue(category));
}

} // namespace

FakeMcpCatalogArea::FakeMcpCatalogArea(FakePlatform &fake)
    : m_fake(fake)
{
    // The handlers keep a plain pointer to this area, so it has to live as long as the platform
    // may call them.
    for (const Route route : { Route::page, Route::recommended, Route::versions, Route::icon })
        fake.on("GET", mcpCatalogRoutePath(route), [this, route](const RecordedRequest &r) { return serve(route, r); });
}

std::shared_ptr<FakePlatform::Hold> FakeMcpCatalogArea::holdAnswers(Route route)
{
    std::shared_ptr<FakePlatform::Hold> made = m_fake.hold("GET", mcpCatalogRoutePath(route));
    QMutexLocker guard(&m_lock);
    // Kept as a weak pointer in m_holds, so this map does not keep a hold alive once the test
    // drops it. A later hold of the same route replaces the earlier one in the count of
    // mostInFlight().
    m_holds.insert(route, made);
    return made;
}

int FakeMcpCatalogArea::mostInFlight(Route route) const
{
    QMutexLocker guard(&m_lock);
    return m_mostInFlight.value(route);
}

void FakeMcpCatalogArea::setEntries(QJsonArray entries)
{
    QMutexLocker guard(&m_lock);
    m_entries = std::move(entries);
}

void FakeMcpCatalogArea::setCategories(QList<std::pair<QString, QString>> categories)
{
    QMutexLocker guard(&m_lock);
    m_categories = std::move(categories);
}

void FakeMcpCatalogArea::setRecommended(QJsonArray entries)
{
    QMutexLocker guard(&m_lock);
    m_recommended = std::move(entries);
}

void FakeMcpCatalogArea::putServer(const QString &name, const QString &version, QJsonValue server)
{
    QMutexLocker guard(&m_lock);
    m_servers.insert(mcpServerKey(name, version), std::move(server));
}

void FakeMcpCatalogArea::putIcon(const QString &name, QByteArray bytes)
{
    QMutexLocker guard(&m_lock);
    m_icons.insert(name, std::move(bytes));
}

int FakeMcpCatalogArea::calls(Route route) const
{
    QMutexLocker guard(&m_lock);
    return m_served.value(route);
}

void FakeMcpCatalogArea::force(Route route, std::optional<FakeResponse> answer, int after)
{
    QMutexLocker guard(&m_lock);
    // `after` counts from the calls already served, not from the first ever. With 3 served and
    // `after` 2 the threshold is 5, so two more calls are answered normally and the sixth is the
    // first forced one. The forced answer then stays until it is replaced or removed.
    if (answer)
        m_forced.insert(route, Forced { std::move(*answer), m_served.value(route) + after });
    else
        m_forced.remove(route);
}

void FakeMcpCatalogArea::refuse(Route route, int status, const QString &code, int after)
{
    force(route, FakeResponse::error(status, code), after);
}

void FakeMcpCatalogArea::malform(Route route, QByteArray body, int after)
{
    force(route, FakeResponse::ok(std::move(body)), after);
}

FakeResponse FakeMcpCatalogArea::serve(Route route, const RecordedRequest &request)
{
    // Held until the answer is built. work() and page() read the members without locking, and must
    // not lock m_lock themselves, as a QMutex is not recursive and would deadlock.
    QMutexLocker guard(&m_lock);
    // The number of calls before this one, which is what force() set its threshold against. Forced
    // answers are counted too.
    const int served = m_served.value(route);
    m_served.insert(route, served + 1);
    // This request's answer is written after this call, or kept with the others held.
    const std::shared_ptr<FakePlatform::Hold> held = m_holds.value(route).lock();
    // With two answers waiting in the hold, this request makes three in flight. Without a living
    // hold it counts as one.
    const int inFlight = int(held ? held->waiting() : 0) + 1;
    m_mostInFlight.insert(route, std::max(m_mostInFlight.value(route), inFlight));
    const auto forced = m_forced.constFind(route);
    if (forced != m_forced.constEnd() && served >= forced->after)
        return forced->answer;
    return work(route, request);
}

FakeResponse FakeMcpCatalogArea::work(Route route, const RecordedRequest &request) const
{
    switch (route) {
    case Route::page:
        return page(request);
    case Route::recommended:
        return mcpCatalogAnswer(QJsonObject { { u"entries"_s, m_recommended } });
    // A missing name or version reads as empty text, so the lookup normally ends in the 404.
    case Route::versions: {
        const QString key = mcpServerKey(mcpCatalogQueryValue(request, u"name"_s).value_or(QString()),
            mcpCatalogQueryValue(request, u"version"_s).value_or(QString()));
        const auto found = m_servers.constFind(key);
        if (found == m_servers.constEnd())
            return FakeResponse::error(404, u"catalog_server_not_found"_s);
        return mcpCatalogAnswer(QJsonObject { { u"server"_s, *found } });
    }
    case Route::icon: {
        const auto found = m_icons.constFind(mcpCatalogQueryValue(request, u"name"_s).value_or(QString()));
        if (found == m_icons.constEnd())
            return FakeResponse::empty(404);
        FakeResponse answer = FakeResponse::empty(200);
        answer.body = *found;
        return answer.withHeader("Content-Type", "image/png");
    }
    }
    return FakeResponse::notFound();
}

FakeResponse FakeMcpCatalogArea::page(const RecordedRequest &request) const
{
    bool limitRead = false;
    const int limit = mcpCatalogQueryValue(request, u"limit"_s).value_or(QString()).toInt(&limitRead);
    // A request without a limit ends here as well, since empty text does not read as a number.
    if (!limitRead || limit < 1 || limit > 100)
        return FakeResponse::error(400, u"invalid_request"_s);
    int start = 0;
    if (const std::optional<QString> cursor = mcpCatalogQueryValue(request, u"cursor"_s)) {
        bool cursorRead = false;
        // "after-20" starts at index 20. Text without the prefix leaves cursorRead false and is
        // refused below, as is an empty cursor.
        start = cursor->startsWith(u"after-"_s) ? cursor->mid(6).toInt(&cursorRead) : 0;
        if (!cursorRead || start < 0)
            return FakeResponse::error(400, u"invalid_request"_s);
    }
    const QString search = mcpCatalogQueryValue(request, u"search"_s).value_or(QString());
    const std::optional<QString> category = mcpCatalogQueryValue(request, u"category"_s);

    QJsonArray matching;
    QMap<QString, int> counts;
    for (const QJsonValue &value : m_entries) {
        const QJsonObject entry = value.toObject();
        if (!mcpEntryMatches(entry, search))
            continue;
        // Counted before the category filter, so choosing one category leaves the counts of the
        // others as they were.
        for (const auto &[id, name] : m_categories) {
            if (mcpEntryInCategory(entry, id))
                counts[id] += 1;
        }
        if (!category || mcpEntryInCategory(entry, *category))
            matching.append(value);
    }
    QJsonObject answer;
    QJsonArray shown;
    // A start past the last match gives an empty page, not an error.
    for (int i = start; i < matching.size() && i < start + limit; ++i)
        shown.append(matching.at(i));
    answer.insert(u"entries"_s, shown);
    // The total covers the matches on all pages, after the category filter.
    answer.insert(u"total"_s, matching.size());
    // With 45 matches and a limit of 20 the first page names "after-20" and the second "after-40".
    // The third shows the last five and names no cursor.
    if (start + limit < matching.size())
        answer.insert(u"cursor"_s, QString(u"after-"_s + QString::number(start + limit)));
    QJsonArray categories;
    for (const auto &[id, name] : m_categories) {
        if (counts.value(id) > 0)
            categories.append(QJsonObject { { u"id"_s, id }, { u"name"_s, name }, { u"count"_s, counts.value(id) } });
    }
    answer.insert(u"categories"_s, categories);
    return mcpCatalogAnswer(answer);
}

} // namespace quenby::test
