#include "LaneRenders.h"

#include "Shell/Agents/AgentsRenders.h"
#include "Shell/Board/BoardRenders.h"
#include "Shell/Board/BoardsSidebarRenders.h"
#include "Shell/Kit/KitRenders.h"
#include "Shell/Teams/TeamsRenders.h"

namespace quenby::LaneRenders {

namespace {

struct LaneDrawing
{
    QStringView lane;
    bool (*render)(const QStringList &arguments);
};

// One row for each lane of RenderLane::inOrder(), by the same name.
const LaneDrawing laneDrawings[] = {
    { KitRenders::lane, &KitRenders::render },
    { AgentsRenders::lane, &AgentsRenders::render },
    { u"teams", &TeamsRenders::render },
    { u"boards-sidebar", &BoardsSidebarRenders::render },
    { BoardRenders::lane, &BoardRenders::render },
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
