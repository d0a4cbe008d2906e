#pragma once

#include "Platform/AgentChatMode.h"
#include "Platform/AgentPageTab.h"
#include "Presentation/NavigationHistory.h"
#include "Presentation/ShellCommand.h"
#include "Shell/AppSection.h"
#include "Shell/Board/BoardFocus.h"
#include "Support/Pause.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace quenby {

class AgentWorkspace;
class BoardsModel;
class BoardsSupport;
class CredentialsPageModel;
class DefaultsStore;
class PlatformModel;
class PlatformSupport;
class ProfilesModel;
class RailHover;
class SidebarPeek;
class ThisMacModel;
struct PlatformAgent;

// The navigation model of the signed-in workspace window: the page shown and the back and
// forward history, the requests one page leaves for another (open the launch sheet, start a
// profile or a team, open a team, bring an agent's card into view, open a board's add panel),
// the first page chosen after sign-in, the sidebar's collapsed state, and the board being
// created. It owns the window's models: the platform model, the profiles and boards models,
// the sidebar peek and the rail hover label; the This Computer model is shared.
//
// Main thread only. Every view of the window observes it and changes pages only through it:
// a control that opens a page sets `chosen` first, then the section. Each signal fires only
// when its value really changed, except sectionChanged, which fires after every assignment
// (the change handling runs even for an equal page).
class AppShell final : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        // The window's platform model; null makes one (not seeded, with no services).
        PlatformModel *platform = nullptr;
        // Null means ThisMacModel::shared().
        ThisMacModel *thisMac = nullptr;
        // Where the sidebar choice is remembered; read and written only with remembersSidebar.
        std::shared_ptr<DefaultsStore> defaults;
        bool remembersSidebar = false;
        // Makes the boards model on the platform model; empty makes a PlatformBoardsModel.
        std::function<BoardsModel *(PlatformModel &, QObject *parent)> boards;
        // Makes the profiles model; empty makes the plain one.
        std::function<ProfilesModel *(PlatformModel &, QObject *parent)> profiles;
        // Null means CredentialsPageModel::shared().
        CredentialsPageModel *credentialsPage = nullptr;
        // The wait of leaveNewBoard(); empty means pauseFor.
        Sleep sleep;
        // Makes the sidebar peek; empty makes one on the system clock and event loop.
        std::function<SidebarPeek *(QObject *parent)> peek;
    };

    // How long a blank new board's name field may be left before the board is dropped.
    static constexpr std::chrono::milliseconds leaveWait { 400 };

    AppShell(AgentWorkspace &workspace, Services services, QObject *parent = nullptr);
    ~AppShell() override;

    // ---- Pages ------------------------------------------------------------------------------

    [[nodiscard]] const AppSection &section() const { return m_section; }
    // Shows `section`: leaving a blank new board drops it, a board is remembered as the last
    // opened, and the page goes into the history (unless going back or forward).
    void setSection(AppSection section);
    [[nodiscard]] const NavigationHistory<AppSection> &history() const { return m_history; }
    void goBack();
    void goForward();

    // The person has picked a page: the automatic first page no longer applies.
    [[nodiscard]] bool chosen() const { return m_chosen; }
    void setChosen(bool chosen) { m_chosen = chosen; }
    // The first page has been chosen; the root view clears it when the platform's support
    // changes.
    [[nodiscard]] bool landed() const { return m_landed; }
    void setLanded(bool landed) { m_landed = landed; }

    void openAgent(const QString &agent, AgentPageTab tab);
    void openBoard(const QString &board, const std::optional<QString> &show, bool launched);
    void openTeam(const QString &team);
    // Shows the profiles page on one profile, scrolled to `at` once the profile is open.
    void openProfile(const QString &profile, const std::optional<QString> &at);
    // Shows the agent where it lives: its board, or its own page.
    void reveal(const QString &agent);
    // Shows an agent the launch sheet has just started.
    void showLaunched(const PlatformAgent &agent);
    // Chooses the first page once the platform and its boards are known.
    void settle(const PlatformSupport &support, const BoardsSupport &boards);

    // ---- Requests between pages (read and reset by the page addressed) --------------------

    [[nodiscard]] const std::optional<BoardFocus> &boardFocus() const { return m_boardFocus; }
    void setBoardFocus(std::optional<BoardFocus> focus);
    [[nodiscard]] bool launchRequested() const { return m_launchRequested; }
    void setLaunchRequested(bool requested);
    [[nodiscard]] bool newProfileRequested() const { return m_newProfileRequested; }
    void setNewProfileRequested(bool requested);
    [[nodiscard]] bool newTeamRequested() const { return m_newTeamRequested; }
    void setNewTeamRequested(bool requested);
    [[nodiscard]] const std::optional<QString> &openingTeam() const { return m_openingTeam; }
    void setOpeningTeam(std::optional<QString> team);
    [[nodiscard]] const std::optional<QString> &addOnOpen() const { return m_addOnOpen; }
    void setAddOnOpen(std::optional<QString> board);
    // The tab and the chat mode each agent's page shows; entries stay for the window's life.
    [[nodiscard]] const QMap<QString, AgentPageTab> &agentTab() const { return m_agentTab; }
    void setAgentTab(const QString &agent, AgentPageTab tab);
    [[nodiscard]] const QMap<QString, AgentChatMode> &agentChat() const { return m_agentChat; }
    void setAgentChat(const QString &agent, AgentChatMode mode);
    // The search palette is open.
    [[nodiscard]] bool searching() const { return m_searching; }
    void setSearching(bool searching);

    // ---- Commands and the sidebar ------------------------------------------------------------

    // Carries out one of the palette's commands.
    void run(ShellCommand command);
    [[nodiscard]] bool sidebarCollapsed() const { return m_sidebarCollapsed; }
    // The person's choice: they collapsed the sidebar.
    [[nodiscard]] bool sidebarChosen() const { return m_sidebarChosen; }
    [[nodiscard]] bool remembersSidebar() const { return m_remembersSidebar; }
    // The window's content is narrower than 1000.
    [[nodiscard]] bool sidebarNarrow() const { return m_sidebarNarrow; }
    // Flips the sidebar, or closes a pinned peek.
    void toggleSidebar();
    void setSidebar(bool collapsed);
    // The width of the window's content.
    void fitSidebar(double width);
    // Widens the window to at least 1000 where the screen allows; answers whether it now is.
    // Installed by the application; none in renders and checks.
    void setWidenWindow(std::function<bool()> widen) { m_widenWindow = std::move(widen); }

    // ---- Board creation and deletion -------------------------------------------------------

    // Shows an empty board page for a board to be named; nothing when it is already shown.
    void newBoard();
    // Drops the board being created and shows the page from before.
    void cancelNewBoard();
    // The new board's name field lost the focus: a blank name drops the board shortly after.
    void leaveNewBoard();
    // Creates the board being created (as "Untitled board" when no name was typed) so agents
    // can be added to it; opens it with its add panel.
    QCoro::Task<void> addToNewBoard();
    // Creates the board under the typed name.
    QCoro::Task<void> createBoard();
    // Deletes a board; when it was open, shows its neighbour (or the agents page).
    QCoro::Task<void> deleteBoard(QString board);
    [[nodiscard]] bool addingToNewBoard() const { return m_addingToNewBoard; }
    [[nodiscard]] const std::optional<AppSection> &beforeNaming() const { return m_beforeNaming; }

    // ---- The window's models ---------------------------------------------------------------

    // Out of line: the header only names the workspace type.
    [[nodiscard]] AgentWorkspace &workspace() const;
    [[nodiscard]] PlatformModel &platform() const { return *m_platform; }
    [[nodiscard]] ProfilesModel &profiles() const { return *m_profiles; }
    [[nodiscard]] ThisMacModel &thisMac() const { return *m_thisMac; }
    [[nodiscard]] BoardsModel &boards() const { return *m_boards; }
    [[nodiscard]] SidebarPeek &sidebarPeek() const { return *m_sidebarPeek; }
    [[nodiscard]] RailHover &railHover() const { return *m_railHover; }
    [[nodiscard]] CredentialsPageModel &credentialsPage() const { return *m_credentialsPage; }

