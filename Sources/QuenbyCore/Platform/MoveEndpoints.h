#pragma once

#include "Cloud/CloudHTTPClient.h"
#include "Placement/MoveAPI.h"
#include "Placement/MoveCapability.h"
#include "Placement/PlatformCopy.h"
#include "Placement/PlatformMove.h"
#include "Placement/PlatformMoveRequest.h"
#include "Platform/PlatformPresync.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>
#include <stop_token>

namespace quenby {

// Moves of an agent between the cloud and the account's devices, the saved copies that make
// moves quick, and presync (a copy kept ready at the other place), under "/v1/platform".
//
// Agent ids ("agt-" and 12 lower-case hex digits), move ids ("mv-" and 12) and device ids
// ("dev-" and 12) are held to their patterns before the token is asked or anything is sent;
// a mismatch fails with CloudFailure "invalid_request" and no detail. Failures of the send
// path reach the caller unchanged, except where a call below says it tolerates one; an
// answer that is not JSON fails with the JSON reader's DecodingError unless said otherwise.
// Nothing is retried.
namespace MoveEndpoints {

// The kinds of move the platform supports and the account's moves. None when the platform
// offers no moves: the failure codes "Not Found", "not_deployed" and
// "platform_execution_unavailable", or an answer without a "supports" array.
[[nodiscard]] QCoro::Task<std::optional<MoveCapability>> moveCapability(CloudHTTPClient client);

// Starts a move. A destination without a JSON form fails with "placement_invalid" before
// the agent id is checked. An answer without a readable "move" fails with "unavailable".
[[nodiscard]] QCoro::Task<PlatformMove> requestMove(CloudHTTPClient client, QString agent, PlatformMoveRequest request);
// Reads a move again; the move id is checked before the agent id. A stop requested while the
// read is under way ends it with CancelledError.
[[nodiscard]] QCoro::Task<PlatformMove> move(
    CloudHTTPClient client, QString agent, QString id, std::stop_token stop = {});
// Asks the platform to cancel a move and yields the move as it stands after the request.
[[nodiscard]] QCoro::Task<PlatformMove> cancelMove(CloudHTTPClient client, QString agent, QString id);

// The agent's saved copies that read, in order. Empty for an answer of another shape and for
// the three codes of a platform without moves.
[[nodiscard]] QCoro::Task<QList<PlatformCopy>> agentCopies(CloudHTTPClient client, QString agent);

// Turns presync on, tied to a device; the device id is checked after the agent id. The
// answer is read leniently: none (and no failure) when it is not JSON, not an object or
// lacks "presync".
[[nodiscard]] QCoro::Task<std::optional<PlatformPresync>> setPresync(
    CloudHTTPClient client, QString agent, QString device);
// Turns presync off; the answer's body is ignored.
[[nodiscard]] QCoro::Task<void> clearPresync(CloudHTTPClient client, QString agent);

// The move follower's way of reading a move, through `move` above, cancellable.
[[nodiscard]] std::shared_ptr<MoveAPI> api(CloudHTTPClient client);

} // namespace MoveEndpoints
} // namespace quenby
