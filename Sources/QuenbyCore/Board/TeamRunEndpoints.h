#pragma once

#include "Board/PlatformBoard.h"
#include "Board/TeamRun.h"
#include "Board/TeamRunResult.h"
#include "Cloud/CloudHTTPClient.h"
#include "Platform/PlatformAgent.h"
#include "Support/JSONValue.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>

namespace quenby {

// The platform's team runs under "/v1/platform/team-runs/": one started copy of a saved team
// on a board, acted on as a whole.
//
// The run id is held to its pattern before anything is sent; a mismatch fails with
// CloudFailure "invalid_request" (no detail) before the token is asked. Every failure of the
// send path reaches the caller unchanged; nothing is retried. Stop, end and remove never fail
// on the reply: per-agent failures come back as results with `ok` false.
namespace TeamRunEndpoints {

// What adding a waiting member to a run answers.
struct AddedMember
{
    // The new agent, when the reply holds one that reads.
    std::optional<PlatformAgent> agent;
    TeamRun run;
    // The run's board as it now is, when the reply holds one that reads.
    std::optional<PlatformBoard> board;
};

// What removing a run answers.
struct Removal
{
    QList<TeamRunResult> results;
    // The run's board as it now is, when the reply holds one that reads.
    std::optional<PlatformBoard> board;
};

// "/v1/platform/team-runs/" + id, for an id of "trn-" and exactly 12 lower-case hex digits.
[[nodiscard]] QString runPath(const QString &id);
// The run under the reply's "run"; CloudFailure "unavailable" when there is none or it does
// not read. Throws DecodingError for a reply that is not JSON.
[[nodiscard]] TeamRun run(const QByteArray &data);

// The name goes as given; the updated run comes back.
[[nodiscard]] QCoro::Task<TeamRun> renameTeamRun(CloudHTTPClient client, QString id, QString name);
// Cuts the run loose from its saved team.
[[nodiscard]] QCoro::Task<TeamRun> unlinkTeamRun(CloudHTTPClient client, QString id);
// Takes `agents` out of the run (an empty list is sent as such); with no list, every agent.
// None when the run is gone afterwards.
[[nodiscard]] QCoro::Task<std::optional<TeamRun>> releaseTeamRun(
    CloudHTTPClient client, QString id, std::optional<QStringList> agents);
[[nodiscard]] QCoro::Task<QList<TeamRunResult>> stopTeamRun(CloudHTTPClient client, QString id);
[[nodiscard]] QCoro::Task<QList<TeamRunResult>> endTeamRun(CloudHTTPClient client, QString id);
// Starts one waiting member of the run; `body` goes as given.
[[nodiscard]] QCoro::Task<AddedMember> addTeamRunMember(CloudHTTPClient client, QString id, JSONValue body);
[[nodiscard]] QCoro::Task<Removal> removeTeamRun(CloudHTTPClient client, QString id);

} // namespace TeamRunEndpoints
} // namespace quenby
