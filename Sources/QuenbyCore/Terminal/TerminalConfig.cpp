/*
 * Builds a terminal's configuration from settings, moving numbers that are out of range to the
 * nearest bound instead of refusing them. The helpers depend on their arguments alone.
 */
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
    // 40 gives 32 and 5 gives 9; an infinity ends at a bound as well.
    return std::min(std::max(points, smallestFontSize), largestFontSize);
}

qint64 TerminalConfig::scrollbackBytesFor(qint64 megabytes)
{
    // Clamped before multiplying, so a huge setting can't overflow: 500 counts as 100 and gives
    // 100,000,000 bytes, and 0 gives 1,000,000.
    return std::min(std::max(megabytes, smallestScrollbackMB), largestScrollbackMB) * 1'000'000;
}

// The order of `ansi` matters, as its index is the colour number: 0 to 7 normal, 8 to 15 bright.
TerminalConfig::Colors TerminalConfig::colorsFor(bool dark)
{
    if (dark)
        return { .background = 0x1b1714,
            .foreground = 0xf3ede4,
            .selection = 0x424548,
            .ansi = { 0x3a332d, 0xff7b72, 0x7ccf8a, 0xe8c66a, 0x6ea8fe, 0xd09cf0, 0x5fd0c8, 0xd8d0c4, 0x7a7068,
                0xffa198, 0x9be3a6, 0xf5d98c, 0x98c1ff, 0xe2b8f7, 0x8ee6df, 0xf3ede4 } };
    return { .background = 0xf7f3ee,
        .foreground = 0x2a2420,
        .selection = 0xd9dedb,
        .ansi = { 0x2a2420, 0xc0362c, 0x2f7d3a, 0x946400, 0x2f5fc0, 0x8e3fa8, 0x16807a, 0xb9b0a5, 0x6b625a, 0xd9493e,
            0x3f9a4b, 0xa87400, 0x4373d8, 0xa653c0, 0x1f9790, 0x9c9288 } };
}

} // namespace quenby
