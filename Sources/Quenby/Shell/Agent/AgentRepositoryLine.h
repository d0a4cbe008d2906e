#pragma once

#include "Files/PlatformWorkspaceRepository.h"
#include "Platform/PlatformAgent.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace quenby {

class AgentRepositoriesPanel;
class KitButton;
class PlatformModel;
class UrlOpener;

// The lines under an agent page's title about its repositories. First, while the platform
// model holds a clone for the agent, the clone's progress ("agent-page-clone"), in the bad
// colour with "Try again" and "Dismiss" once it failed. Then, once the agent has a
// repository, the repository button ("agent-page-repository"): a branch mark, the
// repository's name, its branch on a soft chip, a dot and "Uncommitted changes" when it is
// dirty, the commits to push and pull, and "+N more" for the others; help and spoken name
// are the repository's sentence. Pressing it flips `open`, which shows the repositories panel
// in a popover under the button, made anew each time it opens.
//
// Each time the line is shown, and whenever the agent changes while it shows, it asks the
// model to read the agent's repositories again; the model keeps what it reads.
class AgentRepositoryLine final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        PlatformAgent agent;
        PlatformModel *model = nullptr;
        bool open = false;
        // Called with the new `open` after a press, or when the popover was dismissed.
        std::function<void(bool)> toggled;
        // Opens GitHub's pages from the panel; null takes the model's opener.
        std::shared_ptr<UrlOpener> opener;
    };

    static constexpr int popoverWidth = 460;
    static constexpr int popoverPadding = 14;

    explicit AgentRepositoryLine(Props props, QWidget *parent = nullptr);
    ~AgentRepositoryLine() override;

    void setProps(Props props);
    [[nodiscard]] const Props &props() const { return m_props; }

    // The repository the button names; none for no repository.
    [[nodiscard]] std::optional<PlatformWorkspaceRepository> shown() const;
    // The words the button draws, in order (the name, the branch, then the optional parts).
    [[nodiscard]] QStringList words() const;
    // Neither a clone nor a repository: nothing to show.
    [[nodiscard]] bool empty() const;

    [[nodiscard]] QAbstractButton *button() const;
    // The clone row and its parts; the row is hidden without a clone.
    [[nodiscard]] QWidget *cloneRow() const { return m_clone; }
    [[nodiscard]] QLabel *cloneWords() const { return m_cloneWords; }
    [[nodiscard]] KitButton *retryButton() const { return m_retry; }
    [[nodiscard]] KitButton *dismissButton() const { return m_dismiss; }
    // While open: the panel in the popover.
    // (Out of line: the panel is only declared here.)
    [[nodiscard]] AgentRepositoriesPanel *panel() const;
    // Shows or closes the popover, as a press or a dismissal would.
    void setOpen(bool open);

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Button;

    void refresh();
    void refreshRepositories();
    [[nodiscard]] QList<PlatformWorkspaceRepository> repositories() const;
    void applyOpen();
    [[nodiscard]] bool onScreen() const;
    void followHolder();

    Props m_props;
    QPointer<PlatformModel> m_watched;
    QList<QMetaObject::Connection> m_watch;
    QWidget *m_clone = nullptr;
    QWidget *m_cloneMark = nullptr;
    QLabel *m_cloneWords = nullptr;
    KitButton *m_retry = nullptr;
    KitButton *m_dismiss = nullptr;
    Button *m_button = nullptr;
    QPointer<QWidget> m_holder;
    QPointer<QWidget> m_layer;
    QPointer<AgentRepositoriesPanel> m_panel;
    // The agent whose repositories were asked for since the line came on screen.
    std::optional<QString> m_refreshed;
};

} // namespace quenby
