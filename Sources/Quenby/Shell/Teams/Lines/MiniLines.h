#pragma once

#include "Board/BoardEdge.h"
#include "Board/CanvasRect.h"
#include "Shell/Teams/Lines/CurvedLines.h"

#include <QHash>
#include <QList>
#include <QString>

class QPainter;

namespace quenby {

// The lines of a small graph of cards (a team's members on a circle), in the same shapes as
// the board's lines but without any interaction: each pair of cards joined by a line is routed
// round the cards and stroked in WorkspaceTheme::outline, dashed 2 on 2 off when every
// direction it has only carries messages, with an arrowhead at each receiving end. Routed
// anew at each drawing, with no cache: a handful of cards costs nothing.
struct MiniLines
{
    // Card id to its rectangle: the possible line ends and the obstacles.
    QHash<QString, CanvasRect> cards;
    QList<BoardEdge> edges;
    // Canvas point to view point.
    CurvedLines::Map map;
    // The stroke width and the arrowhead length, in points.
    double width = 0;
    double arrow = 0;

    void paint(QPainter &painter) const;
};

} // namespace quenby
