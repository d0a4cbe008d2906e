/*
 * Clones repositories into agents' workspaces, reads which repositories a workspace holds, tracks
 * the GitHub connection and transfers branches, publishing through the model's context. Clones are
 * per-agent map entries: queueClone and retryClone set them waiting, advanceClones starts those
 * whose agent is ready, and runClone takes one to removal, failure or another wait. Agent list
 * changes drive that queue and the rereading of the front agent. A coroutine that writes after a
 * wait takes a RepositoriesStill beforehand and asks it afterwards, since another person may have
 * signed in or the model may be gone. Clones and workspace lists are also saved to the local
 * defaults store.
 */
#include "Shell/Models/PlatformRepositories.h"

#include "Shell/Models/RepositoryTransferOutcome.h"
#include "Desktop/UrlOpener.h"

#include "Cloud/CloudFailure.h"
#include "Files/PlatformGitHubEndpoints.h"
#include "Files/PlatformGitHubFollow.h"
#include "Files/RepositoryClones.h"
#include "Files/RepositoryLine.h"
#include "Files/StartRepository.h"
#include "Files/WorkspaceRepositories.h"
#include "Platform/ProfileEndpoints.h"
#include "Support/Clock.h"
#include "Support/DefaultsStore.h"
#include "Support/Failure.h"

#include <QLoggingCategory>
#include <QPointer>

#include <algorithm>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

Q_LOGGING_CATEGORY(lcPlatformRepositories, "platform.repositories")

// Whether a task begun for one person may still write to the model: the model is there and
// nobody else has signed in since.
class RepositoriesStill
{
public:
    // Has to be built before the first wait: it records the generation of that moment, and one
    // built after a wait would accept whoever is signed in by then.
    explicit RepositoriesStill(const PlatformModel::Context &context)
        : m_model(context.weak())
        , m_generation(context.generation())
    { }

    [[nodiscard]] bool operator()() const
    {
        // The pointer is tested first, as the context is rebuilt from the model it points to. A
        // task begun at generation 4 and asked at generation 5 gets false and must leave the model
        // alone.
        return m_model && PlatformModel::Context(*m_model).generation() == m_generation;
    }

private:
    // A QPointer turns null when the model is destroyed, so the question can still be asked by a
    // coroutine that outlives it.
    QPointer<PlatformModel> m_model;
    quint64 m_generation;
};

// The result points into the list passed in, so it holds only while that list is unchanged and
// must not be carried over a wait. Null means the id is not in the list.
const PlatformAgent *repositoriesAgent(const QList<PlatformAgent> &agents, const QString &id)
{
    for (const PlatformAgent &agent : agents) {
        if (agent.id == id)
            return &agent;
    }
    return nullptr;
}

// An agent's workspace is read only while the agent is awake.
bool repositoriesReadable(const PlatformAgentState &state)
{
    // A state not named here, including one added later, counts as unreadable.
    switch (state.value()) {
    case PlatformAgentState::idle:
    case PlatformAgentState::running:
    case PlatformAgentState::waitingUser:
    case PlatformAgentState::waitingAgent:
        return true;
    default:
        return false;
    }
}

// Wraps a bare code in a CloudFailure, so codes chosen here and codes reported by an operation get
// their wording from the same place as a refused request.
QString repositoriesCodeSentence(const QString &code)
{
    return PlatformModel::sentence(CloudFailure(code, std::nullopt));
}

// How a clone treats a failed read of its operation: one the platform no longer knows was cut
// short on its side and is tried again later, like a busy GitHub; any other failure waits on.
std::optional<PlatformGitHubOperation> cloneReadFailed(std::exception_ptr failure)
{
    // The failure arrives as an exception_ptr, and rethrowing it is the way to sort it by type.
    try {
        std::rethrow_exception(std::move(failure));
    } catch (const CloudFailure &refusal) {
        // The unknown operation is turned into an ended one: outcome then returns "github_busy" as
        // the code, and runClone puts that to RepositoryClones::later instead of reading an
        // operation that will not be found again.
        if (refusal.code() == u"github_operation_not_found"_s)
            return PlatformGitHubOperation::failed(u"github_busy"_s);
    } catch (...) {
        // Read again after the next pause.
    }
    // No operation means no verdict: the following goes on as if this read had not taken place.
    return std::nullopt;
}

} // namespace

