/*
 * Draws a small picture of a board's lines: edges are merged into pairs, routed around the cards
 * in board units, then stroked through `map` with filled arrowheads, while `width` and `arrow` are
 * used unmapped.
 */
#include "MiniLines.h"

#include "Board/BoardLines.h"
#include "Board/LinePair.h"
#include "Board/LineRouting.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Teams/Lines/LineArrow.h"
#include "Shell/Teams/Lines/LineRouteCache.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

namespace quenby {

void MiniLines::paint(QPainter &painter) const
{
    const QList<LinePair> pairs = BoardLines::pairs(edges);
    if (pairs.isEmpty() || !map)
        return;
    QList<LineRouting::Line> lines;
    lines.reserve(pairs.size());
    for (const LinePair &pair : pairs)
        lines.append({ LineRouteCache::keyText(pair.id()), pair.from, pair.to });
    // In id order, so the same graph routes the same way at every drawing.
    QStringList ids = cards.keys();
    std::sort(ids.begin(), ids.end());
    QList<CanvasRect> obstacles;
    obstacles.reserve(ids.size());
    for (const QString &id : std::as_const(ids))
        obstacles.append(cards.value(id));
    const QHash<QString, LineRoute> routes = LineRouting::routes(lines, cards, obstacles);

    const QColor colour = WorkspaceTheme::outline();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const LinePair &pair : pairs) {
        // Must be the same key text the line was given to the router under; a pair without a route
        // is left out.
        const auto found = routes.constFind(LineRouteCache::keyText(pair.id()));
        if (found == routes.cend())
            continue;
        const LineRoute &route = found.value();
        QPen pen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        pen.setMiterLimit(10);
        // A pair with edges both ways is dashed only when both are; one solid direction makes the
        // whole line solid.
        const bool dashed = BoardLines::dashed(pair.forward) && (!pair.back || BoardLines::dashed(*pair.back));
        // QPen counts dashes in pen widths: 2 points on, 2 off.
        if (dashed && width > 0)
            pen.setDashPattern({ 2 / width, 2 / width });
        painter.setPen(pen);
        // The previous pair left its arrowhead brush set, which would fill the area under this
        // curve.
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(CurvedLines::path(route, map));

        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawPath(LineArrow { map(route.end()), map(route.beforeEnd()), arrow }.path());
        // The start gets a head only when an edge runs back.
        if (pair.back)
            painter.drawPath(LineArrow { map(route.start), map(route.afterStart()), arrow }.path());
    }
    painter.restore();
}

} // namespace quenby
