#pragma once

#include "Placement/PlatformPlacement.h"
#include "Platform/AgentChatMode.h"
#include "Platform/AgentPageTab.h"
#include "Platform/PlatformAgent.h"
#include "Presentation/AgentRestart.h"
#include "Shell/Agent/AgentPageHeaderBar.h"
#include "Shell/Agent/AgentPageHeaderRules.h"
#include "Shell/Chat/AgentChatView.h"
#include "Support/Pause.h"

#include <QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

class QMessageBox;
class QVariantAnimation;

namespace quenby {

class AgentPagePanel;
class AgentSettingsSheet;
class AgentsSheetHost;
class AppShell;
class Clock;
class ConversationStore;
class ForkMerge;
class LarkwellAccount;
class PlatformModel;
class ThisMacModel;

// The page of one agent in the workspace window: its conversation as chat or as the agent's
// own terminal, beside it a side panel with the Terminal, Web or Files tab, the header bar
// across the top, and the dialogs and sheets the header and its more menu open (the terminal
// question, the restart and merge confirmations, the move sheet, the end dialog, the fork and
// settings sheets).
//
// The shell makes a fresh page per agent id. The page keeps the person's choices (State), all
// forceable from outside, and derives the rest (the agent, the mode, the tab, the frames) from
// the models on every redraw. While shown it names its agent as the one in front, holds one of
// the platform model's list watches (only one it took is given back), keeps the conversation
// in line with the agent's state and asks, until it knows, whether the agent's files can be
// browsed. The tab and the mode are remembered in the shell both ways.
class PlatformAgentPage final : public QWidget
{
    Q_OBJECT

public:
    // What the move sheet is made from.
    struct MoveInputs
    {
        PlatformModel *model = nullptr;
        AppShell *shell = nullptr;
        PlatformAgent agent;
        std::optional<QString> device;
        std::optional<PlatformPlacement> to;
        // Opens the merge page of this agent for a merge id.
        std::function<void(QString)> openMerge;
        std::function<void()> close;
    };

    // The pieces other parts of the window make; a missing one leaves its place empty.
    struct Deps
    {
        // The agent's own terminal of terminal mode.
        std::function<QWidget *(const PlatformAgent &, bool live)> terminalTab;
        // The Terminal, Web and Files tabs' layers.
        std::function<QWidget *(const PlatformAgent &, bool live)> terminalsTab;
        std::function<QWidget *(const PlatformAgent &, bool live)> webTab;
        std::function<QWidget *(const QString &agent)> filesTab;
        std::function<QWidget *(MoveInputs)> moveSheet;
        // The conversation area's banners, connect sheet and dictation.
        AgentChatView::Services chat;
        // Whether the agent's files can be browsed; empty asks the platform's files service.
        std::function<QCoro::Task<std::optional<bool>>(QString agent, std::stop_token)> filesSupported;
        // The pauses between those questions; empty takes the model's.
        Sleep sleep;
        // Whether the shared terminal registry holds a session of the agent, and ending it.
        std::function<bool(const QString &agent)> hasTerminal;
        std::function<void(const QString &agent)> closeTerminal;
        // Puts the agent on a board; answers the failure's sentence. Empty does nothing.
        std::function<QCoro::Task<std::optional<QString>>(QString agent, QString board)> setBoard;
    };

    // What renders start the page with.
    struct Seed
    {
        std::optional<AgentPageTab> tab;
        std::optional<AgentChatMode> chatMode;
        bool settingsOpen = false;
        // Handed to the conversation: a fixed time, the agent's last saved version, and the
        // reply box shown listening at a level and with the pointer on its microphone.
        std::optional<QDateTime> now;
        std::optional<QDateTime> lastSaved;
        std::optional<double> listening;
        bool micHovered = false;
    };

    struct Props
    {
        QString id;
        PlatformModel *model = nullptr;
        // The agent's shared store; none takes the registry's.
        std::shared_ptr<ConversationStore> store;
        // None in some renders: nothing is remembered and the Files layer is not built.
        AppShell *shell = nullptr;
        // None takes the shell's, else the shared one.
        ThisMacModel *thisMac = nullptr;
        // Whether the files can be browsed, if already known.
        std::optional<bool> files;
        bool liveTerminal = true;
        Seed seed;
        LarkwellAccount *account = nullptr;
        std::shared_ptr<Clock> clock;
        Deps deps;
    };

    struct State
    {
        std::optional<QString> failure;
        // What a merge that worked did; gone once the agent moves.
        std::optional<QString> news;
        bool starting = false;
        // An ended agent's start is under way; the last one was refused with an offer of the
        // cloud.
        bool startingEnded = false;
        bool offersCloudStart = false;
        AgentPageTab localTab = AgentPageTab::chat;
        QSet<AgentPageTab> visited;
        AgentChatMode chatMode = AgentChatMode::chat;
        bool confirmingTerminal = false;
        bool panelFull = false;
        double headerHeight = 60;
        bool moving = false;
        std::optional<PlatformPlacement> moveTo;
        // The record the end dialog runs for while it is shown.
        std::optional<PlatformAgent> ending;
        bool forking = false;
        bool settingsOpen = false;
        std::optional<AgentRestart::Confirm> confirmingRestart;
        std::optional<QString> presyncFailure;
        std::optional<bool> files;
    };

    // The delays between the questions about the agent's files, the last repeating.
    static const QList<std::chrono::milliseconds> filesDelays;

    explicit PlatformAgentPage(Props props, QWidget *parent = nullptr);
    ~PlatformAgentPage() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    [[nodiscard]] const State &state() const { return m_state; }
    // Forces the whole state (renders and tests) and redraws.
    void setState(State state);

