/*
 * Turns two pieces of state in the lines model into sheets over the board page. Each change signal
 * runs a show method that compares the wanted state with the sheet its host holds, then hides the
 * host, gives it a factory for a new sheet or leaves it alone. A sheet's done callback changes the
 * model rather than the host, so closing comes back round through the same signal. The factories
 * and callbacks hold weak pointers, since the shell, lines model and board can go away before they
 * run.
 */
#include "Shell/Teams/BoardTeamSheets.h"

#include "Board/BoardCard.h"
#include "Platform/PlatformAgent.h"
#include "Shell/Agent/AgentsSheetHost.h"
#include "Shell/AppShell.h"
#include "Shell/Board/BoardModel.h"
#include "Shell/Board/BoardsModel.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/Teams/AddTeamSheet.h"
#include "Shell/Teams/Lines/BoardLinesModel.h"
#include "Shell/Teams/SaveAsTeamSheet.h"
#include "Shell/Teams/TeamsPage.h"

#include <QDir>
#include <QWidget>

namespace quenby {

BoardTeamSheets::BoardTeamSheets(QWidget &page, AppShell &shell, BoardLinesModel &lines, BoardModel &board)
    : QObject(&page)
    , m_shell(&shell)
    , m_lines(&lines)
    , m_board(&board)
{
    m_saveHost = new AgentsSheetHost(page, { .shown = false, .top = top, .centred = false });
    m_saveHost->setObjectName(QStringLiteral("board-save-team-host"));
    m_addHost = new AgentsSheetHost(page, { .shown = false, .top = top, .centred = false });
    m_addHost->setObjectName(QStringLiteral("board-add-team-host"));
    connect(&lines, &BoardLinesModel::savingTeamChanged, this, &BoardTeamSheets::showSave);
    connect(&lines, &BoardLinesModel::addingChanged, this, &BoardTeamSheets::showAdd);
    // The signals tell of later changes, so state already set in the model is taken up here.
    showSave();
    showAdd();
}

BoardTeamSheets::~BoardTeamSheets() = default;

// Walks the layout rather than `known`, so the result follows card order. With cards for agents B,
// A, B and both known, it gives B, A; a card whose agent is not known is passed over.
QList<PlatformAgent> BoardTeamSheets::cardAgents(const BoardModel &board, const QList<PlatformAgent> &known)
{
    QList<PlatformAgent> agents;
    QSet<QString> taken;
    for (const BoardCard &card : board.layout().cards) {
        if (card.kind != BoardCard::agentKind || taken.contains(card.agent))
            continue;
        const auto found = std::find_if(
            known.cbegin(), known.cend(), [&card](const PlatformAgent &agent) { return agent.id == card.agent; });
        if (found == known.cend())
            continue;
        taken.insert(card.agent);
        agents.append(*found);
    }
    return agents;
}

QSet<QString> BoardTeamSheets::preselected(const BoardModel &board, const QList<PlatformAgent> &known)
{
    QSet<QString> knownIDs;
    for (const PlatformAgent &agent : known)
        knownIDs.insert(agent.id);
    QSet<QString> agents;
    for (const BoardCard &card : board.layout().cards) {
        if (card.kind == BoardCard::agentKind && board.selection().contains(card.id) && knownIDs.contains(card.agent))
            agents.insert(card.agent);
    }
    // Counts distinct agents, not cards: two selected cards of one agent make a set of 1 and so
    // preselect nobody.
    return agents.size() >= 2 ? agents : QSet<QString>();
}

void BoardTeamSheets::showSave()
{
    if (!m_lines || !m_lines->savingTeam()) {
        m_saveHost->setShown(false);
        return;
    }
    // A sheet already up stays as it is, so a repeated signal does not replace it.
    if (m_saveHost->sheet() || !m_shell || !m_board)
        return;
    const QPointer<BoardLinesModel> lines = m_lines;
    const QPointer<BoardModel> board = m_board;
    const QPointer<AppShell> shell = m_shell;
    m_saveHost->setProps({ .shown = true, .top = top, .centred = false, .sheet = [lines, board, shell]() -> QWidget * {
                              if (!lines || !board || !shell)
                                  return nullptr;
                              PlatformModel &platform = shell->platform();
                              // The open board's own name comes first; the boards list is asked
                              // when there is no board or its name is empty.
                              QString name = board->board() ? board->board()->name : QString();
                              if (name.isEmpty())
                                  name = shell->boards().name(lines->board()).value_or(QString());
                              return new SaveAsTeamSheet({ .platform = &platform,
                                  .board = lines->board(),
                                  .boardName = name,
                                  .agents = cardAgents(*board, platform.agents()),
                                  .edges = lines->edges(),
                                  .preselected = preselected(*board, platform.agents()),
                                  .done = [lines](const std::optional<PlatformTeam> &) {
                                      // The host is not touched here: savingTeamChanged brings
                                      // control back to showSave(), which hides it.
                                      if (lines)
                                          lines->setSavingTeam(false);
                                  } });
                          } });
}

void BoardTeamSheets::showAdd()
{
    // A copy, because the factory below captures the team and may run after the model's value has
    // changed.
    const std::optional<PlatformTeam> team = m_lines ? m_lines->adding() : std::nullopt;
    // Another team asked for while one shows: that sheet goes and the new one comes.
    const bool shownForTeam
        = m_addHost->sheet() && team && m_addHost->sheet()->property("teamID").toString() == team->id;
    // With a sheet up for team 1, a signal for team 2 hides it here and goes on to build another;
    // a signal for team 1 again passes this and returns at the next check, leaving the sheet
    // alone.
    if (!team || !shownForTeam)
        m_addHost->setShown(false);
    if (!team || shownForTeam || !m_shell || !m_board)
        return;
    const QPointer<BoardLinesModel> lines = m_lines;
    const QPointer<BoardModel> board = m_board;
    const QPointer<AppShell> shell = m_shell;
    m_addHost->setProps(
        { .shown = true, .top = top, .centred = false, .sheet = [lines, board, shell, team]() -> QWidget * {
             if (!lines || !board || !shell)
                 return nullptr;
             PlatformModel &platform = shell->platform();
             const std::optional<QString> mac = shell->thisMac().status().device;
             auto *sheet = new AddTeamSheet({ .platform = &platform,
                 .boards = &shell->boards(),
                 .team = *team,
                 .fixedBoard = lines->board(),
                 .mac = mac,
                 .folders = AddTeamSheet::foldersHere(shell->thisMac(), platform, QDir::homePath()),
                 .done
                 = [lines, board, shell](
                       const std::optional<QString> &, const std::optional<AddTeam::Started> &started) {
                       if (!lines)
                           return;
                       // Cleared before the outcome is looked at, so a sheet closed without
                       // starting a team goes away too.
                       lines->setAdding(std::nullopt);
                       if (!started)
                           return;
                       lines->teamAdded(started->board,
                           shell ? TeamsPage::folderNotice(started->run, shell->platform()) : std::nullopt);
                       // first() must not be called on an empty list, so a run without agents
                       // places nothing.
                       if (board && !started->run.agents.isEmpty())
                           board->placed(started->run.agents.first());
                   } });
             // showAdd() reads this property to tell which team the sheet is for; without it, each
             // signal for the same team would replace the sheet.
             sheet->setProperty("teamID", team->id);
             return sheet;
         } });
}

} // namespace quenby