PlatformRepositories::PlatformRepositories(PlatformModel::Context context)
    : m_context(context)
{ }

// The watch coroutine holds its own copy of the stop source, so it can outlast this object; the
// stop request is what tells it to end.
PlatformRepositories::~PlatformRepositories()
{
    if (m_githubWatch)
        m_githubWatch->request_stop();
}

// ---- Area hooks ------------------------------------------------------------------------------

void PlatformRepositories::agentsReplaced(const QList<PlatformAgent> &was, const AgentListChange &change)
{
    followRepositories(was, change);
}

void PlatformRepositories::forgetAccount()
{
    if (m_githubWatch)
        m_githubWatch->request_stop();
    m_githubWatch.reset();
    // Tasks of the last person may still be under way. Their own check keeps them from removing
    // ids from this set later, so an id the next person's clone puts here stays.
    m_cloneTasks.clear();
    m_cloneNotBefore.clear();
    // What was kept belongs to the last person: none of it is brought back for the next one,
    // and the kept records follow the emptied maps.
    m_repositoriesRestored = true;
    // Both calls write what the model holds at this moment, so the model's maps have to be emptied
    // before this hook runs.
    keepClones();
    keepRepositories();
}

// ---- Kept records --------------------------------------------------------------------------------

void PlatformRepositories::restoreRepositories()
{
    if (m_repositoriesRestored)
        return;
    // Set before the checks below, so the restore is tried once even when the model is seeded or
    // has no store.
    m_repositoriesRestored = true;
    const std::shared_ptr<DefaultsStore> &defaults = model().localDefaults();
    if (model().seeded() || !defaults)
        return;

    // Entries made in memory before the restore win over kept ones for the same agent.
    RepositoryClones::Map clones = RepositoryClones::load(*defaults);
    if (!clones.isEmpty()) {
        const RepositoryClones::Map &held = model().clones();
        // The kept map is the base and the entries in memory are laid over it: kept A: x and B: y
        // with B: z in memory gives A: x and B: z.
        for (auto it = held.cbegin(); it != held.cend(); ++it)
            clones.insert(it.key(), it.value());
        // Published directly rather than through setClone, which would write the store again for
        // each entry.
        m_context.setClones(std::move(clones));
    }
    std::optional<WorkspaceRepositories::Map> repositories = WorkspaceRepositories::load(*defaults);
    if (repositories) {
        const WorkspaceRepositories::Map &held = model().repositories();
        for (auto it = held.cbegin(); it != held.cend(); ++it)
            repositories->insert(it.key(), it.value());
        m_context.setRepositories(std::move(*repositories));
    }
}

void PlatformRepositories::keepClones() const
{
    const std::shared_ptr<DefaultsStore> &defaults = model().localDefaults();
    if (model().seeded() || !defaults)
        return;
    // A failed save is only logged: the model's map stays as published, and the next change writes
    // the whole map again.
    if (!RepositoryClones::save(*defaults, model().clones()))
        qCWarning(lcPlatformRepositories) << "The clones could not be kept";
}

void PlatformRepositories::keepRepositories() const
{
    const std::shared_ptr<DefaultsStore> &defaults = model().localDefaults();
    if (model().seeded() || !defaults)
        return;
    if (!WorkspaceRepositories::save(*defaults, model().repositories()))
        qCWarning(lcPlatformRepositories) << "The workspace repositories could not be kept";
}

// ---- Clone queue ---------------------------------------------------------------------------------

