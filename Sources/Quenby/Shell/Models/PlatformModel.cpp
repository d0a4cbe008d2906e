/*
 * Reads agents, profiles, keys, connections, teams and devices from the platform, keeps the last
 * answers and signals when they are replaced. signedIn() leads to probe(), which on a supported
 * platform runs refresh() and starts the approval loop; pages add a faster list loop with watch()
 * and unwatch(). Except when an account is forgotten, a new agent list ends in publishChanged(),
 * which numbers the change and tells the areas. Late answers meet three guards: the generation
 * (another person), the ask number (a newer list already shown) and m_listReads (a local write
 * during a watch read). Coroutines hold the model weakly and check it again after waiting.
 */
#include "Shell/Models/PlatformModel.h"

#include "Platform/AgentListRead.h"

#include "Account/AccountConfiguration.h"
#include "Files/PlatformFiles.h"
#include "Account/LarkwellAccount.h"
#include "Desktop/AppActivity.h"
#include "Desktop/Notifier.h"
#include "Shell/Models/ApprovalAlertsStore.h"
#include "Shell/Models/ApprovalNotifications.h"
#include "Shell/Marketplace/Store/MarketStore.h"
#include "Shell/Models/McpIconImages.h"
#include "Shell/Models/PlatformMoves.h"
#include "Shell/Models/PlatformRepositories.h"

#include "Agentd/AgentdClient.h"
#include "Agentd/AgentdLocation.h"
#include "Agentd/AgentdPeer.h"
#include "Agentd/DeviceEndpoints.h"
#include "Board/TeamEndpoints.h"
#include "Cloud/CloudFailure.h"
#include "Cloud/OptionalService.h"
#include "Library/LibraryEndpoints.h"
#include "Library/Marketplace.h"
#include "Library/McpSignIn.h"
#include "Placement/NoticeAction.h"
#include "Platform/AgentEndpoints.h"
#include "Platform/AgentSettingsEndpoints.h"
#include "Platform/MoveEndpoints.h"
#include "Platform/PlatformWords.h"
#include "Platform/ProfileEndpoints.h"
#include "Pods/KeyEndpoints.h"
#include "Presentation/ApprovalAlerts.h"
#include "Presentation/PlanRefresh.h"
#include "Support/Clock.h"
#include "Support/DefaultsStore.h"
#include "Support/Failure.h"

#include <QLoggingCategory>

#include <algorithm>
#include <utility>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace quenby {

namespace {

Q_LOGGING_CATEGORY(lcPlatformModel, "platform.model")

// Between two passes of the agent-list watch and of the approval watch.
constexpr std::chrono::milliseconds watchEvery = 5s;
constexpr std::chrono::milliseconds approvalsEvery = 30s;

// Shows each alert in order, then takes back the withdrawn notifications. Holds the notifier,
// not the model, so a pass that began finishes even when the model has gone.
QCoro::Task<void> announceAlerts(std::shared_ptr<Notifier> notifier, QList<ApprovalAlert> alerts, QStringList withdrawn)
{
    // The notifier and both lists are by-value parameters, so they live in the coroutine frame
    // after the caller has dropped its task. Each post is awaited before the next one begins,
    // which keeps the alerts in order.
    for (const ApprovalAlert &alert : std::as_const(alerts)) {
        // Not shown (no notification service, or refused): the approval stays claimed.
        QCoro::Task<bool> posting = ApprovalNotifications::post(
            notifier, alert.identifier(), alert.agentName, alert.title, { { u"agent"_s, alert.agentID } });
        (void)(co_await std::move(posting));
    }
    if (!withdrawn.isEmpty())
        notifier->withdraw(withdrawn);
}

} // namespace

// ---- Construction -------------------------------------------------------------------------

PlatformModel::Services PlatformModel::Services::forAccount(LarkwellAccount &account)
{
    // The functions made here ask the configuration and the account at each call, so a changed
    // address or sign-in is seen without making the services again.
    Services made;
    made.origin = [] { return AccountConfiguration::current().baseURL(); };
    // Held weakly because the functions may be kept longer than the account. Once it is gone,
    // `user` answers none and `token` throws sign_in_required.
    QPointer<LarkwellAccount> held(&account);
    made.user = [held]() -> std::optional<AccountUser> { return held ? held->user() : std::nullopt; };
    // Not a coroutine itself: without an account it throws at the call, before there is any task
    // to await.
    made.token = [held]() -> QCoro::Task<QString> {
        if (!held)
            throw CloudFailure(u"sign_in_required"_s, std::nullopt);
        return held->accessToken();
    };
    return made;
}

// No origin, user or token is given, so client() on such a model throws not_deployed. The methods
// that read the platform also test seeded() or the quiet client first.
PlatformModel::PlatformModel(QObject *parent)
    : PlatformModel(Services { .seeded = true }, parent)
{ }

PlatformModel::PlatformModel(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    // The three defaults are filled in once here, so clock(), sleeper() and planRefresh() can hand
    // the members out without a null test.
    if (!m_services.clock)
        m_services.clock = Clock::system();
    if (!m_services.sleep)
        m_services.sleep = &pauseFor;
    if (!m_services.planRefresh)
        m_services.planRefresh = &PlanRefresh::shared();
    // Made after the clock default, so the store gets the system clock and not a null pointer when
    // the services name none.
    m_market = std::make_unique<MarketStore>(m_services.clock);
    // Areas whose list change hook must run from the first list on are made here.
    area<PlatformRepositories>();
    area<PlatformMoves>();
}

