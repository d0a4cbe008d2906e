#pragma once

#include "Account/AccountUser.h"
#include "Agentd/PlatformDevice.h"
#include "Board/AgentListReads.h"
#include "Board/PlatformTeam.h"
#include "Cloud/CloudHTTPClient.h"
#include "Credentials/CloudKey.h"
#include "Files/PlatformGitHubRepoList.h"
#include "Files/PlatformGitHubStatus.h"
#include "Files/PlatformWorkspaceRepository.h"
#include "Files/RepositoryClone.h"
#include "Files/RepositoryTransfer.h"
#include "Library/McpDraft.h"
#include "Library/McpSignInState.h"
#include "Library/PlatformMcp.h"
#include "Library/PlatformSkill.h"
#include "Placement/MoveCapability.h"
#include "Placement/MoveRefusal.h"
#include "Placement/NoticeDismissals.h"
#include "Placement/PlatformMove.h"
#include "Platform/AgentListChange.h"
#include "Platform/EndedAgentStart.h"
#include "Platform/PlatformAgent.h"
#include "Platform/PlatformCredential.h"
#include "Platform/PlatformDocument.h"
#include "Platform/PlatformProfileSummary.h"
#include "Platform/PlatformSupport.h"
#include "Presentation/ApprovalAlert.h"
#include "Presentation/RestartAsks.h"
#include "Profiles/NewProfileTemplate.h"
#include "Profiles/ProfileLists.h"
#include "Shell/Models/BoardsLink.h"
#include "Shell/Models/LibraryRequest.h"
#include "Shell/Models/PlatformForkResult.h"
#include "Shell/Models/PlatformMergeResult.h"
#include "Shell/Models/RepositoryTransferOutcome.h"
#include "Shell/Models/RunAction.h"
#include "Shell/Models/RunMemberRequest.h"
#include "Shell/Models/TeamFailure.h"
#include "Shell/Models/TeamRunOutcome.h"
#include "Shell/Models/TeamSaveOutcome.h"
#include "Support/Pause.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <QCoroTask>

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <typeindex>
#include <variant>

namespace quenby {

struct AgentListRead;

class ActionTimer;
class AppActivity;
class ApprovalAlertsStore;
class Clock;
class DefaultsStore;
class LarkwellAccount;
class MarketStore;
class Notifier;
struct McpCatalogEntry;
struct McpCatalogServer;
class PlanRefresh;
class UrlOpener;
namespace AddTeam {
struct Started;
}
namespace Marketplace {
struct ConnectionState;
}

// The window's one observable model of the person's platform account: whether the platform
// offers agents, the agents and their devices, the library (profiles and their documents,
// credentials, keys, skills, connections and their sign-ins), teams, moves, GitHub and the
// repositories of agent workspaces. Pages read its published state and call its operations;
// an operation never throws to a page, it answers a sentence (or a richer result) instead.
//
// Main thread only. Every published field has a getter and a change signal that fires only
// when the value really changed (all writes go through `update`). Pages set the few fields
// meant for them (inFront, libraryRequest, libraryFocus, openLibrary, dismissals);
// keyOptional is written by noteKey alone (and by tests); everything else is written by the
// model's own operations, which reach it through `Context`.
//
// The operations of each area (agent lifecycle, moves, forks, teams, library, marketplaces,
// repositories) live in their own type derived from `Area`, made on first use and owned by
// the model; the model's members of the same names forward to them.
//
// Every loop, poll and task the model starts is stopped when the model ends (its sleeps race
// `lifetime()`), and every one checks that the model is still there after each suspension.
class PlatformModel final : public QObject
{
    Q_OBJECT

public:
    // Suspends the caller for a while; stopped sleeps throw CancelledError.
    using Sleep = quenby::Sleep;

    struct Services
    {
        // The platform's checked origin, asked afresh for every client; throws when none is
        // configured or the one configured is unsafe. Empty: no platform is configured.
        std::function<QUrl()> origin;
        // The signed-in person; none while nobody is signed in.
        std::function<std::optional<AccountUser>()> user;
        // A valid access token of the signed-in person, asked for every request.
        CloudHTTPClient::TokenSource token;
        // Where remembered values are kept; none remembers nothing (sample models).
        std::shared_ptr<DefaultsStore> defaults;
        // Opens web addresses in the person's browser.
        std::shared_ptr<UrlOpener> opener;
        // Null means the system clock.
        std::shared_ptr<Clock> clock;
        // Empty means pauseFor.
        Sleep sleep;
        // Whether the application is in front; none counts as in the background.
        std::shared_ptr<AppActivity> activity;
        // The desktop's notifications; none shows nothing.
        std::shared_ptr<Notifier> notifier;
        // The application's desktop-file id; without one no approval is ever announced.
        std::optional<QString> appIdentity;
        // The record of announced approvals, shared with the conversation stores of this
        // model's agents; null makes one over `defaults` on first use.
        std::shared_ptr<ApprovalAlertsStore> alerts;
        // Makes the single-shot timers of the conversation stores of this model's agents and
        // of the board models of its boards; empty means event-loop timers.
        std::function<std::unique_ptr<ActionTimer>()> timers;
        // Started, not awaited, after a probe that found the platform: the marketplaces read
        // their front pages ahead. Empty does nothing.
        std::function<void(PlatformModel &)> readAhead;
        // Null means PlanRefresh::shared().
        PlanRefresh *planRefresh = nullptr;
        // A model filled with sample data: it never reaches the network.
        bool seeded = false;

