/*
 * Forks an agent, merges a fork back and switches presync, and brings the PlatformModel's list in
 * line with the result. A fork is written straight into the list, a merge relies on a refresh, and
 * presync does both: a local write on success, then a refresh. The coroutines work on copies of
 * the context and check that the model is still there once a request has come back. Exceptions
 * from the client and the endpoints become sentences kept in a local, because C++ allows no
 * co_await inside a handler.
 */
#include "Shell/Models/PlatformForks.h"

#include "Cloud/CloudFailure.h"
#include "Placement/MergeEndpoints.h"
#include "Platform/MoveEndpoints.h"

#include <QPointer>

#include <exception>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// Asked after a co_await and before a write, with the generation remembered from before the
// request.
bool forksApply(const QPointer<PlatformModel> &self, const PlatformModel::Context &context, quint64 generation)
{
    return self && context.generation() == generation;
}

QString forksCaught()
{
    return PlatformModel::sentence(std::current_exception());
}

} // namespace

PlatformForks::PlatformForks(PlatformModel::Context context)
    : m_context(context)
{ }

QCoro::Task<PlatformForkResult> PlatformForks::fork(QString id, QString name)
{
    const PlatformModel::Context context = m_context;
    const QPointer<PlatformModel> self = context.weak();
    const quint64 generation = context.generation();
    std::optional<PlatformAgent> made;
    std::optional<QString> failure;
    try {
        // Asked for without a board; the platform names a fork asked for without a name.
        QCoro::Task<PlatformAgent> asking = MergeEndpoints::forkAgent(
            context.client(), id, name.isEmpty() ? std::nullopt : std::optional<QString>(name), std::nullopt);
        made = co_await std::move(asking);
    } catch (...) {
        failure = forksCaught();
    }
    if (failure)
        co_return PlatformForkResult { std::nullopt, failure };
    // Through replace: a local write, first in the list and among the listed ids, so a list
    // read that began before the fork cannot take it away again.
    if (forksApply(self, context, generation))
        context.model().replace(*made);
    // The caller gets the new agent even when it was not written to the list; replace was given a
    // copy, so made is still whole here.
    co_return PlatformForkResult { made, std::nullopt };
}

QCoro::Task<PlatformMergeResult> PlatformForks::mergeFork(PlatformAgent fork)
{
    // An agent with no forkOf has nothing to merge into, so it is refused before a client is made
    // or a request sent.
    if (!fork.forkOf)
        co_return PlatformMergeResult { std::nullopt, CloudFailure(u"merge_unrelated"_s, std::nullopt).userText() };
    const PlatformModel::Context context = m_context;
    const QPointer<PlatformModel> self = context.weak();
    std::optional<PlatformMerge> merged;
    std::optional<QString> failure;
    try {
        // The agent the fork came from goes first, the fork second.
        QCoro::Task<PlatformMerge> asking = MergeEndpoints::mergeFork(context.client(), *fork.forkOf, fork.id);
        merged = co_await std::move(asking);
    } catch (...) {
        failure = forksCaught();
    }
    if (failure)
        co_return PlatformMergeResult { std::nullopt, failure };
    // Only the model's presence is checked, not the generation: nothing of this answer is written
    // to the list, which the refresh brings up to date.
    if (self)
        co_await self->refresh();
    co_return PlatformMergeResult { merged, std::nullopt };
}

QCoro::Task<std::optional<QString>> PlatformForks::setPresync(
    PlatformAgent agent, bool on, std::optional<QString> device)
{
    const PlatformModel::Context context = m_context;
    // A seeded model asks nothing and changes nothing, and answers without a failure.
    if (context.model().seeded())
        co_return std::nullopt;
    const QPointer<PlatformModel> self = context.weak();
    const quint64 generation = context.generation();

    std::optional<CloudHTTPClient> client;
    std::optional<QString> failure;
    try {
        client = context.client();
    } catch (...) {
        failure = forksCaught();
    }
    // Nothing has been awaited yet, so the model can be used here without asking self.
    if (!client) {
        co_await context.model().refresh();
        co_return failure;
    }

    // The listed record as it is now, so the rest of it stays as the list has it.
    PlatformAgent base = agent;
    // An agent that is not listed keeps the record the caller passed.
    for (const PlatformAgent &listed : context.model().agents()) {
        if (listed.id == agent.id) {
            base = listed;
            break;
        }
    }

    if (on) {
        std::optional<PlatformPresync> presync;
        // A missing device is thrown inside the try so that it goes the same way as a failed
        // request: its sentence lands in failure, nothing is written, and the refresh at the end
        // still runs.
        try {
            // No computer to keep the copy on.
            if (!device)
                throw CloudFailure(u"this_mac_not_set_up"_s, std::nullopt);
            QCoro::Task<std::optional<PlatformPresync>> asking
                = MoveEndpoints::setPresync(std::move(*client), agent.id, *device);
            presync = co_await std::move(asking);
            if (!presync) {
                // The platform took it without saying more: the copy is being prepared.
                PlatformPresync preparing;
                preparing.device = device;
                preparing.state = PlatformPresync::State::preparing;
                presync = std::move(preparing);
            }
        } catch (...) {
            failure = forksCaught();
        }
        if (!failure && forksApply(self, context, generation)) {
            base.presync = std::move(presync);
            context.model().replace(std::move(base));
        }
    } else {
        // Turned true only after the await came back without throwing, so a failed request leaves
        // the listed presync as it was.
        bool cleared = false;
        try {
            QCoro::Task<void> asking = MoveEndpoints::clearPresync(std::move(*client), agent.id);
            co_await std::move(asking);
            cleared = true;
        } catch (...) {
            failure = forksCaught();
        }
        if (cleared && forksApply(self, context, generation)) {
            base.presync.reset();
            context.model().replace(std::move(base));
        }
    }

    // Runs after success and failure alike. The pointer is tested again because the model may have
    // ended during the request.
    if (self)
        co_await self->refresh();
    co_return failure;
}

// ---- The model's members of this area --------------------------------------------------------

QCoro::Task<PlatformForkResult> PlatformModel::fork(QString id, QString name)
{
    return area<PlatformForks>().fork(std::move(id), std::move(name));
}

QCoro::Task<PlatformMergeResult> PlatformModel::mergeFork(PlatformAgent fork)
{
    return area<PlatformForks>().mergeFork(std::move(fork));
}

QCoro::Task<std::optional<QString>> PlatformModel::setPresync(
    PlatformAgent agent, bool on, std::optional<QString> device)
{
    return area<PlatformForks>().setPresync(std::move(agent), on, std::move(device));
}

} // namespace quenby
