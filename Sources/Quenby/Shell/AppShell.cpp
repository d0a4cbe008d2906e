/*
 * Moves the workspace window between its pages and holds the requests pages leave for each other.
 * Page changes go through setSection, which records history and signals; openers of agents, boards
 * and teams store their request first, so listeners find it in place. Creating a board spans
 * several methods that share the draft name in m_boards and the page to return to in
 * m_beforeNaming. Coroutines check a QPointer to the shell after each wait before touching it. The
 * sidebar combines the person's stored choice with whether the window is narrow.
 */
#include "AppShell.h"

#include "AgentWorkspace.h"
#include "Board/AgentDestination.h"
#include "Board/BoardNames.h"
#include "Board/BoardsSidebar.h"
#include "Board/BoardsSupport.h"
#include "Board/PlatformBoard.h"
#include "Platform/PlatformAgent.h"
#include "Presentation/AgentGroups.h"
#include "Platform/PlatformSupport.h"
#include "Presentation/ShellLanding.h"
#include "Presentation/SidebarRail.h"
#include "Shell/Board/PlatformBoardsModel.h"
#include "Shell/Models/CredentialsPageModel.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ProfilesModel.h"
#include "Shell/RailHover.h"
#include "Shell/SidebarPeek.h"
#include "Shell/Models/ThisMacModel.h"
#include "Support/DefaultsStore.h"
#include "Support/Failure.h"
#include "Support/JSONValue.h"

#include <algorithm>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// No name at all is not blank: "" and "  " give true, nullopt gives false. So a draft that has
// already ended is not mistaken for an empty one.
bool blank(const std::optional<QString> &name)
{
    return name && name->trimmed().isEmpty();
}

} // namespace

AppShell::AppShell(AgentWorkspace &workspace, Services services, QObject *parent)
    : QObject(parent)
    , m_workspace(&workspace)
    , m_defaults(std::move(services.defaults))
    , m_sleep(services.sleep ? std::move(services.sleep) : Sleep(pauseFor))
{
    // The platform comes first because the profiles and boards models are built on it. Models made
    // here get the shell as parent, while the device and credentials fallbacks are shared
    // instances that outlive it.
    m_platform = services.platform ? services.platform : new PlatformModel(PlatformModel::Services {}, this);
    m_profiles = services.profiles ? services.profiles(*m_platform, this) : new ProfilesModel(*m_platform, this);
    m_thisMac = services.thisMac ? services.thisMac : &ThisMacModel::shared();
    m_boards = services.boards ? services.boards(*m_platform, this) : new PlatformBoardsModel(*m_platform, this);
    m_credentialsPage = services.credentialsPage ? services.credentialsPage : &CredentialsPageModel::shared();
    m_sidebarPeek = services.peek ? services.peek(this) : new SidebarPeek(this);
    m_railHover = new RailHover(this);

    // This computer's summary (the title bar's light) and headline count its agents by the
    // groups its Devices row and agents box count them by, once the platform's list is read.
    const auto countHere = [this] {
        const std::optional<PlatformDevice> &device = m_thisMac->device();
        const bool known = device && m_platform->support().shown() && m_platform->listedAgentIDs();
        // Until the device, the shown support and the listed ids are all there, the count is
        // nullopt rather than 0, which keeps "not known yet" apart from "no live agents".
        m_thisMac->setAgentsHere(known ? std::optional<qint64>(std::ranges::count_if(
                                             ThisMac::agentsHere(m_platform->agents(), device->id), &AgentGroups::live))
                                       : std::nullopt);
    };
    connect(m_platform, &PlatformModel::agentsChanged, this, countHere);
    connect(m_platform, &PlatformModel::listedAgentIDsChanged, this, countHere);
    connect(m_platform, &PlatformModel::supportChanged, this, countHere);
    connect(m_thisMac, &ThisMacModel::changed, this, countHere);
    // The models may have been filled before the connections were made, and then no signal would
    // bring the first count.
    countHere();

    // The first page is chosen once both supports are known, whichever comes last; the
    // connection goes with the shell.
    connect(
        m_boards, &BoardsModel::supportChanged, this, [this] { settle(m_platform->support(), m_boards->support()); });
    // Covers supports that were known before the connection; settle returns without effect while
    // no page can be chosen yet.
    settle(m_platform->support(), m_boards->support());

    // The workspace and a platform passed in can outlive the shell, so their callbacks hold a
    // QPointer and do nothing once it is gone.
    QPointer<AppShell> self(this);
    workspace.setSettingsHost([self] {
        if (self)
            self->setSection(AppSection::of(AppSection::Page::settings));
    });
    m_platform->setOpenLibrary([self](ProfileLists::LibraryList list) {
        if (!self)
            return;
        self->choose(AppSection::of(
            list == ProfileLists::LibraryList::skills ? AppSection::Page::skills : AppSection::Page::connections));
    });

    if (services.remembersSidebar) {
        // The fields are set directly, so restoring neither writes the choice back nor signals a
        // change. With no store or no saved value the sidebar starts open.
        const bool collapsed
            = m_defaults ? m_defaults->boolean(SidebarRail::defaultsKey.toString()).value_or(false) : false;
        m_sidebarChosen = collapsed;
        m_sidebarCollapsed = collapsed;
        m_remembersSidebar = true;
    }
}