        // The origin (AccountConfiguration), the person and the tokens of the signed-in
        // account; the composition root adds the rest.
        [[nodiscard]] static Services forAccount(LarkwellAccount &account);
    };

    class Area;
    class Context;

    // A model with no services at all, for samples: seeded, remembering nothing.
    explicit PlatformModel(QObject *parent = nullptr);
    explicit PlatformModel(Services services, QObject *parent = nullptr);
    ~PlatformModel() override;

    // ---- Published state ---------------------------------------------------------------

    [[nodiscard]] const PlatformSupport &support() const { return m_support; }
    [[nodiscard]] const QList<PlatformAgent> &agents() const { return m_agents; }
    // What the last publication of `agents` changed, numbered; a reader that followed the one
    // before reads only its positions. Set before agentsChanged is told.
    [[nodiscard]] const AgentListChange &agentChange() const { return m_agentChange; }
    // Every agent id of the last list read, also of entries that made no record; none before
    // the first read.
    [[nodiscard]] const std::optional<QSet<QString>> &listedAgentIDs() const { return m_listedAgentIDs; }
    [[nodiscard]] const RestartAsks &restartAsks() const { return m_restartAsks; }
    [[nodiscard]] const QSet<QString> &restartsUnderWay() const { return m_restartsUnderWay; }
    [[nodiscard]] const QList<PlatformProfileSummary> &profiles() const { return m_profiles; }
    [[nodiscard]] const QList<PlatformCredential> &credentials() const { return m_credentials; }
    [[nodiscard]] const QList<CloudKey> &keys() const { return m_keys; }
    [[nodiscard]] int unreadableCredentials() const { return m_unreadableCredentials; }
    [[nodiscard]] const QList<PlatformDocument> &profileDocuments() const { return m_profileDocuments; }
    [[nodiscard]] const QList<PlatformSkill> &skills() const { return m_skills; }
    [[nodiscard]] const QList<PlatformMcp> &mcps() const { return m_mcps; }
    [[nodiscard]] const QMap<QString, McpSignInState> &signInStates() const { return m_signInStates; }
    // Connections whose sign-in is under way, with the sign-in page.
    [[nodiscard]] const QMap<QString, QUrl> &signingIn() const { return m_signingIn; }
    [[nodiscard]] const QSet<QString> &signInUnsupported() const { return m_signInUnsupported; }
    // Registry names of catalog servers whose key may stay empty (the marketplace kit's).
    [[nodiscard]] const QSet<QString> &keyOptional() const { return m_keyOptional; }
    [[nodiscard]] const QList<PlatformTeam> &teams() const { return m_teams; }
    // Each agent's own settings overrides, by agent id.
    [[nodiscard]] const QMap<QString, PlatformDocument> &ownSettings() const { return m_ownSettings; }
    [[nodiscard]] const std::optional<QString> &libraryFocus() const { return m_libraryFocus; }
    [[nodiscard]] const std::optional<LibraryRequest> &libraryRequest() const { return m_libraryRequest; }
    // The sentence of the last failed refresh, or the unreadable-credentials sentence.
    [[nodiscard]] const std::optional<QString> &failure() const { return m_failure; }
    [[nodiscard]] const std::optional<PlatformGitHubStatus> &github() const { return m_github; }
    [[nodiscard]] const std::optional<PlatformGitHubRepoList> &githubRepos() const { return m_githubRepos; }
    [[nodiscard]] const std::optional<QString> &githubReposFailure() const { return m_githubReposFailure; }
    // The clone of the repository chosen at launch, by agent id.
    [[nodiscard]] const QMap<QString, RepositoryClone> &clones() const { return m_clones; }
    // The git repositories of each agent's workspace, by agent id.
    [[nodiscard]] const QMap<QString, QList<PlatformWorkspaceRepository>> &repositories() const
    {
        return m_repositories;
    }
    [[nodiscard]] const QList<PlatformDevice> &devices() const { return m_devices; }
    [[nodiscard]] const std::optional<MoveCapability> &moves() const { return m_moves; }
    // The move last seen for each agent that was moved.
    [[nodiscard]] const QMap<QString, PlatformMove> &following() const { return m_following; }
    // The last refused move or move cancel of each agent.
    [[nodiscard]] const QMap<QString, MoveRefusal> &moveRefusals() const { return m_moveRefusals; }
    [[nodiscard]] const NoticeDismissals &dismissals() const { return m_dismissals; }

