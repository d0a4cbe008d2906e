/*
 * Maps lane names to the functions that draw them, through one constant table. render() walks the
 * table and hands the arguments to the first row whose name matches, while draws() makes the same
 * walk without calling anything. Both read the same rows, so a lane added to the table is known to
 * both at once.
 */
#include "LaneRenders.h"

#include "Shell/AgentFiles/FilesRenders.h"
#include "Shell/Agents/AgentsRenders.h"
#include "Shell/Board/BoardRenders.h"
#include "Shell/Board/BoardsSidebarRenders.h"
#include "Shell/ConsistencyRenders.h"
#include "Shell/Credentials/ConnectRenders.h"
#include "Shell/Credentials/CredentialsRenders.h"
#include "Shell/GuidedTourRenders.h"
#include "Shell/Kit/KitRenders.h"
#include "Shell/Library/LibraryRenders.h"
#include "Shell/Library/LibraryViewsRenders.h"
#include "Shell/Marketplace/MarketplaceRenders.h"
#include "Shell/SettingsRenders.h"
#include "Shell/ThisMacRenders.h"
#include "Shell/WindowRenders.h"
#include "Shell/Teams/TeamsRenders.h"

namespace quenby::LaneRenders {

namespace {

// The function receives the arguments but not the lane name. Where several rows share one
// function, as the three LibraryRenders rows do, it is not told which row matched.
struct LaneDrawing
{
    // A view that owns no text, so it must point at characters that live as long as the table,
    // such as a literal.
    QStringView lane;
    bool (*render)(const QStringList &arguments);
};

// One row for each lane of RenderLane::inOrder(), by the same name.
const LaneDrawing laneDrawings[] = {
    { ConsistencyRenders::lane, &ConsistencyRenders::render },
    { KitRenders::lane, &KitRenders::render },
    { WindowRenders::lane, &WindowRenders::render },
    { AgentsRenders::lane, &AgentsRenders::render },
    { CredentialsRenders::lane, &CredentialsRenders::render },
    { LibraryRenders::skillsLane, &LibraryRenders::render },
    { LibraryRenders::connectionsLane, &LibraryRenders::render },
    { LibraryRenders::profilesLane, &LibraryRenders::render },
    { MarketplaceRenders::lane, &MarketplaceRenders::render },
    { u"library-views", &LibraryViewsRenders::render },
    { GuidedTourRenders::lane, &GuidedTourRenders::render },
    { ConnectRenders::lane, &ConnectRenders::render },
    { FilesRenders::lane, &FilesRenders::render },
    { SettingsRenders::lane, &SettingsRenders::render },
    { u"teams", &TeamsRenders::render },
    { u"boards-sidebar", &BoardsSidebarRenders::render },
    { BoardRenders::lane, &BoardRenders::render },
    { ThisMacRenders::lane, &ThisMacRenders::render },
};

} // namespace

// False has two meanings here: no row has this name, or the lane's own function returned false.
// draws() tells the two apart.
bool render(const QString &lane, const QStringList &arguments)
{
    for (const LaneDrawing &drawing : laneDrawings) {
        if (drawing.lane == lane)
            return drawing.render(arguments);
    }
    return false;
}

// The comparison is exact and case-sensitive, as in render(): "teams" matches, "Teams" does not.
bool draws(const QString &lane)
{
    for (const LaneDrawing &drawing : laneDrawings) {
        if (drawing.lane == lane)
            return true;
    }
    return false;
}

} // namespace quenby::LaneRenders
