#pragma once

#include "Shell/Models/PlatformModel.h"

#include "Files/RepositoryTransfer.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <optional>
#include <stop_token>

namespace quenby {

struct RepositoryTransferOutcome;

// The platform model's GitHub and workspace repositories: the git repositories found in each
// agent's workspace, the clone of the repository chosen when an agent was launched (a queue
// that starts each clone once its agent is idle and tries again after a try-later answer),
// the account's GitHub connection and repositories, and pushes and pulls of a branch.
//
// Clones and repositories are kept in the defaults so they survive a restart; a clone that
// was under way comes back waiting and is imported again. Clone tasks, the operation polls
// and the connect poll are per-account: they stop when another person signs in or the model
// ends.
class PlatformRepositories final : public PlatformModel::Area
{
public:
    // A clone refused with a try-later code is not started again before this...
    static constexpr std::chrono::seconds cloneBlock { 20 };
    // ...and the queue looks again this long after the refusal.
    static constexpr std::chrono::seconds cloneWake { 21 };

    explicit PlatformRepositories(PlatformModel::Context context);
    ~PlatformRepositories() override;

    PlatformRepositories(const PlatformRepositories &) = delete;
    PlatformRepositories &operator=(const PlatformRepositories &) = delete;

    // ---- Workspace repositories and the clone queue --------------------------------------------

    // Queues a clone of `repo` (owner/name) for a new agent; a later pass of the queue starts it.
    void queueClone(const QString &agent, const QString &repo);
    // Forgets the agent's clone; a clone already accepted by the platform runs on unseen.
    void dismissClone(const QString &agent);
    // Queues a failed clone again, at once; does nothing in any other phase.
    void retryClone(const QString &agent);
    // Re-reads one agent's repositories while the agent is awake.
    [[nodiscard]] QCoro::Task<void> refreshRepositories(QString agent);
    // After every change of the agent list, with the list as it was: advances the clones and
    // re-reads the repositories of the agent on screen each time it turns idle.
    void followRepositories(const QList<PlatformAgent> &was, const AgentListChange &change);

    // Agents whose clone task is running now.
    [[nodiscard]] const QSet<QString> &cloneTasks() const { return m_cloneTasks; }

    // ---- GitHub connection and branch transfer ---------------------------------------------------

    // Re-reads the account's GitHub connection into `github`.
    [[nodiscard]] QCoro::Task<void> refreshGitHub();
    // Opens the platform's connect page in the browser and watches the status until GitHub
    // shows connected; answers the failure sentence.
    [[nodiscard]] QCoro::Task<std::optional<QString>> connectGitHub();
    // Disconnects, then re-reads the status; answers the failure sentence.
    [[nodiscard]] QCoro::Task<std::optional<QString>> disconnectGitHub();
    // Reads the account's GitHub repositories when GitHub is connected; `again` reads even
    // when a list is held.
    [[nodiscard]] QCoro::Task<void> loadGitHubRepos(bool again);
    // Switches a profile whose GitHub access is off to the connected account; answers the
    // failure sentence.
    [[nodiscard]] QCoro::Task<std::optional<QString>> useAccountGitHub(QString profile);
    // Pushes or pulls the repository's branch and follows the platform's operation to its end.
    [[nodiscard]] QCoro::Task<RepositoryTransferOutcome> transfer(
        RepositoryTransfer direction, QString agent, PlatformWorkspaceRepository repository);

    // Whether the status poll of the last connect is running.
    [[nodiscard]] bool watchingGitHub() const { return m_githubWatch.has_value(); }

    // ---- Area hooks ------------------------------------------------------------------------------

    void agentsReplaced(const QList<PlatformAgent> &was, const AgentListChange &change) override;
    void forgetAccount() override;

private:
    [[nodiscard]] PlatformModel &model() const { return m_context.model(); }

    void restoreRepositories();
    void keepClones() const;
    void keepRepositories() const;
    void setClone(const QString &agent, std::optional<RepositoryClone> clone);
    void advanceClones();
    // runClone, then the agent leaves cloneTasks.
    QCoro::Task<void> cloneTask(QString agent, QString repo, CloudHTTPClient client);
    QCoro::Task<void> runClone(QString agent, QString repo, CloudHTTPClient client);
    // The failure code the clone's operation ended with; none when it went through.
    QCoro::Task<std::optional<QString>> outcome(QString operation, QString agent, CloudHTTPClient client);
    QCoro::Task<void> wakeClones();
    QCoro::Task<void> watchGitHub(std::stop_source source);

    PlatformModel::Context m_context;
    QSet<QString> m_cloneTasks;
    // On the clock's continuous reading.
    QMap<QString, std::chrono::nanoseconds> m_cloneNotBefore;
    bool m_repositoriesRestored = false;
    std::optional<std::stop_source> m_githubWatch;
};

} // namespace quenby
