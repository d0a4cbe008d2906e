#include "RenderLane.h"

#include "Shell/Agents/Renders/AgentsRenders.h"
#include "Shell/Board/Renders/BoardsSidebarRenders.h"
#include "Shell/Renders/LaunchRenderRequest.h"
#include "Shell/Teams/Renders/TeamsRenders.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

bool consistencyLaneClaims(const QStringList &arguments)
{
    return LaunchRender::request(arguments, u"consistency"_s).has_value();
}

bool kitLaneClaims(const QStringList &arguments)
{
    return LaunchRender::request(arguments, u"kit"_s).has_value();
}

// The library pages' three lanes claim every state of their word: an unknown one is refused
// by the lane itself.
bool skillsLaneClaims(const QStringList &arguments)
{
    return LaunchRender::request(arguments, u"skills"_s).has_value();
}

bool connectionsLaneClaims(const QStringList &arguments)
{
    return LaunchRender::request(arguments, u"connections"_s).has_value();
}

bool profilesLaneClaims(const QStringList &arguments)
{
    return LaunchRender::request(arguments, u"profiles"_s).has_value();
}

bool marketplaceLaneClaims(const QStringList &arguments)
{
    return LaunchRender::request(arguments, u"marketplace"_s).has_value();
}

// The library views' own word, "library"; the library pages' lanes have words of their own.
bool libraryViewsLaneClaims(const QStringList &arguments)
{
    return LaunchRender::request(arguments, u"library"_s).has_value();
}

bool tourLaneClaims(const QStringList &arguments)
{
    return LaunchRender::request(arguments, u"tour"_s).has_value();
}

// These three take every request of their word: a scene they do not draw is refused by the
// lane itself, with its own line and exit status.
bool credentialsLaneClaims(const QStringList &arguments)
{
    return LaunchRender::request(arguments, u"credentials"_s).has_value();
}

bool connectLaneClaims(const QStringList &arguments)
{
    return LaunchRender::request(arguments, u"connect"_s).has_value();
}

bool filesLaneClaims(const QStringList &arguments)
{
    return LaunchRender::request(arguments, u"files"_s).has_value();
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

bool windowLaneClaims(const QStringList &arguments)
{
    // Every window request: a scene the lane does not know draws its placeholder.
    return LaunchRender::request(arguments, u"window"_s).has_value();
}

bool settingsLaneClaims(const QStringList &arguments)
{
    // Every settings request: the lane itself refuses a scene it does not know.
    return LaunchRender::request(arguments, u"settings"_s).has_value();
}

// The This Computer page's lane requests. Its five "--render-shell-platform-" pieces are
// claimed by the shell renders' own dispatch, where they come before the shell's other flags.
bool thisMacLaneClaims(const QStringList &arguments)
{
    return LaunchRender::request(arguments, u"mac"_s).has_value();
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
        { u"consistency"_s, &consistencyLaneClaims, u"consistency"_s,
            u"the pieces every page shares side by side: row actions and menus, add buttons, delete confirmations, "
            u"fields, empty panels"_s },
        { u"kit"_s, &kitLaneClaims, u"kit"_s, u"the design kit's gallery, every piece in every state"_s },
        { u"window"_s, &windowLaneClaims, u"window"_s,
            u"the signed-in window's pieces over sample plans: the account footer and menu, credits banners, the "
            u"sidebar, the search palette, the title bar"_s },
        { AgentsRenders::lane.toString(), &agentsLaneClaims, AgentsRenders::lane.toString(),
            u"the Agents list and an agent's page with its tabs"_s },
        { u"credentials"_s, &credentialsLaneClaims, u"credentials"_s, u"the Credentials page"_s },
        { u"skills"_s, &skillsLaneClaims, u"skills"_s, u"the Skills page of the library"_s },
        { u"connections"_s, &connectionsLaneClaims, u"connections"_s, u"the Connections page of the library"_s },
        { u"profiles"_s, &profilesLaneClaims, u"profiles"_s, u"the Profiles page and the profile editor"_s },
        { u"marketplace"_s, &marketplaceLaneClaims, u"marketplace"_s, u"the storefronts of skills and connections"_s },
        { u"library-views"_s, &libraryViewsLaneClaims, u"library"_s,
            u"every library page's five views as PAGE-VIEW (cards, list, explore, item, empty)"_s },
        { u"tour"_s, &tourLaneClaims, u"tour"_s, u"the window with the guided tour open at a step"_s },
        { u"connect"_s, &connectLaneClaims, u"connect"_s, u"the runtimes' connect sheet and panel"_s },
        { u"files"_s, &filesLaneClaims, u"files"_s, u"an agent's Files tab"_s },
        { u"settings"_s, &settingsLaneClaims, u"settings"_s, u"the window on its Settings page, one scene a tab"_s },
        { u"teams"_s, &teamsLaneClaims, u"teams"_s,
            u"the Teams page, and as board-SCENE a board's lines and team runs"_s },
        { u"boards-sidebar"_s, &boardsSidebarLaneClaims, u"board"_s,
            u"as board-sidebar-SCENE the boards group of the sidebar (rename, reorder, menu, delete)"_s },
        { u"board"_s, &boardLaneClaims, u"board"_s, u"the sample board and its states"_s },
        // After the interface checks in the start's order; no check's flag is a render
        // request, so standing last among the lanes keeps that order.
        { u"mac"_s, &thisMacLaneClaims, u"mac"_s, u"the This Computer page in its states"_s },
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
