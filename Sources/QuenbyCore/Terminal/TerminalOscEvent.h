#pragma once

#include <QString>
#include <QtGlobal>

namespace quenby {

// One operating-system command a terminal's program sent that the terminal acts on itself.
struct TerminalOscEvent
{
    enum class Kind {
        directory, // OSC 7: the working directory, `text` a local path
        linkStart, // OSC 8 with an address: `text` the address
        linkEnd, // OSC 8 without one
        clipboardWrite, // OSC 52 with data: `text` what to put on the clipboard
        clipboardRead, // OSC 52 with "?"
    };

    Kind kind = Kind::directory;
    QString text;

    friend bool operator==(const TerminalOscEvent &, const TerminalOscEvent &) = default;
};

} // namespace quenby
