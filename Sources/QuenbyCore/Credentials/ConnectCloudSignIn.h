#pragma once

#include "Cloud/CloudHTTPClient.h"
#include "Credentials/ConnectRuntime.h"
#include "Credentials/ConnectSession.h"
#include "Support/Pause.h"

#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace quenby {

class Clock;

// Runs one cloud sign-in for the connect sheet: starts it, reads its session every
// ConnectFlow::pollInterval, hands every record read to the sheet (which applies it to its
// flow) and every new sign-in address to the browser, and ends it on the platform whenever
// following stops before the session has ended.
//
// Ends in one of four ways: the ended record (done, failed or cancelled) is returned; the
// sign-in is still running ConnectFlow::cloudLimit after it was started, so the session is
// cancelled and none is returned (the sheet shows ConnectWords::cloudTimedOut); a stop on the
// token cancels the session and throws CancelledError; a failure of a call is passed up as it
// came, after the session (when there is one) was cancelled. A failure for which
// ConnectFlow::isAbsent holds means the platform has no cloud sign-in.
//
// The hooks are called synchronously from the task and never once the token is stopped, so an
// owner that stops the token before it goes is never called back.
namespace ConnectCloudSignIn {

// Waits for the given time on a continuous clock; throws CancelledError when the token is stopped.
using Pause = quenby::Sleep;

struct Hooks
{
    // The new session's id, for handing it a pasted code (ConnectEndpoints::connectCode).
    std::function<void(const QString &id)> started;
    // Every record read.
    std::function<void(const ConnectSession &session)> read;
    // Every sign-in address that differs from the one opened before.
    std::function<void(const QUrl &address)> open;
};

// With no pause, pauseFor; the limit is measured on `clock`'s monotonic reading.
[[nodiscard]] QCoro::Task<std::optional<ConnectSession>> run(CloudHTTPClient client, ConnectRuntime runtime,
    ConnectSession::PageHosts pageHosts, std::shared_ptr<Clock> clock, Pause pause, Hooks hooks,
    std::stop_token stop = {});

} // namespace ConnectCloudSignIn
} // namespace quenby
