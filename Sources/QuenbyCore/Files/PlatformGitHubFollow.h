#pragma once

#include "Cloud/CloudHTTPClient.h"
#include "Files/PlatformGitHubOperation.h"
#include "Files/PlatformGitHubStatus.h"
#include "Support/Pause.h"

#include <QString>

#include <QCoroTask>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <stop_token>

namespace quenby {

// How the platform model follows GitHub work the platform runs on its own time: a clone, push
// or pull until it has ended, and the account's connection after the browser was sent to
// connect it. Every pause comes before the read it leads to, since the work was only just
// started. A stop on the token throws CancelledError, between reads or from the pause;
// failures of a read are passed on as they came.
namespace PlatformGitHubFollow {

// Waits for the given time; throws CancelledError when the token is stopped.
using Sleep = quenby::Sleep;

constexpr std::chrono::milliseconds operationEvery { 2000 };
constexpr int operationReads = 1800;
constexpr std::chrono::milliseconds connectionEvery { 3000 };
constexpr int connectionReads = 60;

// What a failed read of an operation does to the wait: answers the state that ends it, or
// none to read again after the next pause; it may also rethrow the failure to pass it on.
using ReadFailed = std::function<std::optional<PlatformGitHubOperation>(std::exception_ptr failure)>;

// Reads the operation every operationEvery, at most operationReads times, and yields it once
// it is done or failed. One still running after the last read counts as failed with
// "github_transfer_failed", so an operation the platform never ends cannot hold a clone or
// a transfer for ever. With no sleep, pauseFor.
[[nodiscard]] QCoro::Task<PlatformGitHubOperation> operation(
    CloudHTTPClient client, QString agent, QString id, Sleep sleep = {}, std::stop_token stop = {});

// The same reads, for callers that treat the end of the wait differently from a failure the
// platform reported: yields the first done or failed state, or `running` when the last read
// still found the operation running. A failed read goes to `failed`; with none it is passed
// on as it came.
[[nodiscard]] QCoro::Task<PlatformGitHubOperation> untilEnded(CloudHTTPClient client, QString agent, QString id,
    Sleep sleep = {}, std::stop_token stop = {}, ReadFailed failed = {});

// Reads the account's status every connectionEvery, at most connectionReads times, and yields
// the first connected one, or the last one read when the person never finished.
[[nodiscard]] QCoro::Task<PlatformGitHubStatus> connection(
    CloudHTTPClient client, Sleep sleep = {}, std::stop_token stop = {});

} // namespace PlatformGitHubFollow
} // namespace quenby
