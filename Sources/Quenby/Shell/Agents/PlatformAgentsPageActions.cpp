/*
 * Builds the menu for one row of the agents list and carries out what its entries ask for. The
 * menu is worked out from the model's current record of the agent, and its actions then carry a
 * copy of that agent or its id, so they act on what was true when the menu was built. An action
 * either leads elsewhere through the shell, records in m_state what is to be shown and redraws, or
 * starts a coroutine. The coroutines check that the page still exists after their wait, and only
 * then write a result into m_state.
 */
#include "Shell/Agents/PlatformAgentsPage.h"

#include "Account/LarkwellAccount.h"
#include "Agentd/PlatformDevice.h"
#include "AgentsCells.h"
#include "AgentsLayoutChoice.h"
#include "AgentsPanelSlot.h"
#include "Board/PlatformBoard.h"
#include "Platform/AgentPageTab.h"
#include "Platform/CreditsMeter.h"
#include "Platform/PlatformAgent.h"
#include "Presentation/AgentRestart.h"
#include "Presentation/AgentRestartOutcome.h"
#include "Presentation/AgentsTable.h"
#include "Presentation/AgentsTableRow.h"
#include "Presentation/EmptyWords.h"
#include "Presentation/RowAction.h"
#include "Presentation/ThisMacPausedBanner.h"
#include "Shell/Agent/AgentInspectorPanel.h"
#include "Shell/Tour/TourTarget.h"
#include "Shell/Agent/AgentRestartAlert.h"
#include "Shell/Agent/AgentsSheetHost.h"
#include "Shell/Agent/DeleteAgentDialog.h"
#include "Shell/Agent/EndAgentDialog.h"
#include "Shell/Agent/ForkSheet.h"
#include "Shell/AgentSettings/AgentSettingsSheet.h"
#include "Shell/Agents/Renders/AgentsSeedProps.h"
#include "Shell/AppShell.h"
#include "Shell/Board/BoardsModel.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitEmptyPanel.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitPageAdd.h"
#include "Shell/Kit/KitScroll.h"
#include "Shell/Kit/KitTable.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Library/LibraryCard.h"
#include "Shell/Library/LibraryGrid.h"
#include "Shell/Library/LibraryItem.h"
#include "Shell/Library/LibraryMenu.h"
#include "Shell/Library/LibraryPills.h"
#include "Shell/Library/LibraryTools.h"
#include "Shell/Library/LibraryViewSwitch.h"
#include "Shell/Library/PageHead.h"
#include "Board/AgentBoardMenu.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Sheets/PlatformMoveSheet.h"
#include "Shell/Sheets/CreditsBanner.h"
#include "Shell/Credentials/ConnectSheetHost.h"
#include "Shell/Sheets/LaunchSheet.h"
#include "Shell/Models/ProfilesModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Support/Clock.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTimeZone>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

// A row's menu and what its entries do: open, restart, move to a board, start an ended agent
// again.

