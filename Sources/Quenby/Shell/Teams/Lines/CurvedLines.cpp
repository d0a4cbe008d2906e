#include "CurvedLines.h"

#include "Board/LineRoute.h"
#include "Design/WorkspaceTheme.h"

namespace quenby::CurvedLines {

QPainterPath path(const LineRoute &route, const Map &map)
{
    QPainterPath drawn;
    drawn.moveTo(map(route.start));
    for (const LineRoute::Piece &piece : route.pieces) {
        if (piece.kind == LineRoute::Piece::Kind::line) {
            drawn.lineTo(map(piece.to));
            continue;
        }
        const QPointF to = map(piece.to);
        const QPointF c1 = map(piece.c1);
        const QPointF c2 = map(piece.c2);
        drawn.cubicTo(c1, c2, to);
    }
    return drawn;
}

QColor stroke()
{
    QColor colour = WorkspaceTheme::outline();
    colour.setAlphaF(colour.alphaF() * strokeOpacity);
    return colour;
}

} // namespace quenby::CurvedLines
