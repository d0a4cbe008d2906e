/*
 * Matches the sheets on screen to the page's state. A pass of refreshSheets compares m_state and
 * m_launching with what is open: a sheet already up for the wanted agent is left alone, otherwise
 * it is closed and, if the state names an agent, a new one is made. Sheets don't close themselves
 * here: their callbacks clear the state first and then call refresh. The end, delete, fork and
 * move sheets carry their agent's id in the "agentID" property, by which a later pass knows them;
 * the settings sheet is known by its own props and is a direct child of the page, with no host.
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

// The sheets the page opens over itself: launching an agent, moving one, its settings.

LaunchSheet *PlatformAgentsPage::launchSheet() const
{
    // Null when the host holds no sheet, and also when what it holds is not a LaunchSheet, so
    // callers check before use.
    return qobject_cast<LaunchSheet *>(m_launchHost->sheet());
}

PlatformMoveSheet *PlatformAgentsPage::moveSheet() const
{
    return qobject_cast<PlatformMoveSheet *>(m_moveHost->sheet());
}

AgentSettingsSheet *PlatformAgentsPage::settingsSheet() const
{
    // Null while no settings sheet is open; a sheet told to go is dropped from the member at once,
    // even though its deletion comes later.
    return m_settingsSheet.data();
}

void PlatformAgentsPage::refreshSheets()
{
    // The callbacks below can run after the page is gone; this pointer turns null then, and they
    // return without touching it.
    const QPointer<PlatformAgentsPage> self(this);
    // Each dialog closes only its own agent's state: a late answer of a dialog cancelled
    // earlier must not close the one opened since for another agent.
    const auto done = [self](std::optional<PlatformAgent> AgentsPageState::*slot, QString id) {
        // The slot is a pointer to a member of the state, so one callback serves both ending and
        // deleting; the id is copied because the dialog's agent must be remembered after the state
        // has moved on.
        return [self, slot, id](std::optional<QString> failure) {
            if (!self)
                return;
            // Set before the id is checked, so a late answer still reports its failure, and an
            // answer without one clears the text shown before.
            self->m_state.failure = std::move(failure);
            // With the dialog of agent "a" cancelled and one for "b" open, a late answer for "a"
            // finds "b" in the slot and leaves it; an answer for "b" empties it, and the refresh
            // then closes the dialog.
            if ((self->m_state.*slot) && (self->m_state.*slot)->id == id)
                (self->m_state.*slot).reset();
            self->refresh();
        };
    };
    const std::optional<PlatformAgent> ending = m_state.ending;
    const std::optional<PlatformAgent> deleting = m_state.deleting;
    const auto showIn = [](AgentsSheetHost *host, const std::optional<PlatformAgent> &agent, auto make) {
        const bool shown = agent.has_value();
        // A refresh while the dialog is open must not rebuild it, or whatever it holds would be
        // lost. With "a" open and "a" wanted nothing happens; with "a" open and "b" wanted the
        // code goes on to replace it.
        if (shown && host->sheet() && host->sheet()->property("agentID").toString() == agent->id)
            return;
        // Closed first in both remaining cases: no agent is wanted, or another agent's dialog has
        // to give way before the new one is shown.
        host->setProps({ .shown = false, .top = 30, .centred = true });
        if (shown)
            host->setProps({ .shown = true, .top = 30, .centred = true, .sheet = [make, agent] {
                                // The factory holds its own copy of the agent, so it does not
                                // depend on the state staying as it was. The id goes on the sheet
                                // here because the check above reads it on the next pass.
                                QWidget *sheet = make(*agent);
                                sheet->setProperty("agentID", agent->id);
                                return sheet;
                            } });
    };
    PlatformModel *model = m_props.model;
    showIn(m_endHost, ending, [model, done](const PlatformAgent &agent) -> QWidget * {
        return new EndAgentDialog({ .agent = agent, .model = model, .done = done(&AgentsPageState::ending, agent.id) });
    });
    showIn(m_deleteHost, deleting, [model, done](const PlatformAgent &agent) -> QWidget * {
        return new DeleteAgentDialog(
            { .agent = agent, .model = model, .done = done(&AgentsPageState::deleting, agent.id) });
    });

    // Closing the sheet clears only its own agent's state, as the dialogs do, and leaves the
    // failure text as it was: neither sheet reports into it.
    const auto closes = [self](std::optional<PlatformAgent> AgentsPageState::*slot, QString id) {
        return [self, slot, id] {
            // An empty slot is tested before its id is read. A second close, or one from a sheet
            // already replaced by another agent's, ends here without a refresh.
            if (!self || !(self->m_state.*slot) || (self->m_state.*slot)->id != id)
                return;
            (self->m_state.*slot).reset();
            self->refresh();
        };
    };
    const std::optional<PlatformAgent> forking = m_state.forking;
    // True only if a sheet is open, a fork is wanted and both name the same agent. With no fork
    // wanted it is false, so the host is told to close, even if it is closed already.
    const bool forkShown = m_forkHost->sheet() && forking
        && m_forkHost->sheet()->property("agentID").toString() == forking->id;
    if (!forkShown) {
        m_forkHost->setProps({ .shown = false, .top = 30, .centred = false });
        if (forking) {
            AppShell *shell = m_props.shell;
            m_forkHost->setProps({ .shown = true, .top = 30, .centred = false, .sheet = [model, shell, closes, agent = *forking] {
                                      QWidget *sheet = new ForkSheet({ .model = model,
                                          .shell = shell,
                                          .source = agent,
                                          .done = closes(&AgentsPageState::forking, agent.id) });
                                      sheet->setProperty("agentID", agent.id);
                                      return sheet;
                                  } });
        }
    }

    if (!m_launching) {
        // Launching has no agent to compare, only a flag. Once a sheet is up neither branch runs,
        // so refreshes leave a half-filled launch sheet as it is.
        m_launchHost->setProps({ .shown = false, .top = LaunchSheet::top, .centred = false });
    } else if (!m_launchHost->sheet()) {
        AppShell *shell = m_props.shell;
        LarkwellAccount *account = m_props.account;
        const std::shared_ptr<Clock> clock = m_props.clock;
        // The connect sheet goes over the whole window, not inside the launch sheet that asks for
        // it, and goes with that launch sheet.
        const ConnectSheetHost::Presenter connectSheet = ConnectSheetHost::overWindow(m_props.connectSheet);
        m_launchHost->setProps({ .shown = true, .top = LaunchSheet::top, .centred = false, .sheet = [self, model, shell, account, clock, connectSheet] {
                                    // The shell is dereferenced to reach its This Mac model, so a
                                    // launch sheet can be made only on a page that was given a
                                    // shell.
                                    LaunchSheet::Props props { .model = model,
                                        .shell = shell,
                                        .thisMac = &shell->thisMac(),
                                        .done =
                                            [self] {
                                                // Goes through setLaunching rather than the flag
                                                // itself; while the flag is set, a later pass would
                                                // keep the sheet or make it again.
                                                if (self)
                                                    self->setLaunching(false);
                                            },
                                        .account = account,
                                        .clock = clock,
                                        .connectSheet = connectSheet };
                                    // Seeds are put in after the page's own values and before the
                                    // sheet is built, since the sheet takes its props on
                                    // construction.
                                    AgentsSeedProps::launchSheet(props);
                                    return new LaunchSheet(std::move(props));
                                } });
    }

    // The move sheet works on the agent's current record; closing it forgets the move unless
    // it still runs, and clears only its own agent's state.
    const std::optional<PlatformAgent> moving = m_state.moving;
    const bool moveShown = m_moveHost->sheet() && moving
        && m_moveHost->sheet()->property("agentID").toString() == moving->id;
    if (!moveShown) {
        m_moveHost->setProps({ .shown = false, .top = 30, .centred = true });
        if (moving) {
            const QPointer<AppShell> shell(m_props.shell);
            // The state's copy may be older than the model's record, so the record wins; the copy
            // serves when the model has none for that id. The model is dereferenced here and must
            // not be null.
            const PlatformAgent agent = AgentsCells::record(*model, moving->id).value_or(*moving);
            const std::optional<QString> device = thisDevice();
            const std::shared_ptr<Clock> clock = m_props.clock;
            m_moveHost->setProps({ .shown = true, .top = 30, .centred = true, .sheet = [self, model, shell, agent, device, clock] {
                                      const QString id = agent.id;
                                      PlatformMoveSheet::Props props {
                                          .model = model,
                                          .agent = agent,
                                          .thisDevice = device,
                                          .shell = shell.data(),
                                          .preselected = std::nullopt,
                                          .openMerge =
                                              [shell, id](QString merge) {
                                                  // The shell is held weakly, as a merge may be opened
                                                  // from the sheet when the shell has already gone.
                                                  if (shell)
                                                      shell->setSection(AppSection::mergeOf(id, merge));
                                              },
                                          .close =
                                              [self, id] {
                                                  if (!self)
                                                      return;
                                                  // The state is emptied before the refresh: while it
                                                  // still named this agent, the open sheet would count
                                                  // as the right one and stay. If another agent is
                                                  // being moved by now, its state is kept, but the
                                                  // move of this sheet's agent is still forgotten
                                                  // below.
                                                  if (self->m_state.moving && self->m_state.moving->id == id)
                                                      self->m_state.moving.reset();
                                                  self->m_props.model->forgetMove(id);
                                                  self->refresh();
                                              },
                                          .clock = clock,
                                      };
                                      AgentsSeedProps::moveSheet(props);
                                      QWidget *sheet = new PlatformMoveSheet(std::move(props));
                                      sheet->setProperty("agentID", id);
                                      return sheet;
                                  } });
        }
    }

    const std::optional<PlatformAgent> settingsFor = m_state.settingsFor;
    // Compares the agent the sheet was built with, so a settings sheet stays open across refreshes
    // until the state names another agent or none.
    const bool settingsShown = m_settingsSheet && settingsFor && m_settingsSheet->props().agent.id == settingsFor->id;
    if (!settingsShown) {
        if (m_settingsSheet) {
            // It may be the sheet whose Cancel asked for this: it goes once that returns.
            m_settingsSheet->hide();
            m_settingsSheet->deleteLater();
            // Cleared now, as the old sheet lives on until the event loop deletes it, and
            // settingsSheet() must not hand it out meanwhile.
            m_settingsSheet = nullptr;
        }
        if (settingsFor) {
            const QPointer<AppShell> shell(m_props.shell);
            const auto openProfile = [shell](QString profile) {
                if (!shell)
                    return;
                // The profiles page is brought up first, then the profile is opened in it.
                shell->setSection(AppSection::of(AppSection::Page::profiles));
                // Nothing waits for the task: QCoro starts it at once, and it runs on after this
                // handle is destroyed.
                QCoro::Task<void> opening = shell->profiles().open(std::move(profile));
            };
            AgentSettingsSheet::Props props {
                .agent = AgentsCells::record(*model, settingsFor->id).value_or(*settingsFor),
                .model = model,
                .openProfile = openProfile,
                .done = closes(&AgentsPageState::settingsFor, settingsFor->id),
                .top = 30,
                .centred = false,
            };
            props.seed = AgentsSeedProps::settingsSheet();
            // Made without the page and kept before it shows: showing starts its reading, and
            // a failure there redraws this page, which must find the sheet already made.
            m_settingsSheet = new AgentSettingsSheet(std::move(props), nullptr);
            // From here the page owns the sheet. Qt hides a widget when its parent changes, so
            // show() has to come after this, and raise() puts it above the page's other children.
            m_settingsSheet->setParent(this);
            m_settingsSheet->raise();
            m_settingsSheet->show();
        }
    }
}

} // namespace quenby