PlatformModel::~PlatformModel()
{
    // Sleeps wake through queued calls, so every loop resumes only after the model is gone
    // and finds its weak pointer empty.
    if (m_watching)
        m_watching->request_stop();
    if (m_approvalWatch)
        m_approvalWatch->request_stop();
    m_account.request_stop();
    m_lifetime.request_stop();
    // Areas are destroyed while the model's other members still exist, whatever order the members
    // are declared in. They go after the stop requests, so tasks tied to those tokens have already
    // been told to end.
    m_areas.clear();
}

// ---- Plain state and page setters -----------------------------------------------------------

const std::shared_ptr<DefaultsStore> &PlatformModel::localDefaults() const
{
    return m_services.defaults;
}

bool PlatformModel::seeded() const
{
    return m_services.seeded;
}

void PlatformModel::setInFront(std::optional<QString> agent)
{
    // No signal follows: the value is read by notifyApprovals() when a list arrives.
    m_inFront = std::move(agent);
}

void PlatformModel::setLibraryRequest(std::optional<LibraryRequest> request)
{
    update(m_libraryRequest, std::move(request), &PlatformModel::libraryRequestChanged);
}

void PlatformModel::setLibraryFocus(std::optional<QString> focus)
{
    update(m_libraryFocus, std::move(focus), &PlatformModel::libraryFocusChanged);
}

void PlatformModel::setOpenLibrary(std::function<void(ProfileLists::LibraryList)> open)
{
    m_openLibrary = std::move(open);
}

void PlatformModel::setDismissals(NoticeDismissals dismissals)
{
    update(m_dismissals, std::move(dismissals), &PlatformModel::dismissalsChanged);
}

void PlatformModel::setKeyOptional(QSet<QString> names)
{
    update(m_keyOptional, std::move(names), &PlatformModel::keyOptionalChanged);
}

void PlatformModel::setBoards(BoardsLink *boards)
{
    m_boards = boards;
}

void PlatformModel::setSeededSkillFiles(QMap<QString, QMap<QString, QString>> files)
{
    m_seededSkillFiles = std::move(files);
}

Clock &PlatformModel::clock() const
{
    return *m_services.clock;
}

PlatformModel::Sleep PlatformModel::sleeper() const
{
    return m_services.sleep;
}

PlanRefresh &PlatformModel::planRefresh() const
{
    return *m_services.planRefresh;
}

// ---- Client and failures ----------------------------------------------------------------------

CloudHTTPClient PlatformModel::client() const
{
    // An origin function that throws counts the same as no origin. The origin is tested before the
    // account, so a signed-out person with no platform configured gets not_deployed and not
    // sign_in_required.
    std::optional<QUrl> origin;
    if (m_services.origin) {
        try {
            origin = m_services.origin();
        } catch (...) {
            origin.reset();
        }
    }
    if (!origin || !origin->isValid())
        throw CloudFailure(u"not_deployed"_s, std::nullopt);
    if (!m_services.user || !m_services.user() || !m_services.token)
        throw CloudFailure(u"sign_in_required"_s, std::nullopt);
    // The client is given the token function and not a token, so making a client neither waits nor
    // asks for one.
    return CloudHTTPClient(*origin, m_services.token);
}

std::optional<CloudHTTPClient> PlatformModel::quietClient() const
{
    // Both refusals of client() become the same empty answer, so a caller that has to tell a
    // missing platform from a missing sign-in must use client() itself.
    try {
        return client();
    } catch (const CloudFailure &) {
        return std::nullopt;
    }
}

QString PlatformModel::sentence(const std::exception &failure)
{
    return Failure::sentenceOf(failure);
}

QCoro::Task<std::optional<bool>> PlatformModel::filesSupported(
    QPointer<PlatformModel> model, QString agent, std::stop_token stop)
{
    // Without a model or a client the answer is none, not false, and nothing is asked. The model
    // is used only before the wait, so it may go away while the answer is under way.
    if (!model)
        co_return std::nullopt;
    std::optional<CloudHTTPClient> client;
    try {
        client.emplace(model->client());
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
    co_return co_await PlatformFiles::supported(*client, std::move(agent), std::move(stop));
}

QString PlatformModel::sentence(const std::exception_ptr &failure)
{
    // Rethrowing is the way to reach the type behind the pointer; what is not a std::exception
    // gets the general unavailable sentence. The pointer must hold an exception, as
    // std::rethrow_exception requires.
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        return sentence(error);
    } catch (...) {
        return CloudFailure(u"unavailable"_s, std::nullopt).userText();
    }
}

// ---- Agent list ---------------------------------------------------------------------------------

void PlatformModel::publishAgents(QList<PlatformAgent> agents)
{
    // The one walk over the list: every reader after it reads only what it found.
    std::optional<AgentListChange> change = AgentListChange::between(m_agents, agents, m_agentChange.serial + 1);
    // Without a difference nothing is signalled and no serial is used up. With serial 7 current,
    // an equal list leaves it at 7 and the next different one gets 8, so a reader that remembers a
    // serial can tell whether it missed a change.
    if (!change)
        return;
    publishChanged(std::move(agents), std::move(*change));
}