AppShell::~AppShell()
{
    // Asks a pending leaveNewBoard wait to end; its coroutine checks this token as well as the
    // pointer before it acts.
    m_lifetime.request_stop();
    if (m_workspace)
        m_workspace->setSettingsHost({});
}

AgentWorkspace &AppShell::workspace() const
{
    return *m_workspace;
}

// ---- Pages ----------------------------------------------------------------------------------

void AppShell::setSection(AppSection section)
{
    const AppSection previous = std::exchange(m_section, std::move(section));
    // Leaving the new-board page drops a draft whose name is blank, along with its failure and the
    // remembered page. A typed name such as "Launch" stays, and so does the draft when the
    // new-board page is merely set again.
    if (previous.isNewBoard() && m_section != previous && blank(m_boards->naming())) {
        m_boards->setNaming(std::nullopt);
        m_boards->setFailure(AppSection::newBoardID.toString(), std::nullopt);
        m_beforeNaming.reset();
    }
    if (m_section.is(AppSection::Page::board))
        m_boards->opened(m_section.id);
    // goBack and goForward also come through here; recording their moves would enter the page
    // travelled to as a fresh visit.
    if (!m_navigating)
        m_history.visit(m_section);
    // Sent even when the new section equals the old one, so listeners must cope with a repeat.
    Q_EMIT sectionChanged();
}

void AppShell::goBack()
{
    m_navigating = true;
    if (std::optional<AppSection> page = m_history.back(m_section))
        setSection(std::move(*page));
    m_navigating = false;
}

void AppShell::goForward()
{
    m_navigating = true;
    if (std::optional<AppSection> page = m_history.forward(m_section))
        setSection(std::move(*page));
    m_navigating = false;
}

void AppShell::choose(AppSection section)
{
    // settle hands this flag to the landing choice, which can then tell a page the person picked
    // from the one the window started on.
    m_chosen = true;
    setSection(std::move(section));
}

void AppShell::openAgent(const QString &agent, AgentPageTab tab)
{
    setAgentTab(agent, tab);
    setSection(AppSection::agent(agent));
}

void AppShell::openBoard(const QString &board, const std::optional<QString> &show, bool launched)
{
    m_chosen = true;
    // Replaced on every opening: without an agent to show, a focus left by an earlier opening is
    // cleared.
    setBoardFocus(show ? std::optional<BoardFocus>(BoardFocus { board, *show, launched }) : std::nullopt);
    setSection(AppSection::boardOf(board));
}

void AppShell::openTeam(const QString &team)
{
    setOpeningTeam(team);
    choose(AppSection::of(AppSection::Page::teams));
}

void AppShell::openProfile(const QString &profile, const std::optional<QString> &at)
{
    choose(AppSection::of(AppSection::Page::profiles));
    // The part to scroll to is set only once that profile is open, and only while it is
    // still the one shown: a profile picked meanwhile keeps its own place.
    QPointer<ProfilesModel> profiles(m_profiles);
    // The values are passed as parameters, not captured, because the lambda object is gone at the
    // end of this statement while the coroutine may still be waiting; parameters are kept in its
    // frame.
    QCoro::Task<void> opening
        = [](QPointer<ProfilesModel> model, QString id, std::optional<QString> part) -> QCoro::Task<void> {
        co_await model->open(id);
        if (model && model->selected() == id)
            model->setReveal(std::move(part));
    }(profiles, profile, at);
}

void AppShell::reveal(const QString &agent)
{
    const AgentDestination destination = AgentDestination::of(agent, m_platform->agents(), m_boards->support());
    if (const auto *board = std::get_if<AgentDestination::Board>(&destination.value)) {
        openBoard(board->board, board->show, false);
        return;
    }
    setSection(AppSection::agent(agent));
}

