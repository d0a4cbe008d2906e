#pragma once

#include "Board/PlatformTeam.h"
#include "Cloud/CloudHTTPClient.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

namespace quenby {

// The saved teams of the account under "/v1/platform/teams". Teams are versioned: a read
// yields the version, a save sends the version last read (none for a team never saved) and
// yields the new one; a stale version is refused by the platform with "team_conflict", which
// reaches the caller unchanged. A team id must match ^[a-z][a-z0-9-]{0,39}$ as a whole, else
// the call fails with CloudFailure "invalid_request" before the token is asked or anything
// is sent. Nothing is retried.
namespace TeamEndpoints {

struct VersionedTeam
{
    PlatformTeam team;
    // 0 when the read answer has no version number (or one that does not fit 64 bits).
    qint64 version = 0;
};

// Every listed team with a string "id", each read on its own, one after another, in list
// order. A team is left out only for a failure of its own: "team_invalid", "team_not_found",
// "invalid_request" or an answer that is not JSON. Any other failure - "sign_in_required",
// a dropped connection, a server failure, cancellation - fails the call, so a sign-in that
// ran out never passes for teams that were deleted.
[[nodiscard]] QCoro::Task<QList<VersionedTeam>> teams(CloudHTTPClient client);
// Fails with "team_invalid" when the answer holds no "team" object with a "name" string.
[[nodiscard]] QCoro::Task<VersionedTeam> team(CloudHTTPClient client, QString id);
// Yields the new version.
[[nodiscard]] QCoro::Task<qint64> saveTeam(CloudHTTPClient client, PlatformTeam team, std::optional<qint64> version);
// Running copies of the team keep running, unlinked from it.
[[nodiscard]] QCoro::Task<void> deleteTeam(CloudHTTPClient client, QString id);

} // namespace TeamEndpoints
} // namespace quenby
