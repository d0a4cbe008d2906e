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
#include <QUrlQuery>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <utility>
#include <vector>

class QWebSocket;

namespace quenby::test {

class FakeAgentMachine;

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
//   WS     /v1/platform/agents/<id>/terminal     the agent's terminal stream (below)
//
// A started or restarted agent stays "starting" until setComingUp() gives it a way up: then it
// turns "running" (or the state the way up names) a short while later, the while drawn from a seeded generator and waited for
// on the timer given, so a test fires it at once and a person trying the application sees an
// agent start as it would on the platform. An agent ended or started again meanwhile is left
// as it is by the earlier start's timer.
//
// Routes of one agent are registered when the agent is added. An agent that is gone answers
// 404 "not_found"; starting or restarting an ended agent, and purging one that has not ended,
// answer 409 "agent_state_conflict" (a start of an ended agent succeeds once
// setStartsEnded() is on); a create without a well-formed "profile" answers 400
// "invalid_request". Every route can be made to answer something else instead (a refusal, a
// malformed body) with force().
//
// The terminal stream: a stream opened with "mode=shell" and "end=1" ends the named extra
// shell. Each connection is recorded with its query (cols, rows, hold, force, mode, session,
// end), the bytes of its binary messages, its resize frames, its other text frames and the
// close code of a close the client began. What a connection does comes from the plans set
// with planTerminals(), one per connection in order: stay open, send an exit or refusal
// frame (and wait for the client to close), close with a code (1000, 4404, 1011...), drop
// the connection without a close frame, or run a real /bin/sh on a pseudo-terminal. Without
// a plan a stream is refused while the agent has not come up or has ended
// (setRefusesUnstarted), or else does what planEveryTerminal() set for its agent, or else
// sends {"type":"hello"} and closes with 1000, or stays open while setHoldTerminals() is on.
class FakeAgentsArea final : public FakePlatform::Area
{
public:
    enum class Route { list, create, start, end, restart, purge, ports };

    // What one connection of a terminal stream does.
    struct TerminalPlan
    {
        enum class Kind { hold, exit, refuse, close, drop, shell };

        Kind kind = Kind::hold;
        // exit: the frame's "code" (none leaves it out); close: the close code.
        std::optional<int> code;
        // refuse: the frame's "reason" (none leaves it out).
        std::optional<QString> reason;
        // Binary output sent as soon as the stream opens, before anything else.
        QByteArray output;
        // shell: its working folder and home; empty leaves it in the fake's own folder, with "/"
        // as its home.
        QString directory;
        // shell: the machine it runs on; none runs it on this computer as this process does.
        std::shared_ptr<const FakeAgentMachine> machine;

        [[nodiscard]] static TerminalPlan hold(QByteArray output = {});
        [[nodiscard]] static TerminalPlan exit(std::optional<int> code = std::nullopt, QByteArray output = {});
        [[nodiscard]] static TerminalPlan refuse(std::optional<QString> reason);
        [[nodiscard]] static TerminalPlan close(int code);
        [[nodiscard]] static TerminalPlan drop();
        // /bin/sh on a pseudo-terminal of the stream's size: keys go to it, its output comes
        // back, resizes resize it, and its end sends an exit frame with its status.
        [[nodiscard]] static TerminalPlan shell(
            QString directory = {}, std::shared_ptr<const FakeAgentMachine> machine = nullptr);
    };

    // One connection of a terminal stream as the fake saw it.
    struct TerminalConnection
    {
        QString agent;
        QUrlQuery query;
        // The bytes of every binary message, joined, and the messages one by one.
        QByteArray input;
        QList<QByteArray> inputMessages;
        // The resize frames, as (cols, rows).
        QList<std::pair<int, int>> resizes;
        // Text frames that are not resize frames.
        QStringList texts;
        // The code of a close the client began; none when the fake closed first or the
        // client went without closing.
        std::optional<int> clientCloseCode;
        bool disconnected = false;
    };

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
    // The ports the agent's machine serves, smallest first, with the name of the process on
    // each (none when empty), asked at each read of its ports route without the area's lock
    // held: listed after those of setPorts(), a port already there left out.
    using PortsOf = std::function<QList<std::pair<quint16, QString>>()>;
    void listPortsOf(const QString &agent, PortsOf served);
    // The "when" of restart answers; an undefined value leaves the key out ("now" at first).
    void setRestartWhen(QJsonValue when);
    // The "lastChanges" and "lastSavedAt" of end answers; an undefined value leaves the key
    // out (both at first).
    void setEndSave(QJsonValue lastChanges, QJsonValue lastSavedAt);
    // Whether a start brings an ended agent back, as the platform's restart of ended agents
    // does (off at first).
    void setStartsEnded(bool starts);
    // Whether the account holds a profile of that id. Given one, a create naming a profile it
    // does not hold is answered 404 "profile_not_found", as the platform answers it; without
    // one (at first) any well-formed id is taken. Asked without the area's lock held.
    void setProfileKnown(std::function<bool(const QString &id)> known);

