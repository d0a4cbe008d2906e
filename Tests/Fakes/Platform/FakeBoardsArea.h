#pragma once

#include "FakePlatform.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QSet>
#include <QString>

#include <optional>

namespace quenby::test {

// The platform's boards with their layouts, lines and the runs of teams started on them, over
// in-memory board objects kept exactly as stored (layouts, lines and runs are never rewritten,
// so a key or a permission word the client does not know comes back as it went in):
//
//   GET    /v1/platform/boards                     {"boards": [...]}, by "position"
//   POST   /v1/platform/boards                     {"name"} -> {"board": ...} at the end of the order
//   PATCH  /v1/platform/boards/<id>                {"name"} -> {"board": ...}
//   PATCH  /v1/platform/boards/<id>/layout         {"layout", "layoutVersion"} -> {"board": ...}
//                                                  with "layoutVersion" one higher
//   PUT    /v1/platform/boards/order               {"boards": [ids]} -> {"boards": [...]}
//   DELETE /v1/platform/boards/<id>                {} -> {"agents": [ids that were on it]}
//   PUT    /v1/platform/boards/<id>/edges          {"edges", "edgesVersion"} -> {"board": ...}
//                                                  with "edgesVersion" one higher
//   POST   /v1/platform/boards/<id>/teams          starts a saved team of FakeTeamsArea:
//                                                  {"agents": [...], "board": ..., "run": ...}
//   POST   /v1/platform/boards/<id>/team           saves agents of the board as a new team:
//                                                  {"team": ..., "run"?: ...}
//   POST   /v1/platform/agents/<id>/board          {"board": id or null} -> {"agent": ...}
//   PATCH  /v1/platform/team-runs/<id>             {"name"?, "team"?: null} -> {"run": ...}
//   POST   /v1/platform/team-runs/<id>/release     {"agents"?: [ids]} -> {"run": ... or null}
//   POST   /v1/platform/team-runs/<id>/stop        {"results": [{"agent", "ok", "code"?}]}
//   POST   /v1/platform/team-runs/<id>/end         {"results": [...]}
//   POST   /v1/platform/team-runs/<id>/members     {"node", "placement", "name"?} ->
//                                                  {"agent": ..., "run": ..., "board": ...}
//   POST   /v1/platform/team-runs/<id>/remove      {"results": [...], "board": ...}
//   GET    /v1/platform/boards/<id>/tasks          the board's open-task listing as set by
//                                                  setListing ({"tasks": [], "waiting": []}
//                                                  until then); 404 "not_deployed" for every
//                                                  board while the listing is switched off
//
// The agents are FakeAgentsArea's: an agent is on a board when its "board" member names it.
// Refusals: a board that is not there answers 404 "board_not_found"; a 51st board answers
// 409 "board_count_limit"; an order that does not name each board exactly once answers 400
// "board_order_invalid"; a layout save with a stale "layoutVersion" answers 409
// "board_layout_conflict" and one whose "layout" is not an object 400 "board_layout_invalid";
// a lines save with a stale "edgesVersion" answers 409 "board_edges_conflict", one with more
// than 400 lines or a line that is not an object between two different agents answers 400
// "board_edges_invalid", and one with a line to an agent FakeAgentsArea places on another
// board (or on none) answers 400 "board_edge_agent_elsewhere" (agents it does not know pass);
// a run that is not there answers 404 "not_found", a saved team that is not there 404
// "team_not_found", an agent that is not there 404 "not_found", and a body that does not hold
// what the route needs 400 "invalid_request".
//
// The board route of an agent is registered for every agent FakeAgentsArea holds when this
// area is made and whenever one of its routes answers; routeAgents() does it at once for
// agents added later. Every route can be made to answer something else (a refusal, a
// malformed body) with force().
class FakeBoardsArea final : public FakePlatform::Area
{
public:
    enum class Route {
        list,
        create,
        rename,
        layout,
        order,
        remove,
        edges,
        agentBoard,
        addTeam,
        saveAsTeam,
        updateRun,
        releaseRun,
        stopRun,
        endRun,
        addRunMember,
        removeRun,
        tasks,
    };

    static constexpr int boardLimit = 50;
    static constexpr int lineLimit = 400;

    explicit FakeBoardsArea(FakePlatform &fake);