QList<AgentsRowMenu::Entry> PlatformAgentsPage::menuItems(const AgentsTableRow &row)
{
    // The row may be older than the model, so the record is looked up again by id. An agent gone
    // in the meantime gives an empty list, which the table turns into no menu at all.
    const std::optional<PlatformAgent> found = AgentsCells::record(*m_props.model, row.id);
    if (!found)
        return {};
    const PlatformAgent agent = *found;
    // The actions can run after the page or the shell is destroyed, so they hold weak pointers and
    // do nothing once those read null.
    const QPointer<PlatformAgentsPage> self(this);
    const QPointer<AppShell> shell(m_props.shell);
    const auto openTab = [shell, id = agent.id](AgentPageTab tab) {
        return [shell, id, tab] {
            if (shell)
                shell->openAgent(id, tab);
        };
    };
    using Entry = AgentsRowMenu::Entry;
    // An ended agent gets this short menu and returns here, so everything further down can take
    // the agent as not ended.
    if (agent.state.isEnded())
        return {
            Entry { .title = EndedAgentStart::title.toString(),
                .glyph = KitGlyph::play,
                .action =
                    [self, agent] {
                        // False is the cloud argument: a start from this menu never asks for the
                        // cloud.
                        if (self)
                            self->startEnded(agent, false);
                    } },
            Entry { .title = u"Browse files"_s, .glyph = KitGlyph::folder, .action = openTab(AgentPageTab::files) },
            Entry { .title = RowAction(RowAction::delete_).title(),
                .glyph = KitGlyph::trash,
                .destructive = true,
                .dividerBefore = true,
                .action =
                    [self, agent] {
                        if (!self)
                            return;
                        self->m_state.deleting = agent;
                        self->refresh();
                    } },
        };
    QList<Entry> entries { Entry {
        .title = RowAction(RowAction::open).title(), .glyph = KitGlyph::open, .action = openTab(AgentPageTab::chat) } };
    if (AgentRestart::offered(agent)) {
        // Either reason disables the entry, but only a restart under way changes its title. An
        // agent both restarting and blocked therefore reads as restarting, while one that is only
        // blocked keeps the usual title, greyed out.
        const bool underWay = m_props.model->restartsUnderWay().contains(agent.id);
        const bool blocked = AgentRestart::blockedBy(agent, m_props.model->devices()).has_value();
        entries.append(Entry { .title = underWay ? AgentRestart::restarting.toString() : AgentRestart::title.toString(),
            .glyph = KitGlyph::reload,
            .enabled = !underWay && !blocked,
            .action = [self, agent] {
                if (self)
                    self->askRestart(agent);
            } });
    }
    // Each opens a sheet over the page for the menu's copy of the agent; they sit with the
    // changing entries, before the ones that lead elsewhere.
    const auto present = [self, agent](std::optional<PlatformAgent> AgentsPageState::*slot) {
        // The slot is a pointer to a member of the page's state, so one helper serves several
        // sheets: given &AgentsPageState::moving, it puts the agent in m_state.moving.
        return [self, agent, slot] {
            if (!self)
                return;
            self->m_state.*slot = agent;
            self->refresh();
        };
    };
    entries.append(Entry { .title = RowAction::customTitled(u"Move…"_s).title(),
        .glyph = KitGlyph::swap,
        .action = present(&AgentsPageState::moving) });
    // The boards the agent can go to: every offered board but its own.
    QList<Entry> boards;
    // With boards A, B and C and the agent on B, the submenu offers A and C. If B is the only
    // board the list stays empty, and the entry is left out below instead of opening an empty
    // submenu.
    for (const PlatformBoard &board : m_props.shell->boards().support().boards()) {
        if (agent.board && *agent.board == board.id)
            continue;
        boards.append(Entry { .title = board.name,
            .glyph = KitGlyph::board,
            .action = [self, agent, id = board.id] {
                if (self)
                    self->moveToBoard(agent, id);
            } });
    }
    if (!boards.isEmpty())
        entries.append(
            Entry { .title = AgentBoardMenu::title(agent.board.has_value()), .glyph = KitGlyph::board, .submenu = boards });
    entries.append(Entry { .title = RowAction::customTitled(u"Settings…"_s).title(),
        .glyph = KitGlyph::gear,
        .action = present(&AgentsPageState::settingsFor) });
    entries.append(Entry { .title = RowAction::customTitled(u"Fork…"_s).title(),
        .glyph = KitGlyph::split,
        .action = present(&AgentsPageState::forking) });
    if (agent.unresolvedMerge)
        entries.append(Entry { .title = u"Resolve conflicts…"_s,
            .glyph = KitGlyph::warning,
            .action = [shell, id = agent.id, merge = *agent.unresolvedMerge] {
                if (shell)
                    shell->setSection(AppSection::mergeOf(id, merge));
            } });
    // Having a board id is not enough: the board must also resolve to a name among the offered
    // ones, or there is no entry to show it.
    if (agent.board && AgentsTable::boardName(agent.board, m_props.shell->boards().support()))
        entries.append(Entry { .title = u"Show on board"_s,
            .glyph = KitGlyph::open,
            .action = [shell, board = *agent.board, id = agent.id] {
                if (shell)
                    shell->openBoard(board, id, false);
            } });
    entries.append(Entry { .title = RowAction(RowAction::end).title(),
        .glyph = KitGlyph::stop,
        .destructive = true,
        .dividerBefore = true,
        .action = [self, agent] {
            if (!self)
                return;
            self->m_state.ending = agent;
            self->refresh();
        } });
    return entries;
}

QMessageBox *PlatformAgentsPage::restartAlert() const
{
    // Null when no alert is held, since qobject_cast passes a null pointer through.
    return qobject_cast<QMessageBox *>(m_restartAlert.data());
}

