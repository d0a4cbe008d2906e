#pragma once

#include <QtGlobal>

namespace quenby {

// One cell of a terminal's screen or history as it is drawn.
struct TerminalCell
{
    // A colour is 0xRRGGBB, or `defaultColor`: the configuration's foreground or background,
    // so a change of scheme recolours text already shown.
    static constexpr quint32 defaultColor = 0x01000000;

    enum Attribute : quint16 {
        bold = 1 << 0,
        italic = 1 << 1,
        underline = 1 << 2,
        doubleUnderline = 1 << 3,
        reverse = 1 << 4,
        strike = 1 << 5,
        blink = 1 << 6,
        wide = 1 << 7, // the left half of a character two cells wide
        continuation = 1 << 8, // the right half of one
        protectedCell = 1 << 9, // kept by a selective erase (DECSCA)
    };

    // The character and at most one combining mark after it; 0 for an empty cell.
    char32_t text[2] = { 0, 0 };
    quint32 foreground = defaultColor;
    quint32 background = defaultColor;
    quint16 attributes = 0;
    quint16 link = 0; // a link number of the engine, 0 for none

    [[nodiscard]] bool has(Attribute attribute) const { return (attributes & attribute) != 0; }
    // Shows nothing: empty, or a space holding no mark.
    [[nodiscard]] bool blank() const
    {
        return (text[0] == 0 || (text[0] == U' ' && text[1] == 0)) && background == defaultColor && attributes == 0
            && link == 0;
    }

    friend bool operator==(const TerminalCell &, const TerminalCell &) = default;
};

} // namespace quenby
