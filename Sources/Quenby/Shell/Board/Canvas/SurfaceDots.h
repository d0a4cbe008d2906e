#pragma once

#include "Board/CanvasPoint.h"
#include "Board/CanvasSize.h"

#include <QList>
#include <QPainterPath>
#include <QPointF>

#include <optional>

namespace quenby {

struct CanvasView;

// The board canvas's dotted background: a dot every 26 board units, thinned out (every
// second, fourth... grid point) when zoomed so far out that dots would come closer than 12
// points. The canvas paints the dots once per committed view into a picture one spacing
// larger on every side, then only shifts that picture while a pan is live.
namespace SurfaceDots {

inline constexpr double grid = 26;
inline constexpr double closest = 12;
inline constexpr double diameter = 2;

// The distance between two dots on screen at that zoom.
[[nodiscard]] double spacing(double zoom);
// Where the first column and row of dots lie for that view: one spacing before the top-left
// corner, on the screen positions offset + k × spacing.
[[nodiscard]] CanvasPoint start(const CanvasView &view);
// The x of every column and the y of every row of dots of an area of that size, within one
// spacing past each edge, in order.
struct Lattice
{
    QList<double> columns;
    QList<double> rows;
};
[[nodiscard]] Lattice lattice(const CanvasView &view, CanvasSize area);
// The centre of every dot of that area: each column with each row, column by column.
[[nodiscard]] QList<QPointF> centres(const CanvasView &view, CanvasSize area);
// Every dot of an area of that size (within one spacing past each edge) as one path.
[[nodiscard]] QPainterPath path(const CanvasView &view, CanvasSize area);

// How far a layer drawn for the committed view moves while a pan is live: the whole pan
// `delta` for layers that must follow exactly (no period), and for repeating layers (the
// dots) the delta modulo the period, less one period, so the enlarged picture still covers
// the view.
[[nodiscard]] CanvasPoint follow(CanvasPoint delta, std::optional<double> period);

} // namespace SurfaceDots
} // namespace quenby
