#include "LaneRenders.h"

#include "Shell/AgentFiles/Renders/FilesRenders.h"
#include "Shell/Agents/Renders/AgentsRenders.h"
#include "Shell/Board/Renders/BoardRenders.h"
#include "Shell/Board/Renders/BoardsSidebarRenders.h"
#include "Shell/Renders/ConsistencyRenders.h"
#include "Shell/Credentials/Renders/ConnectRenders.h"
#include "Shell/Credentials/Renders/CredentialsRenders.h"
#include "Shell/Tour/Renders/GuidedTourRenders.h"
#include "Shell/Kit/Renders/KitRenders.h"
#include "Shell/Library/Renders/LibraryRenders.h"
#include "Shell/Library/Renders/LibraryViewsRenders.h"
#include "Shell/Marketplace/Renders/MarketplaceRenders.h"
#include "Settings/Renders/SettingsRenders.h"
#include "Shell/ThisMac/Renders/ThisMacRenders.h"
#include "Shell/Renders/WindowRenders.h"
#include "Shell/Teams/Renders/TeamsRenders.h"

namespace quenby::LaneRenders {

namespace {

struct LaneDrawing
{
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

bool render(const QString &lane, const QStringList &arguments)
{
    for (const LaneDrawing &drawing : laneDrawings) {
        if (drawing.lane == lane)
            return drawing.render(arguments);
    }
    return false;
}

bool draws(const QString &lane)
{
    for (const LaneDrawing &drawing : laneDrawings) {
        if (drawing.lane == lane)
            return true;
    }
    return false;
}

} // namespace quenby::LaneRenders