    // Runs `then` once `after` has passed, on the fake's thread.
    using Schedule = std::function<void(std::chrono::milliseconds after, std::function<void()> then)>;
    // How started agents come up: each waits a while from [shortest, longest] (drawn by a
    // generator seeded with `seed`, so runs repeat) on `schedule`, then turns `state`: "running",
    // or "idle" for an agent that is up and between turns.
    struct ComingUp
    {
        Schedule schedule;
        std::chrono::milliseconds shortest { 2000 };
        std::chrono::milliseconds longest { 5000 };
        quint32 seed = 90;
        QString state = QStringLiteral("running");
    };
    void setComingUp(ComingUp comingUp);
    // Told, on the fake's thread and without the area's lock held, of every agent added for
    // the first time (put or created) once its routes are in place, and of every agent that
    // came up after a start or restart once it reads its coming-up state.
    using Told = std::function<void(const QString &id)>;
    void onAdded(Told told);
    void onRunning(Told told);
    // Starts the while after which a starting agent turns running, as a start does; for an
    // agent another area put here "starting" (a team's member). The caller does not hold the
    // lock.
    void comeUp(const QString &id);

    // The agent's extra shells, by session name, that its terminal stream can end.
    void addShell(const QString &agent, const QString &session);
    [[nodiscard]] QStringList shells(const QString &agent) const;
    // A stream of an agent that has not come up or has ended ("created", "starting",
    // "terminated", "failed") is refused with its state as the reason, as the platform refuses
    // it, when no plan says otherwise (off at first).
    void setRefusesUnstarted(bool refuses);
    // Terminal streams stay open whatever the client asks, until the client closes them.
    void setHoldTerminals(bool hold);
    // The close code of every terminal stream the client closed, in order.
    [[nodiscard]] QList<int> clientCloseCodes() const;
    // What the next terminal connections do, one plan each, after those still waiting.
    void planTerminals(const QList<TerminalPlan> &plans);
    // What every connection to the agent's terminal stream does once no planned one is
    // waiting, for as long as the fake runs; a stream that ends an extra shell still ends at
    // once.
    void planEveryTerminal(const QString &agent, TerminalPlan plan);
    // Every terminal connection so far, in the order they came.
    [[nodiscard]] QList<TerminalConnection> terminalConnections() const;
    // Acts on the newest connection still open: sends the plan's output, then its exit or
    // refusal frame, close or drop, as a plan does when the connection opens.
    void endTerminal(const TerminalPlan &how);
    // Sends binary output / a text frame on the newest connection still open.
    void sendTerminalOutput(const QByteArray &bytes);
    void sendTerminalText(const QString &text);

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
    struct TerminalStream;

    void terminal(const QString &id, std::unique_ptr<QWebSocket> socket);
    void follow(TerminalStream *stream);
    void act(TerminalStream *stream, const TerminalPlan &plan);
    void startShell(TerminalStream *stream, const TerminalPlan &plan);
    void shellOutput(TerminalStream *stream);
    void shellEnded(TerminalStream *stream);
    [[nodiscard]] TerminalStream *newestOpenStream() const;

    // Registers the routes of one agent and tells of it when it is new; the caller does not
    // hold the lock.
    void route(const QString &id);
    void cameUp(const QString &id, int start);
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
    QMap<QString, PortsOf> m_served;
    QMap<QString, QStringList> m_shells;
    QMap<Route, FakeResponse> m_forced;
    QJsonValue m_restartWhen = QStringLiteral("now");
    QJsonValue m_endLastChanges = QJsonValue::Undefined;
    QJsonValue m_endLastSavedAt = QJsonValue::Undefined;
    bool m_startsEnded = false;
    std::function<bool(const QString &)> m_profileKnown;
    bool m_holdTerminals = false;
    bool m_refusesUnstarted = false;
    QList<int> m_closeCodes;
    QList<TerminalPlan> m_terminalPlans;
    QMap<QString, TerminalPlan> m_standingPlans;
    QList<TerminalConnection> m_terminalConnections;
    std::vector<std::unique_ptr<TerminalStream>> m_streams;
    int m_serial = 0;
    std::optional<ComingUp> m_comingUp;
    std::mt19937 m_whiles;
    // Per agent, how many starts it has had: a timer of an earlier one does nothing.
    QMap<QString, int> m_starts;
    QList<Told> m_added;
    QList<Told> m_running;
};

} // namespace quenby::test
