#pragma once

#include "FakePlatform.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>

#include <optional>

namespace quenby::test {

// The library's skills (with their file texts) and connections ("mcps"), versioned, over
// in-memory documents kept exactly as stored:
//
//   GET    /v1/platform/skills              {"skills": [{"id", "name"?}, ...]}
//   GET    /v1/platform/skills/<id>         {"skill": ..., "version": n}
//   GET    /v1/platform/skills/<id>/files   {"files": {"<path>": "<text>", ...}}
//   PUT    /v1/platform/skills/<id>         {"files", "version", "source"?} -> {"version": n + 1}
//   DELETE /v1/platform/skills/<id>         {"deleted": true}
//   GET    /v1/platform/mcps                {"mcps": [{"id", "title"?}, ...]}
//   GET    /v1/platform/mcps/<id>           {"mcp": ..., "version": n}
//   PUT    /v1/platform/mcps/<id>           {"mcp", "version"} -> {"version": n + 1}
//   DELETE /v1/platform/mcps/<id>           {"deleted": true}
//   GET    /v1/platform/mcps/<id>/tools     handed on to FakeMcpToolsArea, the one owner of
//                                           a connection's tool lists
//
// A save whose version is not the stored one (null for an item that exists, a number for one
// that does not) answers 409 "skill_conflict" or "mcp_conflict". An item that is not there
// answers 404 "skill_not_found" or "mcp_not_found"; a save whose body is not of the expected
// shape answers 400 "invalid_request". A skill save replaces the skill's files with the ones
// sent, records them in the document's "files" list and sets its "source" kind when one is
// sent; a new skill is named after its id. Every route can be made to answer something else
// with force(), and a single item's read with forceSkill() / forceMcp().
class FakeSkillsArea final : public FakePlatform::Area
{
public:
    enum class Route {
        skillList,
        skill,
        skillFiles,
        saveSkill,
        deleteSkill,
        mcpList,
        mcp,
        saveMcp,
        deleteMcp,
    };

    struct Versioned
    {
        QJsonObject document;
        qint64 version = 1;
    };

    explicit FakeSkillsArea(FakePlatform &fake);

    // Adds or replaces a skill (by its "id", which may be any text) with its file texts.
    void putSkill(QJsonObject document, qint64 version = 1, QMap<QString, QJsonValue> files = {});
    [[nodiscard]] std::optional<Versioned> skill(const QString &id) const;
    [[nodiscard]] QMap<QString, QJsonValue> skillFiles(const QString &id) const;

    // Adds or replaces a connection (by its "id") at a version.
    void putMcp(QJsonObject document, qint64 version = 1);
    [[nodiscard]] std::optional<Versioned> mcp(const QString &id) const;

    // Entries listed after the stored items, exactly as given (for odd list entries).
    void listExtraSkill(QJsonValue entry);
    void listExtraMcp(QJsonValue entry);

    // The item's own read answers `answer` instead; none restores normal service.
    void forceSkill(const QString &id, std::optional<FakeResponse> answer);
    void forceMcp(const QString &id, std::optional<FakeResponse> answer);

    // The route answers `answer` instead of doing its work; none restores normal service.
    void force(Route route, std::optional<FakeResponse> answer);
    void refuse(Route route, int status, const QString &code);
    void malform(Route route, QByteArray body);

private:
    struct Collection
    {
        QList<QString> order;
        QMap<QString, Versioned> items;
        QJsonArray extraListed;
        QMap<QString, FakeResponse> forcedReads;
    };

    FakeResponse skillRoute(const RecordedRequest &request);
    FakeResponse mcpRoute(const RecordedRequest &request);
    FakeResponse list(Route route, const Collection &collection, const QString &key, const QString &label) const;
    FakeResponse read(Route route, const Collection &collection, const QString &id, const QString &key,
        const QString &notFound) const;
    FakeResponse readFiles(const QString &id) const;
    FakeResponse saveSkill(const QString &id, const RecordedRequest &request);
    FakeResponse saveMcp(const QString &id, const RecordedRequest &request);
    FakeResponse remove(Route route, Collection &collection, const QString &id, const QString &notFound);

    // The caller holds the lock.
    [[nodiscard]] std::optional<FakeResponse> forced(Route route) const;

    FakePlatform &m_fake;
    mutable QMutex m_lock;
    Collection m_skills;
    QMap<QString, QMap<QString, QJsonValue>> m_files;
    Collection m_mcps;
    QMap<Route, FakeResponse> m_forced;
};

} // namespace quenby::test