void PlatformRepositories::setClone(const QString &agent, std::optional<RepositoryClone> clone)
{
    // Every change of a single clone entry goes through here, so that publishing and saving stay
    // together. An empty clone removes the agent's entry.
    const RepositoryClones::Map &clones = model().clones();
    const auto current = clones.constFind(agent);
    const std::optional<RepositoryClone> was
        = current == clones.constEnd() ? std::nullopt : std::optional<RepositoryClone>(*current);
    // An equal entry, or the removal of one that is not there, neither publishes nor writes.
    if (was == clone)
        return;
    RepositoryClones::Map next = clones;
    if (clone)
        next.insert(agent, std::move(*clone));
    else
        next.remove(agent);
    // Published first, because keepClones saves the map it reads back from the model.
    m_context.setClones(std::move(next));
    keepClones();
}

void PlatformRepositories::queueClone(const QString &agent, const QString &repo)
{
    // The kept clones have to be merged in first: setClone saves the whole map, and without them
    // the save would replace the kept records with this entry alone.
    restoreRepositories();
    // Only queued here; the import starts at a later advanceClones pass. An entry the agent
    // already had is replaced, so an agent has at most one clone.
    setClone(agent, RepositoryClone(repo, RepositoryClone::Phase::waiting));
}

void PlatformRepositories::dismissClone(const QString &agent)
{
    setClone(agent, std::nullopt);
}

void PlatformRepositories::retryClone(const QString &agent)
{
    const auto entry = model().clones().constFind(agent);
    // Only a failed clone is retried; a waiting or cloning one is left as it is, so a repeated
    // call does not disturb a clone under way.
    if (entry == model().clones().constEnd() || entry->phase != RepositoryClone::Phase::failed)
        return;
    const QString repo = entry->repo;
    // The pause set after an earlier refusal is lifted, otherwise the pass below could skip the
    // clone until it had run out.
    m_cloneNotBefore.remove(agent);
    setClone(agent, RepositoryClone(repo, RepositoryClone::Phase::waiting));
    advanceClones();
}

void PlatformRepositories::followRepositories(const QList<PlatformAgent> &was, const AgentListChange &change)
{
    restoreRepositories();
    if (model().seeded())
        return;
    if (!model().clones().isEmpty())
        advanceClones();

    // The agent on screen has its repositories read again each time it comes back to idle.
    const std::optional<QString> front = model().inFront();
    if (!front)
        return;
    // The ids stand where they stood: a front agent none of whose records changed is as it was.
    const QList<PlatformAgent> &agents = model().agents();
    // With three agents and changed positions 2 and 5, position 5 is passed over as out of range
    // and the agent at 2 is compared with the front one. If no id matches, the searches below are
    // spared.
    if (!change.all
        && std::none_of(change.positions.cbegin(), change.positions.cend(), [&agents, &front](qsizetype position) {
               return position >= 0 && position < agents.size() && agents.at(position).id == *front;
           }))
        return;
    const PlatformAgent *now = repositoriesAgent(agents, *front);
    const PlatformAgent *before = repositoriesAgent(was, *front);
    // Only the step from another state into idle counts: running to idle reads again, idle to idle
    // does not, and neither does an agent missing from either list.
    if (!now || !before || now->state.value() != PlatformAgentState::idle
        || before->state.value() == PlatformAgentState::idle)
        return;
    // The handle is dropped at once. A QCoro task starts when called and runs on without its
    // handle, so this hook does not wait for the read.
    QCoro::Task<void> reading = refreshRepositories(*front);
}

