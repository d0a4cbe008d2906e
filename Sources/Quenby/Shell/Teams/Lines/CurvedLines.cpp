#include "CurvedLines.h"

#include "Board/LineRoute.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Teams/Lines/DashedLines.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace quenby::CurvedLines {
namespace {

// The part of the segment a–b inside `r`, as the segment's own parameters (Liang–Barsky).
std::optional<std::pair<double, double>> curvedCut(QPointF a, QPointF b, const QRectF &r)
{
    double t0 = 0;
    double t1 = 1;
    // Keeps the t with p·t ≤ q.
    const auto keep = [&t0, &t1](double p, double q) {
        if (p == 0)
            return q >= 0;
        const double t = q / p;
        if (p < 0) {
            if (t > t1)
                return false;
            t0 = std::max(t0, t);
        } else {
            if (t < t0)
                return false;
            t1 = std::min(t1, t);
        }
        return true;
    };
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    if (keep(-dx, a.x() - r.left()) && keep(dx, r.right() - a.x()) && keep(-dy, a.y() - r.top())
        && keep(dy, r.bottom() - a.y()))
        return std::pair { t0, t1 };
    return std::nullopt;
}

} // namespace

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

QPainterPath path(const LineRoute &route, const Map &map, const QRectF &within)
{
    QPainterPath drawn;
    QPointF at = map(route.start);
    // Whether the path drawn so far ends at `at`, so the next piece runs on from it.
    bool joined = DashedLines::reaches(QPolygonF({ at }), within);
    if (joined)
        drawn.moveTo(at);
    for (const LineRoute::Piece &piece : route.pieces) {
        const QPointF to = map(piece.to);
        if (piece.kind == LineRoute::Piece::Kind::line) {
            const std::optional<std::pair<double, double>> cut = curvedCut(at, to, within);
            if (cut) {
                const auto [t0, t1] = *cut;
                if (!joined || t0 > 0)
                    drawn.moveTo(t0 > 0 ? at + (to - at) * t0 : at);
                drawn.lineTo(t1 < 1 ? at + (to - at) * t1 : to);
            }
            joined = cut && cut->second >= 1;
        } else {
            const QPointF c1 = map(piece.c1);
            const QPointF c2 = map(piece.c2);
            // A curve lies within the box of its control points; one that reaches the area is
            // kept whole, as a part of it would be stroked a shade apart from the whole curve.
            const bool reaches = DashedLines::reaches(QPolygonF({ at, c1, c2, to }), within);
            if (reaches) {
                if (!joined)
                    drawn.moveTo(at);
                drawn.cubicTo(c1, c2, to);
            }
            joined = reaches;
        }
        at = to;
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
