#pragma once

#include "Board/CanvasPoint.h"
#include "Board/CanvasRect.h"
#include "Board/CanvasSize.h"
#include "Board/CanvasView.h"

#include <QList>

namespace quenby {

struct TeamNode;

// The geometry of the team editor's small canvas: the view it opens with, fitting all cards,
// zooming about the middle of the viewport, where a dragged card lands, where a new card may
// go and whether a card is wholly in sight. Cards are `TeamCard::size` with their top-left
// corner at the member's position.
namespace TeamZoom {

inline constexpr CanvasView start { { 60, 60 }, 1 };
inline constexpr double step = 1.25;

[[nodiscard]] CanvasRect rect(const TeamNode &node);
// Whether the card with this top-left corner lies wholly in the rectangle, edges included.
[[nodiscard]] bool shows(CanvasPoint point, const CanvasRect &in);
// `start` for no members, else the view fitting every card with a margin of 60.
[[nodiscard]] CanvasView fit(const QList<TeamNode> &nodes, CanvasSize size);
// One step in or out within the canvas zoom range, keeping the canvas point under the middle
// of the viewport where it is.
[[nodiscard]] CanvasView zoomed(const CanvasView &view, bool in, CanvasSize size);
// The card's new top-left corner after a drag of this screen translation, in whole canvas
// units. A zoom that is no positive number counts as 1, and a translation that is no number
// as none, so a card never lands on a point that cannot be saved.
[[nodiscard]] CanvasPoint moved(const TeamNode &node, double across, double down, double zoom);
// The canvas part of the viewport left after the bands at top and bottom and the margins at
// both sides; never of negative size.
[[nodiscard]] CanvasRect placeable(const CanvasView &view, CanvasSize size, double top, double bottom, double side);

} // namespace TeamZoom
} // namespace quenby
