#pragma once

#include "FakePlatform.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>

#include <functional>
#include <optional>

namespace quenby::test {

// The platform's skill catalog over in-memory lists:
//
//   GET  /v1/platform/catalog/skills/recommended   {"skills": [...]}
//   GET  /v1/platform/catalog/skills/search?q=      {"results": directory entries whose "skill"
//                                                   holds q, caseless}
//   GET  /v1/platform/catalog/skills/trending       {"skills": [...]}; 404 "not_deployed" when unset
//   GET  /v1/platform/catalog/skills/about?ids=a,b  {"skills": directory entries asked for, in
//                                                   directory order, at most aboutLimit of them}
//   GET  /v1/platform/catalog/skills/lookup?repo=&ref=
//                                                   {"commit", "ref"?, "skills"}; 404
//                                                   "catalog_skill_repo_not_found" when unknown
//   GET  /v1/platform/catalog/skills/detail?repo=&commit=&path=
//                                                   {"files": [...]}; 404 "catalog_skill_not_found"
//   POST /v1/platform/catalog/skills/add            {"repo", "commit", "path", "version"} ->
//                                                   {"id": the folder's last name, else the
//                                                   repository's name}
//
// An add body that is not exactly those four keys (three strings and a number or null)
// answers 400 "invalid_request". Every route can be made to answer something else - a refusal,
// a malformed body - from its n-th call on with force().
class FakeSkillCatalogArea final : public FakePlatform::Area
{
public:
    enum class Route { recommended, search, trending, about, lookup, detail, add };

    explicit FakeSkillCatalogArea(FakePlatform &fake);

    void setRecommended(QJsonArray skills);
    // Entries of the public directory, each with "repo" and "skill".
    void setDirectory(QJsonArray entries);
    void setTrending(std::optional<QJsonArray> skills);
    // How many skills one "about" answer holds at most.
    void setAboutLimit(int limit);
    void putRepository(const QString &repo, std::optional<QString> ref, const QString &commit, QJsonArray skills);
    void putFiles(const QString &repo, const QString &commit, const QString &path, QJsonArray files);

    // The skills a lookup of `repo` lists (none for a repository it does not hold).
    [[nodiscard]] QJsonArray repositorySkills(const QString &repo) const;
    // The bodies of the accepted adds, in order.
    [[nodiscard]] QList<QJsonObject> added() const;

    // Told of each accepted add, with its body, the library id answered and the files the
    // catalog holds for the skill at that commit (empty when it holds none), after the answer
    // is made; a world that keeps a library puts the skill there. None by default. Called with
    // the area's lock held: it must not call back into this area.
    using AddKept = std::function<void(const QJsonObject &body, const QString &id, const QJsonArray &files)>;
    void setAddKept(AddKept kept);

    // The route answers `answer` instead of doing its work once it has answered `after` calls
    // normally; none restores normal service.
    void force(Route route, std::optional<FakeResponse> answer, int after = 0);
    void refuse(Route route, int status, const QString &code, int after = 0);
    void malform(Route route, QByteArray body, int after = 0);

private:
    struct Forced
    {
        FakeResponse answer;
        int after = 0;
    };

    struct Repository
    {
        std::optional<QString> ref;
        QString commit;
        QJsonArray skills;
    };

    FakeResponse serve(Route route, const RecordedRequest &request);
    FakeResponse work(Route route, const RecordedRequest &request);
    FakeResponse search(const QString &text) const;
    FakeResponse about(const QString &ids) const;
    FakeResponse lookup(const QString &repo) const;
    FakeResponse detail(const QString &repo, const QString &commit, const QString &path) const;
    FakeResponse add(const RecordedRequest &request);

    mutable QMutex m_lock;
    QJsonArray m_recommended;
    QJsonArray m_directory;
    std::optional<QJsonArray> m_trending;
    int m_aboutLimit = 20;
    QMap<QString, Repository> m_repositories;
    QMap<QString, QJsonArray> m_files;
    QList<QJsonObject> m_added;
    QMap<Route, Forced> m_forced;
    QMap<Route, int> m_served;
    AddKept m_addKept;
};

} // namespace quenby::test