void PlatformAgentsPage::askRestart(const PlatformAgent &agent)
{
    // No confirmation to show means the restart needs no question, so it starts at once.
    const std::optional<AgentRestart::Confirm> confirm = AgentRestart::confirm(agent);
    if (!confirm) {
        restart(agent);
        return;
    }
    // A new question takes the place of one still held, so m_restartAlert tracks just the latest.
    if (m_restartAlert)
        m_restartAlert->deleteLater();
    QMessageBox *alert = AgentRestartAlert::make(*confirm, this);
    m_restartAlert = alert;
    // However the question goes, it is gone; only its confirming button restarts.
    connect(alert, &QMessageBox::finished, this, [this, alert, agent] {
        // A dialog closed without a clicked button counts as a no. The confirming button is known
        // by its object name, so that name must stay the same as the one AgentRestartAlert gives
        // it.
        const bool confirmed
            = alert->clickedButton() && alert->clickedButton()->objectName() == u"agent-restart-alert-confirm"_s;
        alert->deleteLater();
        if (confirmed)
            restart(agent);
    });
    // open() returns at once instead of waiting for the answer, which arrives through the finished
    // connection made above.
    alert->open();
}

// The agent is taken by value because the coroutine outlives the call that started it, and a
// reference could dangle across the wait.
QCoro::Task<void> PlatformAgentsPage::restart(PlatformAgent agent)
{
    const QPointer<PlatformAgentsPage> self(this);
    const QPointer<PlatformModel> model(m_props.model);
    const AgentRestartOutcome outcome = co_await model->restart(agent.id);
    // The page may have closed during the wait, so self is tested before anything is written.
    // Outcomes other than a failure end here without a message.
    if (!self || outcome.kind() != AgentRestartOutcome::failed)
        co_return;
    self->m_state.failure = outcome.reason();
    self->refresh();
}

QCoro::Task<void> PlatformAgentsPage::moveToBoard(PlatformAgent agent, QString board)
{
    if (!m_props.shell)
        co_return;
    const QPointer<PlatformAgentsPage> self(this);
    QCoro::Task<std::optional<QString>> moving = m_props.shell->boards().setBoard(agent.id, board);
    const std::optional<QString> failure = co_await std::move(moving);
    // A success leaves an earlier failure as it was.
    if (!self || !failure)
        co_return;
    // This is the same slot a failed restart writes to, so the later failure replaces the earlier
    // one.
    self->m_state.failure = failure;
    self->refresh();
}

void PlatformAgentsPage::open(const AgentsTableRow &row)
{
    // The current record decides, not the row: an agent that ended after the row was drawn does
    // not open here.
    const std::optional<PlatformAgent> agent = AgentsCells::record(*m_props.model, row.id);
    if (!agent || agent->state.isEnded())
        return;
    m_props.shell->openAgent(agent->id, AgentPageTab::chat);
}

QCoro::Task<void> PlatformAgentsPage::startEnded(PlatformAgent agent, bool cloud)
{
    const QPointer<PlatformAgentsPage> self(this);
    const QPointer<PlatformModel> model(m_props.model);
    // An empty result means the start was accepted; a value says why it was refused.
    const std::optional<EndedAgentStart::Refusal> refusal = co_await model->startEnded(agent, cloud);
    if (!self)
        co_return;
    if (refusal) {
        // The agent is kept beside the refusal, so the state still tells which start was turned
        // down.
        self->m_state.reopenRefusal = AgentsPageState::ReopenRefusal { agent, *refusal };
        self->refresh();
        co_return;
    }
    // The lambda borrows from this coroutine's frame, so it must run before the frame ends. It
    // clears an old refusal, selects the agent and moves to the live tab with the pill set to all,
    // because the ended tab or a narrower pill could leave the started agent out of view.
    self->change([&] {
        self->m_state.reopenRefusal.reset();
        self->m_state.selected = agent.id;
        self->m_state.tab = AgentsPage::Tab::live;
        self->m_state.pill = AgentsPage::Pill::all;
    });
}

QWidget *PlatformAgentsPage::moreButton(const AgentsTableRow &row)
{
    const QPointer<PlatformAgentsPage> self(this);
    // The button holds a copy of the row but no finished entries: each call of this function
    // builds them anew from the model, and gives none once the page is gone.
    auto *more = new AgentsRowMenu([self, row] { return self ? self->menuItems(row) : QList<AgentsRowMenu::Entry> {}; },
        LibraryItemParts::menuLabel(row.name));
    KitIdentity::setIdentifier(*more, u"platform-agent-more"_s);
    return more;
}

} // namespace quenby