void AppShell::showLaunched(const PlatformAgent &agent)
{
    if (const std::optional<PlatformBoard> board = m_boards->support().board(agent)) {
        openBoard(board->id, agent.id, true);
        return;
    }
    setSection(AppSection::agent(agent.id));
}

void AppShell::settle(const PlatformSupport &support, const BoardsSupport &boards)
{
    // The landing happens once. After it, later support changes must not pull the window away from
    // the page in use.
    if (m_landed || m_platform->seeded())
        return;
    const std::optional<ShellLanding> page = ShellLanding::page(support, boards, m_boards->last(), m_chosen);
    if (!page)
        return;
    // Set before the page changes, so a support change caused by setSection finds the landing
    // done. The landing uses setSection rather than choose, so it doesn't count as the person's
    // pick.
    m_landed = true;
    if (const auto *board = std::get_if<ShellLanding::Board>(&page->value))
        setSection(AppSection::boardOf(board->id));
    else
        setSection(AppSection::of(AppSection::Page::platformAgents));
}

// ---- Requests ------------------------------------------------------------------------------

namespace {

// Signals only on a real change. A request flag that is already true sends nothing when set true
// again, so whoever serves a request has to reset it before the next one can be noticed.
template<typename Value, typename Signal> void assignField(AppShell *shell, Value &field, Value value, Signal signal)
{
    if (field == value)
        return;
    field = std::move(value);
    Q_EMIT(shell->*signal)();
}

} // namespace

void AppShell::setBoardFocus(std::optional<BoardFocus> focus)
{
    assignField(this, m_boardFocus, std::move(focus), &AppShell::boardFocusChanged);
}

void AppShell::setLaunchRequested(bool requested)
{
    assignField(this, m_launchRequested, requested, &AppShell::launchRequestedChanged);
}

void AppShell::setNewProfileRequested(bool requested)
{
    assignField(this, m_newProfileRequested, requested, &AppShell::newProfileRequestedChanged);
}

void AppShell::setNewTeamRequested(bool requested)
{
    assignField(this, m_newTeamRequested, requested, &AppShell::newTeamRequestedChanged);
}

void AppShell::setOpeningTeam(std::optional<QString> team)
{
    assignField(this, m_openingTeam, std::move(team), &AppShell::openingTeamChanged);
}

void AppShell::setAddOnOpen(std::optional<QString> board)
{
    assignField(this, m_addOnOpen, std::move(board), &AppShell::addOnOpenChanged);
}

void AppShell::setAgentTab(const QString &agent, AgentPageTab tab)
{
    const auto found = m_agentTab.constFind(agent);
    // An agent without an entry counts as changed whatever tab is given, so the first call for an
    // agent stores and signals.
    if (found != m_agentTab.cend() && *found == tab)
        return;
    m_agentTab.insert(agent, tab);
    Q_EMIT agentTabChanged();
}

void AppShell::setAgentChat(const QString &agent, AgentChatMode mode)
{
    const auto found = m_agentChat.constFind(agent);
    if (found != m_agentChat.cend() && *found == mode)
        return;
    m_agentChat.insert(agent, mode);
    Q_EMIT agentChatChanged();
}

void AppShell::setSearching(bool searching)
{
    assignField(this, m_searching, searching, &AppShell::searchingChanged);
}

// ---- Commands and the sidebar ---------------------------------------------------------------

void AppShell::run(ShellCommand command)
{
    using Page = AppSection::Page;
    // The commands that ask for a new agent, profile or team choose the page before raising the
    // request, so that page is already current when the request's signal goes out.
    switch (command.value()) {
    case ShellCommand::newAgent:
        choose(AppSection::of(Page::platformAgents));
        setLaunchRequested(true);
        return;
    case ShellCommand::newProfile:
        choose(AppSection::of(Page::profiles));
        setNewProfileRequested(true);
        return;
    case ShellCommand::newTeam:
        choose(AppSection::of(Page::teams));
        setNewTeamRequested(true);
        return;
    case ShellCommand::newBoard:
        newBoard();
        return;
    case ShellCommand::addCredential:
        choose(AppSection::of(Page::credentials));
        m_credentialsPage->setOpened(std::nullopt);
        m_credentialsPage->setCreating(true);
        return;
    case ShellCommand::agents:
        choose(AppSection::of(Page::platformAgents));
        return;
    case ShellCommand::profiles:
        choose(AppSection::of(Page::profiles));
        return;
    case ShellCommand::teams:
        choose(AppSection::of(Page::teams));
        return;
    case ShellCommand::skills:
        choose(AppSection::of(Page::skills));
        return;
    case ShellCommand::connections:
        choose(AppSection::of(Page::connections));
        return;
    case ShellCommand::credentials:
        choose(AppSection::of(Page::credentials));
        return;
    case ShellCommand::thisMac:
        choose(AppSection::of(Page::thisMac));
        return;
    case ShellCommand::settings:
        choose(AppSection::of(Page::settings));
        return;
    case ShellCommand::toggleSidebar:
        toggleSidebar();
        return;
    }
}

