#pragma once

#include "FakePlatform.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class QWebSocket;

namespace quenby::test {

// The platform's agents, over in-memory agent objects kept exactly as the platform lists
// them (other areas and tests may read and change them):
//
//   GET    /v1/platform/agents                   {"agents": [...]}, in the order added
//   POST   /v1/platform/agents                   creates an agent from {"profile", "name"?,
//                                                "placement"?, "board"?}; 201 {"agent": ...}
//   POST   /v1/platform/agents/<id>/start        "starting"             {"agent": ...}; a body
//                                                {"placement": {"target": "cloud"}} moves
//                                                the agent to the cloud as it starts
//   DELETE /v1/platform/agents/<id>              "terminated"           {"agent": ...,
//                                                "lastChanges"?, "lastSavedAt"?}
//   POST   /v1/platform/agents/<id>/restart      "starting"             {"agent": ..., "when": ...}
//   POST   /v1/platform/agents/<id>/purge        removes an ended agent {"purged": true}
//   GET    /v1/platform/agents/<id>/ports        the ports answer set for the agent
//   WS     /v1/platform/agents/<id>/terminal     ends the named extra shell for "mode=shell"
//                                                with "end=1", then closes the stream
//
// Routes of one agent are registered when the agent is added. An agent that is gone answers
// 404 "not_found"; starting or restarting an ended agent, and purging one that has not ended,
// answer 409 "agent_state_conflict" (a start of an ended agent succeeds once
// setStartsEnded() is on); a create without a well-formed "profile" answers 400
// "invalid_request". Every route can be made to answer something else instead (a refusal, a
// malformed body) with force().
class FakeAgentsArea final : public FakePlatform::Area
{
public:
    enum class Route { list, create, start, end, restart, purge, ports };

    explicit FakeAgentsArea(FakePlatform &fake);
    ~FakeAgentsArea() override;

    // Adds an agent object as the platform would list it (it needs a string "id"), or
    // replaces the one with that id in place.
    void putAgent(QJsonObject agent);
    // Adds a well-formed agent in the cloud with that id, state and name, and answers it.
    QJsonObject addAgent(const QString &id, const QString &state = QStringLiteral("idle"),
        const QString &name = QStringLiteral("Agent"));
    // The agent objects, in the order they were added.
    [[nodiscard]] QList<QJsonObject> agents() const;
    [[nodiscard]] std::optional<QJsonObject> agent(const QString &id) const;

    // The whole answer of the agent's ports route ({"ports": [], "asleep": false} at first).
    void setPorts(const QString &agent, QJsonObject answer);
    // The "when" of restart answers; an undefined value leaves the key out ("now" at first).
    void setRestartWhen(QJsonValue when);
    // The "lastChanges" and "lastSavedAt" of end answers; an undefined value leaves the key
    // out (both at first).
    void setEndSave(QJsonValue lastChanges, QJsonValue lastSavedAt);
    // Whether a start brings an ended agent back, as the platform's restart of ended agents
    // does (off at first).
    void setStartsEnded(bool starts);

    // The agent's extra shells, by session name, that its terminal stream can end.
    void addShell(const QString &agent, const QString &session);
    [[nodiscard]] QStringList shells(const QString &agent) const;
    // Terminal streams stay open whatever the client asks, until the client closes them.
    void setHoldTerminals(bool hold);
    // The close code of every held terminal stream the client closed, in order.
    [[nodiscard]] QList<int> clientCloseCodes() const;

    // The route answers `answer` instead of doing its work; none restores normal service.
    void force(Route route, std::optional<FakeResponse> answer);
    void refuse(Route route, int status, const QString &code);
    void malform(Route route, QByteArray body);

private:
    FakeResponse list();
    FakeResponse create(const RecordedRequest &request);
    FakeResponse start(const QString &id, const RecordedRequest &request);
    FakeResponse end(const QString &id);
    FakeResponse restart(const QString &id);
    FakeResponse purge(const QString &id);
    FakeResponse ports(const QString &id);
    void terminal(const QString &id, std::unique_ptr<QWebSocket> socket);

    // Registers the routes of one agent; the caller does not hold the lock.
    void route(const QString &id);
    // The caller holds the lock (for all three).
    [[nodiscard]] std::optional<FakeResponse> forced(Route route) const;
    [[nodiscard]] qsizetype indexOf(const QString &id) const;
    // Sets the agent's state and answers {"agent": ...} with `extra` members beside it.
    FakeResponse changeState(const QString &id, const QString &state, QJsonObject extra = {});

    FakePlatform &m_fake;
    mutable QMutex m_lock;
    QList<QJsonObject> m_agents;
    QSet<QString> m_routed;
    QMap<QString, QJsonObject> m_ports;
    QMap<QString, QStringList> m_shells;
    QMap<Route, FakeResponse> m_forced;
    QJsonValue m_restartWhen = QStringLiteral("now");
    QJsonValue m_endLastChanges = QJsonValue::Undefined;
    QJsonValue m_endLastSavedAt = QJsonValue::Undefined;
    bool m_startsEnded = false;
    bool m_holdTerminals = false;
    QList<int> m_closeCodes;
    std::vector<std::unique_ptr<QWebSocket>> m_sockets;
    int m_serial = 0;
};

} // namespace quenby::test
