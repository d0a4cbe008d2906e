/*
 * Holds zooms to the canvas range and tells when drawn cards are too far from the live zoom.
 */
#include "BoardZoom.h"

#include <algorithm>
#include <cmath>

namespace quenby::BoardZoom {

double clamp(double zoom)
{
    if (!std::isfinite(zoom))
        return 1;
    return std::clamp(zoom, minimum, maximum);
}

double cardScale(double zoom)
{
    return clamp(zoom);
}

bool commits(double committed, double live)
{
    // NaN fails every comparison, so it is tested apart from the sign.
    if (std::isnan(committed) || std::isnan(live) || committed <= 0 || live <= 0)
        return true;
    const double ratio = live / committed;
    // From a drawn zoom of 1, a live 1.4 only scales while 1.5 or 0.6 redraws.
    return ratio >= commitRatio || ratio <= 1 / commitRatio;
}

double contentsScale(double backing, double shown)
{
    return backing * shown;
}

double pixelAligned(double length, double backing)
{
    // A length of 10.3 at backing 2 is 20.6 pixels, rounds to 21 and returns 10.5.
    return std::round(length * backing) / backing;
}

} // namespace quenby::BoardZoom