void AppShell::storeSidebarChoice()
{
    // Stores the person's choice, not m_sidebarCollapsed: a collapse forced by a narrow window
    // must not be remembered as a wish.
    if (m_remembersSidebar && m_defaults)
        m_defaults->set(SidebarRail::defaultsKey.toString(), JSONValue(m_sidebarChosen));
}

void AppShell::unpinPeek()
{
    m_sidebarPeek->pinned = false;
    // The panel stays up while the pointer is still on the toggle or the panel, and closes
    // otherwise.
    m_sidebarPeek->show(m_sidebarPeek->onButton || m_sidebarPeek->onPanel);
}

void AppShell::showSidebar(bool collapsed)
{
    if (m_sidebarCollapsed == collapsed)
        return;
    m_sidebarCollapsed = collapsed;
    // A docked sidebar has no peek: the pointer flags the toggle and panel left behind would
    // otherwise float the sidebar over the page the moment it is collapsed again.
    if (!collapsed && !m_sidebarPeek->pinned) {
        m_sidebarPeek->onButton = false;
        m_sidebarPeek->onPanel = false;
        m_sidebarPeek->cancelLeaving();
        m_sidebarPeek->show(false);
    }
    Q_EMIT sidebarCollapsedChanged(collapsed);
}

void AppShell::toggleSidebar()
{
    if (!m_sidebarPeek->pinned) {
        setSidebar(!m_sidebarCollapsed);
        return;
    }
    // With a pinned panel the sidebar itself is already collapsed, so toggling closes the panel
    // and records the collapsed choice.
    m_sidebarChosen = true;
    storeSidebarChoice();
    unpinPeek();
}

void AppShell::setSidebar(bool collapsed)
{
    // Recorded before the window is asked to grow, because fitSidebar reads it on the resize:
    // opening in a narrow window sets it to false, the wider width then gives showSidebar(false ||
    // false), and the sidebar docks.
    m_sidebarChosen = collapsed;
    storeSidebarChoice();
    if (collapsed) {
        if (m_sidebarPeek->pinned)
            unpinPeek();
    } else if (m_sidebarNarrow) {
        // The window grows when it can, and the new width docks the sidebar through
        // fitSidebar; otherwise the sidebar opens as a pinned panel.
        if (m_widenWindow && m_widenWindow())
            return;
        m_sidebarPeek->pin();
        return;
    }
    showSidebar(collapsed || m_sidebarNarrow);
}

void AppShell::fitSidebar(double width)
{
    const bool narrow = SidebarRail::narrow(width);
    // Only crossing the narrow limit matters; resizing within either side leaves the sidebar as
    // the person set it.
    if (narrow == m_sidebarNarrow)
        return;
    m_sidebarNarrow = narrow;
    if (!narrow && m_sidebarPeek->pinned) {
        // The panel the person opened in a narrow window becomes the docked sidebar.
        m_sidebarChosen = false;
        storeSidebarChoice();
        unpinPeek();
    }
    // A narrow window collapses the sidebar whatever the choice, and widening brings the choice
    // back: with it open, narrow gives true || false and wide gives false || false.
    showSidebar(narrow || m_sidebarChosen);
}

// ---- Board creation and deletion -----------------------------------------------------------

void AppShell::newBoard()
{
    // A second request while naming must not overwrite m_beforeNaming with the new-board page, or
    // cancelling would lead back to it.
    if (m_section.isNewBoard())
        return;
    m_chosen = true;
    m_beforeNaming = m_section;
    m_boards->setFailure(AppSection::newBoardID.toString(), std::nullopt);
    // An empty string starts a draft, whereas nullopt means there is none. It is set before the
    // page changes, so the page opens with its draft present.
    m_boards->setNaming(QString());
    setSection(AppSection::newBoard());
}