void PlatformModel::publishRead(AgentListRead read)
{
    // A list shared with the one lined up against is that list: a write since would have
    // copied it. Anything else was published meanwhile, and the list is walked here.
    if (read.against.constData() != m_agents.constData() || read.against.size() != m_agents.size()) {
        // The comparison that came with the read is dropped here, because its positions refer to a
        // list that is no longer the current one.
        publishAgents(std::move(read.list.agents));
        return;
    }
    if (!read.change)
        return;
    const quint64 serial = m_agentChange.serial + 1;
    // Only the extent of the change is taken from the read, all rows or the given positions; the
    // serial is the model's own next one.
    AgentListChange change = read.change->all ? AgentListChange::everything(serial)
                                              : AgentListChange::at(serial, std::move(read.change->positions));
    publishChanged(std::move(read.list.agents), std::move(change));
}

void PlatformModel::Context::publishRead(AgentListRead read) const
{
    m_model->publishRead(std::move(read));
}

void PlatformModel::publishChanged(QList<PlatformAgent> agents, AgentListChange change)
{
    // The list and its change are both in place before the signal, so an observer reading them
    // finds a matching pair. The former list is kept because plan refresh and the areas compare
    // against it.
    const QList<PlatformAgent> was = std::exchange(m_agents, std::move(agents));
    m_agentChange = std::move(change);
    Q_EMIT agentsChanged();
    agentsReplaced(was, m_agentChange);
}

bool PlatformModel::showsListRead(quint64 asked)
{
    // Answers can come out of the order of their asking (two loops and a refresh read the
    // list, and a long list is decoded away from the main thread): a later one shown stands.
    if (asked < m_listReadShown)
        return false;
    // Passing the test also records the number, so this is called once per answer, right before
    // publishing. If asks 4 and 5 are under way and 5 arrives first, 5 is recorded and 4 is then
    // refused, since 4 < 5.
    m_listReadShown = asked;
    return true;
}

void PlatformModel::publishListRead(AgentListRead read, quint64 asked)
{
    if (!showsListRead(asked))
        return;
    // Taken before `read` is moved away. The approvals are judged by the list that was read and
    // not by m_agents, which an observer of the signals in between may have replaced.
    const QList<PlatformAgent> agents = read.list.agents;
    const QSet<QString> ids = read.list.ids;
    publishRead(std::move(read));
    publishListedIDs(ids);
    notifyApprovals(agents);
}

void PlatformModel::publishListedIDs(const QSet<QString> &ids)
{
    // Wrapped so that an empty set (a list was read and had no ids) stays different from none (no
    // list read for this person yet). replace() and withdrawAgent() adjust the set only when there
    // is one.
    update(m_listedAgentIDs, std::optional<QSet<QString>>(ids), &PlatformModel::listedAgentIDsChanged);
}

void PlatformModel::agentsReplaced(const QList<PlatformAgent> &was, const AgentListChange &change)
{
    // Copied: an observer told below may publish again.
    const AgentListChange given = change;
    // Few answers are held, and rarely: with none there is nothing to drop.
    if (!m_restartAsks.isEmpty()) {
        RestartAsks asks = m_restartAsks;
        asks.prune(m_agents);
        update(m_restartAsks, std::move(asks), &PlatformModel::restartAsksChanged);
    }
    planRefresh().note(m_agents, was, given);
    // An area made by a hook lands in the map without disturbing this walk.
    QList<Area *> areas;
    for (const auto &[type, area] : m_areas)
        areas.append(area.get());
    for (Area *area : std::as_const(areas))
        area->agentsReplaced(was, given);
}

PlatformAgent PlatformModel::replace(PlatformAgent agent)
{
    // First, so a list read already under way is dropped rather than undo this record.
    m_listReads.wrote();
    const auto found = std::find_if(
        m_agents.cbegin(), m_agents.cend(), [&agent](const PlatformAgent &listed) { return listed.id == agent.id; });
    if (found == m_agents.cend()) {
        // A new agent goes to the front, which shifts every other row: in a list of three, the old
        // position 0 becomes 1. That is why the change names everything and not one position.
        QList<PlatformAgent> list = m_agents;
        list.prepend(agent);
        publishChanged(std::move(list), AgentListChange::everything(m_agentChange.serial + 1));
    } else if (*found != agent) {
        // The one record that changed is known: the list is not walked again to find it.
        const qsizetype position = found - m_agents.cbegin();
        // Writing to the copy detaches it from m_agents, so the old list stays intact for
        // publishChanged() to pass on. The position is worked out beforehand, while the iterator
        // still belongs to the current list.
        QList<PlatformAgent> list = m_agents;
        list[position] = agent;
        publishChanged(std::move(list), AgentListChange::at(m_agentChange.serial + 1, { position }));
    }
    // The agent counts as listed at once and need not wait for the next read to name it.
    if (m_listedAgentIDs) {
        QSet<QString> ids = *m_listedAgentIDs;
        ids.insert(agent.id);
        publishListedIDs(ids);
    }
    return agent;
}

