#pragma once

#include "FakePlatform.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace quenby::test {

// The platform's forks and merges, over in-memory agents that a test adds:
//
//   POST /v1/platform/agents/<agent>/fork                          forks the agent
//   POST /v1/platform/agents/<agent>/merge                         {"from": fork} merges a fork
//   GET  /v1/platform/agents/<agent>/merges/<merge>                reads a merge
//   GET  /v1/platform/agents/<agent>/merges/<merge>/conflict?path= both sides of a conflict
//   POST /v1/platform/agents/<agent>/merges/<merge>/resolve        settles one conflict
//
// A merge of a fork takes the changes a test planned for that fork (none by default). Each
// conflict keeps the file as it stands in the workspace; resolving sets it to the side taken
// (ours, theirs), to the content sent (edited) or leaves it (as-is), and the merge turns
// "resolved" once no conflict is open. A resolve whose "seen" is not the object id of the
// file as it now stands ("none" when there is none) is refused with 409 "conflict_changed",
// so a page that read an older state settles nothing. Unknown agents are 404
// "agent_not_found", unknown merges 404 "merge_not_found", unknown paths 404
// "conflict_not_found". Every route can be made to answer something else with force().
class FakeMergesArea final : public FakePlatform::Area
{
public:
    enum class Route { fork, merge, read, conflict, resolve };

    // One version of a file; the text is left out of answers when `shown` is false (a file
    // too large or not text). Its object id is git's blob id of the content.
    struct File
    {
        QByteArray content;
        bool shown = true;
    };

    struct Conflict
    {
        QString path;
        QString kind = QStringLiteral("text");
        std::optional<File> base;
        std::optional<File> ours;
        std::optional<File> theirs;
        // The file in the workspace now; none when it does not exist there.
        std::optional<File> current;
    };

    struct Plan
    {
        int changed = 0;
        QList<Conflict> conflicts;
        // Branch reports as the platform lists them.
        QJsonArray branches;
    };

    explicit FakeMergesArea(FakePlatform &fake);

    // An agent the routes know; one known already (a fork) keeps its record.
    void addAgent(const QString &agent, const QString &name);
    // Given each fork's record as made ({"id", "name", "state", "forkOf", "board"?}), without
    // the area's lock held; the record it gives back is answered instead, so a world that keeps
    // agents can answer its own record of the new agent. None answers the record as made.
    using Forked = std::function<QJsonObject(const QJsonObject &fork)>;
    void setOnForked(Forked forked);
    // What merging `fork` back will bring.
    void planMerge(const QString &fork, Plan plan);
    // A merge of an agent's work into the person's folder at the end of a move; its id.
    QString addMoveMerge(const QString &agent, Plan plan);
    // The same under the id a move's step record names (a move finishing with conflicts).
    void addMoveMerge(const QString &agent, const QString &id, Plan plan);

    // The route answers `answer` instead of doing its work; none restores normal service.
    void force(Route route, std::optional<FakeResponse> answer);

    // The merge as the platform would answer it, or none.
    [[nodiscard]] std::optional<QJsonObject> merge(const QString &merge) const;
    // The ids of all merges, oldest first.
    [[nodiscard]] QStringList mergeIDs() const;
    // The agent record of a known agent (forks included), or none.
    [[nodiscard]] std::optional<QJsonObject> agent(const QString &agent) const;
    // The file at `path` as the merge left it in the workspace, or none.
    [[nodiscard]] std::optional<QByteArray> current(const QString &merge, const QString &path) const;

    // Git's object id of a blob with this content.
    [[nodiscard]] static QString objectID(const QByteArray &content);

private:
    struct OpenConflict
    {
        Conflict conflict;
        std::optional<QString> resolved;
    };

    struct Merge
    {
        QString agent;
        QString kind;
        QString fromAgent;
        QString state = QStringLiteral("open");
        int changed = 0;
        QList<OpenConflict> conflicts;
        QJsonArray branches;
        QString createdAt;
    };

    void listen(const QString &agent);
    FakeResponse route(const QString &agent, const RecordedRequest &request);
    FakeResponse fork(const QString &agent, const RecordedRequest &request);
    FakeResponse mergeFork(const QString &agent, const RecordedRequest &request);
    FakeResponse read(const QString &agent, const QString &merge);
    FakeResponse sides(const QString &agent, const QString &merge, const RecordedRequest &request);
    FakeResponse resolve(const QString &agent, const QString &merge, const RecordedRequest &request);

    // The caller holds the lock (for all of these).
    QString addMerge(const QString &agent, const QString &kind, const QString &from, Plan plan,
        std::optional<QString> id = std::nullopt);
    [[nodiscard]] QJsonObject mergeObject(const QString &id) const;
    [[nodiscard]] std::optional<FakeResponse> forced(Route route) const;
    [[nodiscard]] OpenConflict *findConflict(
        const QString &agent, const QString &merge, const QString &path, std::optional<FakeResponse> &refusal);

    static FakeResponse answer(const QJsonObject &object);

    mutable QMutex m_lock;
    QMap<QString, QJsonObject> m_agents;
    QMap<QString, Plan> m_plans;
    QMap<QString, Merge> m_merges;
    QStringList m_order;
    QMap<Route, FakeResponse> m_forced;
    Forked m_forked;
    int m_serial = 0;
    FakePlatform &m_fake;
};

} // namespace quenby::test
