#include "TeamZoom.h"

#include "Board/TeamCard.h"
#include "Board/TeamNode.h"

#include <algorithm>
#include <cmath>

namespace quenby::TeamZoom {
namespace {

constexpr double kTeamFitMargin = 60;

} // namespace

CanvasRect rect(const TeamNode &node)
{
    return { node.x, node.y, TeamCard::size.w, TeamCard::size.h };
}

bool shows(CanvasPoint point, const CanvasRect &in)
{
    return in.contains(point) && in.contains({ point.x + TeamCard::size.w, point.y + TeamCard::size.h });
}

CanvasView fit(const QList<TeamNode> &nodes, CanvasSize size)
{
    if (nodes.isEmpty())
        return start;
    QList<CanvasRect> cards;
    cards.reserve(nodes.size());
    for (const TeamNode &node : nodes)
        cards.append(rect(node));
    return CanvasView::fit(cards, size, kTeamFitMargin);
}

CanvasView zoomed(const CanvasView &view, bool in, CanvasSize size)
{
    // 0.8 is exactly one step back, so in and out again return to the same zoom.
    const double factor = in ? step : 1 / step;
    const double next = std::clamp(view.zoom * factor, CanvasView::minZoom, CanvasView::maxZoom);
    // At a limit the view stays exactly as it was rather than drifting by rounding.
    if (next == view.zoom)
        return view;
    const CanvasPoint middle { size.w / 2, size.h / 2 };
    return { { middle.x - (middle.x - view.offset.x) / view.zoom * next,
                 middle.y - (middle.y - view.offset.y) / view.zoom * next },
        next };
}

CanvasPoint moved(const TeamNode &node, double across, double down, double zoom)
{
    const double scale = std::isfinite(zoom) && zoom > 0 ? zoom : 1;
    const double dx = std::isfinite(across) ? across : 0;
    const double dy = std::isfinite(down) ? down : 0;
    // std::round takes halves away from zero.
    return { std::round(node.x + dx / scale), std::round(node.y + dy / scale) };
}

CanvasRect placeable(const CanvasView &view, CanvasSize size, double top, double bottom, double side)
{
    return { (side - view.offset.x) / view.zoom, (top - view.offset.y) / view.zoom,
        std::max(0.0, size.w - 2 * side) / view.zoom, std::max(0.0, size.h - top - bottom) / view.zoom };
}

} // namespace quenby::TeamZoom