void PlatformModel::settleAnswered(const QString &agentID, const QString &approval)
{
    const auto found = std::find_if(
        m_agents.cbegin(), m_agents.cend(), [&agentID](const PlatformAgent &listed) { return listed.id == agentID; });
    // Nothing is settled for an agent that is not listed or not shown as waiting, so a late or
    // repeated answer does no harm to a record that has moved on.
    if (found == m_agents.cend() || found->shownState() != PlatformAgentState::waitingUser)
        return;
    // A record naming another approval still has that one open.
    if (found->waiting && found->waiting->approvalID != approval)
        return;
    // Shows the answer's effect before the platform's next list does. An agent waiting on approval
    // a2 is left alone when a1 is answered; a waiting agent whose record carries no waiting
    // details is settled by any answer.
    PlatformAgent settled = *found;
    settled.waiting.reset();
    // The shown state can be waitingUser while the stored state is another one. Then clearing the
    // waiting details is enough, and the stored state is kept.
    if (settled.state == PlatformAgentState::waitingUser)
        settled.state = PlatformAgentState::running;
    // Goes through replace(), so a watch read begun before the answer cannot bring the waiting
    // record back.
    replace(std::move(settled));
}

void PlatformModel::withdrawAgent(const QString &id)
{
    // Noted before the list changes, so a watch read that began while the agent was still there is
    // refused and does not bring it back.
    m_listReads.wrote();
    QList<PlatformAgent> list = m_agents;
    list.removeIf([&id](const PlatformAgent &agent) { return agent.id == id; });
    // Uses the comparing path, so an id that is not in the list publishes no change.
    publishAgents(std::move(list));
    if (m_listedAgentIDs) {
        QSet<QString> ids = *m_listedAgentIDs;
        ids.remove(id);
        publishListedIDs(ids);
    }
}

bool PlatformModel::noticeDot(const PlatformAgent &agent) const
{
    // Most agents have no notice: a list of thousands reads no dismissals for them.
    if (agent.notices.isEmpty())
        return false;
    return PlatformLocation::notice(agent.notices, m_dismissals.dismissed(agent.id)).has_value();
}

// ---- Library answers ---------------------------------------------------------------------------

Marketplace::ConnectionState PlatformModel::marketState(const PlatformMcp &mcp) const
{
    QStringList keyNames;
    keyNames.reserve(m_keys.size());
    for (const CloudKey &key : m_keys)
        keyNames.append(key.name);
    // Only a connection taken from the catalog can have an optional key, and only once its
    // catalog server was looked up in this run.
    const std::optional<PlatformMcp::RegistrySource> source = mcp.registrySource();
    const bool optionalKey = source && m_keyOptional.contains(source->name);
    // The sign-in state is passed as none when it was not read yet; value() alone would give a
    // default-made state that looks like an answer.
    return Marketplace::state(mcp,
        m_signInStates.contains(mcp.id) ? std::optional(m_signInStates.value(mcp.id)) : std::nullopt,
        m_signingIn.contains(mcp.id), m_credentials, keyNames, optionalKey);
}

bool PlatformModel::connectionsNeedYou() const
{
    return std::any_of(
        m_mcps.cbegin(), m_mcps.cend(), [this](const PlatformMcp &mcp) { return marketState(mcp).needsYou(); });
}

// ---- Sign-in, probe and refresh ---------------------------------------------------------------

void PlatformModel::forgetAccount()
{
    // Per-account tasks (move followers, the GitHub poll, clones) stop; reads begun for the
    // last person are neither published nor announced.
    m_account.request_stop();
    // A stop source cannot be used again once stopped, so the next person's tasks need a fresh
    // one. The old tokens stay stopped.
    m_account = std::stop_source();
    // A read that kept generation 3 finds 4 after its wait and returns without writing. This is
    // raised before the first signal below, so it already holds when observers react. The ask
    // counter is not restarted: reads for the next person keep getting higher numbers than the
    // last one shown.
    ++m_generation;
    m_listReads.wrote();

    update(m_support, PlatformSupport(), &PlatformModel::supportChanged);
    // Emptied without publishChanged(): plan refresh and the areas are not told of a replaced
    // list, and the areas get forgetAccount() below instead. The serial still rises, so readers
    // that compare serials notice.
    if (!m_agents.isEmpty()) {
        m_agents.clear();
        m_agentChange = AgentListChange::everything(m_agentChange.serial + 1);
        Q_EMIT agentsChanged();
    }
    update(m_listedAgentIDs, std::optional<QSet<QString>>(), &PlatformModel::listedAgentIDsChanged);
    update(m_restartAsks, RestartAsks(), &PlatformModel::restartAsksChanged);
    update(m_restartsUnderWay, QSet<QString>(), &PlatformModel::restartsUnderWayChanged);
    update(m_profiles, QList<PlatformProfileSummary>(), &PlatformModel::profilesChanged);
    update(m_credentials, QList<PlatformCredential>(), &PlatformModel::credentialsChanged);
    update(m_keys, QList<CloudKey>(), &PlatformModel::keysChanged);
    update(m_unreadableCredentials, 0, &PlatformModel::unreadableCredentialsChanged);
    update(m_profileDocuments, QList<PlatformDocument>(), &PlatformModel::profileDocumentsChanged);
    update(m_skills, QList<PlatformSkill>(), &PlatformModel::skillsChanged);
    update(m_mcps, QList<PlatformMcp>(), &PlatformModel::mcpsChanged);
    update(m_signInStates, QMap<QString, McpSignInState>(), &PlatformModel::signInStatesChanged);
    update(m_signingIn, QMap<QString, QUrl>(), &PlatformModel::signingInChanged);
    update(m_signInUnsupported, QSet<QString>(), &PlatformModel::signInUnsupportedChanged);
    update(m_teams, QList<PlatformTeam>(), &PlatformModel::teamsChanged);
    // The versions belong to the teams cleared just above; they have no signal of their own.
    m_teamVersions.clear();
    update(m_ownSettings, QMap<QString, PlatformDocument>(), &PlatformModel::ownSettingsChanged);
    update(m_failure, std::optional<QString>(), &PlatformModel::failureChanged);
    update(m_github, std::optional<PlatformGitHubStatus>(), &PlatformModel::githubChanged);
    update(m_githubRepos, std::optional<PlatformGitHubRepoList>(), &PlatformModel::githubReposChanged);
    update(m_githubReposFailure, std::optional<QString>(), &PlatformModel::githubReposFailureChanged);
    update(m_clones, QMap<QString, RepositoryClone>(), &PlatformModel::clonesChanged);
    update(m_repositories, QMap<QString, QList<PlatformWorkspaceRepository>>(), &PlatformModel::repositoriesChanged);
    update(m_devices, QList<PlatformDevice>(), &PlatformModel::devicesChanged);
    update(m_moves, std::optional<MoveCapability>(), &PlatformModel::movesChanged);
    update(m_following, QMap<QString, PlatformMove>(), &PlatformModel::followingChanged);
    update(m_moveRefusals, QMap<QString, MoveRefusal>(), &PlatformModel::moveRefusalsChanged);
    m_newProfile = NewProfileTemplate();

    // The areas are told once the model's own state is empty, and the signal comes last, so
    // whoever hears it finds both already cleared.
    for (const auto &[type, area] : m_areas)
        area->forgetAccount();
    Q_EMIT accountForgotten();
}

