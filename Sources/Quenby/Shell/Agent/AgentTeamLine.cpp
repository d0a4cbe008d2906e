/*
 * Builds the sentence that tells which team and board an agent belongs to, with both names as
 * links. `find` follows the agent's run to a team and yields copied ids and names, which a caller
 * hands over in the props; `setProps` then writes them into the links and the spoken sentence. The
 * links read their callbacks from `m_props` when pressed, so new props take effect without
 * connecting anything again.
 */
#include "Shell/Agent/AgentTeamLine.h"

#include "Board/BoardsSupport.h"
#include "Board/PlatformTeam.h"
#include "Board/TeamWords.h"
#include "Platform/PlatformAgent.h"
#include "Shell/Agent/AgentInspectorLink.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitText.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QLabel>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

AgentTeamLine::AgentTeamLine(Props props, QWidget *parent)
    : QWidget(parent)
{
    const QFont font = WorkspaceFont::font(textSize);
    QLabel *partOf = KitText::label(u"Part of"_s, font, &WorkspaceTheme::secondary);
    QLabel *on = KitText::label(u"on"_s, font, &WorkspaceTheme::secondary);
    // The callback is copied before it runs: it may hand the line new props, which would replace
    // the stored function during its own call.
    m_team = new AgentInspectorLink({ .font = font, .action = [this] {
                                         const auto open = m_props.openTeam;
                                         if (open)
                                             open();
                                     } });
    KitIdentity::setIdentifier(*m_team, u"agent-team-link"_s);
    m_board = new AgentInspectorLink({ .font = font, .action = [this] {
                                          const auto open = m_props.openBoard;
                                          if (open)
                                              open();
                                      } });
    KitIdentity::setIdentifier(*m_board, u"agent-team-board-link"_s);
    using namespace KitLayout;
    Row({ Aligned { partOf, Qt::AlignVCenter }, Aligned { m_team, Qt::AlignVCenter }, Aligned { on, Qt::AlignVCenter },
            Aligned { m_board, Qt::AlignVCenter }, Stretch {} },
        4)
        .attachTo(this);
    // Last, since it writes into both links and reads back their fonts and actions.
    setProps(std::move(props));
}

void AgentTeamLine::setProps(Props props)
{
    m_props = std::move(props);
    const Found &found = m_props.found;
    KitIdentity::set(*this, u"agent-team-line"_s, TeamWords::partOf(found.teamName, found.boardName));
    // Only the text is new: the font and the action are taken from the link itself, as props left
    // out here would be lost.
    m_team->setProps({ .text = found.teamName, .font = m_team->props().font, .action = m_team->props().action });
    m_board->setProps({ .text = found.boardName, .font = m_board->props().font, .action = m_board->props().action });
}

std::optional<AgentTeamLine::Found> AgentTeamLine::find(
    const PlatformAgent &agent, const BoardsSupport &boards, const QList<PlatformTeam> &teams)
{
    if (!agent.teamRun || !agent.board)
        return std::nullopt;
    const std::optional<PlatformBoard> board = boards.board(agent);
    if (!board)
        return std::nullopt;
    const auto run = std::ranges::find(board->runs, *agent.teamRun, &TeamRun::id);
    // The end is tested before `run` is read, and a run without a team stops here, so `*run->team`
    // below has a value.
    if (run == board->runs.end() || !run->team)
        return std::nullopt;
    const auto team = std::ranges::find(teams, *run->team, &PlatformTeam::id);
    if (team == teams.end())
        return std::nullopt;
    return Found { team->id, team->name, board->id, board->name };
}

} // namespace quenby
