#pragma once

#include "Board/BoardCard.h"
#include "Board/BoardLines.h"
#include "Board/CanvasPoint.h"
#include "Board/CanvasRect.h"
#include "Board/CanvasView.h"
#include "Board/LineKey.h"
#include "Board/LineRoute.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

namespace quenby {

// The geometry every piece of a board's lines layer shares: where agent cards are in the
// layer's points, what the router is given, and the straight pieces clicks and hovers are
// tested against. A board point p is shown at offset + zoom × p; routes stay in board units
// and are mapped point by point. Pure.
namespace LinesGeometry {

// Hit pieces are cut about this many board units apart.
inline constexpr double sampleStep = 6;

[[nodiscard]] QPointF map(const CanvasView &view, const CanvasPoint &point);
// Agent id to its card in the layer's points; agent cards only, a later card of the same
// agent winning.
[[nodiscard]] QHash<QString, QRectF> frames(const QList<BoardCard> &cards, const CanvasView &view);
// The same cards in board units, as the router takes them.
[[nodiscard]] QHash<QString, CanvasRect> routingFrames(const QList<BoardCard> &cards);
// Every card of every kind, in the order of their ids (whatever card is drawn in front): lines
// go round all of them.
[[nodiscard]] QList<CanvasRect> obstacles(const QList<BoardCard> &cards);
// The straight pieces of every route in the layer's points: n samples give n − 1 pieces.
// Sampled once in board units, they are only mapped again when the view alone changes.
[[nodiscard]] QList<BoardLines::Piece> segments(const QHash<LineKey, LineRoute> &routes);
[[nodiscard]] QList<BoardLines::Piece> segments(const LineKey &key, const LineRoute &route);
[[nodiscard]] QList<BoardLines::Piece> shown(QList<BoardLines::Piece> pieces, const CanvasView &view);
[[nodiscard]] QList<BoardLines::Piece> segments(const QHash<LineKey, LineRoute> &routes, const CanvasView &view);

} // namespace LinesGeometry
} // namespace quenby