// One pass over the queue: drops entries whose agent is gone or in a dropping state, and starts
// each waiting one that is ready, not already in a task and past its pause. Repeating it is
// harmless to clones under way, so it is called after list changes, retries and pauses alike.
void PlatformRepositories::advanceClones()
{
    // Copies: starting a clone, or dropping one, changes the model's maps under the walk.
    const RepositoryClones::Map clones = model().clones();
    const QList<PlatformAgent> agents = model().agents();
    const bool complete = model().listedAgentIDs().has_value();
    const std::chrono::nanoseconds now = m_context.clock().monotonic();
    for (auto it = clones.cbegin(); it != clones.cend(); ++it) {
        const QString &id = it.key();
        const PlatformAgent *agent = repositoriesAgent(agents, id);
        if (!agent) {
            // Until a whole list has been read, a missing agent may simply not be known yet.
            if (complete)
                setClone(id, std::nullopt);
            continue;
        }
        if (RepositoryClones::dropped(agent->state)) {
            setClone(id, std::nullopt);
            continue;
        }
        // The task set matters beside the phase: a clone dismissed and queued anew is waiting
        // again while its first task still runs, and starts at a pass after that task has ended.
        if (it->phase != RepositoryClone::Phase::waiting || !RepositoryClones::ready(agent->state)
            || m_cloneTasks.contains(id))
            continue;
        // The mark is on the monotonic clock, so setting the computer's time does not move it.
        // With a mark at 130 s, a pass at 129 s skips the clone and one at 130 s starts it.
        const auto notBefore = m_cloneNotBefore.constFind(id);
        if (notBefore != m_cloneNotBefore.constEnd() && *notBefore > now)
            continue;
        std::optional<CloudHTTPClient> client;
        try {
            client = m_context.client();
        } catch (const CloudFailure &) {
            // Not deployed or signed out: the clone waits for a later pass.
            continue;
        }
        // Entered before the task is made, because the task runs at once up to its first wait and
        // could even end there; its removal of the id must come after this insertion.
        m_cloneTasks.insert(id);
        QCoro::Task<void> task = cloneTask(id, it->repo, std::move(*client));
    }
}

// Holds the agent's place in m_cloneTasks for as long as runClone works, and takes the exceptions
// runClone lets through, since nobody awaits this task.
QCoro::Task<void> PlatformRepositories::cloneTask(QString agent, QString repo, CloudHTTPClient client)
{
    const RepositoriesStill still(m_context);
    try {
        QCoro::Task<void> running = runClone(agent, std::move(repo), std::move(client));
        co_await std::move(running);
    } catch (const std::exception &error) {
        // Stopped because another person signed in or the model ended.
        qCInfo(lcPlatformRepositories) << "A clone stopped:" << Failure::sentenceOf(error);
    }
    // After a change of person the set has been cleared and may hold the same id for a new task,
    // so only a task that still applies removes its entry.
    if (still())
        m_cloneTasks.remove(agent);
}

// Asks for the import, follows the operation to its end, then settles the entry by the code: none
// or a done code removes it, a later code sets it waiting again, any other marks it failed. A
// refused import skips the following and is settled in the same way.
QCoro::Task<void> PlatformRepositories::runClone(QString agent, QString repo, CloudHTTPClient client)
{
    const RepositoriesStill still(m_context);
    std::optional<QString> operation;
    std::optional<QString> code;
    try {
        QCoro::Task<QString> importing = PlatformGitHubEndpoints::importRepository(client, agent, repo, std::nullopt);
        operation = co_await std::move(importing);
    } catch (const CloudFailure &refusal) {
        code = refusal.code();
    } catch (const std::exception &) {
        code = PlatformGitHubOperation::transferFailedCode();
    }
    if (!still())
        co_return;

    if (operation) {
        // A clone dismissed while its import was asked for stays dismissed; the import runs on
        // unseen, as it does when the clone is dismissed later.
        if (model().clones().contains(agent))
            setClone(agent, RepositoryClone(repo, RepositoryClone::Phase::cloning, *operation));
        QCoro::Task<std::optional<QString>> waiting = outcome(*operation, agent, client);
        code = co_await std::move(waiting);
        if (!still())
            co_return;
    }

    // Looked up again: the entry may have been dismissed, dropped or queued anew meanwhile.
    const auto entry = model().clones().constFind(agent);
    if (entry == model().clones().constEnd())
        co_return;
    // Copied, since setClone replaces the map the entry lies in. It is taken from the entry and
    // not from the parameter because another repository may have been queued during the waits.
    const QString kept = entry->repo;
    if (!code || RepositoryClones::done(*code)) {
        setClone(agent, std::nullopt);
        QCoro::Task<void> reading = refreshRepositories(agent);
        co_await std::move(reading);
        co_return;
    }
    if (RepositoryClones::later(*code)) {
        // The mark is set before the entry returns to waiting, so a pass set off by that change
        // already finds the pause.
        m_cloneNotBefore.insert(agent, m_context.clock().monotonic() + cloneBlock);
        setClone(agent, RepositoryClone(kept, RepositoryClone::Phase::waiting));
        // Nothing else is sure to call advanceClones once the pause is over if the agent list
        // stays unchanged, so a pass is arranged here and left to run by itself.
        QCoro::Task<void> wake = wakeClones();
        co_return;
    }
    // A failed entry stays with its code for the views to show; advanceClones does not start it
    // until retryClone or queueClone sets it waiting.
    setClone(agent, RepositoryClone(kept, RepositoryClone::Phase::failed, std::nullopt, *code));
}