QCoro::Task<void> PlatformModel::signedIn(QString subject)
{
    // The first sign-in has no earlier subject, so nothing is cleared. The same person signing in
    // again keeps what is shown and is only probed again.
    if (m_subject && *m_subject != subject) {
        qCInfo(lcPlatformModel) << "Another person signed in: the model starts again";
        forgetAccount();
    }
    m_subject = subject;
    co_await probe();
}

QCoro::Task<void> PlatformModel::probe()
{
    if (seeded())
        co_return;
    const std::optional<CloudHTTPClient> client = quietClient();
    if (!client)
        co_return;
    const QPointer<PlatformModel> self(this);
    // Remembered before the first wait and compared after each one: the model may be gone by then,
    // or may belong to another person.
    const quint64 generation = m_generation;

    QCoro::Task<PlatformSupport::WithTemplate> asking = PlatformSupport::probeWithTemplate(*client);
    const PlatformSupport::WithTemplate answer = co_await std::move(asking);
    if (!self || self->m_generation != generation)
        co_return;
    m_newProfile = answer.newProfile;

    if (answer.support.shown() && m_boards) {
        // The boards are read before the support is published, so an observer of supportChanged
        // finds that read already finished.
        const QPointer<BoardsLink> boards = m_boards;
        QCoro::Task<void> reading = boards->read(*client);
        co_await std::move(reading);
        if (!self || self->m_generation != generation)
            co_return;
    }

    update(m_support, answer.support, &PlatformModel::supportChanged);
    NoticeDismissals dismissals
        = m_services.defaults ? NoticeDismissals::load(*m_services.defaults) : NoticeDismissals();
    update(m_dismissals, std::move(dismissals), &PlatformModel::dismissalsChanged);
    // On a platform without support the work ends here: no refresh, no approval loop and no
    // reading ahead.
    if (!m_support.shown())
        co_return;

    std::optional<MoveCapability> moves;
    try {
        QCoro::Task<std::optional<MoveCapability>> reading = MoveEndpoints::moveCapability(*client);
        moves = co_await std::move(reading);
    } catch (const std::exception &error) {
        qCInfo(lcPlatformModel) << "The move capability could not be read:" << Failure::sentenceOf(error);
        // A platform whose move capability cannot be read is treated as one that has none, and the
        // probe goes on to the refresh.
        moves.reset();
    }
    if (!self || self->m_generation != generation)
        co_return;
    update(m_moves, std::move(moves), &PlatformModel::movesChanged);

    co_await refresh();
    if (!self || self->m_generation != generation)
        co_return;
    // Does nothing when the loop already runs, so a probe for the next person keeps the same loop.
    // It makes a new client on each pass and so follows the change of account.
    watchApprovals();
    if (m_services.readAhead)
        m_services.readAhead(*this);
}

