/*
 * Asks the platform to start, end, purge or restart an agent and writes the answer into the shared
 * PlatformModel. The PlatformModel members at the bottom pass each call to the area object, whose
 * coroutine copies the context, remembers the generation and awaits the request. The model may end
 * or change its generation during that wait, so agentOpsApplies is checked before the answer is
 * written. An answer that no longer applies still goes back to the caller. Restart also keeps two
 * records in the model: which restarts are under way, and the outcomes held against agents.
 */
#include "Shell/Models/PlatformAgentOperations.h"

#include "Cloud/CloudFailure.h"
#include "Cloud/CloudWords.h"
#include "Platform/AgentEndpoints.h"
#include "Platform/PlatformEnded.h"
#include "Platform/PlatformWords.h"
#include "Support/Clock.h"

#include <QPointer>
#include <QTimeZone>

#include <exception>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// Whether a result may still be written: the model is there and still serves the person the
// operation began for.
bool agentOpsApplies(const QPointer<PlatformModel> &self, const PlatformModel::Context &context, quint64 generation)
{
    // The pointer is tested first, so the generation is compared only while the model exists.
    return self && context.generation() == generation;
}

// The sentence of the failure being handled.
QString agentOpsCaught()
{
    // To be called from inside a catch block: elsewhere std::current_exception() gives a null
    // pointer and there is no failure to put into words.
    return PlatformModel::sentence(std::current_exception());
}

} // namespace

PlatformAgentOperations::PlatformAgentOperations(PlatformModel::Context context)
    : m_context(context)
{ }