Q_SIGNALS:
    void sectionChanged();
    void boardFocusChanged();
    void launchRequestedChanged();
    void newProfileRequestedChanged();
    void newTeamRequestedChanged();
    void openingTeamChanged();
    void addOnOpenChanged();
    void agentTabChanged();
    void agentChatChanged();
    void searchingChanged();
    void sidebarCollapsedChanged(bool collapsed);

private:
    void storeSidebarChoice();
    void unpinPeek();
    void showSidebar(bool collapsed);
    // Shows `section` after the person picked it.
    void choose(AppSection section);

    QPointer<AgentWorkspace> m_workspace;
    AppSection m_section;
    NavigationHistory<AppSection> m_history;
    bool m_navigating = false;
    std::optional<BoardFocus> m_boardFocus;
    bool m_chosen = false;
    bool m_launchRequested = false;
    bool m_newProfileRequested = false;
    bool m_newTeamRequested = false;
    QMap<QString, AgentPageTab> m_agentTab;
    QMap<QString, AgentChatMode> m_agentChat;
    bool m_searching = false;
    PlatformModel *m_platform = nullptr;
    ProfilesModel *m_profiles = nullptr;
    ThisMacModel *m_thisMac = nullptr;
    BoardsModel *m_boards = nullptr;
    CredentialsPageModel *m_credentialsPage = nullptr;
    std::optional<QString> m_openingTeam;
    bool m_landed = false;
    bool m_addingToNewBoard = false;
    std::optional<QString> m_addOnOpen;
    std::optional<AppSection> m_beforeNaming;
    bool m_sidebarCollapsed = false;
    bool m_sidebarChosen = false;
    bool m_remembersSidebar = false;
    bool m_sidebarNarrow = false;
    std::function<bool()> m_widenWindow;
    SidebarPeek *m_sidebarPeek = nullptr;
    RailHover *m_railHover = nullptr;
    std::shared_ptr<DefaultsStore> m_defaults;
    Sleep m_sleep;
    // Stops the delayed drop of leaveNewBoard() when the shell goes.
    std::stop_source m_lifetime;
};

} // namespace quenby