    // ---- Plain state --------------------------------------------------------------------

    // The last known version of each team.
    [[nodiscard]] const QMap<QString, qint64> &teamVersions() const { return m_teamVersions; }
    [[nodiscard]] const std::function<void(ProfileLists::LibraryList)> &openLibrary() const { return m_openLibrary; }
    // Where the model and its companions remember values; none in sample models.
    [[nodiscard]] const std::shared_ptr<DefaultsStore> &localDefaults() const;
    [[nodiscard]] BoardsLink *boards() const { return m_boards.data(); }
    // The marketplace answer cache both marketplaces read through; made with the model, on the
    // model's clock, and never replaced.
    [[nodiscard]] MarketStore &market() const { return *m_market; }
    // The agent whose page is on screen.
    [[nodiscard]] const std::optional<QString> &inFront() const { return m_inFront; }
    [[nodiscard]] bool seeded() const;
    // The services the model was made with (the clock and sleep filled in): the conversation
    // stores of its agents take theirs from here.
    [[nodiscard]] const Services &services() const { return m_services; }
    // The one record of announced approvals: the approval watch's and the conversation
    // stores'.
    [[nodiscard]] std::shared_ptr<ApprovalAlertsStore> approvalAlerts();
    // The platform's template for new profiles, as the last probe read it.
    [[nodiscard]] const NewProfileTemplate &newProfile() const { return m_newProfile; }
    // Whether device reads are still attempted.
    [[nodiscard]] bool deviceRoutes() const { return m_deviceRoutes; }
    // How many pages asked for the agent-list watch.
    [[nodiscard]] int watchers() const { return m_watchers; }
    // Whether the agent-list watch runs.
    [[nodiscard]] bool watching() const { return m_watching.has_value(); }
    // Whether the approval watch was started.
    [[nodiscard]] bool watchingApprovals() const { return m_approvalWatch.has_value(); }
    [[nodiscard]] const QMap<QString, QMap<QString, QString>> &seededSkillFiles() const { return m_seededSkillFiles; }

    // ---- What pages set -------------------------------------------------------------------

    void setInFront(std::optional<QString> agent);
    void setLibraryRequest(std::optional<LibraryRequest> request);
    void setLibraryFocus(std::optional<QString> focus);
    void setOpenLibrary(std::function<void(ProfileLists::LibraryList)> open);
    void setDismissals(NoticeDismissals dismissals);
    // noteKey's write; nothing else but tests calls it.
    void setKeyOptional(QSet<QString> names);
    // The boards model links itself here when it is made; held weakly.
    void setBoards(BoardsLink *boards);
    // Sample code fills a seeded model's skill files.
    void setSeededSkillFiles(QMap<QString, QMap<QString, QString>> files);

    // ---- Client and failures --------------------------------------------------------------

    // A fresh platform client for one operation. Throws CloudFailure "not_deployed" when no
    // (safe) service address is configured, "sign_in_required" when nobody is signed in.
    [[nodiscard]] CloudHTTPClient client() const;
    // The one sentence a failed operation answers: a failure's own sentence (for a
    // CloudFailure the code's sentence and the detail), else the exception's text.
    [[nodiscard]] static QString sentence(const std::exception &failure);
    [[nodiscard]] static QString sentence(const std::exception_ptr &failure);
    // Whether the platform's files service serves the agent; none while nobody is signed in,
    // no platform is configured or the model has gone (nothing can be told then).
    [[nodiscard]] static QCoro::Task<std::optional<bool>> filesSupported(
        QPointer<PlatformModel> model, QString agent, std::stop_token stop);

    // ---- Sign-in, probe and refresh ----------------------------------------------------------

    // Run by the signed-in window's start-up task for the person now signed in: when the
    // subject differs from the one the model was filled for, every account-derived field
    // goes back to its start value and the per-account tasks stop; then probe().
    [[nodiscard]] QCoro::Task<void> signedIn(QString subject);
    // The subject the model was last filled for; none before the first sign-in.
    [[nodiscard]] const std::optional<QString> &subject() const { return m_subject; }

