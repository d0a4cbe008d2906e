#pragma once

#include "Cloud/CloudHTTPClient.h"
#include "Pods/CloudBringUpEnded.h"
#include "Pods/CloudSessionRecord.h"
#include "Support/Pause.h"

#include <QString>
#include <QUuid>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace quenby {

class Clock;

// The wait for a pod that was just asked for: polls its record until it runs in the cloud,
// telling the person once about each slow stage on the way.
namespace CloudBringUp {

using Ended = CloudBringUpEnded;
// The pod's current record, by id.
using Get = std::function<QCoro::Task<CloudSessionRecord>(QUuid)>;
using Say = std::function<void(const QString &)>;

// What a pod in phase `preparing` is waiting for, when it is a slow stage: its setup being
// built, or a new pod host starting. Nothing for any other stage or phase.
[[nodiscard]] std::optional<QString> announcement(const CloudSessionRecord &record);

// Waits from `record` until the pod runs in the cloud and answers its record then. While it
// is still starting and fewer than `timeout` seconds have passed on `clock`'s monotonic
// reading, sleeps `pause` and reads the record again; each announcement is said at most once.
// Ends otherwise with Ended::stillStarting (time is up), the record's build failure or error
// as a CloudFailure ("build_failed" for a failed build without a code, "worker_start_failed"
// for a failed pod without one), or Ended::stopped. A failure of `get` or of the sleep
// (CancelledError through `stop`) ends the wait unchanged. A wall clock that jumps while the
// pod starts does not move the end of the wait.
[[nodiscard]] QCoro::Task<CloudSessionRecord> wait(CloudSessionRecord record, Get get, double timeout,
    std::chrono::milliseconds pause, Say say, std::shared_ptr<Clock> clock = {}, Sleep sleep = {},
    std::stop_token stop = {});
// The same, reading the record from the platform.
[[nodiscard]] QCoro::Task<CloudSessionRecord> wait(CloudSessionRecord record, CloudHTTPClient client, double timeout,
    std::chrono::milliseconds pause, Say say, std::shared_ptr<Clock> clock = {}, Sleep sleep = {},
    std::stop_token stop = {});

} // namespace CloudBringUp
} // namespace quenby