// Turns the end of an operation into a code, with no value for success. An exception from the
// following, such as a stop, is not caught here and ends up in cloneTask.
QCoro::Task<std::optional<QString>> PlatformRepositories::outcome(
    QString operation, QString agent, CloudHTTPClient client)
{
    QCoro::Task<PlatformGitHubOperation> following = PlatformGitHubFollow::untilEnded(std::move(client),
        std::move(agent), std::move(operation), m_context.sleep(), m_context.accountStop(), &cloneReadFailed);
    const PlatformGitHubOperation state = co_await std::move(following);
    switch (state.kind()) {
    case PlatformGitHubOperation::Kind::done:
        co_return std::nullopt;
    case PlatformGitHubOperation::Kind::failed:
        co_return state.failure();
    case PlatformGitHubOperation::Kind::running:
        break;
    }
    // Still running after the last read: given up.
    co_return PlatformGitHubOperation::transferFailedCode();
}

QCoro::Task<void> PlatformRepositories::wakeClones()
{
    const RepositoriesStill still(m_context);
    const PlatformModel::Sleep sleep = m_context.sleep();
    try {
        QCoro::Task<void> pausing = sleep(cloneWake, m_context.accountStop());
        co_await std::move(pausing);
    } catch (const std::exception &) {
        // A wait cut short still looks at the queue, unless the person or the model is gone.
    }
    if (still())
        advanceClones();
}

// ---- Workspace repositories ----------------------------------------------------------------------

QCoro::Task<void> PlatformRepositories::refreshRepositories(QString agent)
{
    // The kept lists come in first, so the comparison below is made against them and the save does
    // not drop the other agents' records.
    restoreRepositories();
    if (model().seeded())
        co_return;
    // Used only before the first wait, as the model's list may be replaced during it.
    const PlatformAgent *listed = repositoriesAgent(model().agents(), agent);
    if (!listed || !repositoriesReadable(listed->state))
        co_return;
    std::optional<CloudHTTPClient> client;
    try {
        client = m_context.client();
    } catch (const CloudFailure &) {
        co_return;
    }
    const RepositoriesStill still(m_context);
    QList<PlatformWorkspaceRepository> read;
    try {
        QCoro::Task<QList<PlatformWorkspaceRepository>> reading
            = PlatformGitHubEndpoints::workspaceRepositories(std::move(*client), agent);
        read = co_await std::move(reading);
    } catch (const std::exception &error) {
        // What was shown stays.
        qCInfo(lcPlatformRepositories) << "The workspace repositories could not be read:" << Failure::sentenceOf(error);
        co_return;
    }
    if (!still())
        co_return;
    // No entry and an empty list read are the same: nothing is published or kept.
    if (model().repositories().value(agent) == read)
        co_return;
    // An agent with no repositories has no entry, which keeps the published and saved maps free of
    // empty lists.
    WorkspaceRepositories::Map next = model().repositories();
    if (read.isEmpty())
        next.remove(agent);
    else
        next.insert(agent, std::move(read));
    m_context.setRepositories(std::move(next));
    keepRepositories();
}

