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

#include <chrono>
#include <functional>
#include <optional>

namespace quenby::test {

// The platform's moves, saved copies and presync, over in-memory agents that a test adds:
//
//   GET    /v1/platform/moves                                   the capability and all moves
//   POST   /v1/platform/agents/<agent>/move                     starts a move
//   GET    /v1/platform/agents/<agent>/moves/<move>             reads it
//   POST   /v1/platform/agents/<agent>/moves/<move>/cancel      cancels it
//   GET    /v1/platform/agents/<agent>/copies                   the agent's copies
//   PUT    /v1/platform/agents/<agent>/presync                  {"device": id} turns presync on
//   DELETE /v1/platform/agents/<agent>/presync                  turns it off
//
// An agent with a running move refuses another with 409 "move_in_progress"; an unknown move
// is 404 "move_not_found". Moves advance one step at a time through advance() (or on every
// read, with advanceOnRead, or by the clock, once setPace() gives one: the platform's job goes
// on whether anyone reads it or not) and end "done" after the last step, the agent then
// standing at the destination. A move into a folder passes all the steps; any other move skips "merged".
// Each finished step has a record with the time it was reached; "prepared" and "restored"
// carry "unit": "copy" when a kept copy of the agent stands at the destination, and "merged"
// carries the merge's counts (or "skipped" for a read-only folder). Every route can be made
// to answer something else instead (a refusal, a malformed body, the "Not Found" of a
// platform without moves) with force(), or for its next few calls only with interrupt().
class FakeMovesArea final : public FakePlatform::Area
{
public:
    enum class Route { capability, request, read, cancel, copies, setPresync, clearPresync };

    // The steps a move passes, in order.
    static const QStringList &steps();
    // The steps of a move to `to`: all of them into a folder, all but "merged" otherwise.
    static QStringList plan(const QJsonObject &to);

    explicit FakeMovesArea(FakePlatform &fake);

    // An agent the routes know, standing at `placement` ({"target": "cloud"} by default); one
    // known already keeps its record.
    void addAgent(const QString &agent, QJsonObject placement = {});
    // A saved copy of the agent's work, listed as given.
    void addCopy(const QString &agent, QJsonObject copy);
    // What the capability's "supports" holds ("managed" and "folder" at first).
    void setSupports(QJsonArray supports);

    // The route answers `answer` instead of doing its work; none restores normal service.
    void force(Route route, std::optional<FakeResponse> answer);
    void refuse(Route route, int status, const QString &code);
    void malform(Route route, QByteArray body);
    // The route's next `times` calls answer `answer`; then it serves normally again.
    void interrupt(Route route, int times, FakeResponse answer);

    // What merging into a writable folder reports (no changed files and no conflicts at first);
    // conflicts also name a merge that holds them.
    void setMergeResult(qint64 changed, qint64 conflicts);
    // Told, once per move, when a move into a writable folder reaches "merged" with conflicts:
    // the moved agent and the id its step record names, so the merges area can hold that
    // merge. Called with the area's lock held: it must not call back into this area.
    void setOnMerged(std::function<void(const QString &agent, const QString &merge)> merged);

    // Told, once per move, when a move ends "done": the agent and where it now stands, so a
    // world that lists agents lists it there. Called with the area's lock held: it must not
    // call back into this area.
    void setOnMoved(std::function<void(const QString &agent, const QJsonObject &to)> moved);

    // Moves the move on by one step; past the last step it ends as "done" and "moved".
    void advance(const QString &move);
    // Ends a running move as failed at its current step, the agent staying where it was.
    void fail(const QString &move, const QString &code);
    // Every read of a running move moves it on by one step first.
    void setAdvanceOnRead(bool on);

    // Runs `then` once `after` has passed, on the fake's thread.
    using Schedule = std::function<void(std::chrono::milliseconds after, std::function<void()> then)>;
    // Every move started from now on moves on one step each `every`, waited for on `schedule`,
    // until it ends, whether it is read or not.
    void setPace(Schedule schedule, std::chrono::milliseconds every);

    // Told of a move as it is made and each time it changes (a step, its end, a cancel): the
    // agent and the move as the platform answers it, so a world that lists agents can say in
    // the agent's record that it is moving. Called with the area's lock held: it must not call
    // back into this area.
    void setOnChanged(std::function<void(const QString &agent, const QJsonObject &move)> changed);

    // The move as the platform would answer it, or none.
    [[nodiscard]] std::optional<QJsonObject> move(const QString &move) const;
    // The ids of all moves, oldest first.
    [[nodiscard]] QStringList moveIDs() const;
    [[nodiscard]] std::optional<QJsonObject> presync(const QString &agent) const;
    [[nodiscard]] QJsonObject placement(const QString &agent) const;

private:
    struct Move
    {
        QString agent;
        QJsonObject from;
        QJsonObject to;
        QString state = QStringLiteral("running");
        QStringList plan;
        // When each step of the plan was reached, up to the current one.
        QStringList reachedAt;
        // A kept copy of the agent stood at the destination, so only the changes travel.
        bool fromCopy = false;
        bool force = false;
        bool fromVersion = false;
        std::optional<QString> outcome;
        std::optional<QString> error;
        QString createdAt;
        std::optional<QString> endedAt;
    };

    struct Agent
    {
        QJsonObject placement;
        QJsonArray copies;
        std::optional<QJsonObject> presync;
    };

    FakeResponse capability();
    FakeResponse moves(const QString &agent, const RecordedRequest &request);
    FakeResponse request(const QString &agent, const RecordedRequest &request);
    FakeResponse read(const QString &agent, const QString &move);
    FakeResponse cancel(const QString &agent, const QString &move);
    FakeResponse copies(const QString &agent);
    FakeResponse presyncRoute(const QString &agent, const RecordedRequest &request);

    // The caller holds the lock (for all four).
    [[nodiscard]] QJsonObject moveObject(const QString &id) const;
    [[nodiscard]] QJsonObject stepRecord(const QString &id, const Move &move, qsizetype index) const;
    void step(const QString &id);
    void changed(const QString &id);
    // Waits one pace for the move's next step, when a pace is set.
    void paceOn(const QString &id);
    [[nodiscard]] std::optional<FakeResponse> forced(Route route);

    static FakeResponse answer(const QJsonObject &object);
    static QString now();

    mutable QMutex m_lock;
    QMap<QString, Agent> m_agents;
    QMap<QString, Move> m_moves;
    QStringList m_order;
    QJsonArray m_supports;
    QMap<Route, FakeResponse> m_forced;
    QMap<Route, QList<FakeResponse>> m_interruptions;
    qint64 m_mergeChanged = 0;
    qint64 m_mergeConflicts = 0;
    bool m_advanceOnRead = false;
    std::function<void(const QString &, const QString &)> m_onMerged;
    std::function<void(const QString &, const QJsonObject &)> m_onMoved;
    std::function<void(const QString &, const QJsonObject &)> m_onChanged;
    Schedule m_schedule;
    std::chrono::milliseconds m_every {};
    int m_serial = 0;
    FakePlatform &m_fake;
};

} // namespace quenby::test
