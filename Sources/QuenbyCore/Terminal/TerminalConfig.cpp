#include "TerminalConfig.h"

#include <algorithm>
#include <cmath>

namespace quenby {

TerminalConfig TerminalConfig::make(double fontSize, qint64 scrollbackMB, bool optionAsAlt, bool cursorBlink, bool dark)
{
    TerminalConfig config;
    config.fontSize = clampedFontSize(fontSize);
    config.scrollbackBytes = scrollbackBytesFor(scrollbackMB);
    config.optionAsAlt = optionAsAlt;
    config.cursorBlink = cursorBlink;
    config.dark = dark;
    config.colors = colorsFor(dark);
    return config;
}

double TerminalConfig::clampedFontSize(double points)
{
    // A stored NaN would pass through std::clamp unchanged.
    if (std::isnan(points))
        return smallestFontSize;
    return std::min(std::max(points, smallestFontSize), largestFontSize);
}

qint64 TerminalConfig::scrollbackBytesFor(qint64 megabytes)
{
    return std::min(std::max(megabytes, smallestScrollbackMB), largestScrollbackMB) * 1'000'000;
}

TerminalConfig::Colors TerminalConfig::colorsFor(bool dark)
{
    if (dark)
        return { .background = 0x1b1714, .foreground = 0xf3ede4, .selection = 0x424548 };
    return { .background = 0xf7f3ee, .foreground = 0x2a2420, .selection = 0xd9dedb };
}

} // namespace quenby
