#pragma once

#include "Cloud/CloudHTTPClient.h"
#include "Credentials/ConnectRuntime.h"
#include "Credentials/ConnectSession.h"

#include <QString>

#include <QCoroTask>

#include <stop_token>

namespace quenby {

// A runtime's sign-in run by the platform, under "/v1/platform/connect/". Every call goes
// through the client's single send path and fails with CloudFailure: "invalid_request" for
// an argument refused before anything is sent, "unavailable" for an answer that is JSON of
// the wrong shape, the platform's own codes for its refusals. An answer that is not JSON at
// all fails with the reader's DecodingError.
namespace ConnectEndpoints {

// A session id may stand in a request path: 1 to 128 ASCII letters, digits, "_" or "-".
[[nodiscard]] bool isSessionID(const QString &id);

// Starts a sign-in whose result goes to the vault; yields the new session's id. OpenCode has
// no sign-in of its own: "invalid_request".
[[nodiscard]] QCoro::Task<QString> connectStart(CloudHTTPClient client, ConnectRuntime runtime);
[[nodiscard]] QCoro::Task<ConnectSession> connectSession(
    CloudHTTPClient client, QString id, ConnectSession::PageHosts pageHosts, std::stop_token stop = {});
// Hands the code the person pasted to the session, as it is given (the connect sheet trims
// it); yields the session after it.
[[nodiscard]] QCoro::Task<ConnectSession> connectCode(
    CloudHTTPClient client, QString id, QString code, ConnectSession::PageHosts pageHosts);
// Ends the session on the platform; a successful answer is not read.
[[nodiscard]] QCoro::Task<void> connectCancel(CloudHTTPClient client, QString id);

} // namespace ConnectEndpoints
} // namespace quenby
