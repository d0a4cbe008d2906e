#include "CurvedLines.h"

#include "Board/LineRoute.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Teams/Lines/DashedLines.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <tuple>
#include <utility>

namespace quenby::CurvedLines {
namespace {

// A curve whose box reaches further than this (view points) is cut into parts of about
// `curvedPart` before it is kept or left out: a curve between cards far apart may cross the
// view while it reaches a hundred thousand points past it, and stroking it whole then costs
// its length, a second or more at each paint.
constexpr double curvedLongest = 4096;
constexpr double curvedPart = 1024;
constexpr int curvedMostParts = 1024;

using CurvedCubic = std::array<QPointF, 4>;

// The curve from its parameter 0 to `t`, and from `t` to 1 (de Casteljau): the same curve.
std::pair<CurvedCubic, CurvedCubic> curvedSplit(const CurvedCubic &c, double t)
{
    const auto mix = [t](QPointF a, QPointF b) { return a + (b - a) * t; };
    const QPointF ab = mix(c[0], c[1]);
    const QPointF bc = mix(c[1], c[2]);
    const QPointF cd = mix(c[2], c[3]);
    const QPointF abc = mix(ab, bc);
    const QPointF bcd = mix(bc, cd);
    const QPointF at = mix(abc, bcd);
    return { CurvedCubic { c[0], ab, abc, at }, CurvedCubic { at, bcd, cd, c[3] } };
}

// How many parts of equal parameter a curve is cut into: one for any curve of a usual size,
// so the path stays the one stroked whole. The cut depends on the curve alone, never on the
// area, so every band of a picture cuts a curve alike and strokes it alike.
int curvedParts(const CurvedCubic &c)
{
    const QRectF box = QPolygonF({ c[0], c[1], c[2], c[3] }).boundingRect();
    const double reach = std::max(box.width(), box.height());
    if (!(reach > curvedLongest))
        return 1;
    return int(std::min<double>(curvedMostParts, std::ceil(reach / curvedPart)));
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
            const std::optional<std::pair<double, double>> cut = DashedLines::within(at, to, within);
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
            // Only a curve far larger than any view is cut first, into parts of its own.
            CurvedCubic rest { at, c1, c2, to };
            const int parts = curvedParts(rest);
            for (int n = 0; n < parts; ++n) {
                CurvedCubic part = rest;
                if (n + 1 < parts)
                    std::tie(part, rest) = curvedSplit(rest, 1.0 / (parts - n));
                const bool reaches = DashedLines::reaches(QPolygonF({ part[0], part[1], part[2], part[3] }), within);
                if (reaches) {
                    if (!joined)
                        drawn.moveTo(part[0]);
                    drawn.cubicTo(part[1], part[2], part[3]);
                }
                joined = reaches;
            }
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
