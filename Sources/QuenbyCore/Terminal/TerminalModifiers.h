#pragma once

namespace quenby {

// The modifiers a terminal encodes with a key, a character or a mouse event.
struct TerminalModifiers
{
    bool shift = false;
    bool alt = false;
    bool control = false;

    friend bool operator==(const TerminalModifiers &, const TerminalModifiers &) = default;
};

} // namespace quenby