    // Learns whether the platform offers agents; when it does, reads the boards and the move
    // capability, refreshes, starts the approval watch and lets the marketplaces read ahead.
    // Loads the notice dismissals either way. Never fails.
    [[nodiscard]] QCoro::Task<void> probe();
    // Reads the whole account, one request after another; a failure shows in `failure`.
    [[nodiscard]] QCoro::Task<void> refresh();
    // Reads the own settings of the listed agents that have them and have not ended.
    [[nodiscard]] QCoro::Task<void> loadOwnSettings();
    // Reads, one after another, the sign-in state of each listed connection that has a
    // sign-in credential, and keeps each state that differs. Part of every refresh.
    [[nodiscard]] QCoro::Task<void> readSignIns();
    // The first profile document with that id.
    [[nodiscard]] std::optional<PlatformDocument> document(const QString &id) const;

    // ---- Agent-list watch --------------------------------------------------------------------

    // One more page shows live agents: the list is re-read every 5 s while any page watches.
    void watch();
    // Undoes one watch(); the last one stops the watch.
    void unwatch();
    // Puts one agent record into the list (in place, or first when new) as a local write that
    // drops list reads under way; answers the record.
    PlatformAgent replace(PlatformAgent agent);
    // The agent's conversation took the person's answer to the approval `approval`: the
    // agent stops asking in the list at once, as a local write, rather than at the next read;
    // an agent that asks something else, or nothing, is left as it is.
    void settleAnswered(const QString &agentID, const QString &approval);
    // Whether the agent has a notice the person has not dismissed.
    [[nodiscard]] bool noticeDot(const PlatformAgent &agent) const;

    // ---- Library answers -------------------------------------------------------------------

    // How one library connection stands for the person (signed in, key saved, a key missing,
    // a sign-in under way or ended...), from the model's sign-ins, credentials and keys.
    [[nodiscard]] Marketplace::ConnectionState marketState(const PlatformMcp &mcp) const;
    // Whether any library connection needs the person: a missing key or an ended sign-in.
    [[nodiscard]] bool connectionsNeedYou() const;

    // ---- Approval watch ---------------------------------------------------------------------

    // Starts, once, the loop that reads the list every 30 s and announces approvals.
    void watchApprovals();

    // ---- Areas ---------------------------------------------------------------------------------
    //
    // Each area's operations are declared in its own block below by the area, with the names
    // the pages call, and defined in the area's own source file as forwards to the area type
    // (`return area<PlatformMoves>().cancelMove(...)`), so no area edits the model's own source.
    // An area type derives from Area and is made from a Context. An area whose list change
    // hook must run before any page touches it (the repositories' clone queue) is made in the
    // model's constructor, at the place marked there.
    //
    // Writes that must not be undone by a list read under way: a fork goes into the list with
    // replace(); a purge takes the agent out with Context::withdrawAgent(). readSignIns() above
    // is the core's, as every refresh reads the sign-in states.

    // Agent lifecycle (PlatformAgentOperations).

    // Starts a stopped agent; answers the failure's sentence, none on success.
    [[nodiscard]] QCoro::Task<std::optional<QString>> start(QString id);
    // Ends an agent while saving its work; on success answers what could not be saved, none
    // when everything was.
    [[nodiscard]] QCoro::Task<std::optional<QString>> end(QString id);
    // Deletes an ended agent for good.
    [[nodiscard]] QCoro::Task<std::optional<QString>> purge(QString id);
    // Restarts an agent so changed settings take effect; the outcome is also kept in
    // restartAsks, and the id is in restartsUnderWay meanwhile.
    [[nodiscard]] QCoro::Task<AgentRestartOutcome> restart(QString id);
    // Starts an ended agent again where it was, or in the cloud; none when it started.
    [[nodiscard]] QCoro::Task<std::optional<EndedAgentStart::Refusal>> startEnded(PlatformAgent agent, bool cloud);

    // Moves (PlatformMoves).

    // Asks for a move; it then shows in `following`, or its refusal in `moveRefusals`.
    [[nodiscard]] QCoro::Task<void> move(PlatformAgent agent, PlatformPlacement to, bool force, bool fromVersion);
    // Follows the agent's move until it ends, unless it is followed already.
    void follow(QString agent, QString move);
    [[nodiscard]] QCoro::Task<void> cancelMove(QString agent, QString move);
    // Forgets the agent's ended move and its refusal; a running move is kept.
    void forgetMove(QString agent);

    // Forks, merges and presync (PlatformForks).

    // Forks an agent; the fork comes first in `agents`.
    [[nodiscard]] QCoro::Task<PlatformForkResult> fork(QString id, QString name);
    // Merges a fork back into the agent it came from, then refreshes.
    [[nodiscard]] QCoro::Task<PlatformMergeResult> mergeFork(PlatformAgent fork);
    // Turns the agent's ready copy at the other place on (kept on `device`) or off, then
    // refreshes; answers the failure's sentence.
    [[nodiscard]] QCoro::Task<std::optional<QString>> setPresync(
        PlatformAgent agent, bool on, std::optional<QString> device);

