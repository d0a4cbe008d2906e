#include "Board/LineRoute.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quenby {

namespace {

double routePointDistance(CanvasPoint a, CanvasPoint b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

} // namespace

CanvasPoint LineRoute::end() const
{
    return pieces.isEmpty() ? start : pieces.last().end();
}

QList<CanvasPoint> LineRoute::samples(double step) const
{
    // How many points each piece gives, counted first: the routing asks for the samples of
    // every candidate route, and growing the list a point at a time was most of its cost.
    // The pieces' lengths come first, so a route too long for the step is sampled coarser
    // before any count is made: a count is a double until it is known to be small.
    QList<double> lengths;
    lengths.reserve(pieces.size());
    double whole = 0;
    qsizetype fewest = 1;
    CanvasPoint q = start;
    for (const Piece &piece : pieces) {
        const CanvasPoint e = piece.to;
        const bool line = piece.kind == Piece::Kind::line;
        lengths.append(line ? routePointDistance(q, e)
                            : routePointDistance(q, piece.c1) + routePointDistance(piece.c1, piece.c2)
                                + routePointDistance(piece.c2, e));
        whole += lengths.last();
        fewest += line ? 1 : 2;
        q = e;
    }
    const qsizetype room = mostSamples - 1 - 2 * pieces.size();
    if (!(whole / step <= double(room)))
        step = room > 0 ? whole / double(room) : std::numeric_limits<double>::infinity();
    // A route of no length, or one whose length is not a number, gives each piece's fewest.
    const bool even = step > 0 && std::isfinite(step);
    QList<int> counts;
    counts.reserve(pieces.size());
    qsizetype total = 1;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const int least = pieces[i].kind == Piece::Kind::line ? 1 : 2;
        const double wanted = even ? std::ceil(lengths[i] / step) : 0;
        const int n = wanted > least ? int(wanted) : least;
        counts.append(n);
        total += n;
    }
    Q_ASSERT(total <= std::max(mostSamples, fewest));
    QList<CanvasPoint> out(total);
    CanvasPoint *point = out.data();
    *point++ = start;
    q = start;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const Piece &piece = pieces[i];
        const CanvasPoint e = piece.to;
        const int n = counts[i];
        if (piece.kind == Piece::Kind::line) {
            for (int j = 1; j <= n; ++j) {
                const double f = double(j) / n;
                *point++ = { q.x + (e.x - q.x) * f, q.y + (e.y - q.y) * f };
            }
        } else {
            for (int j = 1; j <= n; ++j) {
                const double t = double(j) / n;
                const double u = 1 - t;
                const double k0 = u * u * u, k1 = 3 * t * u * u, k2 = 3 * t * t * u, k3 = t * t * t;
                *point++ = { k0 * q.x + k1 * piece.c1.x + k2 * piece.c2.x + k3 * e.x,
                    k0 * q.y + k1 * piece.c1.y + k2 * piece.c2.y + k3 * e.y };
            }
        }
        q = e;
    }
    return out;
}

CanvasPoint LineRoute::middle() const
{
    const QList<CanvasPoint> points = samples(4);
    if (points.size() == 1)
        return points.first();
    double total = 0;
    for (qsizetype i = 1; i < points.size(); ++i)
        total += routePointDistance(points[i - 1], points[i]);
    const double half = total / 2;
    double walked = 0;
    for (qsizetype i = 0; i < points.size(); ++i) {
        if (i > 0)
            walked += routePointDistance(points[i - 1], points[i]);
        if (walked >= half)
            return points[i];
    }
    return points.last();
}

CanvasPoint LineRoute::afterStart() const
{
    const QList<CanvasPoint> points = samples(2);
    return points.size() >= 4 ? points[3] : end();
}

CanvasPoint LineRoute::beforeEnd() const
{
    const QList<CanvasPoint> points = samples(2);
    return points.size() >= 4 ? points[points.size() - 4] : start;
}

} // namespace quenby