QCoro::Task<void> PlatformModel::refresh()
{
    if (seeded() || !m_support.shown())
        co_return;
    const std::optional<CloudHTTPClient> client = quietClient();
    if (!client)
        co_return;
    const QPointer<PlatformModel> self(this);
    const quint64 generation = m_generation;
    // Asked after each wait before a member is touched. `failed` below uses the model directly, so
    // it is called only when this answers false.
    const auto gone = [&self, generation] { return !self || self->m_generation != generation; };
    // A failure of one of the three reads the rest depends on: a cancellation changes
    // nothing; anything else is the sentence, written even when it is the same.
    const auto failed = [this](const std::exception &error) {
        if (dynamic_cast<const CancelledError *>(&error))
            return;
        m_failure = sentence(error);
        Q_EMIT failureChanged();
    };

    McpIconImages::shared().use(*client);

    try {
        // The number is taken before the request goes out, so it orders reads by when they were
        // asked and not by when they were answered.
        const quint64 asked = ++m_listReadsAsked;
        QCoro::Task<AgentEndpoints::AgentList> reading = AgentEndpoints::platformAgentList(*client);
        const AgentEndpoints::AgentList list = co_await std::move(reading);
        if (gone())
            co_return;
        // A refused list skips only these two lines; the rest of the refresh still runs, as the
        // newer list came from another read.
        if (showsListRead(asked)) {
            publishAgents(list.agents);
            publishListedIDs(list.ids);
        }
    } catch (const std::exception &error) {
        if (!gone())
            failed(error);
        // Ends the whole refresh: the lists already there stay, and the sentence set above is not
        // overwritten by the last lines of this method. The profile and document reads end it the
        // same way.
        co_return;
    }

    if (m_boards) {
        const QPointer<BoardsLink> boards = m_boards;
        QCoro::Task<void> reading = boards->read(*client);
        co_await std::move(reading);
        if (gone())
            co_return;
    }

    co_await loadDevices(*client);
    if (gone())
        co_return;

    try {
        QCoro::Task<QList<PlatformProfileSummary>> reading = ProfileEndpoints::profiles(*client);
        QList<PlatformProfileSummary> profiles = co_await std::move(reading);
        if (gone())
            co_return;
        update(m_profiles, std::move(profiles), &PlatformModel::profilesChanged);
    } catch (const std::exception &error) {
        if (!gone())
            failed(error);
        co_return;
    }

    // Kept aside until the end, where the count and its sentence are published after the remaining
    // reads.
    int unreadable = 0;
    try {
        QCoro::Task<ProfileEndpoints::LibraryExport> reading = ProfileEndpoints::platformDocuments(*client);
        ProfileEndpoints::LibraryExport documents = co_await std::move(reading);
        if (gone())
            co_return;
        update(m_profileDocuments, std::move(documents.profiles), &PlatformModel::profileDocumentsChanged);
        update(m_credentials, std::move(documents.credentials), &PlatformModel::credentialsChanged);
        unreadable = int(documents.unreadable.size());
    } catch (const std::exception &error) {
        if (!gone())
            failed(error);
        co_return;
    }

    // Keys, skills, connections and teams: a failure keeps what was there and goes on.
    try {
        QCoro::Task<QList<CloudKey>> reading = KeyEndpoints::keys(*client);
        QList<CloudKey> keys = co_await std::move(reading);
        if (gone())
            co_return;
        update(m_keys, std::move(keys), &PlatformModel::keysChanged);
    } catch (const std::exception &) {
        if (gone())
            co_return;
    }
    try {
        QCoro::Task<QList<PlatformSkill>> reading = LibraryEndpoints::skills(*client);
        QList<PlatformSkill> skills = co_await std::move(reading);
        if (gone())
            co_return;
        update(m_skills, std::move(skills), &PlatformModel::skillsChanged);
    } catch (const std::exception &) {
        if (gone())
            co_return;
    }
    try {
        QCoro::Task<QList<PlatformMcp>> reading = LibraryEndpoints::mcps(*client);
        QList<PlatformMcp> mcps = co_await std::move(reading);
        if (gone())
            co_return;
        update(m_mcps, std::move(mcps), &PlatformModel::mcpsChanged);
    } catch (const std::exception &) {
        if (gone())
            co_return;
    }

    // Runs after the connections are published, because it walks m_mcps to learn which of them
    // sign in.
    co_await readSignIns();
    if (gone())
        co_return;

    try {
        QCoro::Task<QList<TeamEndpoints::VersionedTeam>> reading = TeamEndpoints::teams(*client);
        const QList<TeamEndpoints::VersionedTeam> teams = co_await std::move(reading);
        if (gone())
            co_return;
        QList<PlatformTeam> list;
        QMap<QString, qint64> versions;
        for (const TeamEndpoints::VersionedTeam &team : teams) {
            list.append(team.team);
            // A repeated id keeps its first version: versions 3 and then 5 for one team leave 3,
            // while the list holds both entries.
            if (!versions.contains(team.team.id))
                versions.insert(team.team.id, team.version);
        }
        update(m_teams, std::move(list), &PlatformModel::teamsChanged);
        m_teamVersions = std::move(versions);
    } catch (const std::exception &) {
        if (gone())
            co_return;
    }

    update(m_unreadableCredentials, unreadable, &PlatformModel::unreadableCredentialsChanged);
    // Getting this far clears the sentence of an earlier failed refresh. Failed reads of keys,
    // skills, connections or teams leave no sentence; only unreadable credentials do, so a count
    // of 2 gives the sentence for 2 and a count of 0 gives none.
    std::optional<QString> failure;
    if (unreadable > 0)
        failure = PlatformWords::unreadableCredentials(unreadable);
    update(m_failure, std::move(failure), &PlatformModel::failureChanged);
}