    // Teams and team runs (PlatformTeams).
    // Saving a team sends the version last known for it; an operation on a run's agents
    // answers the failure of the whole or the agents it did not go through for.
    [[nodiscard]] QCoro::Task<std::optional<QString>> saveTeam(PlatformTeam team);
    // The same save answering the new version, or the failure's code and sentence.
    [[nodiscard]] QCoro::Task<TeamSaveOutcome> saveTeamVersioned(PlatformTeam team);
    [[nodiscard]] QCoro::Task<std::optional<QString>> deleteTeam(QString id);
    [[nodiscard]] QCoro::Task<std::variant<PlatformTeam, TeamFailure>> saveBoardAsTeam(QString board, JSONValue body);
    [[nodiscard]] QCoro::Task<std::variant<AddTeam::Started, TeamFailure>> addTeam(QString board, JSONValue body);
    [[nodiscard]] QCoro::Task<TeamRunOutcome> teamRun(QString run, RunAction action);
    [[nodiscard]] QCoro::Task<TeamRunOutcome> addRunMembers(QString run, QList<RunMemberRequest> members);
    [[nodiscard]] QCoro::Task<TeamRunOutcome> removeRunMembers(QString run, QStringList agents, bool end);

    // The marketplaces' answers and profile ticks (PlatformMarketOperations).

    // Remembers, for a catalog server just looked up, whether its key may stay empty: the
    // one writer of keyOptional.
    void noteKey(const McpCatalogEntry &entry, const McpCatalogServer &server);
    // The ids of the profiles that use a library skill or connection, inherited use counted.
    [[nodiscard]] QSet<QString> profilesUsing(const QString &id, ProfileLists::LibraryList list) const;
    // Makes exactly the `wanted` profiles use the item, saving each profile that changes;
    // answers the failure's sentence, none on success. Calls for one item and list run one
    // at a time: a call made meanwhile waits, and every waiter gets the last run's answer.
    [[nodiscard]] QCoro::Task<std::optional<QString>> setUse(
        QString id, ProfileLists::LibraryList list, QSet<QString> wanted);

    // Connections, keys, credential values and skills (PlatformLibraryOperations).
    // Each change refreshes the model afterwards, also after a failure; readSignIns() is above.
    [[nodiscard]] QCoro::Task<std::optional<QString>> saveMcp(
        PlatformMcp server, std::optional<qint64> version, QList<McpDraft::SecretCredential> secrets);
    // `stop` ends the sign-in at its next wake, as cancelSignIn would, and answers none.
    [[nodiscard]] QCoro::Task<std::optional<QString>> signIn(PlatformMcp connection, std::stop_token stop = {});
    [[nodiscard]] QCoro::Task<std::optional<QString>> signOut(PlatformMcp connection);
    void cancelSignIn(const QString &id);
    [[nodiscard]] QCoro::Task<std::optional<QString>> useToken(PlatformMcp connection, QString token);
    [[nodiscard]] QCoro::Task<std::optional<QString>> deleteCredential(QString id);
    [[nodiscard]] QCoro::Task<std::optional<QString>> deleteValue(QString name);
    [[nodiscard]] QCoro::Task<std::optional<QString>> setValue(
        PlatformCredential credential, QString value, std::optional<QByteArray> file);
    [[nodiscard]] QCoro::Task<std::optional<QString>> deleteMcp(QString id);
    [[nodiscard]] QCoro::Task<std::optional<QString>> deleteSkill(QString id);
    [[nodiscard]] QCoro::Task<std::optional<QMap<QString, QString>>> skillFiles(QString id);

    // Workspace repositories, clones and GitHub (PlatformRepositories).

    // Queues a clone of `repo` (owner/name) for a newly launched agent; the queue starts it
    // once the agent is idle.
    void queueClone(const QString &agent, const QString &repo);
    // Forgets the agent's clone.
    void dismissClone(const QString &agent);
    // Queues a failed clone again at once; does nothing in any other phase.
    void retryClone(const QString &agent);
    // Re-reads one agent's workspace repositories while it is awake.
    [[nodiscard]] QCoro::Task<void> refreshRepositories(QString agent);
    // Re-reads the account's GitHub connection.
    [[nodiscard]] QCoro::Task<void> refreshGitHub();
    // Opens the platform's GitHub connect page and watches for the connection; answers the
    // failure sentence.
    [[nodiscard]] QCoro::Task<std::optional<QString>> connectGitHub();
    // Disconnects GitHub, then re-reads the status; answers the failure sentence.
    [[nodiscard]] QCoro::Task<std::optional<QString>> disconnectGitHub();
    // Reads the account's GitHub repositories; `again` reads even when a list is held.
    [[nodiscard]] QCoro::Task<void> loadGitHubRepos(bool again);
    // Switches a profile whose GitHub access is off to the connected account; answers the
    // failure sentence.
    [[nodiscard]] QCoro::Task<std::optional<QString>> useAccountGitHub(QString profile);
    // Pulls or pushes the repository's branch and follows it to its end.
    [[nodiscard]] QCoro::Task<RepositoryTransferOutcome> transfer(
        RepositoryTransfer direction, QString agent, PlatformWorkspaceRepository repository);

