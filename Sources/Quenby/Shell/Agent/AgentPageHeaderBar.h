#pragma once

#include "Agentd/FolderGrant.h"
#include "Board/PlatformBoard.h"
#include "Placement/PresyncToggle.h"
#include "Platform/AgentChatMode.h"
#include "Platform/AgentPageTab.h"
#include "Platform/CreditsMeter.h"
#include "Platform/PlatformAgent.h"
#include "Shell/Agent/AgentPageMoreMenu.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QBoxLayout;
class QLabel;
class QShortcut;

namespace quenby {

class AgentHeaderIconButton;
class AgentRepositoryLine;
class AgentSettingsLines;
class AgentTile;
class AppShell;
class BoardsSupport;
class Clock;
class ConversationStore;
class KitBadge;
class KitButton;
class KitIconButton;
class KitSegmented;
class KitTabs;
class LibraryLine;
class PlaceText;
class PlatformModel;
class RuntimeTag;
class StateChip;
class ThisMacModel;

// The bar across the top of one agent's page: back, the agent's tile, name, state and place,
// the line of runtime, board, model and connection, the repository line, the ready copy and
// the failure of its last change, the setup output, start, the chat/terminal switch, the
// full-size button, the tab bar with its Ctrl+digit keys and the more menu.
//
// The page owns every piece of state (tab, mode, panelFull, starting, presyncFailure) and
// passes it in; the bar reads the shared models for what it derives and reports every pick
// through an action. It is re-made from the models whenever setProps() runs or one of the
// models it reads says it changed.
class AgentPageHeaderBar final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        // The page's agent id; the title and tile use it while the record is missing.
        QString id;
        // The listed record with that id, or none.
        std::optional<PlatformAgent> agent;
        // The shared models; any may be missing (samples, tests).
        PlatformModel *model = nullptr;
        ConversationStore *store = nullptr;
        ThisMacModel *thisMac = nullptr;
        AppShell *shell = nullptr;
        // This computer's folder grants, which name the folder a local agent works in.
        QList<FolderGrant> grants;
        // A render's boards, read when there is no shell.
        std::optional<QList<PlatformBoard>> seedBoards;
        // A render's time; otherwise the clock's (the system clock when none is given).
        std::optional<QDateTime> seedNow;
        std::shared_ptr<Clock> clock;
        // The credits state of the signed-in account's plan, for the card state.
        CreditsMeter::State credits = CreditsMeter::State::unknown;

        // The page's state.
        QList<AgentPageTab> tabs { AgentPageTab::chat };
        AgentPageTab tab = AgentPageTab::chat;
        AgentChatMode mode = AgentChatMode::chat;
        bool panelFull = false;
        bool starting = false;
        std::optional<QString> presyncFailure;
        // The listed agent this one was forked from, while it is not ended.
        std::optional<PlatformAgent> parent;
        // Where the Ctrl+digit tab keys live (the page, so they work from any child, a
        // terminal included); the bar itself when none is given.
        QPointer<QWidget> keyHost;

        // The page's actions.
        std::function<void()> back;
        std::function<void()> start;
        std::function<void(AgentChatMode)> chooseMode;
        std::function<void(AgentPageTab)> choose;
        std::function<void()> togglePanelFull;
        AgentPageMoreMenu::Actions more;
    };

    explicit AgentPageHeaderBar(Props props, QWidget *parent = nullptr);
    ~AgentPageHeaderBar() override;

    void setProps(Props props);
    [[nodiscard]] const Props &props() const { return m_props; }

    // The more menu's button, while the record is listed.
    [[nodiscard]] AgentPageMoreMenu *moreMenu() const { return m_more; }
    // The menu items as the bar last made them (empty while the record is missing).
    [[nodiscard]] QList<AgentPageMoreItem> moreItems() const;

private:
    void apply();
    void watch();
    void placeKeys();
    [[nodiscard]] QDateTime now() const;
    [[nodiscard]] BoardsSupport boards() const;
    [[nodiscard]] std::optional<PresyncToggle> presync() const;

    Props m_props;
    QList<QMetaObject::Connection> m_watching;
    QList<QShortcut *> m_keys;
    QPointer<QWidget> m_keysOn;
    QList<AgentPageMoreItem> m_moreItems;

    AgentHeaderIconButton *m_back = nullptr;
    AgentTile *m_tile = nullptr;
    LibraryLine *m_name = nullptr;
    QWidget *m_place = nullptr;
    StateChip *m_chip = nullptr;
    KitBadge *m_restarted = nullptr;
    PlaceText *m_placeText = nullptr;
    QWidget *m_runtimeRow = nullptr;
    RuntimeTag *m_runtime = nullptr;
    LibraryLine *m_model = nullptr;
    QLabel *m_connection = nullptr;
    AgentRepositoryLine *m_repository = nullptr;
    LibraryLine *m_copyReady = nullptr;
    QLabel *m_presyncFailure = nullptr;
    AgentSettingsLines *m_settings = nullptr;
    KitButton *m_start = nullptr;
    KitSegmented *m_modeSwitch = nullptr;
    AgentHeaderIconButton *m_full = nullptr;
    KitTabs *m_tabs = nullptr;
    AgentPageMoreMenu *m_more = nullptr;
};

} // namespace quenby
