/*
 * Polls the platform at a fixed pace until an operation ends or the account turns out to be
 * connected. operation() is a thin layer over untilEnded() that turns a wait that ran out into a
 * failed state, while connection() runs its own loop and then returns the last status it read.
 * Both loops pause through githubFollowPause() before each read and look at the stop token again
 * once a read has answered, so a stopped caller gets CancelledError instead of a late result.
 */
#include "Files/PlatformGitHubFollow.h"

#include "Files/PlatformGitHubEndpoints.h"
#include "Support/Failure.h"
#include "Support/Pause.h"

#include <utility>

namespace quenby::PlatformGitHubFollow {

namespace {

QCoro::Task<void> githubFollowPause(Sleep sleep, std::chrono::milliseconds duration, std::stop_token stop)
{
    if (stop.stop_requested())
        throw CancelledError();
    co_await sleep(duration, stop);
    if (stop.stop_requested())
        throw CancelledError();
}

} // namespace

QCoro::Task<PlatformGitHubOperation> operation(
    CloudHTTPClient client, QString agent, QString id, Sleep sleep, std::stop_token stop)
{
    QCoro::Task<PlatformGitHubOperation> following
        = untilEnded(std::move(client), std::move(agent), std::move(id), std::move(sleep), stop);
    PlatformGitHubOperation state = co_await std::move(following);
    if (state.kind() == PlatformGitHubOperation::Kind::running)
        co_return PlatformGitHubOperation::failed(PlatformGitHubOperation::transferFailedCode());
    co_return state;
}

QCoro::Task<PlatformGitHubOperation> untilEnded(
    CloudHTTPClient client, QString agent, QString id, Sleep sleep, std::stop_token stop, ReadFailed failed)
{
    if (!sleep)
        sleep = pauseFor;
    // 1800 reads with 2 seconds before each make an hour of pauses, plus the time the reads take.
    for (int read = 0; read < operationReads; ++read) {
        co_await githubFollowPause(sleep, operationEvery, stop);
        std::optional<PlatformGitHubOperation> state;
        // The exception is held until the token has been checked, so a read that fails after a
        // stop ends as CancelledError and never reaches `failed`.
        std::exception_ptr failure;
        try {
            QCoro::Task<PlatformGitHubOperation> reading = PlatformGitHubEndpoints::githubOperation(client, agent, id);
            state = co_await std::move(reading);
        } catch (...) {
            failure = std::current_exception();
        }
        if (stop.stop_requested())
            throw CancelledError();
        if (failure) {
            if (!failed)
                std::rethrow_exception(failure);
            std::optional<PlatformGitHubOperation> ending = failed(failure);
            if (ending)
                co_return std::move(*ending);
            // A tolerated failure still uses up one read, so failures cannot lengthen the wait.
            continue;
        }
        if (state->kind() != PlatformGitHubOperation::Kind::running)
            co_return std::move(*state);
    }
    co_return PlatformGitHubOperation::running();
}

QCoro::Task<PlatformGitHubStatus> connection(CloudHTTPClient client, Sleep sleep, std::stop_token stop)
{
    if (!sleep)
        sleep = pauseFor;
    PlatformGitHubStatus status;
    // 60 reads, 3 seconds apart, give the person about three minutes.
    for (int read = 0; read < connectionReads; ++read) {
        co_await githubFollowPause(sleep, connectionEvery, stop);
        status = co_await PlatformGitHubEndpoints::githubStatus(client);
        if (stop.stop_requested())
            throw CancelledError();
        if (status.connected)
            co_return status;
    }
    co_return status;
}

} // namespace quenby::PlatformGitHubFollow