    // The area of type T, made on first use with this model's Context.
    template<typename T> T &area();

Q_SIGNALS:
    void supportChanged();
    void agentsChanged();
    void listedAgentIDsChanged();
    void restartAsksChanged();
    void restartsUnderWayChanged();
    void profilesChanged();
    void credentialsChanged();
    void keysChanged();
    void unreadableCredentialsChanged();
    void profileDocumentsChanged();
    void skillsChanged();
    void mcpsChanged();
    void signInStatesChanged();
    void signingInChanged();
    void signInUnsupportedChanged();
    void keyOptionalChanged();
    void teamsChanged();
    void ownSettingsChanged();
    void libraryFocusChanged();
    void libraryRequestChanged();
    void failureChanged();
    void githubChanged();
    void githubReposChanged();
    void githubReposFailureChanged();
    void clonesChanged();
    void repositoriesChanged();
    void devicesChanged();
    void movesChanged();
    void followingChanged();
    void moveRefusalsChanged();
    void dismissalsChanged();
    // Another person signed in: every account-derived field went back to its start value.
    void accountForgotten();

private:
    // Sets a published field when the value differs, then tells its observers.
    template<typename T> bool update(T &field, T value, void (PlatformModel::*changed)())
    {
        if (field == value)
            return false;
        field = std::move(value);
        Q_EMIT(this->*changed)();
        return true;
    }

    // The client by the two checks of client(), or none: the loops skip or stop quietly.
    [[nodiscard]] std::optional<CloudHTTPClient> quietClient() const;
    [[nodiscard]] Clock &clock() const;
    [[nodiscard]] Sleep sleeper() const;
    [[nodiscard]] PlanRefresh &planRefresh() const;

    // Publishes a new agent list when it differs and runs the change hook.
    void publishAgents(QList<PlatformAgent> agents);
    // Publishes `agents`, which differs from the list held as `change` says.
    void publishChanged(QList<PlatformAgent> agents, AgentListChange change);
    // Publishes a read's list by what its lining up found while the list it was lined up
    // against is still the one held, else as publishAgents does.
    void publishRead(AgentListRead read);
    // A poll's read, the `asked`-th: its list, then its ids, then the approvals it shows
    // waiting; nothing when a read asked later is shown already.
    void publishListRead(AgentListRead read, quint64 asked);
    // Whether the answer to the `asked`-th read may be shown, taking it as shown when so.
    [[nodiscard]] bool showsListRead(quint64 asked);
    void publishListedIDs(const QSet<QString> &ids);
    void withdrawAgent(const QString &id);
    // After every publication of a new agent list, with the list it replaced and what changed.
    void agentsReplaced(const QList<PlatformAgent> &was, const AgentListChange &change);
    // Every account-derived field back to its start value; per-account tasks stopped.
    void forgetAccount();

    QCoro::Task<void> loadDevices(CloudHTTPClient client);
    QCoro::Task<void> watchLoop(std::stop_token stop);
    QCoro::Task<void> approvalLoop(std::stop_token stop);
    void notifyApprovals(const QList<PlatformAgent> &agents);

    Services m_services;