QCoro::Task<void> PlatformModel::loadDevices(CloudHTTPClient client)
{
    if (seeded() || !m_deviceRoutes)
        co_return;
    const QPointer<PlatformModel> self(this);
    const quint64 generation = m_generation;
    std::optional<QList<PlatformDevice>> devices;
    bool missing = false;
    try {
        QCoro::Task<QList<PlatformDevice>> reading = DeviceEndpoints::devices(std::move(client));
        devices = co_await std::move(reading);
    } catch (const CloudFailure &failure) {
        // Only a failure that means the service is missing ends the asking. After any other one
        // m_deviceRoutes stays true and a later call tries again.
        missing = OptionalService::isMissing(failure);
    } catch (const std::exception &) {
        // Any other failure keeps the devices known.
    }
    if (!self || self->m_generation != generation)
        co_return;
    if (missing) {
        // The platform has no device routes: stop asking for the rest of the model's life.
        m_deviceRoutes = false;
        update(m_devices, QList<PlatformDevice>(), &PlatformModel::devicesChanged);
    } else if (devices) {
        update(m_devices, std::move(*devices), &PlatformModel::devicesChanged);
    }
}

QCoro::Task<void> PlatformModel::loadOwnSettings()
{
    if (seeded())
        co_return;
    const std::optional<CloudHTTPClient> client = quietClient();
    if (!client)
        co_return;
    const QPointer<PlatformModel> self(this);
    const quint64 generation = m_generation;
    QMap<QString, PlatformDocument> collected;
    // A copy, because m_agents can be replaced during the waits inside the loop.
    const QList<PlatformAgent> agents = m_agents;
    for (const PlatformAgent &agent : agents) {
        // Agents that have ended or have no settings of their own are not asked, and so are absent
        // from the new map even if the old one held them.
        if (!agent.hasOwnSettings || agent.state.isEnded())
            continue;
        try {
            QCoro::Task<PlatformAgentSettings> reading = AgentSettingsEndpoints::agentSettings(*client, agent.id);
            PlatformAgentSettings settings = co_await std::move(reading);
            collected.insert(agent.id, std::move(settings.overrides));
        } catch (const std::exception &) {
            // Left out of the new map.
        }
        if (!self || self->m_generation != generation)
            co_return;
    }
    // Replaced whole, and told even when nothing changed.
    m_ownSettings = std::move(collected);
    Q_EMIT ownSettingsChanged();
}

QCoro::Task<void> PlatformModel::readSignIns()
{
    if (seeded())
        co_return;
    const std::optional<CloudHTTPClient> client = quietClient();
    if (!client)
        co_return;
    const QPointer<PlatformModel> self(this);
    const quint64 generation = m_generation;
    // Copied for the same reason as the agents in loadOwnSettings(): the waits below let other
    // code replace the member.
    const QList<PlatformMcp> connections = m_mcps;
    for (const PlatformMcp &connection : connections) {
        if (!connection.signIn)
            continue;
        std::optional<McpSignInState> state;
        try {
            QCoro::Task<McpSignInState> reading = McpSignIn::mcpSignInStatus(*client, connection.id);
            state = co_await std::move(reading);
        } catch (const std::exception &) {
            // Skipped: the state kept stays.
        }
        if (!self || self->m_generation != generation)
            co_return;
        if (!state)
            continue;
        const auto kept = m_signInStates.constFind(connection.id);
        if (kept != m_signInStates.constEnd() && *kept == *state)
            continue;
        // Copied from the current member after each wait and not once before the loop, so a state
        // that another task set in the meantime is kept. Each connection is published as soon as
        // it is read.
        QMap<QString, McpSignInState> states = m_signInStates;
        states.insert(connection.id, *state);
        update(m_signInStates, std::move(states), &PlatformModel::signInStatesChanged);
    }
}

std::optional<PlatformDocument> PlatformModel::document(const QString &id) const
{
    for (const PlatformDocument &document : m_profileDocuments) {
        if (document.id() == id)
            return document;
    }
    return std::nullopt;
}

// ---- Agent-list watch ---------------------------------------------------------------------------

void PlatformModel::watch()
{
    if (seeded())
        return;
    // Counts the askers, so each watch() needs its own unwatch(). With two pages watching, the
    // first one to leave takes the count from 2 to 1 and the loop runs on.
    ++m_watchers;
    if (m_watching)
        return;
    m_watching.emplace();
    // The coroutine runs at once up to its first wait, so the stop source must exist before this
    // call. Dropping the task does not end the loop; the stop token does.
    QCoro::Task<void> loop = watchLoop(m_watching->get_token());
}

void PlatformModel::unwatch()
{
    // An unwatch() too many is ignored, so the count cannot fall below zero and swallow a later
    // watch().
    if (seeded() || m_watchers <= 0)
        return;
    --m_watchers;
    if (m_watchers > 0)
        return;
    if (m_watching) {
        // The loop holds its own token, so the source can be dropped right after the request. A
        // new watch() may then start a loop with another source while this one is still finishing.
        m_watching->request_stop();
        m_watching.reset();
    }
}

