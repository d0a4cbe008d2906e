#pragma once

#include "Placement/PlatformConflict.h"
#include "Placement/PlatformMergeWords.h"
#include "Placement/PlatformResolution.h"
#include "Platform/PlatformAgent.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <memory>
#include <optional>
#include <stop_token>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace quenby {

class AppShell;
class KitWrapText;
class MergeEditorView;
class MergeFacingView;
class MergeFileRow;
class MergeResolvedView;
class MergeStoppedView;
class PlatformMergeModel;
class PlatformModel;

// The window's Resolve conflicts page: one merge of one agent, as its merge model holds it (a
// fork merged back into the agent it came from, or an agent's work merged into a folder on a
// computer by a move). The conflicted files are listed on the left with how each stands; the
// chosen file is on the right, where the person keeps one side, takes the other, takes the
// file as it now is or saves an edited merged file. A file that cannot be read says why and
// offers a start of the agent or another read; a settled merge says what was done.
//
// Everything shown is worked out from the models each time one of them changes; the page
// itself keeps only the text being edited and whether it is starting the agent. Rows are kept
// by path and views are rebuilt only when what they show changed, so a redraw that changes
// nothing touches nothing.
//
// Each time the page comes into view it reads the merge again and then takes the platform
// model's agent-list watch; leaving cancels that read and gives back the watch only when it
// was taken. Other reads and resolutions it starts run on and land in the merge model.
class PlatformMergePage final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QString agentID;
        PlatformModel *platform = nullptr;
        // The window's navigation; none leaves the resolved view's buttons doing nothing.
        AppShell *shell = nullptr;
        std::shared_ptr<PlatformMergeModel> model;
    };

    struct State
    {
        // The merged file's text while the editor is open.
        std::optional<QString> editing;
        // A start of the agent is under way.
        bool starting = false;
    };

    enum class Body { reading, notReadable, files, resolved };
    enum class Detail { choose, reading, unreadable, facing, editor };

    static constexpr int fileColumnWidth = 220;
    static constexpr int noticeWidth = 460;

    explicit PlatformMergePage(Props props, QWidget *parent = nullptr);
    ~PlatformMergePage() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    [[nodiscard]] const State &state() const { return m_state; }
    // Forces the page's own state (renders and tests) and redraws.
    void forceState(State state);

    // ---- Worked out on every drawing ---------------------------------------------------------
    [[nodiscard]] std::optional<PlatformAgent> agent() const;
    // The agent's name, "This agent" when it is not listed.
    [[nodiscard]] QString agentName() const;
    [[nodiscard]] QString forkName() const;
    [[nodiscard]] PlatformMergeWords::Panes panes() const;
    // The folder a move merged into, "your folder" when it cannot be named.
    [[nodiscard]] QString folderName() const;
    // Where the move whose merge this is came from; none when no known move names it.
    [[nodiscard]] std::optional<QString> cameFrom() const;
    [[nodiscard]] QString subtitle() const;
    // The chosen conflict, when a merge is read and lists it.
    [[nodiscard]] std::optional<PlatformConflict> chosen() const;
    [[nodiscard]] Body body() const;
    [[nodiscard]] Detail detail() const;
    // The file's name as listed: a branch's display name, else the path.
    [[nodiscard]] static QString fileName(const QString &path);
    // The page holds the platform model's agent-list watch.
    [[nodiscard]] bool watched() const { return m_watched; }

    // ---- What the person does -----------------------------------------------------------------
    // A file row: drops an edit under way and chooses the file.
    void choose(const QString &path);
    // A side button or the as-is button.
    void take(PlatformResolution take);
    void edit(QString text);
    void save(QString text);
    void cancelEdit();
    void startAgent();
    void tryAgain();
    void openAgent();
    void backToAgents();

    // ---- Parts, for tests and renders ------------------------------------------------------------
    [[nodiscard]] QLabel *subtitleLabel() const { return m_subtitle; }
    [[nodiscard]] QLabel *summaryLabel() const { return m_summary; }
    [[nodiscard]] QLabel *notice() const;
    [[nodiscard]] QList<MergeFileRow *> fileRows() const;
    // The lines under "Branches", in order; empty when the section is not shown.
    [[nodiscard]] QStringList branchLines() const;
    // The views of the detail column and the body; null while not shown.
    [[nodiscard]] MergeFacingView *facing() const;
    [[nodiscard]] MergeEditorView *editor() const;
    [[nodiscard]] MergeStoppedView *unreadable() const;
    [[nodiscard]] MergeResolvedView *resolved() const;
    // The failure line under the sides; null while none shows.
    [[nodiscard]] KitWrapText *failureLine() const;
    // The words the detail column shows in place of a file ("Reading both sides…"), or empty.
    [[nodiscard]] QString detailWords() const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    class FileColumn;

    void draw();
    void drawHeader();
    void drawFiles();
    void drawDetail();
    void drawResolved();
    void agentsChanged();
    void release();
    void setDetailView(QWidget *view);

    static QCoro::Task<void> appearing(
        QPointer<PlatformMergePage> self, std::shared_ptr<PlatformMergeModel> model, std::stop_token stop);
    static QCoro::Task<void> loading(std::shared_ptr<PlatformMergeModel> model);
    static QCoro::Task<void> selecting(std::shared_ptr<PlatformMergeModel> model, QString path);
    static QCoro::Task<void> resolving(QPointer<PlatformMergePage> self, std::shared_ptr<PlatformMergeModel> model,
        PlatformResolution take, std::optional<QString> content, bool closesEditor);
    static QCoro::Task<void> starting(QPointer<PlatformMergePage> self, QPointer<PlatformModel> platform,
        std::shared_ptr<PlatformMergeModel> model, QString agent);

    Props m_props;
    State m_state;

    // Header.
    QLabel *m_subtitle = nullptr;
    QLabel *m_summary = nullptr;
    // Body: one of these shows.
    QWidget *m_noticeHost = nullptr;
    QLabel *m_notice = nullptr;
    QWidget *m_files = nullptr;
    QWidget *m_resolvedHost = nullptr;
    MergeResolvedView *m_resolved = nullptr;
    // File column.
    QScrollArea *m_fileScroll = nullptr;
    FileColumn *m_fileColumn = nullptr;
    QVBoxLayout *m_fileList = nullptr;
    QMap<QString, MergeFileRow *> m_rows;
    QStringList m_rowOrder;
    QWidget *m_branches = nullptr;
    QStringList m_branchLines;
    // Detail column.
    QScrollArea *m_detailScroll = nullptr;
    QWidget *m_detailContent = nullptr;
    QLabel *m_fileTitle = nullptr;
    KitWrapText *m_explanation = nullptr;
    QWidget *m_detailView = nullptr;
    KitWrapText *m_failure = nullptr;
    QLabel *m_detailNotice = nullptr;

    std::optional<PlatformAgentState> m_agentState;
    bool m_shown = false;
    bool m_watched = false;
    bool m_drawing = false;
    bool m_drawAgain = false;
    // The platform model of the props, for giving back the watch whenever the page goes.
    QPointer<PlatformModel> m_platform;
    std::stop_source m_appearing;
};

} // namespace quenby
