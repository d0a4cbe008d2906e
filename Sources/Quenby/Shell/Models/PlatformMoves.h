#pragma once

#include "Shell/Models/PlatformModel.h"

#include <QMap>
#include <QSet>
#include <QString>

#include <QCoroTask>

namespace quenby {

// Moves of agents between the cloud and the account's computers: asking for one, following
// it until it ends, cancelling it, and forgetting it once its sheet closes. What the views
// read is published by the model: `following` (the move last seen per agent) and
// `moveRefusals` (the code and destination of the last refused move or cancel).
//
// At most one follower runs per agent. It reads the move once a second for at most 45
// minutes and applies every change in the order the reads saw them, in its own task, so an
// older record never overwrites a newer one and nothing is written after its last read. It
// stops when the model ends or another person signs in.
class PlatformMoves final : public PlatformModel::Area
{
public:
    explicit PlatformMoves(PlatformModel::Context context);

    // Asks the platform to move the agent; on success the move is published and followed,
    // on refusal its code is kept with the destination.
    [[nodiscard]] QCoro::Task<void> move(PlatformAgent agent, PlatformPlacement to, bool force, bool fromVersion);
    // Starts following the move unless a follower already runs for the agent.
    void follow(QString agent, QString move);
    // Asks the platform to cancel the move; the cancelled move is published (a running
    // follower sees it at its next read and ends), a refusal is kept.
    [[nodiscard]] QCoro::Task<void> cancelMove(QString agent, QString move);
    // Drops the agent's followed move and refusal, unless its move still runs.
    void forgetMove(QString agent);

    // Whether a follower runs for the agent.
    [[nodiscard]] bool tracks(const QString &agent) const { return m_tracking.contains(agent); }

    // A move the agent list shows under way (one started elsewhere, from the command line
    // or another computer) is followed as the window's own moves are, once a second, so its
    // steps show as they are reached rather than at the list's next read. Only the records
    // that changed are read, unless a follower was declined since (one already ran for the
    // agent, or there was no client): the list is then read whole, as it may start now.
    void agentsReplaced(const QList<PlatformAgent> &was, const AgentListChange &change) override;
    void forgetAccount() override;

private:
    static QCoro::Task<void> followUntilEnded(
        PlatformModel::Context context, CloudHTTPClient client, QString agent, QString move, quint64 serial);
    // The follower `serial` of the agent has ended.
    void followed(const QString &agent, quint64 serial);

    PlatformModel::Context m_context;
    // The follower of each agent whose move is followed, by a number of its own, so a
    // follower that ends late never clears the entry of a newer one.
    QMap<QString, quint64> m_tracking;
    quint64 m_serial = 0;
    // Moves whose following ended (the move ended, or following gave up): a list that still
    // shows one under way does not start it again.
    QSet<QString> m_ended;
    // The last publication of the agent list read, and whether a follower was declined since.
    quint64 m_seen = 0;
    bool m_declined = false;
};

} // namespace quenby
