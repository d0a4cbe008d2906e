#include "Shell/Models/PlatformMoves.h"

#include "Cloud/CloudFailure.h"
#include "Placement/MoveTracker.h"
#include "Placement/PlatformMoveRequest.h"
#include "Platform/MoveEndpoints.h"
#include "Support/Clock.h"
#include "Support/Failure.h"

#include <QLoggingCategory>
#include <QPointer>

#include <exception>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

Q_LOGGING_CATEGORY(lcPlatformMoves, "platform.moves")

bool movesApply(const QPointer<PlatformModel> &self, const PlatformModel::Context &context, quint64 generation)
{
    return self && context.generation() == generation;
}

// The code a refused move or cancel is kept with: the platform's own, or "unavailable" for a
// failure that did not come from the platform.
QString movesCaughtCode()
{
    try {
        throw;
    } catch (const CloudFailure &failure) {
        return failure.code();
    } catch (...) {
        return u"unavailable"_s;
    }
}

void movesPublish(const PlatformModel::Context &context, const QString &agent, const PlatformMove &move)
{
    QMap<QString, PlatformMove> following = context.model().following();
    following.insert(agent, move);
    context.setFollowing(std::move(following));
}

void movesRefuse(const PlatformModel::Context &context, const QString &agent, MoveRefusal refusal)
{
    QMap<QString, MoveRefusal> refusals = context.model().moveRefusals();
    refusals.insert(agent, std::move(refusal));
    context.setMoveRefusals(std::move(refusals));
}

} // namespace

PlatformMoves::PlatformMoves(PlatformModel::Context context)
    : m_context(context)
{ }

QCoro::Task<void> PlatformMoves::move(PlatformAgent agent, PlatformPlacement to, bool force, bool fromVersion)
{
    const PlatformModel::Context context = m_context;
    if (context.model().seeded())
        co_return;
    const QPointer<PlatformModel> self = context.weak();
    const quint64 generation = context.generation();

    QMap<QString, MoveRefusal> refusals = context.model().moveRefusals();
    if (refusals.remove(agent.id) > 0)
        context.setMoveRefusals(std::move(refusals));

    std::optional<PlatformMove> started;
    std::optional<QString> refusedWith;
    try {
        QCoro::Task<PlatformMove> asking
            = MoveEndpoints::requestMove(context.client(), agent.id, PlatformMoveRequest { to, force, fromVersion });
        started = co_await std::move(asking);
    } catch (...) {
        refusedWith = movesCaughtCode();
    }
    if (!movesApply(self, context, generation))
        co_return;
    if (refusedWith) {
        movesRefuse(context, agent.id, MoveRefusal { *refusedWith, to });
        co_return;
    }
    movesPublish(context, agent.id, *started);
    self->area<PlatformMoves>().follow(agent.id, started->id);
}

void PlatformMoves::follow(QString agent, QString move)
{
    if (m_context.model().seeded())
        return;
    if (m_tracking.contains(agent)) {
        m_declined = true;
        return;
    }
    std::optional<CloudHTTPClient> client;
    try {
        client = m_context.client();
    } catch (...) {
        // Signed out or no service: nothing to follow with, and nothing to tell.
        m_declined = true;
        return;
    }
    const quint64 serial = ++m_serial;
    m_tracking.insert(agent, serial);
    QCoro::Task<void> following = followUntilEnded(m_context, std::move(*client), agent, std::move(move), serial);
}

QCoro::Task<void> PlatformMoves::followUntilEnded(
    PlatformModel::Context context, CloudHTTPClient client, QString agent, QString move, quint64 serial)
{
    const QPointer<PlatformModel> self = context.weak();
    const quint64 generation = context.generation();
    const std::shared_ptr<Clock> clock = context.services().clock;
    const QDateTime until = clock->now().addSecs(MoveTracker::limit.count());

    // Called by the tracker from this task, once per changed read and in the order of the
    // reads: the newest record seen is always the one left published.
    MoveTracker::OnChange changed = [self, context, generation, agent](const PlatformMove &seen) {
        if (movesApply(self, context, generation))
            movesPublish(context, agent, seen);
    };

    std::optional<PlatformMove> ended;
    bool stopped = false;
    try {
        QCoro::Task<PlatformMove> following = MoveTracker::follow(
            MoveEndpoints::api(std::move(client)), agent, move, MoveTracker::interval, until,
            [clock] { return clock->now(); }, context.sleep(), std::move(changed), context.accountStop());
        PlatformMove last = co_await std::move(following);
        ended = std::move(last);
    } catch (const CancelledError &) {
        stopped = true;
    } catch (const std::exception &error) {
        // Given up (the time limit, or a refusal reading cannot cure): the last change stays.
        qCInfo(lcPlatformMoves) << "Following a move ended early:" << Failure::sentenceOf(error);
    } catch (...) {
        qCInfo(lcPlatformMoves) << "Following a move ended early";
    }
    // Stopped because the model ended or another person signed in: nothing is touched.
    if (stopped || !movesApply(self, context, generation))
        co_return;
    if (ended)
        movesPublish(context, agent, *ended);
    // Ended or given up, the list need not start it again: a move the platform no longer
    // finds would otherwise be asked for after every refresh.
    self->area<PlatformMoves>().m_ended.insert(move);
    self->area<PlatformMoves>().followed(agent, serial);
    // The agent list then shows the platform's own view of where the agent stands.
    co_await self->refresh();
}