    // ---- Derived on every read -----------------------------------------------------------------
    [[nodiscard]] std::optional<PlatformAgent> agent() const;
    [[nodiscard]] bool sharesConversation() const;
    [[nodiscard]] AgentChatMode mode() const;
    [[nodiscard]] QList<AgentPageTab> tabs() const;
    [[nodiscard]] AgentPageTab tab() const;
    [[nodiscard]] std::optional<PlatformAgent> parentAgent() const;
    [[nodiscard]] bool merging() const;

    // ---- What the header and the keys call (the header bar gets the page itself) ------------------------------------------------------
    void choose(AgentPageTab tab);
    // Makes a tab current and remembers it in the shell.
    void showTab(AgentPageTab tab);
    void showMode(AgentChatMode mode);
    void chooseMode(AgentChatMode mode);
    void askTerminal();
    void togglePanelFull();
    void setPanelFull(bool full);
    QCoro::Task<void> start();
    // Starts an ended agent again, where it was or in the cloud.
    QCoro::Task<void> startEnded(bool cloud);
    // The more menu's restart: asks first for an agent in a turn, else restarts at once.
    void askRestart();
    QCoro::Task<void> restartNow();
    QCoro::Task<void> setPresync(bool on);
    QCoro::Task<void> setBoard(QString board);
    void openMove(std::optional<PlatformPlacement> to);
    void openEnd();
    void openFork();
    void openSettings();
    void openMerge();

    // ---- Parts, for tests and renders ------------------------------------------------------------
    [[nodiscard]] AgentChatView *chat() const { return m_chat; }
    // The header bar; it puts the Ctrl+1 to Ctrl+4 tab keys on the page, so they work from
    // anywhere inside it, a terminal included.
    [[nodiscard]] AgentPageHeaderBar *header() const { return m_header; }
    [[nodiscard]] AgentPagePanel *panel() const { return m_panel; }
    [[nodiscard]] QWidget *terminal() const { return m_terminal; }
    [[nodiscard]] QWidget *layer(AgentPageTab tab) const;
    [[nodiscard]] QMessageBox *terminalAlert() const;
    [[nodiscard]] QMessageBox *restartAlert() const;
    [[nodiscard]] ForkMerge *forkMerge() const { return m_merge; }
    [[nodiscard]] AgentsSheetHost *moveHost() const { return m_moveHost; }
    [[nodiscard]] AgentsSheetHost *endHost() const { return m_endHost; }
    [[nodiscard]] AgentsSheetHost *forkHost() const { return m_forkHost; }
    [[nodiscard]] AgentSettingsSheet *settingsSheet() const;
    // The panel's frame width now (it animates towards the layout's).
    [[nodiscard]] int panelFrameWidth() const { return m_frameWidth; }
    [[nodiscard]] bool watched() const { return m_watched; }
    // The Files question runs.
    [[nodiscard]] bool askingFiles() const { return m_askingFiles; }

    // Draws everything again from the state and the models.
    void refresh();

    // Laid out by hand, so the least size is worked out from the parts it places.
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

    [[nodiscard]] ConversationStore *store() const;
    [[nodiscard]] ThisMacModel *thisMac() const;
    [[nodiscard]] std::optional<QString> thisDevice() const;

private:
    [[nodiscard]] bool seeded() const;
    void change(const std::function<void()> &change);
    void clearFocus();
    void restore();
    void followShell();
    void agentsChanged();
    void refreshHeader();
    void refreshColumn();
    void refreshPanel();
    void refreshSheets();
    void refreshAlerts();
    void step(AgentPageHeaderRules::ModeStep step);
    [[nodiscard]] AgentPageHeaderBar::Props headerProps();
    void place();
    void animateTo(int width);
    void placePanel();
    // Raises the own-settings sheet, when shown, over the header and the panel.
    void keepSheetOnTop();
    void release();
    static QCoro::Task<void> appearing(QPointer<PlatformAgentPage> self, std::stop_token stop);
    static QCoro::Task<void> askFiles(QPointer<PlatformAgentPage> self, std::stop_token stop);

    Props m_props;
    State m_state;
    std::shared_ptr<ConversationStore> m_store;
    bool m_shown = false;
    bool m_watched = false;
    // The agent's state at the last redraw; none before the first.
    std::optional<std::optional<PlatformAgentState>> m_lastState;
    std::optional<std::stop_source> m_visit;
    bool m_askingFiles = false;
    // Bumped at each opening of the end dialog: only that opening's answer closes it.
    quint64 m_endOpening = 0;
    AgentPageTab m_lastTab = AgentPageTab::chat;

    QWidget *m_column = nullptr;
    AgentChatView *m_chat = nullptr;
    QPointer<QWidget> m_terminal;
    QWidget *m_headerRow = nullptr;
    QPointer<AgentPageHeaderBar> m_header;
    AgentPagePanel *m_panel = nullptr;
    QPointer<QWidget> m_shellLayer;
    QPointer<QWidget> m_webLayer;
    QPointer<QWidget> m_filesLayer;
    QString m_layerAgent;
    int m_frameWidth = 0;
    int m_cardWidth = 0;
    QVariantAnimation *m_motion = nullptr;
    ForkMerge *m_merge = nullptr;
    AgentsSheetHost *m_moveHost = nullptr;
    AgentsSheetHost *m_endHost = nullptr;
    AgentsSheetHost *m_forkHost = nullptr;
    QPointer<AgentSettingsSheet> m_settingsSheet;
    QPointer<QMessageBox> m_terminalAlert;
    QPointer<QMessageBox> m_restartAlert;
};

} // namespace quenby