// ---- GitHub connection ---------------------------------------------------------------------------

QCoro::Task<void> PlatformRepositories::refreshGitHub()
{
    if (model().seeded())
        co_return;
    std::optional<CloudHTTPClient> client;
    try {
        client = m_context.client();
    } catch (const CloudFailure &) {
        co_return;
    }
    const RepositoriesStill still(m_context);
    std::optional<PlatformGitHubStatus> status;
    bool notDeployed = false;
    try {
        QCoro::Task<PlatformGitHubStatus> reading = PlatformGitHubEndpoints::githubStatus(std::move(*client));
        status = co_await std::move(reading);
    } catch (const CloudFailure &refusal) {
        // Only this code clears the status further down. Any other failure, such as a lost
        // connection, leaves the last status on show.
        notDeployed = refusal.code() == u"not_deployed"_s;
    } catch (const std::exception &) {
        // The last status stays.
    }
    if (!still())
        co_return;
    if (status)
        m_context.setGithub(std::move(status));
    else if (notDeployed)
        m_context.setGithub(std::nullopt);
}

// Returns a sentence when the connect page could not be had, and no value otherwise. That does not
// mean connected: the watch started at the end finds that out after this has returned.
QCoro::Task<std::optional<QString>> PlatformRepositories::connectGitHub()
{
    const RepositoriesStill still(m_context);
    QUrl address;
    try {
        CloudHTTPClient client = m_context.client();
        // The client hands back only the platform's own connect page, so nothing else is opened.
        QCoro::Task<QUrl> asking = PlatformGitHubEndpoints::connectGitHub(std::move(client));
        address = co_await std::move(asking);
    } catch (const std::exception &error) {
        co_return PlatformModel::sentence(error);
    }
    if (!still())
        co_return std::nullopt;
    if (const std::shared_ptr<UrlOpener> &opener = m_context.services().opener)
        opener->open(address);

    // A second connect replaces the first one's poll, so at most one goes on reading.
    if (m_githubWatch)
        m_githubWatch->request_stop();
    std::stop_source source;
    // Copies of a stop_source share one state, so a request through the member reaches the
    // coroutine. Stored before the watch starts, because the watch compares itself with the member
    // when it ends.
    m_githubWatch = source;
    QCoro::Task<void> watching = watchGitHub(std::move(source));
    co_return std::nullopt;
}

// Reads the status after each pause until it shows connected, a stop is requested or the reads are
// used up. If the third read shows connected, no fourth is made.
QCoro::Task<void> PlatformRepositories::watchGitHub(std::stop_source source)
{
    const RepositoriesStill still(m_context);
    const PlatformModel::Sleep sleep = m_context.sleep();
    const std::stop_token stop = source.get_token();
    // The poll ends with the account as well as with the next connect.
    const std::stop_callback withAccount(m_context.accountStop(), [source]() mutable { source.request_stop(); });
    for (int read = 0; read < PlatformGitHubFollow::connectionReads; ++read) {
        try {
            QCoro::Task<void> pausing = sleep(PlatformGitHubFollow::connectionEvery, stop);
            co_await std::move(pausing);
        } catch (const std::exception &) {
            // A pause cut short goes straight on to the checks.
        }
        // Asked both after the pause and after the read, since a stop or a change of person can
        // come during either wait.
        if (!still() || stop.stop_requested())
            break;
        QCoro::Task<void> reading = refreshGitHub();
        co_await std::move(reading);
        if (!still() || stop.stop_requested())
            break;
        const std::optional<PlatformGitHubStatus> &github = model().github();
        if (github && github->connected)
            break;
    }
    // Tokens are equal only when they share a stop state, so a watch replaced by a newer connect
    // does not clear the newer one's source.
    if (still() && m_githubWatch && m_githubWatch->get_token() == stop)
        m_githubWatch.reset();
}