QCoro::Task<std::optional<QString>> PlatformAgentOperations::start(QString id)
{
    // Copied into the coroutine's own frame, because this area ends with the model and m_context
    // could be gone once the co_await returns.
    const PlatformModel::Context context = m_context;
    const QPointer<PlatformModel> self = context.weak();
    const quint64 generation = context.generation();
    std::optional<PlatformAgent> started;
    std::optional<QString> failure;
    try {
        QCoro::Task<PlatformAgent> asking = AgentEndpoints::startAgent(context.client(), id);
        started = co_await std::move(asking);
    } catch (...) {
        failure = agentOpsCaught();
    }
    // A failure is answered before agentOpsApplies is asked, so the caller gets the sentence even
    // after a change of person. Past this check started holds a value, since the try is left
    // either with the assignment done or with a failure.
    if (failure)
        co_return failure;
    if (agentOpsApplies(self, context, generation))
        context.model().replace(std::move(*started));
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> PlatformAgentOperations::end(QString id)
{
    const PlatformModel::Context context = m_context;
    const QPointer<PlatformModel> self = context.weak();
    const quint64 generation = context.generation();
    // Kept here: the answer's time words are worked out even when the model has gone.
    const std::shared_ptr<Clock> clock = context.services().clock;
    std::optional<PlatformEnded> ended;
    std::optional<QString> failure;
    try {
        QCoro::Task<PlatformEnded> asking = AgentEndpoints::endAgentSaving(context.client(), id);
        PlatformEnded answer = co_await std::move(asking);
        ended.emplace(std::move(answer));
    } catch (...) {
        failure = agentOpsCaught();
    }
    if (failure)
        co_return failure;
    if (agentOpsApplies(self, context, generation))
        context.model().replace(ended->agent());
    // Absent unless the last changes were lost: a clean end says nothing.
    co_return PlatformWords::ended(ended->lastChanges(), ended->lastSaved(), clock->now(), QTimeZone::systemTimeZone());
}

QCoro::Task<std::optional<QString>> PlatformAgentOperations::purge(QString id)
{
    const PlatformModel::Context context = m_context;
    const QPointer<PlatformModel> self = context.weak();
    const quint64 generation = context.generation();
    std::optional<QString> failure;
    try {
        // The id is passed on, not moved, because withdrawAgent needs it once the request has come
        // back.
        QCoro::Task<void> asking = AgentEndpoints::purgeAgent(context.client(), id);
        co_await std::move(asking);
    } catch (...) {
        failure = agentOpsCaught();
    }
    if (failure)
        co_return failure;
    // A local write: a list read that began before the purge would bring the agent back.
    if (agentOpsApplies(self, context, generation))
        context.withdrawAgent(id);
    co_return std::nullopt;
}

QCoro::Task<AgentRestartOutcome> PlatformAgentOperations::restart(QString id)
{
    const PlatformModel::Context context = m_context;
    const QPointer<PlatformModel> self = context.weak();
    const quint64 generation = context.generation();
    QSet<QString> underWay = context.model().restartsUnderWay();
    underWay.insert(id);
    context.setRestartsUnderWay(std::move(underWay));

    std::optional<AgentRestartOutcome> outcome;
    std::optional<PlatformAgent> restarted;
    try {
        QCoro::Task<AgentEndpoints::Restart> asking = AgentEndpoints::restartAgent(context.client(), id);
        AgentEndpoints::Restart answer = co_await std::move(asking);
        // Both ways out of the try set outcome, so it can be dereferenced below without a check;
        // restarted is set only on success.
        outcome = AgentRestartOutcome::fromWhen(answer.when);
        restarted = std::move(answer.agent);
    } catch (...) {
        outcome = AgentRestartOutcome::failure(agentOpsCaught());
    }
    // Everything below writes to the model. An outcome that no longer applies is answered here and
    // kept nowhere.
    if (!agentOpsApplies(self, context, generation))
        co_return *outcome;

    PlatformModel &model = context.model();
    std::optional<PlatformAgent> recordedFor;
    if (restarted) {
        // What replace hands back is the record the outcome is kept against. After a failure there
        // is no answered record, so the list is searched by id instead.
        recordedFor = model.replace(std::move(*restarted));
    } else {
        for (const PlatformAgent &listed : model.agents()) {
            if (listed.id == id) {
                recordedFor = listed;
                break;
            }
        }
    }
    // A failed restart of an agent that is not listed has nothing to be kept against.
    if (recordedFor) {
        RestartAsks asks = model.restartAsks();
        asks.record(*recordedFor, *outcome);
        context.setRestartAsks(std::move(asks));
    }
    // Read afresh, not taken from the set built at the start, because other restarts may have come
    // or gone during the wait. If A starts and then B, the set holds both; the end of A must leave
    // B, which the first copy, made before B started, does not hold.
    QSet<QString> left = model.restartsUnderWay();
    left.remove(id);
    context.setRestartsUnderWay(std::move(left));
    co_return *outcome;
}

QCoro::Task<std::optional<EndedAgentStart::Refusal>> PlatformAgentOperations::startEnded(
    PlatformAgent agent, bool cloud)
{
    const PlatformModel::Context context = m_context;
    const QPointer<PlatformModel> self = context.weak();
    const quint64 generation = context.generation();
    std::optional<CloudHTTPClient> client;
    try {
        client = context.client();
    } catch (...) {
        client.reset();
    }
    // Whatever kept the client from being made, the person is asked to sign in.
    if (!client)
        co_return EndedAgentStart::Refusal { CloudWords::ownSentence(u"sign_in_required"_s).value_or(QString()),
            false };

    QCoro::Task<EndedAgentStart::Outcome> starting
        = EndedAgentStart::run(std::move(*client), agent, cloud, context.model().devices());
    EndedAgentStart::Outcome outcome = co_await std::move(starting);
    // The agent and the refusal are taken separately: the agent reaches the list only while the
    // result applies, the refusal goes to the caller either way.
    if (outcome.agent && agentOpsApplies(self, context, generation))
        context.model().replace(std::move(*outcome.agent));
    co_return outcome.refusal;
}

// ---- The model's members of this area --------------------------------------------------------

QCoro::Task<std::optional<QString>> PlatformModel::start(QString id)
{
    return area<PlatformAgentOperations>().start(std::move(id));
}

QCoro::Task<std::optional<QString>> PlatformModel::end(QString id)
{
    return area<PlatformAgentOperations>().end(std::move(id));
}

QCoro::Task<std::optional<QString>> PlatformModel::purge(QString id)
{
    return area<PlatformAgentOperations>().purge(std::move(id));
}

QCoro::Task<AgentRestartOutcome> PlatformModel::restart(QString id)
{
    return area<PlatformAgentOperations>().restart(std::move(id));
}

QCoro::Task<std::optional<EndedAgentStart::Refusal>> PlatformModel::startEnded(PlatformAgent agent, bool cloud)
{
    return area<PlatformAgentOperations>().startEnded(std::move(agent), cloud);
}

} // namespace quenby
