#include "RenderLane.h"

#include "Shell/Agents/AgentsRenders.h"
#include "Shell/Board/BoardsSidebarRenders.h"
#include "Shell/LaunchRenderRequest.h"
#include "Shell/Teams/TeamsRenders.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

bool kitLaneClaims(const QStringList &arguments)
{
    return LaunchRender::request(arguments, u"kit"_s).has_value();
}

// Every agents request, a state the lane does not draw included (it draws the placeholder).
bool agentsLaneClaims(const QStringList &arguments)
{
    return LaunchRender::request(arguments, AgentsRenders::lane.toString()).has_value();
}

// Every teams request, and the "board" requests of the scenes that show lines and team runs.
bool teamsLaneClaims(const QStringList &arguments)
{
    const std::optional<LaunchRender::Request> board = LaunchRender::request(arguments, TeamsRenders::boardLane.toString());
    if (board && TeamsRenders::drawsBoard(board->state))
        return true;
    return LaunchRender::request(arguments, TeamsRenders::teamsLane.toString()).has_value();
}

// Only the boards group's own four "board" states: any other, an unknown "sidebar-" state
// included, goes on to the board lane.
bool boardsSidebarLaneClaims(const QStringList &arguments)
{
    const std::optional<LaunchRender::Request> request
        = LaunchRender::request(arguments, BoardsSidebarRenders::lane.toString());
    return request && BoardsSidebarRenders::draws(request->state);
}

bool boardLaneClaims(const QStringList &arguments)
{
    // Every board request the teams and boards-sidebar lanes leave: a state the lane does not
    // draw is still its own (it draws the placeholder).
    return LaunchRender::request(arguments, u"board"_s).has_value();
}

} // namespace

const QList<RenderLane> &RenderLane::inOrder()
{
    // The order is fixed: several families share the flag's shape, and where two could take
    // one run the earlier one does. The full order, each family added here once it draws:
    // the disk-image background (a mode of its own, tested before every lane), consistency,
    // kit, window, agents, credentials, library, marketplace, library views, guided tour,
    // connect, files, settings, teams, boards sidebar, board; after the interface checks and
    // the sample board come This Computer and the agent locations.
    static const QList<RenderLane> lanes {
        { u"kit"_s, &kitLaneClaims },
        { AgentsRenders::lane.toString(), &agentsLaneClaims },
        { u"teams"_s, &teamsLaneClaims },
        { u"boards-sidebar"_s, &boardsSidebarLaneClaims },
        { u"board"_s, &boardLaneClaims },
    };
    return lanes;
}

std::optional<QString> RenderLane::claiming(const QStringList &arguments)
{
    for (const RenderLane &lane : inOrder()) {
        if (lane.claims(arguments))
            return lane.name;
    }
    return std::nullopt;
}

} // namespace quenby
