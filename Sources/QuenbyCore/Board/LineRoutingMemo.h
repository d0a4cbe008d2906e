#pragma once

#include "Board/CanvasRect.h"
#include "Board/LineRoute.h"
#include "Board/LineRouting.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <limits>
#include <map>
#include <memory>
#include <optional>

namespace quenby {

// What one batch of line routing leaves for the next, owned by the caller.
class LineRoutingMemo
{
public:
    // `cost` is what the search paid for the route (leads and penalty included) when it is a
    // detour taken on a side pair that faces, and not a number otherwise.
    // `base` is the last route a routing gave the line (exact for the obstacles in `basis`),
    // which a stand-in route of a line across the board is mended from while cards move; no
    // obstacles when the line has none (its route is a direct curve shown through a move).
    // Not `exact` once its ends were moved along their sides without routing it again.
    struct Base
    {
        LineRoute route;
        QList<CanvasRect> basis;
        bool exact = true;
    };
    struct First
    {
        CanvasRect a;
        CanvasRect b;
        LineRoute route;
        double cost = std::numeric_limits<double>::quiet_NaN();
        Base base;
    };
    struct Final
    {
        std::optional<LineRouting::Ports> ports;
        LineRoute route;
        double cost = std::numeric_limits<double>::quiet_NaN();
        Base base;
    };

    // Set by the caller before a batch asked while cards are on the move (a drag): a line whose
    // two cards did not move and whose kept route comes near none of the moved cards, in their
    // old places or their new ones, keeps that route for the batch, although some other move
    // may have opened a shorter way for it. Such routes are held apart and routed afresh by the
    // next batch asked without it, so a board at rest shows exactly what a fresh routing gives.
    bool moving = false;
    // The lines whose kept routes are such stand-ins.
    QSet<QString> provisional;
    // The lines of the last batch whose stand-ins were mended round the moved cards (for
    // measuring).
    QSet<QString> mended;

    QList<CanvasRect> obstacles;
    QHash<QString, First> first;
    QHash<QString, Final> finals;
    // How many routes of the last batch stood although cards moved near them (for measuring).
    qsizetype keptAroundMoves = 0;
    // The lines the last batch routed afresh rather than keeping their routes (for measuring).
    QSet<QString> routedAgain;
    // Walls of the last batch by pair of end frames, with their corner visibility, for the
    // next batch to move onto its obstacles (bounded by LineRouting::keptWallBytes).
    std::map<LineRouting::WallsByPair::Pair, std::shared_ptr<LineRouting::Walls>> walls;
};

} // namespace quenby
