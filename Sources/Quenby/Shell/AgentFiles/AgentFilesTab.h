#pragma once

#include "Support/QueuedOnce.h"

#include "Agentd/FolderGrant.h"
#include "Files/FilesRules.h"
#include "Support/Pause.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

class QLabel;

namespace quenby {

class FileDiffView;
class FilePreview;
class FilesBar;
class FilesModel;
class FilesTreeView;
class KitToast;
class PlatformModel;
class ThisMacModel;

// The Files tab of one agent's page: the bar of browsing controls (mode, range, search, the
// place's action) over the agent's folder tree beside the preview of the chosen file, with a
// line when the listing comes from a saved version instead of the live workspace, a message
// when the workspace cannot be read (with "Try again" where another read may help) or is
// empty, and a toast at the bottom for a download's report or a failed read of a folder. The
// page makes it the first time its Files tab is chosen and keeps it while other tabs show;
// the root is read the first time it shows, and never again on its own.
class AgentFilesTab final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QString agent;
        // Observed: the agent's record and the devices.
        PlatformModel *platform = nullptr;
        // Observed: this computer's device id and folder grants.
        ThisMacModel *thisMac = nullptr;
        // The tab's files model; none makes one for the agent over the platform, once.
        std::shared_ptr<FilesModel> model;
        // The pauses of the tab and of the model it makes (a toast's time, the search's
        // delay); none waits on timers.
        Sleep sleep;
        // Shows a folder of this computer in the desktop's file manager; without it the bar's
        // "Show in Files" cannot be pressed.
        std::function<void(const QString &path)> reveal;
        // The home folder the bar writes as "~"; empty takes the person's own.
        QString home;
        // Where the files live and the agent's name, when the tab is shown without the
        // agent's record (a render of the tab alone); none reads both from the platform.
        std::optional<FilesRules::Place> place;
        QString agentName;
    };

    // What fills the tab under its lines.
    enum class Content { panes, failure, empty };

    // The tree's width at every width of the tab; the preview or the diff takes the rest.
    static constexpr int treeWidth = 360;
    // How long a failed read's toast stays.
    static constexpr std::chrono::seconds noticeTime { 4 };

    explicit AgentFilesTab(Props props, QWidget *parent = nullptr);
    // The tab as the agent page makes it.
    AgentFilesTab(QString agent, PlatformModel &platform, ThisMacModel *thisMac = nullptr, QWidget *parent = nullptr);
    ~AgentFilesTab() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] FilesModel &model() const { return *m_model; }
    // Where the agent's files live, and the name it goes by.
    [[nodiscard]] const FilesRules::Place &place() const { return m_place; }
    [[nodiscard]] const QString &agentName() const { return m_agentName; }
    [[nodiscard]] Content content() const { return m_content; }

    // Reads the root unless it was read (or is being read) already.
    void loadOnce();
    // Reads the root again, as "Try again" does.
    void retry();

    // The pieces, for tests.
    [[nodiscard]] FilesBar *bar() const { return m_bar; }
    [[nodiscard]] FilesTreeView *tree() const { return m_tree; }
    [[nodiscard]] FilePreview *preview() const { return m_preview; }
    // In the changed-files mode, in the preview's place.
    [[nodiscard]] FileDiffView *diff() const { return m_diff; }
    [[nodiscard]] QWidget *message() const { return m_message; }
    [[nodiscard]] QLabel *sourceLine() const { return m_source; }
    [[nodiscard]] KitToast *toast() const { return m_toast; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void observe();
    void refreshPlace();
    void refreshBar();
    void refresh();
    void refreshSoon() { m_refreshSoon.ask(); }
    void refreshToast();
    void placeToast();
    void placePanes();
    QCoro::Task<void> clearNotice();

    Props m_props;
    std::shared_ptr<FilesModel> m_model;
    FilesRules::Place m_place;
    QString m_agentName;
    Content m_content = Content::panes;
    QList<QMetaObject::Connection> m_watch;
    QueuedOnce m_refreshSoon { this, [this] { refresh(); } };
    std::stop_source m_stop;

    FilesBar *m_bar = nullptr;
    QLabel *m_source = nullptr;
    QWidget *m_sourceRow = nullptr;
    QWidget *m_panes = nullptr;
    FilesTreeView *m_tree = nullptr;
    QWidget *m_paneRule = nullptr;
    FilePreview *m_preview = nullptr;
    FileDiffView *m_diff = nullptr;
    QWidget *m_message = nullptr;
    KitToast *m_toast = nullptr;
};

} // namespace quenby