QCoro::Task<std::optional<QString>> PlatformRepositories::disconnectGitHub()
{
    const RepositoriesStill still(m_context);
    std::optional<QString> failure;
    try {
        CloudHTTPClient client = m_context.client();
        QCoro::Task<void> disconnecting = PlatformGitHubEndpoints::disconnectGitHub(std::move(client));
        co_await std::move(disconnecting);
    } catch (const std::exception &error) {
        failure = PlatformModel::sentence(error);
    }
    if (!still())
        co_return failure;
    // Read after a failed request as well, so the status shown is the platform's; the failure is
    // still returned.
    QCoro::Task<void> reading = refreshGitHub();
    co_await std::move(reading);
    co_return failure;
}

QCoro::Task<void> PlatformRepositories::loadGitHubRepos(bool again)
{
    if (model().seeded())
        co_return;
    const std::optional<PlatformGitHubStatus> &github = model().github();
    if (!github || !github->connected)
        co_return;
    // Without `again` a list already held is enough; with it the list is asked for anew and
    // replaced only when the read succeeds.
    if (!again && model().githubRepos())
        co_return;
    std::optional<CloudHTTPClient> client;
    try {
        client = m_context.client();
    } catch (const CloudFailure &) {
        co_return;
    }
    const RepositoriesStill still(m_context);
    std::optional<PlatformGitHubRepoList> list;
    std::optional<QString> failure;
    try {
        QCoro::Task<PlatformGitHubRepoList> reading = PlatformGitHubEndpoints::githubRepos(std::move(*client));
        list = co_await std::move(reading);
    } catch (const std::exception &error) {
        failure = PlatformModel::sentence(error);
    }
    if (!still())
        co_return;
    if (list) {
        m_context.setGithubRepos(std::move(list));
        // A successful read also clears the failure of an earlier one, which would otherwise stay
        // beside the new list.
        m_context.setGithubReposFailure(std::nullopt);
    } else {
        // The list held stays beside the new failure.
        m_context.setGithubReposFailure(std::move(failure));
    }
}

QCoro::Task<std::optional<QString>> PlatformRepositories::useAccountGitHub(QString profile)
{
    const std::optional<PlatformDocument> document = model().document(profile);
    std::optional<qint64> version;
    for (const PlatformProfileSummary &summary : model().profiles()) {
        if (summary.id == profile) {
            version = summary.version;
            break;
        }
    }
    // Both are needed: the document is what gets changed, and the listed version goes with the
    // save.
    if (!document || !version)
        co_return repositoriesCodeSentence(u"profile_not_found"_s);
    std::optional<PlatformDocument> changed
        = StartRepository::usingAccount(document, model().profileDocuments(), model().credentials());
    // GitHub access is not off for this profile: nothing to change.
    if (!changed)
        co_return std::nullopt;

    const RepositoriesStill still(m_context);
    try {
        CloudHTTPClient client = m_context.client();
        QCoro::Task<qint64> saving = ProfileEndpoints::saveProfile(std::move(client), std::move(*changed), version);
        const qint64 saved = co_await std::move(saving);
        Q_UNUSED(saved);
    } catch (const std::exception &error) {
        co_return PlatformModel::sentence(error);
    }
    if (!still())
        co_return std::nullopt;
    // The save changed the profile on the platform, so the model is read again rather than patched
    // here.
    QCoro::Task<void> refreshing = model().refresh();
    co_await std::move(refreshing);
    co_return std::nullopt;
}

// ---- Branch transfer -----------------------------------------------------------------------------