    PlatformSupport m_support;
    QList<PlatformAgent> m_agents;
    AgentListChange m_agentChange;
    std::optional<QSet<QString>> m_listedAgentIDs;
    RestartAsks m_restartAsks;
    QSet<QString> m_restartsUnderWay;
    QList<PlatformProfileSummary> m_profiles;
    QList<PlatformCredential> m_credentials;
    QList<CloudKey> m_keys;
    int m_unreadableCredentials = 0;
    QList<PlatformDocument> m_profileDocuments;
    QList<PlatformSkill> m_skills;
    QList<PlatformMcp> m_mcps;
    QMap<QString, McpSignInState> m_signInStates;
    QMap<QString, QUrl> m_signingIn;
    QSet<QString> m_signInUnsupported;
    QSet<QString> m_keyOptional;
    QList<PlatformTeam> m_teams;
    QMap<QString, qint64> m_teamVersions;
    QMap<QString, PlatformDocument> m_ownSettings;
    std::optional<QString> m_libraryFocus;
    std::function<void(ProfileLists::LibraryList)> m_openLibrary;
    std::optional<LibraryRequest> m_libraryRequest;
    std::optional<QString> m_failure;
    std::optional<PlatformGitHubStatus> m_github;
    std::optional<PlatformGitHubRepoList> m_githubRepos;
    std::optional<QString> m_githubReposFailure;
    QMap<QString, RepositoryClone> m_clones;
    QMap<QString, QList<PlatformWorkspaceRepository>> m_repositories;
    QList<PlatformDevice> m_devices;
    std::optional<MoveCapability> m_moves;
    QMap<QString, PlatformMove> m_following;
    QMap<QString, MoveRefusal> m_moveRefusals;
    NoticeDismissals m_dismissals;
    QPointer<BoardsLink> m_boards;
    std::unique_ptr<MarketStore> m_market;
    std::optional<QString> m_inFront;
    AgentListReads m_listReads;
    // The agent-list reads asked for, numbered, and the number of the one whose list is shown:
    // an answer to a read asked before it is older than what shows, and is dropped.
    quint64 m_listReadsAsked = 0;
    quint64 m_listReadShown = 0;
    NewProfileTemplate m_newProfile;
    bool m_deviceRoutes = true;
    int m_watchers = 0;
    QMap<QString, QMap<QString, QString>> m_seededSkillFiles;

    std::optional<QString> m_subject;
    // Rises with every change of person; reads begun for an earlier person are not applied.
    quint64 m_generation = 0;
    // The loops: a stop source each while they run.
    std::optional<std::stop_source> m_watching;
    std::optional<std::stop_source> m_approvalWatch;
    // Stopped when the model ends.
    std::stop_source m_lifetime;
    // Stopped when the model ends or the person changes.
    std::stop_source m_account;
    std::map<std::type_index, std::unique_ptr<Area>> m_areas;

    friend class Context;
};

// The operations of one area, made on first use by PlatformModel::area<T>() with the model's
// Context, which it keeps. Per-account tasks take Context::accountStop(), so they stop when
// the person changes or the model ends.
class PlatformModel::Area
{
public:
    virtual ~Area() = default;

    // After every publication of a new agent list, with the list it replaced and what changed
    // (an area made after some publications is first given a change from one it never saw:
    // `change.follows` tells).
    virtual void agentsReplaced(const QList<PlatformAgent> &was, const AgentListChange &change)
    {
        Q_UNUSED(was);
        Q_UNUSED(change);
    }
    // Another person signed in: forget per-account plain state (the published fields are
    // already back at their start values and accountStop() is stopped).
    virtual void forgetAccount() { }
};

// How an area reaches the model: its services, a client, and the writes of published state,
// each through `update`, so observers wake only for real changes.
class PlatformModel::Context
{
public:
    explicit Context(PlatformModel &model)
        : m_model(&model)
    { }

    [[nodiscard]] PlatformModel &model() const { return *m_model; }
    // The model, held weakly: check it after every suspension.
    [[nodiscard]] QPointer<PlatformModel> weak() const { return QPointer<PlatformModel>(m_model); }
    [[nodiscard]] const Services &services() const { return m_model->m_services; }
    [[nodiscard]] Clock &clock() const { return m_model->clock(); }
    [[nodiscard]] Sleep sleep() const { return m_model->sleeper(); }
    // Stopped when the model ends.
    [[nodiscard]] std::stop_token lifetime() const { return m_model->m_lifetime.get_token(); }
    // Stopped when the model ends or another person signs in.
    [[nodiscard]] std::stop_token accountStop() const { return m_model->m_account.get_token(); }
    // Rises with every change of person: compare before applying a late result.
    [[nodiscard]] quint64 generation() const { return m_model->m_generation; }
    [[nodiscard]] CloudHTTPClient client() const { return m_model->client(); }
    [[nodiscard]] AgentListReads &listReads() const { return m_model->m_listReads; }
    [[nodiscard]] QMap<QString, qint64> &teamVersions() const { return m_model->m_teamVersions; }

    // A new agent list, published when it differs, then the change hook with the old list.
    // Not a local write: list reads under way are not dropped (replace() is one).
    void publishAgents(QList<PlatformAgent> agents) const { m_model->publishAgents(std::move(agents)); }
    // A list read away from the main thread, published as a poll publishes it.
    void publishRead(AgentListRead read) const;
    // Takes every agent with that id out of the list (and out of listedAgentIDs when that is
    // known) as a local write, so a list read under way cannot bring it back.
    void withdrawAgent(const QString &id) const { m_model->withdrawAgent(id); }

