#pragma once

#include <QLineF>
#include <QList>
#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>

#include <optional>
#include <utility>

class QPainter;
class QPen;

namespace quenby {

// Dashed lines drawn as straight dashes. Qt's own dashing turns every dash of a round-capped
// pen into a stroked outline with curved ends, which makes a hundred long dashed curves cost
// more than a frame; a dash a few points long is straight to well under a device pixel along
// a line's curves, so each is drawn as one short segment with flat ends through the
// rasteriser's direct path for lines, which is many times cheaper and shows the same dashes.
// Only a dash that bends more than the tolerance (one across a sharp corner) is stroked as a
// path, with the pen's own ends.
namespace DashedLines {

struct Dashes
{
    // Dashes straight to within the tolerance, each from its start to its end.
    QList<QLineF> straight;
    // The others, each as the open polyline it follows.
    QList<QPolygonF> bent;
    // The pattern's elements the walk stepped through: with a clip, those near it (whole
    // periods that miss it are passed over at once), so it stays bounded however far the path
    // runs past the clip.
    qsizetype steps = 0;
};

// The dashes of `path` for `pattern` (alternately on and off lengths, in the path's units,
// an even count) begun `offset` into the pattern, each subpath starting the pattern afresh as
// Qt's dashing does. Curves are flattened to within `tolerance`, which also bounds how far a
// straight dash may lie from the path. With a `clip`, only the dashes that reach it are given:
// the others are walked past, so those given sit where they would on the whole path.
[[nodiscard]] Dashes split(const QPainterPath &path, const QList<qreal> &pattern, double offset, double tolerance,
    const QRectF &clip = {});

// The part of the segment a–b inside `r`, edges included, as the segment's own parameters
// from 0 (at a) to 1 (at b); none where it misses `r`.
[[nodiscard]] std::optional<std::pair<double, double>> within(QPointF a, QPointF b, const QRectF &r);

// Whether the box of `points` meets `area`, edges touching, even a box of no width or height
// (which QRectF::intersects passes by, as it does a level line's).
[[nodiscard]] bool reaches(const QPolygonF &points, const QRectF &area);

// Strokes `path` with `pen` (the painter keeps a pen of its own making): a dashed pen through split() at
// a quarter of a device pixel of the painter (a round end drawn flat, carried far enough to
// hold the same ink); any other pen as QPainter would. A `clip` (the area drawn, widened by
// the pen's reach) leaves out the dashes that miss it. Answers the pattern's elements the walk
// stepped through (0 for a pen drawn as QPainter would).
qsizetype stroke(QPainter &painter, const QPainterPath &path, const QPen &pen, const QRectF &clip = {});

} // namespace DashedLines
} // namespace quenby
