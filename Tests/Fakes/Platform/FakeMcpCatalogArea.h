#pragma once

#include "FakePlatform.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QMutex>
#include <QString>

#include <memory>
#include <optional>

namespace quenby::test {

// The platform's MCP server catalog over in-memory lists:
//
//   GET /v1/platform/catalog/mcp?limit=&search=&cursor=&category=
//       {"entries", "total", "categories", "cursor"?}: the entries whose "name", "title" or
//       "description" holds the search (caseless) and, with a category, whose "categories"
//       holds it; at most `limit` from the cursor on, "cursor" naming the next page while
//       one is left. "categories" counts the search's matches per category, in the order of
//       setCategories(), leaving out categories without a match. A limit that is not a
//       whole number from 1 to 100, or an unknown cursor, answers 400 "invalid_request".
//   GET /v1/platform/catalog/mcp/recommended   {"entries": the recommended list}
//   GET /v1/platform/catalog/mcp/versions?name=&version=
//       {"server": the record put for that name and version}; 404
//       "catalog_server_not_found" when there is none
//   GET /v1/platform/catalog/mcp/icon?name=    the icon's bytes (image/png); a bare 404
//       without a body when the server has no icon
//
// Entries and records are kept as the JSON given, so tests can hand over broken ones. Every
// route can be made to answer something else from its n-th call on with force(). A route's
// answers can be kept back (holdAnswers) to see how many of its requests a client has in
// flight at once: mostInFlight() is the most requests of the route received and not yet
// answered at one time.
class FakeMcpCatalogArea final : public FakePlatform::Area
{
public:
    enum class Route { page, recommended, versions, icon };

    explicit FakeMcpCatalogArea(FakePlatform &fake);

    void setEntries(QJsonArray entries);
    // Category keys and names, in the order the page lists their counts.
    void setCategories(QList<std::pair<QString, QString>> categories);
    void setRecommended(QJsonArray entries);
    void putServer(const QString &name, const QString &version, QJsonValue server);
    void putIcon(const QString &name, QByteArray bytes);

    // How many times a route was called, forced answers included.
    [[nodiscard]] int calls(Route route) const;

    // Answers of the route are kept back until the hold is released (or dropped).
    [[nodiscard]] std::shared_ptr<FakePlatform::Hold> holdAnswers(Route route);
    // 1 once a request came while nothing of the route was held; 0 before any request.
    [[nodiscard]] int mostInFlight(Route route) const;

    void force(Route route, std::optional<FakeResponse> answer, int after = 0);
    void refuse(Route route, int status, const QString &code, int after = 0);
    void malform(Route route, QByteArray body, int after = 0);

private:
    struct Forced
    {
        FakeResponse answer;
        int after = 0;
    };

    FakeResponse serve(Route route, const RecordedRequest &request);
    FakeResponse work(Route route, const RecordedRequest &request) const;
    FakeResponse page(const RecordedRequest &request) const;

    FakePlatform &m_fake;
    mutable QMutex m_lock;
    QJsonArray m_entries;
    QList<std::pair<QString, QString>> m_categories;
    QJsonArray m_recommended;
    QMap<QString, QJsonValue> m_servers;
    QMap<QString, QByteArray> m_icons;
    QMap<Route, Forced> m_forced;
    QMap<Route, int> m_served;
    QMap<Route, std::weak_ptr<FakePlatform::Hold>> m_holds;
    QMap<Route, int> m_mostInFlight;
};

} // namespace quenby::test