QCoro::Task<void> PlatformModel::watchLoop(std::stop_token stop)
{
    const QPointer<PlatformModel> self(this);
    const Sleep sleep = sleeper();
    while (self && !stop.stop_requested()) {
        const std::optional<CloudHTTPClient> client = self->quietClient();
        // Signed out or no service: the watch ends until a page asks again.
        if (!client)
            break;
        // Marks the start of the read for m_listReads. accepts() below compares against it, so it
        // has to be taken before the wait.
        const qint64 began = self->m_listReads.begin();
        const quint64 generation = self->m_generation;
        const quint64 asked = ++self->m_listReadsAsked;
        std::optional<AgentListRead> read;
        try {
            // The current list goes along so that the answer comes back with its change against
            // it, which publishRead() can use when the list is still the same.
            QCoro::Task<AgentListRead> reading = AgentListRead::read(*client, self->m_agents, self->m_listedAgentIDs);
            read = co_await std::move(reading);
        } catch (const std::exception &) {
            // Silent: the next pass tries again.
        }
        if (!self)
            co_return;
        // A local write during the read makes the whole read stale: nothing of it is
        // published or announced.
        if (read && !stop.stop_requested() && self->m_listReads.accepts(began) && self->m_generation == generation)
            self->publishListRead(std::move(*read), asked);
        if (!stop.stop_requested()) {
            co_await self->loadDevices(*client);
            if (!self)
                co_return;
        }
        // The pause starts when the pass is over, so passes of one loop do not overlap: reads that
        // take 2 seconds put 7 seconds between two starts.
        try {
            QCoro::Task<void> pausing = sleep(watchEvery, stop);
            co_await std::move(pausing);
        } catch (const std::exception &) {
            // An interrupted sleep goes straight to the next check.
        }
    }
    // Reset only when the source is still this loop's own, so that the next watch() starts a loop
    // again after a sign-out. If unwatch() and watch() have put a newer source there, the tokens
    // differ and the newer loop keeps it.
    if (self && self->m_watching && self->m_watching->get_token() == stop)
        self->m_watching.reset();
}

// ---- Approval watch -------------------------------------------------------------------------------

void PlatformModel::watchApprovals()
{
    // Independent of the page count, so approvals are noticed while no page watches the list. One
    // loop is enough for the model.
    if (seeded() || m_approvalWatch)
        return;
    m_approvalWatch.emplace();
    QCoro::Task<void> loop = approvalLoop(m_approvalWatch->get_token());
}

QCoro::Task<void> PlatformModel::approvalLoop(std::stop_token stop)
{
    const QPointer<PlatformModel> self(this);
    const Sleep sleep = sleeper();
    while (self && !stop.stop_requested()) {
        // Signed out or no service: this pass is skipped, the loop goes on.
        const std::optional<CloudHTTPClient> client = self->quietClient();
        if (client) {
            const quint64 generation = self->m_generation;
            // Takes its number from the counter shared with refresh() and the list watch, so the
            // answers of all three can be put in order.
            const quint64 asked = ++self->m_listReadsAsked;
            std::optional<AgentListRead> read;
            try {
                QCoro::Task<AgentListRead> reading = AgentListRead::read(*client, self->m_agents, self->m_listedAgentIDs);
                read = co_await std::move(reading);
            } catch (const std::exception &) {
                // Silent: the next pass tries again.
            }
            if (!self)
                co_return;
            if (read && !stop.stop_requested() && self->m_generation == generation)
                self->publishListRead(std::move(*read), asked);
        }
        try {
            QCoro::Task<void> pausing = sleep(approvalsEvery, stop);
            co_await std::move(pausing);
        } catch (const std::exception &) {
            // An interrupted sleep goes straight to the next check.
        }
    }
}

std::shared_ptr<ApprovalAlertsStore> PlatformModel::approvalAlerts()
{
    // Made at first use when the services bring none, and kept there, so that later passes work on
    // the same record of claimed approvals.
    if (!m_services.alerts)
        m_services.alerts = std::make_shared<ApprovalAlertsStore>(m_services.defaults);
    return m_services.alerts;
}

void PlatformModel::notifyApprovals(const QList<PlatformAgent> &agents)
{
    // Without an app identity the record is not touched either, so nothing is claimed as
    // announced.
    if (!m_services.appIdentity || m_services.appIdentity->isEmpty())
        return;
    const std::shared_ptr<ApprovalAlertsStore> record = approvalAlerts();
    ApprovalAlerts &records = record->alerts();
    QList<ApprovalAlert> due;
    // Without an activity source the app counts as not active, and so approvals are announced.
    const bool active = m_services.activity && m_services.activity->isActive();
    if (active) {
        // The agent on screen: its approval counts as seen, so it is never announced later.
        if (m_inFront) {
            QList<PlatformAgent> shown;
            for (const PlatformAgent &agent : agents) {
                if (agent.id == *m_inFront)
                    shown.append(agent);
            }
            (void)records.due(shown, m_inFront);
            record->save();
        }
    } else {
        due = records.due(agents, std::nullopt);
        // Saved before anything is posted, so an approval is not announced a second time if the
        // app ends while the alerts are being shown.
        record->save();
    }
    // Worked out in both cases, so notifications posted earlier can be taken back while the app is
    // active too.
    const QStringList withdrawn = records.withdrawn(agents);
    if (!m_services.notifier || (due.isEmpty() && withdrawn.isEmpty()))
        return;
    // Not awaited: the caller goes on, and the task holds the notifier and the lists itself.
    QCoro::Task<void> announcing = announceAlerts(m_services.notifier, std::move(due), withdrawn);
}

} // namespace quenby
