#pragma once

#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/RunAction.h"
#include "Shell/Models/RunMemberRequest.h"
#include "Shell/Models/TeamFailure.h"
#include "Shell/Models/TeamRunOutcome.h"
#include "Shell/Models/TeamSaveOutcome.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>
#include <variant>

namespace quenby {

class JSONValue;
struct PlatformTeam;
namespace AddTeam {
struct Started;
}

// The platform model's operations on saved teams and on their running copies on boards.
//
// Saving and deleting keep `teams` and `teamVersions` current between refreshes; saving a
// board as a team and starting a team on a board report only the failure of their main
// request. Operations on a run act on several agents at once and answer a TeamRunOutcome:
// a failure of the whole, or the agents for which it did not go through.
//
// Each operation works on what it read before suspending; when the model goes away while a
// request is out, nothing more is written, and when another person signed in meanwhile,
// nothing of the last person's answer reaches the model.
class PlatformTeams final : public PlatformModel::Area
{
public:
    explicit PlatformTeams(PlatformModel::Context context);

    // Saves the team at the version last known for it (none for a new team). A clash with a
    // change made elsewhere is a failure like any other: nothing is retried or re-read. A
    // team that runs on a board makes the boards read again.
    [[nodiscard]] QCoro::Task<std::optional<QString>> saveTeam(PlatformTeam team);
    // The same save, answering the new version or the failure's code and sentence, for an
    // editor that tells a clash from other failures and keeps the version it saved at.
    [[nodiscard]] QCoro::Task<TeamSaveOutcome> saveTeamVersioned(PlatformTeam team);
    [[nodiscard]] QCoro::Task<std::optional<QString>> deleteTeam(QString id);
    // Saves agents of a board as a new team (the body from SaveAsTeam::request) and answers
    // the team as saved; the refresh that follows is not awaited.
    [[nodiscard]] QCoro::Task<std::variant<PlatformTeam, TeamFailure>> saveBoardAsTeam(QString board, JSONValue body);
    // Starts a saved team on a board (the body from AddTeam::request); the started agents go
    // into the list at once, the refresh that follows is not awaited.
    [[nodiscard]] QCoro::Task<std::variant<AddTeam::Started, TeamFailure>> addTeam(QString board, JSONValue body);

    [[nodiscard]] QCoro::Task<TeamRunOutcome> teamRun(QString run, RunAction action);
    // Starts the members one after another, each with a client of its own; a failure of the
    // whole only when every member failed (the last one's sentence).
    [[nodiscard]] QCoro::Task<TeamRunOutcome> addRunMembers(QString run, QList<RunMemberRequest> members);
    // Takes the agents out of the run, then ends each (`end`) or takes it off its board.
    [[nodiscard]] QCoro::Task<TeamRunOutcome> removeRunMembers(QString run, QStringList agents, bool end);

private:
    PlatformModel::Context m_context;
};

} // namespace quenby
