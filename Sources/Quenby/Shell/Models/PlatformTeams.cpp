/*
 * Carries out the team operations of the platform model: saving and deleting teams, saving a board
 * as a team, adding a team to a board, and changing a run and its members. A call goes from
 * PlatformModel to PlatformTeams and from there to a coroutine in the unnamed namespace, which
 * sends the request. Each such coroutine notes the model's weak pointer and generation before it
 * first waits, and writes an answer into the model's lists only while both still hold. Exceptions
 * from the requests end as a sentence, a refused outcome or a failed result, not as a throw to the
 * caller. Team versions kept in the context link one save of a team to the next.
 */
#include "Shell/Models/PlatformTeams.h"

#include "Board/AddTeam.h"
#include "Board/BoardEndpoints.h"
#include "Board/SaveAsTeam.h"
#include "Board/TeamEndpoints.h"
#include "Board/TeamRunEndpoints.h"
#include "Board/TeamRunResult.h"
#include "Board/TeamWords.h"
#include "Cloud/CloudFailure.h"
#include "Cloud/OptionalService.h"
#include "Platform/AgentEndpoints.h"
#include "Shell/Models/BoardsLink.h"
#include "Support/Failure.h"
#include "Support/JSONValue.h"

#include <QHash>
#include <QLoggingCategory>
#include <QPointer>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

Q_LOGGING_CATEGORY(lcPlatformTeams, "platform.teams")

using Context = PlatformModel::Context;

// Whether the model is still there and still holds the person it held when `generation` was
// read: only then may an answer be written into it.
bool teamsCurrent(const Context &context, const QPointer<PlatformModel> &self, quint64 generation)
{
    // The pointer is tested first, so the generation is read only while the model exists. A result
    // holds until the next co_await at most; after each wait the question has to be asked again.
    return self && context.generation() == generation;
}

