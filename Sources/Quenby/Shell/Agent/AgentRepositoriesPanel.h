#pragma once

#include "Files/PlatformWorkspaceRepository.h"
#include "Files/RepositoryTransfer.h"
#include "Platform/PlatformAgent.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <memory>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace quenby {

class FitOrScroll;
class KitButton;
class PlatformModel;
class UrlOpener;

// The git repositories of one agent's workspace, each with its name, folder, branch, what it
// has to push and pull and whether anything is uncommitted, and Pull, Push and Open PR for a
// repository on GitHub with a branch; one message line under the list says how the last of
// them went. The content of the repository line's popover.
//
// While one action runs (`working`: its word, a blank, the repository's path) every action
// button of every row is disabled. The transfer runs in the platform model and outlives the
// panel: a panel closed meanwhile drops the outcome (and a pull request's address still opens,
// since the person asked for it). Showing the panel asks the model for the account's GitHub
// repositories once, so the default branches become known.
class AgentRepositoriesPanel final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        PlatformAgent agent;
        QPointer<PlatformModel> model;
        // Shown in this order, never sorted or filtered.
        QList<PlatformWorkspaceRepository> repositories;
        // Opens GitHub's pages; null takes the model's opener, else the desktop's.
        std::shared_ptr<UrlOpener> opener;
    };

    static constexpr int spacing = 12;
    static constexpr int tallestList = 460;
    // The width inside the repository line's popover, used until the panel is laid out.
    static constexpr int fallbackWidth = 432;

    explicit AgentRepositoriesPanel(Props props, QWidget *parent = nullptr);
    ~AgentRepositoriesPanel() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    // New repositories and agent state (the line hands them on as the model changes); the
    // running action and the messages stay.
    void setProps(Props props);

    [[nodiscard]] const std::optional<QString> &working() const { return m_working; }
    [[nodiscard]] const std::optional<QString> &said() const { return m_said; }
    [[nodiscard]] const std::optional<QString> &failure() const { return m_failure; }

    // Pulls or pushes the repository's branch.
    void run(RepositoryTransfer transfer, const PlatformWorkspaceRepository &repository);
    // Pushes the branch, then opens GitHub's page for a new pull request from it; nothing at
    // all when no such page can be addressed.
    void openPullRequest(const PlatformWorkspaceRepository &repository, const QString &repo, const QString &branch);

    // The key `working` holds while `word` ("pull", "push", "pr") runs for the repository.
    [[nodiscard]] static QString key(const QString &word, const PlatformWorkspaceRepository &repository);

    // The controls of the row of the repository at `path`; null where the row has none.
    [[nodiscard]] KitButton *pullButton(const QString &path) const;
    [[nodiscard]] KitButton *pushButton(const QString &path) const;
    [[nodiscard]] KitButton *pullRequestButton(const QString &path) const;
    [[nodiscard]] KitButton *openButton(const QString &path) const;
    // The header's words: "Repositories", then "as" and the GitHub login when known.
    [[nodiscard]] QString headerText() const;
    [[nodiscard]] FitOrScroll *list() const { return m_list; }
    // The rows in order, with the rules between them.
    [[nodiscard]] QList<QWidget *> listItems() const;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    class Row;

    void refresh();
    void rebuildRows();
    void fitList();
    [[nodiscard]] Row *rowOf(const QString &path) const;
    [[nodiscard]] std::shared_ptr<UrlOpener> opener() const;
    QCoro::Task<void> follow(RepositoryTransfer transfer, PlatformWorkspaceRepository repository,
        std::optional<QUrl> pullRequest, QString branch, QString repo);

    Props m_props;
    std::optional<QString> m_working;
    std::optional<QString> m_said;
    std::optional<QString> m_failure;
    bool m_asked = false;

    QWidget *m_header = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_login = nullptr;
    FitOrScroll *m_list = nullptr;
    QWidget *m_column = nullptr;
    QVBoxLayout *m_columnLayout = nullptr;
    QList<QWidget *> m_items;
    QList<Row *> m_rows;
    QLabel *m_saidLine = nullptr;
    QLabel *m_failureLine = nullptr;
    QMetaObject::Connection m_watchRepos;
    QMetaObject::Connection m_watchStatus;
};

} // namespace quenby