QCoro::Task<RepositoryTransferOutcome> PlatformRepositories::transfer(
    RepositoryTransfer direction, QString agent, PlatformWorkspaceRepository repository)
{
    // The outcome carries either a result line or a failure sentence, never both. Without a branch
    // or a GitHub name there is nothing to ask for, so the sentence is returned before any
    // request.
    if (!repository.branch || !repository.github)
        co_return RepositoryTransferOutcome { std::nullopt, repositoriesCodeSentence(u"push_no_github_remote"_s) };
    const bool pull = direction == RepositoryTransfer::pull;
    const QString branch = *repository.branch;
    const QString repo = *repository.github;
    const RepositoriesStill still(m_context);
    // Sleep and stop token are taken before the first wait, so following the operation does not
    // need this object afterwards.
    const PlatformModel::Sleep sleep = m_context.sleep();
    const std::stop_token stop = m_context.accountStop();

    PlatformGitHubOperation state;
    try {
        CloudHTTPClient client = m_context.client();
        QCoro::Task<QString> starting = pull
            ? PlatformGitHubEndpoints::pullBranch(client, agent, repository.path, branch, repo)
            : PlatformGitHubEndpoints::pushBranch(client, agent, repository.path, branch, repo);
        const QString operation = co_await std::move(starting);
        // A failed read ends the transfer with its sentence; a stop (another person, or the
        // model gone) with the cancellation's.
        QCoro::Task<PlatformGitHubOperation> following
            = PlatformGitHubFollow::untilEnded(client, agent, operation, sleep, stop);
        state = co_await std::move(following);
    } catch (const std::exception &error) {
        co_return RepositoryTransferOutcome { std::nullopt, PlatformModel::sentence(error) };
    }

    if (state.kind() == PlatformGitHubOperation::Kind::failed)
        co_return RepositoryTransferOutcome { std::nullopt, repositoriesCodeSentence(state.failure()) };
    // The workspace is read again when the operation is done, and also when it was still running
    // at the last read. If the person has changed, the read is left out but the outcome is still
    // returned.
    if (still()) {
        QCoro::Task<void> reading = refreshRepositories(agent);
        co_await std::move(reading);
    }
    if (state.kind() == PlatformGitHubOperation::Kind::running)
        co_return RepositoryTransferOutcome { std::nullopt,
            repositoriesCodeSentence(PlatformGitHubOperation::transferFailedCode()) };
    // A finished operation without a result string passes an empty one on to the line's wording.
    const QString result = state.result().string().value_or(QString());
    co_return RepositoryTransferOutcome { RepositoryLine::result(result, pull, branch, repo), std::nullopt };
}

// ---- The model's members of the same names -------------------------------------------------------

void PlatformModel::queueClone(const QString &agent, const QString &repo)
{
    // The model's members only pass the call on to this area, which holds the state and the
    // checks.
    area<PlatformRepositories>().queueClone(agent, repo);
}

void PlatformModel::dismissClone(const QString &agent)
{
    area<PlatformRepositories>().dismissClone(agent);
}

void PlatformModel::retryClone(const QString &agent)
{
    area<PlatformRepositories>().retryClone(agent);
}

QCoro::Task<void> PlatformModel::refreshRepositories(QString agent)
{
    // Not a coroutine itself: it hands back the area's task, whose by-value parameters are kept in
    // that coroutine's frame, so moving the argument in leaves nothing tied to this call.
    return area<PlatformRepositories>().refreshRepositories(std::move(agent));
}

QCoro::Task<void> PlatformModel::refreshGitHub()
{
    return area<PlatformRepositories>().refreshGitHub();
}

QCoro::Task<std::optional<QString>> PlatformModel::connectGitHub()
{
    return area<PlatformRepositories>().connectGitHub();
}

QCoro::Task<std::optional<QString>> PlatformModel::disconnectGitHub()
{
    return area<PlatformRepositories>().disconnectGitHub();
}

QCoro::Task<void> PlatformModel::loadGitHubRepos(bool again)
{
    return area<PlatformRepositories>().loadGitHubRepos(again);
}

QCoro::Task<std::optional<QString>> PlatformModel::useAccountGitHub(QString profile)
{
    return area<PlatformRepositories>().useAccountGitHub(std::move(profile));
}

QCoro::Task<RepositoryTransferOutcome> PlatformModel::transfer(
    RepositoryTransfer direction, QString agent, PlatformWorkspaceRepository repository)
{
    return area<PlatformRepositories>().transfer(direction, std::move(agent), std::move(repository));
}

} // namespace quenby
