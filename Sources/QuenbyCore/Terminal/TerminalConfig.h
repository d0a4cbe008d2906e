#pragma once

#include <QtGlobal>

#include <array>

namespace quenby {

// Everything a terminal is drawn and run with, answered by the terminal runtime from the
// person's settings and the colour scheme. Colours are 0xRRGGBB.
struct TerminalConfig
{
    struct Colors
    {
        quint32 background = 0;
        quint32 foreground = 0;
        quint32 selection = 0;
        // The sixteen colours programs name by number (SGR 30-37, 90-97 and their backgrounds),
        // chosen to read on this scheme's background.
        std::array<quint32, 16> ansi {};

        friend bool operator==(const Colors &, const Colors &) = default;
    };

    static constexpr double smallestFontSize = 9;
    static constexpr double largestFontSize = 32;
    static constexpr qint64 smallestScrollbackMB = 1;
    static constexpr qint64 largestScrollbackMB = 100;
    static constexpr int paddingX = 12;
    static constexpr int paddingY = 8;

    double fontSize = 13; // logical pixels, 9 to 32
    qint64 scrollbackBytes = 10'000'000; // 1 to 100 MB, 1 MB being 1,000,000 bytes
    bool optionAsAlt = true;
    bool cursorBlink = true;
    bool dark = true;
    Colors colors = colorsFor(true);

    // The configuration of the given settings and scheme, clamped to the bounds above.
    [[nodiscard]] static TerminalConfig make(
        double fontSize, qint64 scrollbackMB, bool optionAsAlt, bool cursorBlink, bool dark);
    [[nodiscard]] static double clampedFontSize(double points);
    [[nodiscard]] static qint64 scrollbackBytesFor(qint64 megabytes);
    [[nodiscard]] static Colors colorsFor(bool dark);

    friend bool operator==(const TerminalConfig &, const TerminalConfig &) = default;
};

} // namespace quenby
