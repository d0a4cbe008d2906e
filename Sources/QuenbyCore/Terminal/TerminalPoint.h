#pragma once

#include <QtGlobal>

namespace quenby {

// A place in a terminal's text: a line counted from the first line the terminal ever kept
// (history and screen alike, see TerminalEngine::firstLine) and a column.
struct TerminalPoint
{
    qint64 line = 0;
    int column = 0;

    friend bool operator==(const TerminalPoint &, const TerminalPoint &) = default;
    friend auto operator<=>(const TerminalPoint &, const TerminalPoint &) = default;
};

} // namespace quenby
