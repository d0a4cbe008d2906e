#pragma once

#include "FakePlatform.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>

#include <optional>

namespace quenby::test {

// The platform's saved teams, over in-memory team documents kept exactly as saved, each with
// its own version:
//
//   GET    /v1/platform/teams                      {"teams": [{"id", "name", "version"}, ...]}
//   GET    /v1/platform/teams/<id>                 {"team": ..., "version": n}
//   PUT    /v1/platform/teams/<id>                 {"team", "version"} -> {"version": n + 1}
//                                                  (a null version creates at version 1)
//   DELETE /v1/platform/teams/<id>                 {"deleted": true}
//
// A save whose version is not the stored one (null for a team that exists, a number other
// than the stored version) answers 409 "team_conflict"; a number for a team that does not
// exist answers 404 "team_not_found", as do reads and deletes of one. A body without a team
// object holding a "name" string, or whose "id" is not the path's, answers 400
// "team_invalid"; creating a team past the account's 100 answers 409 "team_count_limit".
// Deleting a team unlinks its runs on the boards of FakeBoardsArea (they keep running).
// Every route can be made to answer something else (a refusal, a malformed body) with force().
class FakeTeamsArea final : public FakePlatform::Area
{
public:
    enum class Route { list, team, save, remove };

    struct Versioned
    {
        QJsonObject document;
        qint64 version = 1;
    };

    static constexpr int countLimit = 100;

    explicit FakeTeamsArea(FakePlatform &fake);

    // Adds or replaces a team (by its "id") at a version, as if saved on another device.
    void putTeam(QJsonObject document, qint64 version = 1);
    [[nodiscard]] std::optional<Versioned> team(const QString &id) const;
    // Moves a team's version on by one, its document unchanged; false when there is no team.
    bool bumpVersion(const QString &id);
    // The team ids in the order they were made.
    [[nodiscard]] QList<QString> ids() const;

    // The route answers `answer` instead of doing its work; none restores normal service.
    void force(Route route, std::optional<FakeResponse> answer);
    void refuse(Route route, int status, const QString &code);
    void malform(Route route, QByteArray body);

private:
    FakeResponse list() const;
    FakeResponse read(const QString &id) const;
    FakeResponse save(const QString &id, const RecordedRequest &request);
    FakeResponse remove(const QString &id);
    FakeResponse teamRoute(const RecordedRequest &request);

    // The caller holds the lock.
    [[nodiscard]] std::optional<FakeResponse> forced(Route route) const;

    FakePlatform &m_fake;
    mutable QMutex m_lock;
    QList<QString> m_order;
    QMap<QString, Versioned> m_teams;
    QMap<Route, FakeResponse> m_forced;
};

} // namespace quenby::test
