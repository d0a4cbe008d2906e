#pragma once

#include "Board/CanvasRect.h"
#include "Board/LinePair.h"

#include <QHash>
#include <QList>
#include <QString>

namespace quenby {

// What routing the lines of a board reads, as plain values: copied to the routing thread and
// never shared with the view.
struct LineRouteAsk
{
    // Numbered by the asker, newest highest: an answer to an older ask is not shown.
    quint64 generation = 0;
    QList<LinePair> pairs;
    // Each agent card's rectangle by agent id, in canvas units.
    QHash<QString, CanvasRect> frames;
    // Every card, in layout order.
    QList<CanvasRect> obstacles;
    // Asked while cards are on the move (a drag): lines the move does not come near may keep
    // their routes as stand-ins, until an ask at rest routes them afresh.
    bool moving = false;

    // Whether routing would read the same: the pairs' ends in order, the frames in any order,
    // the obstacles in order, every number the very same double (a move by a fraction of a
    // unit, or -0 against 0, routes again). The generation and `moving` do not count.
    [[nodiscard]] bool sameInputs(const LineRouteAsk &other) const;
    // Whether this ask differs from `earlier` only where cards moved or changed size: the same
    // pairs in order, the same cards, as many obstacles, some rectangle not the same.
    [[nodiscard]] bool movedFrom(const LineRouteAsk &earlier) const;
};

} // namespace quenby