    // Adds a board named `name` at the end of the order and answers its id.
    QString addBoard(const QString &name);
    // Adds or replaces a board object (by its "id") as stored; missing "position",
    // "layout", "layoutVersion", "edges", "edgesVersion" and "runs" are filled in.
    void putBoard(QJsonObject board);
    // The board object as stored, or none.
    [[nodiscard]] std::optional<QJsonObject> board(const QString &id) const;
    // The board ids by position.
    [[nodiscard]] QList<QString> boardIds() const;
    // Sets a board's versions, as if saves had happened elsewhere; false when there is no board.
    bool setVersions(const QString &id, qint64 layoutVersion, qint64 edgesVersion);
    // Moves one version on by one without changing the layout or the lines.
    bool bumpLayoutVersion(const QString &id);
    bool bumpEdgesVersion(const QString &id);
    // Replaces a board's stored lines exactly as given, leaving its lines version alone.
    bool setEdges(const QString &id, QJsonArray edges);

    // Adds or replaces a run object (by its "id") on the board its "board" names.
    bool putRun(QJsonObject run);
    [[nodiscard]] std::optional<QJsonObject> run(const QString &id) const;
    // Drops the "team" of every run of that team (the team was deleted).
    void unlinkTeam(const QString &team);

    // Stop, end and remove report this agent as not done, with `code`.
    void failAgent(const QString &agent, const QString &code);
    // Whether saving a board as a team links the agents to the new team as a run (on at first).
    void setSaveAsTeamLinks(bool links);
    // The "startedAt" and "savedFrom.at" text of what this area makes.
    void setNow(QString now);

    // The body the board's task listing answers, kept as given.
    void setListing(const QString &board, QJsonObject listing);
    // Whether the platform offers task listings at all (on at first).
    void setListingDeployed(bool deployed);

    // Registers the board route of every agent FakeAgentsArea holds.
    void routeAgents();

    // The route answers `answer` instead of doing its work; none restores normal service.
    void force(Route route, std::optional<FakeResponse> answer);
    void refuse(Route route, int status, const QString &code);
    void malform(Route route, QByteArray body);

private:
    FakeResponse list();
    FakeResponse create(const RecordedRequest &request);
    FakeResponse boardRoute(const RecordedRequest &request);
    FakeResponse rename(const QString &id, const RecordedRequest &request);
    FakeResponse saveLayout(const QString &id, const RecordedRequest &request);
    FakeResponse order(const RecordedRequest &request);
    FakeResponse remove(const QString &id);
    FakeResponse saveEdges(const QString &id, const RecordedRequest &request);
    FakeResponse listing(const QString &id);
    FakeResponse addTeam(const QString &id, const RecordedRequest &request);
    FakeResponse saveAsTeam(const QString &id, const RecordedRequest &request);
    FakeResponse agentBoard(const QString &agent, const RecordedRequest &request);
    FakeResponse runRoute(const RecordedRequest &request);
    FakeResponse updateRun(const QString &id, const RecordedRequest &request);
    FakeResponse releaseRun(const QString &id, const RecordedRequest &request);
    FakeResponse settleRun(const QString &id, Route route);
    FakeResponse addRunMember(const QString &id, const RecordedRequest &request);

    // Takes the lock itself; the caller does not hold it.
    [[nodiscard]] std::optional<FakeResponse> forced(Route route) const;
    // The caller holds the lock (for all of these).
    [[nodiscard]] QList<QString> orderedIds() const;
    // The board that holds the run, or an empty text.
    [[nodiscard]] QString boardOfRun(const QString &run) const;
    [[nodiscard]] qsizetype runIndex(const QString &board, const QString &run) const;
    QString nextAgentId();
    QString nextRunId();

    // Registers the agent's board route once; the caller does not hold the lock.
    void routeAgent(const QString &agent);

    FakePlatform &m_fake;
    mutable QMutex m_lock;
    QMap<QString, QJsonObject> m_boards;
    QMap<QString, QString> m_failingAgents;
    QSet<QString> m_routedAgents;
    QMap<Route, FakeResponse> m_forced;
    QString m_now = QStringLiteral("2025-03-04T09:15:00Z");
    bool m_saveAsTeamLinks = true;
    QMap<QString, QJsonObject> m_listings;
    bool m_listingDeployed = true;
    int m_serial = 0;
};

} // namespace quenby::test