void PlatformMoves::followed(const QString &agent, quint64 serial)
{
    const auto found = m_tracking.constFind(agent);
    if (found != m_tracking.cend() && *found == serial)
        m_tracking.erase(found);
}

QCoro::Task<void> PlatformMoves::cancelMove(QString agent, QString move)
{
    const PlatformModel::Context context = m_context;
    if (context.model().seeded())
        co_return;
    std::optional<CloudHTTPClient> client;
    try {
        client = context.client();
    } catch (...) {
        co_return;
    }
    const QPointer<PlatformModel> self = context.weak();
    const quint64 generation = context.generation();

    std::optional<PlatformMove> cancelled;
    std::optional<QString> refusedWith;
    try {
        QCoro::Task<PlatformMove> asking = MoveEndpoints::cancelMove(std::move(*client), agent, move);
        cancelled = co_await std::move(asking);
    } catch (...) {
        refusedWith = movesCaughtCode();
    }
    if (!movesApply(self, context, generation))
        co_return;
    if (cancelled) {
        // Kept, not dropped: only forgetMove takes an entry out of `following`.
        movesPublish(context, agent, *cancelled);
        co_return;
    }
    const QMap<QString, PlatformMove> &following = context.model().following();
    const auto held = following.constFind(agent);
    std::optional<PlatformPlacement> destination;
    if (held != following.cend())
        destination = held->to;
    movesRefuse(context, agent, MoveRefusal { *refusedWith, destination });
}

void PlatformMoves::forgetMove(QString agent)
{
    const QMap<QString, PlatformMove> &following = m_context.model().following();
    const auto held = following.constFind(agent);
    // A running move is never forgotten.
    if (held != following.cend() && !held->isEnded())
        return;
    QMap<QString, PlatformMove> left = following;
    left.remove(agent);
    m_context.setFollowing(std::move(left));
    QMap<QString, MoveRefusal> refusals = m_context.model().moveRefusals();
    refusals.remove(agent);
    m_context.setMoveRefusals(std::move(refusals));
}

void PlatformMoves::agentsReplaced(const QList<PlatformAgent> &was, const AgentListChange &change)
{
    Q_UNUSED(was);
    const bool whole = !change.follows(m_seen) || std::exchange(m_declined, false);
    m_seen = change.serial;
    // Copied: a follower started here may publish a list before the walk ends.
    const QList<PlatformAgent> agents = m_context.model().agents();
    const auto consider = [this](const PlatformAgent &agent) {
        if (!agent.move || m_ended.contains(agent.move->id))
            return;
        // The record's own word that the move ended is taken as it is: nothing to follow.
        if (agent.move->state && *agent.move->state != PlatformMove::State::Case::running)
            return;
        follow(agent.id, agent.move->id);
    };
    if (whole) {
        for (const PlatformAgent &agent : agents)
            consider(agent);
        return;
    }
    for (const qsizetype position : change.positions) {
        if (position >= 0 && position < agents.size())
            consider(agents.at(position));
    }
}

void PlatformMoves::forgetAccount()
{
    // The followers themselves stop through the account's stop token.
    m_tracking.clear();
    m_ended.clear();
    m_declined = false;
}

// ---- The model's members of this area --------------------------------------------------------

QCoro::Task<void> PlatformModel::move(PlatformAgent agent, PlatformPlacement to, bool force, bool fromVersion)
{
    return area<PlatformMoves>().move(std::move(agent), std::move(to), force, fromVersion);
}

void PlatformModel::follow(QString agent, QString move)
{
    area<PlatformMoves>().follow(std::move(agent), std::move(move));
}

QCoro::Task<void> PlatformModel::cancelMove(QString agent, QString move)
{
    return area<PlatformMoves>().cancelMove(std::move(agent), std::move(move));
}

void PlatformModel::forgetMove(QString agent)
{
    area<PlatformMoves>().forgetMove(std::move(agent));
}

} // namespace quenby