// For follow-up reads after a save has already gone through: a client that can't be built becomes
// an empty optional, so the caller skips the read instead of reporting the save as failed.
std::optional<CloudHTTPClient> teamsQuietClient(const Context &context)
{
    try {
        return context.client();
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// In place of the first team with its id, else at the end.
void keepTeam(const Context &context, const PlatformTeam &team)
{
    // Works on a copy and hands the whole list back through setTeams. With teams A, B, C held,
    // keeping a changed B gives A, B, C in the same order, while keeping D gives A, B, C, D.
    QList<PlatformTeam> teams = context.model().teams();
    const auto found
        = std::find_if(teams.begin(), teams.end(), [&team](const PlatformTeam &kept) { return kept.id == team.id; });
    if (found != teams.end())
        *found = team;
    else
        teams.append(team);
    context.setTeams(std::move(teams));
}

// Takes out every entry with the id, not just the first. An id that isn't held leaves the list as
// it was, though setTeams is still called.
void dropTeam(const Context &context, const QString &id)
{
    QList<PlatformTeam> teams = context.model().teams();
    teams.removeIf([&id](const PlatformTeam &team) { return team.id == id; });
    context.setTeams(std::move(teams));
}

// Looks through the runs of each board held and stops at the first one made from this team.
// teamsSave uses the answer to decide whether the boards need reading again.
bool runsOnABoard(const BoardsSupport &support, const QString &team)
{
    for (const PlatformBoard &board : support.boards()) {
        for (const TeamRun &run : board.runs) {
            if (run.team == team)
                return true;
        }
    }
    return false;
}

// Agent id to name, the first agent of an id winning.
QHash<QString, QString> agentNames(const QList<PlatformAgent> &agents)
{
    QHash<QString, QString> names;
    for (const PlatformAgent &agent : agents) {
        // QHash::insert would overwrite an earlier name, so the check is what lets the first agent
        // win.
        if (!names.contains(agent.id))
            names.insert(agent.id, agent.name);
    }
    return names;
}

// The word that goes with the results of a run action. Unlink shares the word of end, but teamsRun
// collects no results for an unlink, so there is no agent for the word to describe.
QStringView doneWord(RunAction action)
{
    switch (action) {
    case RunAction::stop:
        return TeamRunResult::stopped;
    case RunAction::remove:
        return TeamRunResult::removed;
    case RunAction::end:
    case RunAction::unlink:
        break;
    }
    return TeamRunResult::ended;
}

// Started and not awaited: the refresh checks for the model after each of its reads.
void refreshLater(const QPointer<PlatformModel> &self)
{
    if (!self)
        return;
    // A QCoro task starts running as soon as it is called and goes on after its Task object is
    // destroyed, so letting this local go out of scope does not cancel the refresh.
    QCoro::Task<void> refreshing = self->refresh();
}

// The code of anything a save can throw: a failure's own, else the platform's word for an
// answer that never came.
QString teamsFailureCode(const std::exception &error)
{
    // The cast is on a pointer, so an exception of another type gives null here instead of
    // throwing std::bad_cast.
    if (const auto *failure = dynamic_cast<const Failure *>(&error))
        return failure->code();
    return u"unavailable"_s;
}

TeamSaveOutcome teamsRefusal(const std::exception &error)
{
    return TeamSaveOutcome::refused(teamsFailureCode(error), PlatformModel::sentence(error));
}

// Saves a team under the version last known for it and answers the new version or a refusal. Once
// the platform has accepted the save, the outcome is savedAt whatever happens afterwards: a
// changed account or a missing client only cuts the local follow-up short.
QCoro::Task<TeamSaveOutcome> teamsSave(Context context, PlatformTeam team)
{
    // A seeded model keeps the team in its own list and sends nothing; the version answered is 0
    // and none is recorded.
    if (context.model().seeded()) {
        keepTeam(context, team);
        co_return TeamSaveOutcome::savedAt(0);
    }
    std::optional<CloudHTTPClient> client;
    try {
        client = context.client();
    } catch (const std::exception &error) {
        co_return teamsRefusal(error);
    }
    // Both are read before the first wait, while they still describe the account the request is
    // sent for. Read after it, they would match whoever is signed in by then and the check would
    // prove nothing.
    const QPointer<PlatformModel> self = context.weak();
    const quint64 generation = context.generation();
    // No recorded version means an empty optional goes with the request. If 4 is recorded for the
    // team, 4 is sent; if the platform then answers 5, 5 is recorded below and goes with the next
    // save.
    const auto known = context.teamVersions().constFind(team.id);
    const std::optional<qint64> version
        = known != context.teamVersions().constEnd() ? std::optional<qint64>(*known) : std::nullopt;

    qint64 saved = 0;
    try {
        QCoro::Task<qint64> saving = TeamEndpoints::saveTeam(*client, team, version);
        saved = co_await std::move(saving);
    } catch (const std::exception &error) {
        qCInfo(lcPlatformTeams) << "A team was not saved:" << PlatformModel::sentence(error);
        co_return teamsRefusal(error);
    }
    // The team was saved for the earlier account, so the answer is still a success, but neither
    // the team nor its version may enter the lists now held.
    if (!teamsCurrent(context, self, generation))
        co_return TeamSaveOutcome::savedAt(saved);
    context.teamVersions().insert(team.id, saved);
    keepTeam(context, team);

    // Its running copies take the change on the platform; the boards show them afresh.
    const QPointer<BoardsLink> boards = context.model().boards();
    // The boards are read again only when one of them runs this team; otherwise the save ends here
    // without a second request.
    if (!boards || !runsOnABoard(boards->support(), team.id))
        co_return TeamSaveOutcome::savedAt(saved);
    const std::optional<CloudHTTPClient> again = teamsQuietClient(context);
    if (!again || !boards)
        co_return TeamSaveOutcome::savedAt(saved);
    QCoro::Task<void> reading = boards->read(*again);
    co_await std::move(reading);
    co_return TeamSaveOutcome::savedAt(saved);
}

// The same save for callers that want only a sentence: the version and the failure code are
// dropped, and an empty optional means the team was saved.
QCoro::Task<std::optional<QString>> teamsSaveSentence(Context context, PlatformTeam team)
{
    QCoro::Task<TeamSaveOutcome> saving = teamsSave(std::move(context), std::move(team));
    const TeamSaveOutcome outcome = co_await std::move(saving);
    co_return outcome.failure;
}

// Deletes on the platform first and changes the local list only after that succeeds, so a refused
// delete leaves the team in place. A seeded model just drops it from its list.
QCoro::Task<std::optional<QString>> teamsDelete(Context context, QString id)
{
    if (context.model().seeded()) {
        dropTeam(context, id);
        co_return std::nullopt;
    }
    std::optional<CloudHTTPClient> client;
    try {
        client = context.client();
    } catch (const std::exception &error) {
        co_return PlatformModel::sentence(error);
    }
    const QPointer<PlatformModel> self = context.weak();
    const quint64 generation = context.generation();
    try {
        QCoro::Task<void> deleting = TeamEndpoints::deleteTeam(*client, id);
        co_await std::move(deleting);
    } catch (const std::exception &error) {
        co_return PlatformModel::sentence(error);
    }
    if (!teamsCurrent(context, self, generation))
        co_return std::nullopt;
    dropTeam(context, id);
    // Without this, a later save under the same id would send the version of the deleted team.
    context.teamVersions().remove(id);
    // Awaited, so the caller gets its answer only after the model has been read again. The self
    // pointer was checked just above with no wait in between.
    co_await self->refresh();
    co_return std::nullopt;
}

// Turns a board into a team in two requests, the save and then a read of the new team's version.
// Only a failure up to the end of the save is answered as a TeamFailure.
QCoro::Task<std::variant<PlatformTeam, TeamFailure>> teamsSaveBoard(Context context, QString board, JSONValue body)
{
    std::optional<CloudHTTPClient> client;
    try {
        client = context.client();
    } catch (const std::exception &error) {
        co_return TeamFailure { PlatformModel::sentence(error) };
    }
    const QPointer<PlatformModel> self = context.weak();
    const quint64 generation = context.generation();
    std::optional<SaveAsTeam::Saved> saved;
    try {
        QCoro::Task<SaveAsTeam::Saved> saving = SaveAsTeam::saveBoardAsTeam(*client, board, std::move(body));
        saved = co_await std::move(saving);
    } catch (const std::exception &error) {
        co_return TeamFailure { PlatformModel::sentence(error) };
    }
    // From here on the team is saved: whatever else happens, the answer is the team.
    if (!teamsCurrent(context, self, generation))
        co_return saved->team;
    keepTeam(context, saved->team);
    // The save may also answer a run; the boards are told of it when there is a BoardsLink.
    if (saved->run) {
        if (BoardsLink *boards = context.model().boards())
            boards->added(*saved->run);
    }

    // The save answers no version; the next save of the team needs one.
    if (const std::optional<CloudHTTPClient> again = teamsQuietClient(context)) {
        std::optional<qint64> version;
        // A try of its own, so a failed read is logged and leaves the version unset. The team is
        // still answered as saved.
        try {
            QCoro::Task<TeamEndpoints::VersionedTeam> reading = TeamEndpoints::team(*again, saved->team.id);
            const TeamEndpoints::VersionedTeam read = co_await std::move(reading);
            version = read.version;
        } catch (const std::exception &error) {
            qCInfo(lcPlatformTeams) << "A saved team's version was not read:" << PlatformModel::sentence(error);
        }
        // The read was another wait, so the earlier check no longer counts; the account may have
        // changed since the team was put in the list.
        if (!teamsCurrent(context, self, generation))
            co_return saved->team;
        if (version)
            context.teamVersions().insert(saved->team.id, *version);
    }
    // Not awaited, so the caller has the team without waiting for the whole refresh.
    refreshLater(self);
    co_return saved->team;
}

// Starts a team on a board. The agents answered go into the model at once, ahead of the refresh
// that follows in the background. The caller receives what was started even if the account changed
// meanwhile.
QCoro::Task<std::variant<AddTeam::Started, TeamFailure>> teamsAdd(Context context, QString board, JSONValue body)
{
    std::optional<CloudHTTPClient> client;
    try {
        client = context.client();
    } catch (const std::exception &error) {
        co_return TeamFailure { PlatformModel::sentence(error) };
    }
    const QPointer<PlatformModel> self = context.weak();
    const quint64 generation = context.generation();
    std::optional<AddTeam::Started> started;
    try {
        QCoro::Task<AddTeam::Started> starting = AddTeam::addTeam(*client, board, std::move(body));
        started = co_await std::move(starting);
    } catch (const std::exception &error) {
        co_return TeamFailure { PlatformModel::sentence(error) };
    }
    if (teamsCurrent(context, self, generation)) {
        for (const PlatformAgent &agent : std::as_const(started->agents))
            self->replace(agent);
        refreshLater(self);
    }
    // Moved out only here, because the loop above still reads the agents from it.
    co_return std::move(*started);
}

// Applies one action to a whole run. A failure is answered at once without a refresh; a success
// refreshes the model and answers the results in words.
QCoro::Task<TeamRunOutcome> teamsRun(Context context, QString run, RunAction action)
{
    const QPointer<PlatformModel> self = context.weak();
    const quint64 generation = context.generation();
    std::optional<CloudHTTPClient> built;
    try {
        built = context.client();
    } catch (const std::exception &error) {
        // Its own sentence: a missing address is no missing remove route.
        co_return TeamRunOutcome { PlatformModel::sentence(error), std::nullopt };
    }
    const CloudHTTPClient client = *built;
    // Filled by stop, end and remove. Unlink answers a TeamRun that isn't used, so the list stays
    // empty for it.
    QList<TeamRunResult> results;
    std::optional<QString> failure;
    try {
        switch (action) {
        case RunAction::stop: {
            QCoro::Task<QList<TeamRunResult>> stopping = TeamRunEndpoints::stopTeamRun(client, run);
            results = co_await std::move(stopping);
            break;
        }
        case RunAction::end: {
            QCoro::Task<QList<TeamRunResult>> ending = TeamRunEndpoints::endTeamRun(client, run);
            results = co_await std::move(ending);
            break;
        }
        case RunAction::unlink: {
            QCoro::Task<TeamRun> unlinking = TeamRunEndpoints::unlinkTeamRun(client, run);
            co_await std::move(unlinking);
            break;
        }
        case RunAction::remove: {
            QCoro::Task<TeamRunEndpoints::Removal> removing = TeamRunEndpoints::removeTeamRun(client, run);
            TeamRunEndpoints::Removal removal = co_await std::move(removing);
            results = std::move(removal.results);
            // The board is written only if the removal answered one and the account is unchanged.
            // Moving the results out above leaves the board member untouched.
            if (removal.board && teamsCurrent(context, self, generation)) {
                if (BoardsLink *boards = context.model().boards())
                    boards->replace(*removal.board);
            }
            break;
        }
        }
    } catch (const CloudFailure &refusal) {
        // A platform without the route answers as if the address were unknown.
        if (action == RunAction::remove && OptionalService::isMissing(refusal))
            failure = TeamWords::removeUnavailable.toString();
        else
            failure = PlatformModel::sentence(refusal);
    } catch (const std::exception &error) {
        failure = PlatformModel::sentence(error);
    }
    if (failure)
        co_return TeamRunOutcome { failure, std::nullopt };
    // With the model gone there is no agent list to take names from, so the words are made with an
    // empty name table.
    if (!self)
        co_return TeamRunOutcome { std::nullopt, TeamRunResult::words(results, doneWord(action), {}) };
    co_await self->refresh();
    // The names come from the list as refreshed, and the pointer is tested again because the model
    // can end during the refresh.
    const QHash<QString, QString> names = self ? agentNames(self->agents()) : QHash<QString, QString>();
    co_return TeamRunOutcome { std::nullopt, TeamRunResult::words(results, doneWord(action), names) };
}

// Adds members one request at a time. A failed member does not stop the rest, and the operation as
// a whole fails only when not one member started.
QCoro::Task<TeamRunOutcome> teamsAddMembers(Context context, QString run, QList<RunMemberRequest> members)
{
    const QPointer<PlatformModel> self = context.weak();
    const quint64 generation = context.generation();
    QList<TeamRunResult> results;
    std::optional<QString> lastFailure;
    for (const RunMemberRequest &member : std::as_const(members)) {
        // Each member's answer lands before the next is asked for, so the board fills in as
        // they start.
        if (!self)
            break;
        try {
            // Built anew for each member and inside the try, so a client that can't be built
            // counts as that member's failure and the loop goes on.
            const CloudHTTPClient client = context.client();
            QCoro::Task<TeamRunEndpoints::AddedMember> adding
                = TeamRunEndpoints::addTeamRunMember(client, run, member.body);
            const TeamRunEndpoints::AddedMember added = co_await std::move(adding);
            if (teamsCurrent(context, self, generation)) {
                if (added.agent)
                    self->replace(*added.agent);
                // A whole board in the answer replaces the one held; without it, just the run is
                // handed over.
                if (BoardsLink *boards = self->boards()) {
                    if (added.board)
                        boards->replace(*added.board);
                    else
                        boards->added(added.run);
                }
            }
            // Results are keyed by the member's node, not by an agent id, which is why the names
            // below are built from the requests and not from the model's agents.
            results.append(TeamRunResult { member.node, true, std::nullopt });
        } catch (const std::exception &error) {
            // Each failure overwrites the one before. If three members fail with sentences A, B
            // and C, the answer is C; if one of the three starts, no failure is answered and the
            // words cover all three.
            lastFailure = PlatformModel::sentence(error);
            results.append(TeamRunResult { member.node, false, std::nullopt });
        }
    }
    if (self)
        co_await self->refresh();

    // std::none_of is true for an empty range, so without the isEmpty test a call with no members
    // would count as a failure.
    const bool noneStarted = !results.isEmpty()
        && std::none_of(results.cbegin(), results.cend(), [](const TeamRunResult &result) { return result.ok; });
    if (noneStarted)
        co_return TeamRunOutcome { lastFailure, std::nullopt };
    QHash<QString, QString> names;
    for (const RunMemberRequest &member : std::as_const(members)) {
        if (!names.contains(member.node))
            names.insert(member.node, member.name);
    }
    co_return TeamRunOutcome { std::nullopt, TeamRunResult::words(results, TeamRunResult::started, names) };
}

// Works in two steps: one request releases all the agents from the run, then each agent is ended
// or taken off its board, depending on `end`. If the release fails, the second step never starts
// and its sentence is answered.
QCoro::Task<TeamRunOutcome> teamsRemoveMembers(Context context, QString run, QStringList agents, bool end)
{
    const QPointer<PlatformModel> self = context.weak();
    const quint64 generation = context.generation();
    try {
        const CloudHTTPClient client = context.client();
        QCoro::Task<std::optional<TeamRun>> releasing = TeamRunEndpoints::releaseTeamRun(client, run, agents);
        co_await std::move(releasing);
    } catch (const std::exception &error) {
        co_return TeamRunOutcome { PlatformModel::sentence(error), std::nullopt };
    }

    // From here the release stands, so a failing agent becomes a result marked false and the
    // outcome carries no failure. With agents a and b, where only b fails, a is marked true, b
    // false, and both go into the words.
    QList<TeamRunResult> results;
    for (const QString &agent : std::as_const(agents)) {
        if (!self)
            break;
        try {
            const CloudHTTPClient client = context.client();
            // Both branches fill this or throw, so it holds an agent by the time it is
            // dereferenced.
            std::optional<PlatformAgent> answered;
            if (end) {
                QCoro::Task<PlatformEnded> ending = AgentEndpoints::endAgentSaving(client, agent);
                const PlatformEnded ended = co_await std::move(ending);
                answered = ended.agent();
            } else {
                QCoro::Task<PlatformAgent> moving = BoardEndpoints::setAgentBoard(client, agent, std::nullopt);
                answered = co_await std::move(moving);
            }
            if (teamsCurrent(context, self, generation))
                self->replace(*answered);
            results.append(TeamRunResult { agent, true, std::nullopt });
        } catch (const std::exception &error) {
            qCInfo(lcPlatformTeams) << "An agent left its team but was not done with:"
                                    << PlatformModel::sentence(error);
            results.append(TeamRunResult { agent, false, std::nullopt });
        }
    }
    if (self)
        co_await self->refresh();
    // These results are keyed by agent id, so the names come from the refreshed agent list, or
    // from an empty table when the model is gone.
    const QHash<QString, QString> names = self ? agentNames(self->agents()) : QHash<QString, QString>();
    const QStringView done = end ? TeamRunResult::ended : TeamRunResult::takenOff;
    co_return TeamRunOutcome { std::nullopt, TeamRunResult::words(results, done, names) };
}

} // namespace

PlatformTeams::PlatformTeams(PlatformModel::Context context)
    : m_context(context)
{ }

// Every operation runs in a coroutine of its own that holds a copy of the context, never this
// area: the area ends with the model, possibly while a request is out.

QCoro::Task<std::optional<QString>> PlatformTeams::saveTeam(PlatformTeam team)
{
    // The wrapper is no coroutine itself. Its parameter is moved into the by-value parameter of
    // the coroutine, which lives in the coroutine's own frame, so nothing of the caller has to
    // outlast this call.
    return teamsSaveSentence(m_context, std::move(team));
}

QCoro::Task<TeamSaveOutcome> PlatformTeams::saveTeamVersioned(PlatformTeam team)
{
    return teamsSave(m_context, std::move(team));
}

QCoro::Task<std::optional<QString>> PlatformTeams::deleteTeam(QString id)
{
    return teamsDelete(m_context, std::move(id));
}

QCoro::Task<std::variant<PlatformTeam, TeamFailure>> PlatformTeams::saveBoardAsTeam(QString board, JSONValue body)
{
    return teamsSaveBoard(m_context, std::move(board), std::move(body));
}

QCoro::Task<std::variant<AddTeam::Started, TeamFailure>> PlatformTeams::addTeam(QString board, JSONValue body)
{
    return teamsAdd(m_context, std::move(board), std::move(body));
}

QCoro::Task<TeamRunOutcome> PlatformTeams::teamRun(QString run, RunAction action)
{
    return teamsRun(m_context, std::move(run), action);
}

QCoro::Task<TeamRunOutcome> PlatformTeams::addRunMembers(QString run, QList<RunMemberRequest> members)
{
    return teamsAddMembers(m_context, std::move(run), std::move(members));
}

QCoro::Task<TeamRunOutcome> PlatformTeams::removeRunMembers(QString run, QStringList agents, bool end)
{
    // With `end` true the released agents are ended; with false they keep running and only lose
    // their board.
    return teamsRemoveMembers(m_context, std::move(run), std::move(agents), end);
}

// ---- PlatformModel's members of this area ------------------------------------------------

QCoro::Task<std::optional<QString>> PlatformModel::saveTeam(PlatformTeam team)
{
    return area<PlatformTeams>().saveTeam(std::move(team));
}

QCoro::Task<TeamSaveOutcome> PlatformModel::saveTeamVersioned(PlatformTeam team)
{
    return area<PlatformTeams>().saveTeamVersioned(std::move(team));
}

QCoro::Task<std::optional<QString>> PlatformModel::deleteTeam(QString id)
{
    return area<PlatformTeams>().deleteTeam(std::move(id));
}

QCoro::Task<std::variant<PlatformTeam, TeamFailure>> PlatformModel::saveBoardAsTeam(QString board, JSONValue body)
{
    return area<PlatformTeams>().saveBoardAsTeam(std::move(board), std::move(body));
}

QCoro::Task<std::variant<AddTeam::Started, TeamFailure>> PlatformModel::addTeam(QString board, JSONValue body)
{
    return area<PlatformTeams>().addTeam(std::move(board), std::move(body));
}

QCoro::Task<TeamRunOutcome> PlatformModel::teamRun(QString run, RunAction action)
{
    return area<PlatformTeams>().teamRun(std::move(run), action);
}

QCoro::Task<TeamRunOutcome> PlatformModel::addRunMembers(QString run, QList<RunMemberRequest> members)
{
    return area<PlatformTeams>().addRunMembers(std::move(run), std::move(members));
}

QCoro::Task<TeamRunOutcome> PlatformModel::removeRunMembers(QString run, QStringList agents, bool end)
{
    return area<PlatformTeams>().removeRunMembers(std::move(run), std::move(agents), end);
}

} // namespace quenby
