/*
 * Derives, per axis, the scale and offset that place a board's card centres in a small map, from
 * the bounding box of those centres.
 */
#include "Board/MiniFit.h"

#include <algorithm>

namespace quenby {
namespace {

double miniFitScale(double room, double span)
{
    // A lone card has span 0, so spans below 1 skip the division and the cap decides: room 200
    // gives 0.4.
    const double scale = span >= 1 ? room / span : room;
    return std::min(scale, MiniFit::largest);
}

} // namespace

MiniFit MiniFit::of(const QList<CanvasRect> &frames, double width, double height)
{
    double minX = 0;
    double maxX = 0;
    double minY = 0;
    double maxY = 0;
    for (qsizetype index = 0; index < frames.size(); ++index) {
        const CanvasPoint centre = frames.at(index).center();
        // The first centre seeds the box; keeping the zeros would stretch it to the board's
        // origin.
        if (index == 0) {
            minX = maxX = centre.x;
            minY = maxY = centre.y;
            continue;
        }
        minX = std::min(minX, centre.x);
        maxX = std::max(maxX, centre.x);
        minY = std::min(minY, centre.y);
        maxY = std::max(maxY, centre.y);
    }
    const double ax = width - cardWidth - 2 * margin;
    const double ay = height - cardHeight - 2 * margin - band;
    MiniFit fit;
    fit.sx = miniFitScale(ax, maxX - minX);
    fit.sy = miniFitScale(ay, maxY - minY);
    // The middle of the span lands mid-map: centres 100 to 300, scale 0.4 and width 400 give 200 -
    // 80 = 120, so x 200 maps to 200.
    fit.dx = width * 0.5 - (minX + maxX) * 0.5 * fit.sx;
    fit.dy = (height - band) * 0.5 - (minY + maxY) * 0.5 * fit.sy;
    return fit;
}

bool MiniFit::roomy(double width, double height)
{
    return width >= roomyWidth && height >= roomyHeight;
}

} // namespace quenby
