#pragma once

#include "Files/PlatformWorkspaceRepository.h"
#include "Platform/PlatformAgent.h"

#include <QAbstractButton>
#include <QPointer>

#include <functional>
#include <optional>

namespace quenby {

class PlatformModel;

// The line under an agent page's title naming the repository the agent works in: a branch
// mark, the repository's name, its branch on a soft chip, a dot and "Uncommitted changes"
// when it is dirty, the commits to push and pull, and "+N more" for the others. Help and
// spoken name are the repository's sentence. It draws nothing while the agent has no
// repository. Pressing it flips `open` (closed at first), the state the repositories panel
// will hang from.
class AgentRepositoryLine final : public QAbstractButton
{
    Q_OBJECT

public:
    struct Props
    {
        PlatformAgent agent;
        PlatformModel *model = nullptr;
        bool open = false;
        // Called with the new `open` after a press.
        std::function<void(bool)> toggled;
    };

    explicit AgentRepositoryLine(Props props, QWidget *parent = nullptr);
    ~AgentRepositoryLine() override;

    void setProps(Props props);
    [[nodiscard]] const Props &props() const { return m_props; }

    // The repository the line names, with the count of the others; none for no repository.
    [[nodiscard]] std::optional<PlatformWorkspaceRepository> shown() const;
    // The words the line draws, in order (the name, the branch, then the optional parts).
    [[nodiscard]] QStringList words() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    [[nodiscard]] QList<PlatformWorkspaceRepository> repositories() const;

    Props m_props;
    QPointer<PlatformModel> m_watched;
    QMetaObject::Connection m_watch;
};

} // namespace quenby