void AppShell::cancelNewBoard()
{
    // Ended before the page changes, so setSection finds no blank draft to drop. If the person has
    // already gone elsewhere, only the draft is cleared and the page stays.
    m_boards->setNaming(std::nullopt);
    m_boards->setFailure(AppSection::newBoardID.toString(), std::nullopt);
    if (m_section.isNewBoard())
        setSection(m_beforeNaming.value_or(AppSection::of(AppSection::Page::platformAgents)));
    m_beforeNaming.reset();
}

void AppShell::leaveNewBoard()
{
    if (!blank(m_boards->naming()) || m_boards->working())
        return;
    // A click on the board page's add button right after leaving the field starts
    // addToNewBoard() within the wait, and the board is made instead of dropped.
    QCoro::Task<void> dropping = [](QPointer<AppShell> self, Sleep sleep, std::stop_token stop) -> QCoro::Task<void> {
        try {
            co_await sleep(leaveWait, stop);
        } catch (const CancelledError &) { }
        // A cancelled wait also arrives here, and the stop check ends it. The pointer is tested
        // first because the shell may have been destroyed meanwhile.
        if (!self || stop.stop_requested())
            co_return;
        // Asked again after the wait, since a name may have been typed or a creation begun in the
        // meantime.
        if (!self->m_addingToNewBoard && blank(self->m_boards->naming()) && !self->m_boards->working())
            self->cancelNewBoard();
    }(this, m_sleep, m_lifetime.get_token());
}

QCoro::Task<void> AppShell::addToNewBoard()
{
    // The flag blocks a second creation from a repeated click and keeps leaveNewBoard from
    // dropping the draft under this one.
    if (!m_boards->naming() || m_addingToNewBoard)
        co_return;
    QPointer<AppShell> self(this);
    m_addingToNewBoard = true;
    const QString typed = *m_boards->naming();
    // Decided before the placeholder name replaces the draft; afterwards an untitled board could
    // not be told from one the person named, and renaming would not start.
    const bool untitled = !BoardNames::clean(typed);
    if (untitled)
        m_boards->setNaming(BoardNames::untitled.toString());
    const std::optional<PlatformBoard> made = co_await m_boards->create();
    if (!self)
        co_return;
    if (made) {
        m_beforeNaming.reset();
        // Set before the board opens, so its page finds the request on arrival. Renaming starts
        // last, with the board already shown.
        setAddOnOpen(made->id);
        openBoard(made->id, std::nullopt, false);
        if (untitled)
            m_boards->startRenaming(made->id);
    }
    // Reached after a failure too, so the button can be tried again.
    m_addingToNewBoard = false;
}

QCoro::Task<void> AppShell::createBoard()
{
    if (!m_boards->naming())
        co_return;
    QPointer<AppShell> self(this);
    const std::optional<PlatformBoard> made = co_await m_boards->create();
    if (!self)
        co_return;
    if (made) {
        m_beforeNaming.reset();
        openBoard(made->id, std::nullopt, false);
        co_return;
    }
    // When no board was made, a draft that is still there keeps the person on the page to try
    // again; if it ended during the wait, the page has nothing to name and is left.
    if (!m_boards->naming())
        cancelNewBoard();
}

QCoro::Task<void> AppShell::deleteBoard(QString board)
{
    QPointer<AppShell> self(this);
    // The order before the deletion, which afterDelete compares with the remaining boards to pick
    // the next page.
    QList<QString> was;
    // The support is a value: kept while its list is walked.
    const BoardsSupport before = m_boards->support();
    for (const PlatformBoard &listed : before.boards())
        was.append(listed.id);
    const bool deleted = co_await m_boards->remove(board);
    if (!self || !deleted)
        co_return;
    // Read after the wait, so it reflects where the person is now rather than where the deletion
    // was started.
    const std::optional<QString> open
        = m_section.is(AppSection::Page::board) ? std::optional<QString>(m_section.id) : std::nullopt;
    const std::optional<ShellLanding> next = BoardsSidebar::afterDelete(board, open, m_boards->support().boards(), was);
    // No landing means the current page can stay.
    if (!next)
        co_return;
    if (const auto *nextBoard = std::get_if<ShellLanding::Board>(&next->value))
        setSection(AppSection::boardOf(nextBoard->id));
    else
        setSection(AppSection::of(AppSection::Page::platformAgents));
}

} // namespace quenby
