#pragma once

#include "Board/CanvasRect.h"
#include "Board/LineRoute.h"
#include "Board/LineRouting.h"

#include <QHash>
#include <QList>
#include <QString>

#include <map>
#include <memory>
#include <optional>

namespace quenby {

// What one batch of line routing leaves for the next, owned by the caller.
class LineRoutingMemo
{
public:
    struct First
    {
        CanvasRect a;
        CanvasRect b;
        LineRoute route;
    };
    struct Final
    {
        std::optional<LineRouting::Ports> ports;
        LineRoute route;
    };

    QList<CanvasRect> obstacles;
    QHash<QString, First> first;
    QHash<QString, Final> finals;
    // Walls of the last batch by pair of end frames, with their corner visibility, for the
    // next batch to move onto its obstacles (bounded by LineRouting::keptWallBytes).
    std::map<LineRouting::WallsByPair::Pair, std::shared_ptr<LineRouting::Walls>> walls;
};

} // namespace quenby
