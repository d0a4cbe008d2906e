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
    if (!sleep)
        sleep = pauseFor;
    for (int read = 0; read < operationReads; ++read) {
        co_await githubFollowPause(sleep, operationEvery, stop);
        PlatformGitHubOperation state = co_await PlatformGitHubEndpoints::githubOperation(client, agent, id);
        if (stop.stop_requested())
            throw CancelledError();
        if (state.kind() != PlatformGitHubOperation::Kind::running)
            co_return state;
    }
    co_return PlatformGitHubOperation::failed(PlatformGitHubOperation::transferFailedCode());
}

QCoro::Task<PlatformGitHubStatus> connection(CloudHTTPClient client, Sleep sleep, std::stop_token stop)
{
    if (!sleep)
        sleep = pauseFor;
    PlatformGitHubStatus status;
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
