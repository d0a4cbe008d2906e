#include "AgentPageLayout.h"

#include <algorithm>
#include <cmath>

namespace quenby::AgentPageLayout {

int naturalWidth(double width)
{
    // std::round rounds halves away from zero, as the width rule asks.
    const double natural = std::round(std::min(panelShare * width, width - columnRoom));
    return int(std::max(natural, panelMinimum));
}

Frames of(double width, AgentPageTab tab, bool panelFull)
{
    Frames frames;
    const int whole = int(std::max(0.0, std::round(width)));
    frames.shown = tab != AgentPageTab::chat;
    frames.natural = naturalWidth(width);
    frames.full = frames.shown && (width < narrow || panelFull);
    if (frames.shown)
        frames.panel = frames.full ? whole : frames.natural;
    // A full panel on a wide page lies over the column, which keeps its width beside it.
    frames.column = (!frames.shown || width < narrow) ? whole : std::max(0, whole - frames.natural);
    return frames;
}

int cardWidth(int panel)
{
    return std::max(0, panel - int(2 * cardInset));
}

} // namespace quenby::AgentPageLayout