    bool setSupport(PlatformSupport value) const
    {
        return set(m_model->m_support, std::move(value), &PlatformModel::supportChanged);
    }
    bool setListedAgentIDs(std::optional<QSet<QString>> value) const
    {
        return set(m_model->m_listedAgentIDs, std::move(value), &PlatformModel::listedAgentIDsChanged);
    }
    bool setRestartAsks(RestartAsks value) const
    {
        return set(m_model->m_restartAsks, std::move(value), &PlatformModel::restartAsksChanged);
    }
    bool setRestartsUnderWay(QSet<QString> value) const
    {
        return set(m_model->m_restartsUnderWay, std::move(value), &PlatformModel::restartsUnderWayChanged);
    }
    bool setProfiles(QList<PlatformProfileSummary> value) const
    {
        return set(m_model->m_profiles, std::move(value), &PlatformModel::profilesChanged);
    }
    bool setCredentials(QList<PlatformCredential> value) const
    {
        return set(m_model->m_credentials, std::move(value), &PlatformModel::credentialsChanged);
    }
    bool setKeys(QList<CloudKey> value) const
    {
        return set(m_model->m_keys, std::move(value), &PlatformModel::keysChanged);
    }
    bool setUnreadableCredentials(int value) const
    {
        return set(m_model->m_unreadableCredentials, value, &PlatformModel::unreadableCredentialsChanged);
    }
    bool setProfileDocuments(QList<PlatformDocument> value) const
    {
        return set(m_model->m_profileDocuments, std::move(value), &PlatformModel::profileDocumentsChanged);
    }
    bool setSkills(QList<PlatformSkill> value) const
    {
        return set(m_model->m_skills, std::move(value), &PlatformModel::skillsChanged);
    }
    bool setMcps(QList<PlatformMcp> value) const
    {
        return set(m_model->m_mcps, std::move(value), &PlatformModel::mcpsChanged);
    }
    bool setSignInStates(QMap<QString, McpSignInState> value) const
    {
        return set(m_model->m_signInStates, std::move(value), &PlatformModel::signInStatesChanged);
    }
    bool setSigningIn(QMap<QString, QUrl> value) const
    {
        return set(m_model->m_signingIn, std::move(value), &PlatformModel::signingInChanged);
    }
    bool setSignInUnsupported(QSet<QString> value) const
    {
        return set(m_model->m_signInUnsupported, std::move(value), &PlatformModel::signInUnsupportedChanged);
    }
    bool setTeams(QList<PlatformTeam> value) const
    {
        return set(m_model->m_teams, std::move(value), &PlatformModel::teamsChanged);
    }
    bool setOwnSettings(QMap<QString, PlatformDocument> value) const
    {
        return set(m_model->m_ownSettings, std::move(value), &PlatformModel::ownSettingsChanged);
    }
    bool setFailure(std::optional<QString> value) const
    {
        return set(m_model->m_failure, std::move(value), &PlatformModel::failureChanged);
    }
    bool setGithub(std::optional<PlatformGitHubStatus> value) const
    {
        return set(m_model->m_github, std::move(value), &PlatformModel::githubChanged);
    }
    bool setGithubRepos(std::optional<PlatformGitHubRepoList> value) const
    {
        return set(m_model->m_githubRepos, std::move(value), &PlatformModel::githubReposChanged);
    }
    bool setGithubReposFailure(std::optional<QString> value) const
    {
        return set(m_model->m_githubReposFailure, std::move(value), &PlatformModel::githubReposFailureChanged);
    }
    bool setClones(QMap<QString, RepositoryClone> value) const
    {
        return set(m_model->m_clones, std::move(value), &PlatformModel::clonesChanged);
    }
    bool setRepositories(QMap<QString, QList<PlatformWorkspaceRepository>> value) const
    {
        return set(m_model->m_repositories, std::move(value), &PlatformModel::repositoriesChanged);
    }
    bool setDevices(QList<PlatformDevice> value) const
    {
        return set(m_model->m_devices, std::move(value), &PlatformModel::devicesChanged);
    }
    bool setMoves(std::optional<MoveCapability> value) const
    {
        return set(m_model->m_moves, std::move(value), &PlatformModel::movesChanged);
    }
    bool setFollowing(QMap<QString, PlatformMove> value) const
    {
        return set(m_model->m_following, std::move(value), &PlatformModel::followingChanged);
    }
    bool setMoveRefusals(QMap<QString, MoveRefusal> value) const
    {
        return set(m_model->m_moveRefusals, std::move(value), &PlatformModel::moveRefusalsChanged);
    }

private:
    template<typename T> bool set(T &field, T value, void (PlatformModel::*changed)()) const
    {
        return m_model->update(field, std::move(value), changed);
    }

    PlatformModel *m_model;
};

template<typename T> T &PlatformModel::area()
{
    std::unique_ptr<Area> &slot = m_areas[std::type_index(typeid(T))];
    if (!slot)
        slot = std::make_unique<T>(Context(*this));
    return static_cast<T &>(*slot);
}

} // namespace quenby
